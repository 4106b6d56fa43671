#pragma once

// Runs the engine with no display: frames of an exact dt, input from a script. Tests,
// benchmarks, the level pipeline and autoplay all go through it.

#include <functional>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class Engine;

class HeadlessDriver {
 public:
  explicit HeadlessDriver(Engine& engine, float dt = 1.0f / 60.0f) : engine_(engine), dt_(dt) {}

  float dt() const { return dt_; }
  // Gives the pointer script for the coming frames (one entry a frame).
  void SetScript(std::vector<PointerFrame> frames);
  void RunFrame();
  void RunFrames(int count);
  // Runs frames until `done` answers true or `maxFrames` ran; returns the frames run.
  int RunUntil(const std::function<bool()>& done, int maxFrames);

 private:
  Engine& engine_;
  float dt_;
};

}  // namespace engine
