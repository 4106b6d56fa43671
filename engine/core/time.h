#pragma once

// Game time, written by the engine at the start of each frame and read by everyone.

namespace engine {

struct Time {
  static inline float time = 0;            // seconds of game time at the start of this frame
  static inline float deltaTime = 0;       // seconds since the previous frame (the fixed step
                                           // while FixedUpdate runs)
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedTime = 0;       // game time of the current or last fixed step
  static inline int frameCount = 0;        // frames started so far
  static inline double timeAsDouble = 0;   // `time` without float rounding
};

}  // namespace engine
