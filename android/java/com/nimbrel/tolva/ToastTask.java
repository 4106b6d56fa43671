package com.nimbrel.tolva;

import android.content.Context;
import android.widget.Toast;

/** Shows a short toast; the game hands it to the activity's runOnUiThread. */
public final class ToastTask implements Runnable {
  private final Context context;
  private final String message;

  public ToastTask(Context context, String message) {
    this.context = context;
    this.message = message;
  }

  @Override
  public void run() {
    Toast.makeText(context, message, Toast.LENGTH_SHORT).show();
  }
}
