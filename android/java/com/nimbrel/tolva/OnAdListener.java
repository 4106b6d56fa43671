package com.nimbrel.tolva;

/**
 * Hands the SDK's ad events to one ad client of the game. The client is named by a handle
 * that the game checks on every call, so a call that comes after the client is gone (the SDK
 * keeps its listener as long as it likes) finds nothing and is dropped. The native methods are
 * bound to C++ with RegisterNatives when an ad client is made.
 */
public final class OnAdListener implements com.tolva.sdkproxy.OnAdListener {
  private final long client;

  public OnAdListener(long client) {
    this.client = client;
  }

  @Override
  public void onAdLoaded() {
    loaded(client);
  }

  @Override
  public void onAdFailed(String reason) {
    failed(client, reason);
  }

  @Override
  public void onAdOpened() {
    opened(client);
  }

  /** The game has no use for it. */
  @Override
  public void onAdOpening() {}

  @Override
  public void onAdClosed() {
    closed(client);
  }

  @Override
  public void onAdLeftApplication() {
    leftApplication(client);
  }

  @Override
  public void onAdStarted() {
    started(client);
  }

  @Override
  public void onAdRewarded(String type, float amount) {
    rewarded(client, type, amount);
  }

  @Override
  public void onAdCompleted() {
    completed(client);
  }

  private static native void loaded(long client);

  private static native void failed(long client, String reason);

  private static native void opened(long client);

  private static native void closed(long client);

  private static native void leftApplication(long client);

  private static native void started(long client);

  private static native void rewarded(long client, String type, float amount);

  private static native void completed(long client);
}
