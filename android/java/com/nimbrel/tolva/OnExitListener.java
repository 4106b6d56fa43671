package com.nimbrel.tolva;

/**
 * Hands the SDK's answer to the exit question to the game. A fresh one goes with every
 * request; it holds nothing, since the game's side finds its SDK bridge by itself. The
 * methods are bound to C++ with RegisterNatives when the bridge is made.
 */
public final class OnExitListener implements com.tolva.sdkproxy.OnExitListener {
  @Override
  public native void onExitConfirm();

  @Override
  public native void onExitCancel();
}
