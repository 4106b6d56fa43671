package com.nimbrel.test;

import java.util.ArrayList;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;

/**
 * Every call the stand-ins receive, one line each: "method(arg, arg)". The activity shows as
 * "act", an object the game made as its class's simple name and a number that stays the same
 * for the same object ("OnExitListener#1").
 */
public final class CallRecord {
  private static final List<String> lines = new ArrayList<>();
  private static final Map<Object, Integer> objects = new IdentityHashMap<>();

  private CallRecord() {}

  public static synchronized void add(String method, Object... args) {
    StringBuilder b = new StringBuilder(method).append('(');
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) b.append(", ");
      b.append(describe(args[i]));
    }
    lines.add(b.append(')').toString());
  }

  /** The lines so far, separated by newlines, and a fresh record. */
  public static synchronized String take() {
    String all = String.join("\n", lines);
    lines.clear();
    return all;
  }

  /** How many distinct objects of the game's the record has seen. */
  public static synchronized int distinctObjects() {
    return objects.size();
  }

  public static synchronized void reset() {
    lines.clear();
    objects.clear();
  }

  private static String describe(Object o) {
    if (o == null) return "null";
    if (o instanceof android.app.Activity) return "act";
    if (o instanceof String || o instanceof Number || o instanceof Boolean
        || o instanceof com.tolva.sdkproxy.AdPosition) return o.toString();
    Integer n = objects.get(o);
    if (n == null) {
      n = objects.size() + 1;
      objects.put(o, n);
    }
    return o.getClass().getSimpleName() + "#" + n;
  }
}
