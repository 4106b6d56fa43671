package android.app;

import android.content.Context;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * Stand-in: an activity whose UI thread is one Java thread of its own, named "ui", and whose
 * application context is a plain Context named "app-context".
 */
public class Activity extends Context {
  private static final ExecutorService ui =
      Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "ui");
        t.setDaemon(true);
        return t;
      });
  private final Context application = new Context("app-context");

  public Activity() {
    super("activity");
  }

  public Context getApplicationContext() {
    com.nimbrel.test.CallRecord.add("getApplicationContext");
    return application;
  }

  public void runOnUiThread(Runnable task) {
    com.nimbrel.test.CallRecord.add("runOnUiThread", task);
    ui.execute(task);
  }

  /** Waits until every task handed to the UI thread so far has run. */
  public static void awaitUiThread() throws Exception {
    ui.submit(() -> {}).get(10, TimeUnit.SECONDS);
  }
}
