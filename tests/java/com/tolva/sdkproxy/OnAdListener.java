package com.tolva.sdkproxy;

/** Stand-in of the SDK's ad listener. */
public interface OnAdListener {
  void onAdLoaded();

  void onAdFailed(String reason);

  void onAdOpened();

  void onAdOpening();

  void onAdClosed();

  void onAdLeftApplication();

  default void onAdStarted() {}

  default void onAdRewarded(String type, float amount) {}

  default void onAdCompleted() {}
}
