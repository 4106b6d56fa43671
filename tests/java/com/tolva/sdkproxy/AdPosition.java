package com.tolva.sdkproxy;

/** Stand-in: one static object per position, named in upper case. */
public final class AdPosition {
  public static final AdPosition NONE = new AdPosition("NONE");
  public static final AdPosition TOP = new AdPosition("TOP");
  public static final AdPosition BOTTOM = new AdPosition("BOTTOM");
  public static final AdPosition TOPLEFT = new AdPosition("TOPLEFT");
  public static final AdPosition TOPRIGHT = new AdPosition("TOPRIGHT");
  public static final AdPosition BOTTOMLEFT = new AdPosition("BOTTOMLEFT");
  public static final AdPosition BOTTOMRIGHT = new AdPosition("BOTTOMRIGHT");
  public static final AdPosition CENTER = new AdPosition("CENTER");
  public static final AdPosition LEFTCENTER = new AdPosition("LEFTCENTER");
  public static final AdPosition RIGHTCENTER = new AdPosition("RIGHTCENTER");
  public static final AdPosition TOPCENTER = new AdPosition("TOPCENTER");
  public static final AdPosition BOTTOMCENTER = new AdPosition("BOTTOMCENTER");

  private final String name;

  private AdPosition(String name) {
    this.name = name;
  }

  @Override
  public String toString() {
    return name;
  }
}
