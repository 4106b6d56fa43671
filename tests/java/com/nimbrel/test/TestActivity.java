package com.nimbrel.test;

/** The game's activity as the bridge sees it: the four methods it calls, recorded. */
public class TestActivity extends android.app.Activity {
  private static volatile String throwing;

  /** The next call of `method` throws an IllegalStateException with `message`. */
  public static void throwFrom(String method, String message) {
    throwing = method + "\n" + message;
  }

  public static void reset() {
    throwing = null;
  }

  private static void call(String method) {
    CallRecord.add(method);
    String t = throwing;
    if (t != null && t.startsWith(method + "\n")) {
      throwing = null;
      throw new IllegalStateException(t.substring(method.length() + 1));
    }
  }

  public void HideSplash() {
    call("HideSplash");
  }

  public void OpenPrivacy() {
    call("OpenPrivacy");
  }

  public void OpenHelp() {
    call("OpenHelp");
  }

  public void OpenTerms() {
    call("OpenTerms");
  }
}
