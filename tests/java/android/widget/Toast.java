package android.widget;

import android.content.Context;

/** Stand-in: records what it is asked to show, and on which thread. */
public class Toast {
  public static final int LENGTH_SHORT = 0;
  public static final int LENGTH_LONG = 1;

  private final CharSequence text;

  private Toast(CharSequence text) {
    this.text = text;
  }

  public static Toast makeText(Context context, CharSequence text, int duration) {
    com.nimbrel.test.CallRecord.add(
        "Toast.makeText", context.toString(), text.toString(), duration, Thread.currentThread().getName());
    return new Toast(text);
  }

  public void show() {
    com.nimbrel.test.CallRecord.add("Toast.show", text.toString(), Thread.currentThread().getName());
  }
}
