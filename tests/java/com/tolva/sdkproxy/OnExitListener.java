package com.tolva.sdkproxy;

/** Stand-in of the SDK's exit listener. */
public interface OnExitListener {
  void onExitConfirm();

  void onExitCancel();
}
