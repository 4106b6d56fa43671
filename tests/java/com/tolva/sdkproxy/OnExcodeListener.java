package com.tolva.sdkproxy;

/** Stand-in of the SDK's exchange-code listener; result.toString() is JSON text. */
public interface OnExcodeListener {
  void onSuccess(Object result);

  void onFailure(String message);

  void onCanceled();
}
