package android.content;

/** Stand-in: only what the game's Java code touches. */
public class Context {
  private final String name;

  public Context(String name) {
    this.name = name;
  }

  @Override
  public String toString() {
    return name;
  }
}
