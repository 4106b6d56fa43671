package com.nimbrel.tolva;

/**
 * Hands the SDK's answer to an exchange-code request to the game: the result (whose
 * toString() is JSON text with an "award" member), a failure message, or a cancel. Like
 * OnExitListener it holds nothing and is bound to C++ with RegisterNatives.
 */
public final class OnExcodeListener implements com.tolva.sdkproxy.OnExcodeListener {
  @Override
  public native void onSuccess(Object result);

  @Override
  public native void onFailure(String message);

  @Override
  public native void onCanceled();
}
