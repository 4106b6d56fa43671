package com.tolva.sdkproxy;

import android.app.Activity;
import com.nimbrel.test.CallRecord;
import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * Stand-in of the publisher SDK. Every call is recorded in CallRecord with its arguments in
 * order; answers and listener calls are scripted by the test through the static methods at
 * the end. A listener is answered on the calling thread, or from a Java thread of the
 * stand-in's own ("sdk-answer"): one thread, as the SDK's, so its answers come in the order
 * they were sent.
 */
public class SdkProxy {
  private static final Map<String, String> texts = new HashMap<>();
  private static final Map<String, String> appInfo = new HashMap<>();
  private static boolean startFromGameCenter;
  private static String throwing;
  private static String exitAnswer = "none";
  private static String excodeAnswer = "none";
  private static String excodePayload = "";
  private static boolean ownThread;
  private static ExecutorService answerThread;
  private static OnExitListener lastExitListener;
  private static OnExcodeListener lastExcodeListener;
  private static final Map<String, OnAdListener> adListeners = new HashMap<>();
  private static final Map<String, Boolean> adLoaded = new HashMap<>();

  public SdkProxy() {
    record("<init>");
  }

  private static synchronized void record(String method, Object... args) {
    CallRecord.add(method, args);
    if (throwing != null && throwing.startsWith(method + "\n")) {
      String message = throwing.substring(method.length() + 1);
      throwing = null;
      throw new IllegalStateException(message);
    }
  }

  private static synchronized String text(String method) {
    return texts.get(method);
  }

  public static String getConfig() {
    record("getConfig");
    return text("getConfig");
  }

  public static String getAppInfo(String scope, String key) {
    record("getAppInfo", scope, key);
    synchronized (SdkProxy.class) {
      return appInfo.get(key);
    }
  }

  public static String getChannel() {
    record("getChannel");
    return text("getChannel");
  }

  public static String getAppName() {
    record("getAppName");
    return text("getAppName");
  }

  public static String getPackageName() {
    record("getPackageName");
    return text("getPackageName");
  }

  public static String getAppVersionName() {
    record("getAppVersionName");
    return text("getAppVersionName");
  }

  public static String getAppVersionCode() {
    record("getAppVersionCode");
    return text("getAppVersionCode");
  }

  public static boolean isStartFromGameCenter() {
    record("isStartFromGameCenter");
    return startFromGameCenter;
  }

  public static void init(Activity act) {
    record("init", act);
  }

  public static void onMoreGame(Activity act) {
    record("onMoreGame", act);
  }

  public static void openTerms(Activity act) {
    record("openTerms", act);
  }

  public static void openPrivacy(Activity act) {
    record("openPrivacy", act);
  }

  public static void hideFloatAd(Activity act) {
    record("hideFloatAd", act);
  }

  public static void startFromGameCenter(Activity act) {
    record("startFromGameCenter", act);
  }

  public static void showToast(Activity act, String text, int duration) {
    record("showToast", act, text, duration);
  }

  public static void showFloatAd(Activity act, int position) {
    record("showFloatAd", act, position);
  }

  public static void logEvent(String name, String data) {
    record("logEvent", name, data);
  }

  public static void onExit(Activity act, OnExitListener listener) {
    record("onExit", act, listener);
    String how;
    synchronized (SdkProxy.class) {
      lastExitListener = listener;
      how = exitAnswer;
    }
    answer(() -> answerExit(listener, how));
  }

  public static void excode(Activity act, OnExcodeListener listener) {
    record("excode", act, listener);
    excodeAnswered(listener);
  }

  public static void excode(Activity act, String code, OnExcodeListener listener) {
    record("excode", act, code, listener);
    excodeAnswered(listener);
  }

  public static void loadBannerAd(Activity act, AdPosition position, OnAdListener listener) {
    record("loadBannerAd", act, position, listener);
    keepAdListener("banner", listener);
  }

  public static void showBannerAd(Activity act) {
    record("showBannerAd", act);
  }

  public static void showBannerAd(Activity act, AdPosition position) {
    record("showBannerAd", act, position);
  }

  public static void loadInterstitialAd(Activity act, OnAdListener listener) {
    record("loadInterstitialAd", act, listener);
    keepAdListener("interstitial", listener);
  }

  public static void loadRewardVideoAd(Activity act, OnAdListener listener) {
    record("loadRewardVideoAd", act, listener);
    keepAdListener("video", listener);
  }

  public static boolean isBannerAdLoaded(Activity act) {
    record("isBannerAdLoaded", act);
    return adLoaded("banner");
  }

  public static boolean isInterstitialAdLoaded(Activity act) {
    record("isInterstitialAdLoaded", act);
    return adLoaded("interstitial");
  }

  public static boolean isRewardVideoAdLoaded(Activity act) {
    record("isRewardVideoAdLoaded", act);
    return adLoaded("video");
  }

  public static void hideBannerAd(Activity act) {
    record("hideBannerAd", act);
  }

  public static void destroyBannerAd(Activity act) {
    record("destroyBannerAd", act);
  }

  public static void showInterstitialAd(Activity act) {
    record("showInterstitialAd", act);
  }

  public static void destroyInterstitialAd(Activity act) {
    record("destroyInterstitialAd", act);
  }

  public static void showRewardVideoAd(Activity act) {
    record("showRewardVideoAd", act);
  }

  public static void destroyRewardVideoAd(Activity act) {
    record("destroyRewardVideoAd", act);
  }

  private static synchronized void keepAdListener(String kind, OnAdListener listener) {
    adListeners.put(kind, listener);
  }

  private static synchronized boolean adLoaded(String kind) {
    return adLoaded.getOrDefault(kind, false);
  }

  private static void excodeAnswered(OnExcodeListener listener) {
    String how, payload;
    synchronized (SdkProxy.class) {
      lastExcodeListener = listener;
      how = excodeAnswer;
      payload = excodePayload;
    }
    answer(() -> answerExcode(listener, how, payload));
  }

  private static void answer(Runnable call) {
    boolean own;
    synchronized (SdkProxy.class) {
      own = ownThread;
    }
    if (!own) {
      call.run();
      return;
    }
    synchronized (SdkProxy.class) {
      if (answerThread == null) {
        answerThread = Executors.newSingleThreadExecutor(r -> {
          Thread t = new Thread(r, "sdk-answer");
          t.setDaemon(true);
          return t;
        });
      }
      answerThread.execute(call);
    }
  }

  private static void answerExit(OnExitListener listener, String how) {
    if (how.equals("confirm")) listener.onExitConfirm();
    else if (how.equals("cancel")) listener.onExitCancel();
  }

  private static void answerExcode(OnExcodeListener listener, String how, String payload) {
    switch (how) {
      case "success":
        listener.onSuccess(new Result(payload, false));
        break;
      case "success-unreadable":
        listener.onSuccess(new Result(payload, true));
        break;
      case "success-null":
        listener.onSuccess(null);
        break;
      case "failure":
        listener.onFailure(payload);
        break;
      case "canceled":
        listener.onCanceled();
        break;
      default:
        break;
    }
  }

  /** The SDK's exchange-code result: its text is the JSON object. */
  private static final class Result {
    private final String json;
    private final boolean unreadable;

    Result(String json, boolean unreadable) {
      this.json = json;
      this.unreadable = unreadable;
    }

    @Override
    public String toString() {
      if (unreadable) throw new UnsupportedOperationException("result text unavailable");
      return json;
    }
  }

  // Scripting, for the tests.

  public static synchronized void reset() {
    texts.clear();
    appInfo.clear();
    startFromGameCenter = false;
    throwing = null;
    exitAnswer = "none";
    excodeAnswer = "none";
    excodePayload = "";
    ownThread = false;
    if (answerThread != null) answerThread.shutdownNow();
    answerThread = null;
    lastExitListener = null;
    lastExcodeListener = null;
    adListeners.clear();
    adLoaded.clear();
  }

  /** What a no-argument text method ("getConfig", "getChannel", ...) returns; null allowed. */
  public static synchronized void setText(String method, String value) {
    texts.put(method, value);
  }

  public static synchronized void setAppInfo(String key, String value) {
    appInfo.put(key, value);
  }

  public static synchronized void setStartFromGameCenter(boolean value) {
    startFromGameCenter = value;
  }

  /** The next call of `method` throws an IllegalStateException with `message`. */
  public static synchronized void throwFrom(String method, String message) {
    throwing = method + "\n" + message;
  }

  /** How onExit answers: "confirm", "cancel" or "none" (the listener is kept for later). */
  public static synchronized void scriptExit(String how) {
    exitAnswer = how;
  }

  /**
   * How excode answers: "success" with `payload` as the result's text, "success-unreadable"
   * (its toString throws), "success-null", "failure" with `payload` as the message,
   * "canceled", or "none".
   */
  public static synchronized void scriptExcode(String how, String payload) {
    excodeAnswer = how;
    excodePayload = payload;
  }

  /** Answers from a thread of the stand-in's own instead of the calling thread. */
  public static synchronized void answerFromOwnThread(boolean value) {
    ownThread = value;
  }

  /** Answers the last exit listener now, on the calling thread or the stand-in's own. */
  public static void answerLastExit(String how) {
    OnExitListener l;
    synchronized (SdkProxy.class) {
      l = lastExitListener;
    }
    if (l != null) answer(() -> answerExit(l, how));
  }

  /** What isBannerAdLoaded, ... answer for `kind`: "banner", "interstitial" or "video". */
  public static synchronized void setAdLoaded(String kind, boolean value) {
    adLoaded.put(kind, value);
  }

  /**
   * Calls the listener that the last load of `kind` handed over, as the SDK reports an ad
   * event: `call` is the listener method's name ("onAdLoaded", "onAdFailed" with `text` as the
   * reason, "onAdRewarded" with `text` as the type and `amount`, ...). On the calling thread,
   * or on the stand-in's own. False when no load of that kind handed a listener over.
   */
  public static boolean callAdListener(String kind, String call, String text, float amount) {
    OnAdListener l;
    synchronized (SdkProxy.class) {
      l = adListeners.get(kind);
    }
    if (l == null) return false;
    answer(() -> callAd(l, call, text, amount));
    return true;
  }

  private static void callAd(OnAdListener l, String call, String text, float amount) {
    switch (call) {
      case "onAdLoaded": l.onAdLoaded(); break;
      case "onAdFailed": l.onAdFailed(text); break;
      case "onAdOpened": l.onAdOpened(); break;
      case "onAdOpening": l.onAdOpening(); break;
      case "onAdClosed": l.onAdClosed(); break;
      case "onAdLeftApplication": l.onAdLeftApplication(); break;
      case "onAdStarted": l.onAdStarted(); break;
      case "onAdRewarded": l.onAdRewarded(text, amount); break;
      case "onAdCompleted": l.onAdCompleted(); break;
      default: throw new IllegalArgumentException("no listener call " + call);
    }
  }

  /**
   * Waits for every answer sent from the stand-in's own thread. The limit is far beyond what
   * an answer takes, even on a loaded machine under the sanitizers; past it the test fails on
   * what it did not hear.
   */
  public static void awaitAnswers() throws InterruptedException {
    ExecutorService thread;
    synchronized (SdkProxy.class) {
      thread = answerThread;
      answerThread = null;
    }
    if (thread == null) return;
    thread.shutdown();
    thread.awaitTermination(120, TimeUnit.SECONDS);
  }
}
