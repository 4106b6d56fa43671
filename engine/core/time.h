#pragma once

// Game time. Every engine keeps its own clock, which it advances at the start of each frame;
// Time reads the clock of the current engine (all zero while there is none).

namespace engine {

// Tolerance when comparing a game time with a due time, so that a wait of 0.5 s at 50 frames
// a second ends on the 25th frame whatever the float rounding of the sum.
inline constexpr double kTimeEpsilon = 1e-6;

struct Clock {
  double timeAsDouble = 0;      // `time` without float rounding
  float time = 0;               // seconds of game time at the start of this frame
  float deltaTime = 0;          // seconds since the previous frame (the fixed step while
                                // FixedUpdate runs)
  float fixedDeltaTime = 0.02f;
  float fixedTime = 0;          // game time of the current or last fixed step
  int frameCount = 0;           // frames started so far
};

struct Time {
  static float time() { return Current().time; }
  static float deltaTime() { return Current().deltaTime; }
  static float fixedDeltaTime() { return Current().fixedDeltaTime; }
  static float fixedTime() { return Current().fixedTime; }
  static int frameCount() { return Current().frameCount; }
  static double timeAsDouble() { return Current().timeAsDouble; }

  static const Clock& Current();
};

}  // namespace engine
