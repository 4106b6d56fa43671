#pragma once

// Feeding a replay's frames to the engine's input, and recording the input of a live play.

#include <cstddef>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/replay/replay.h"

namespace nimbrel {

// Gives the input system, frame by frame, exactly the pointer states that were recorded.
class ReplayInput : public engine::InputSource {
 public:
  explicit ReplayInput(const std::vector<ReplayFrame>& frames) : frames_(frames) {}
  void Poll(engine::InputSystem& input) override;
  bool finished() const { return next_ >= frames_.size(); }

 private:
  const std::vector<ReplayFrame>& frames_;  // the replay outlives the run
  size_t next_ = 0;
};

// Appends the input of every frame, as the input system resolved it, to `replay`. The
// first `skipFrames` frames are not recorded: a play's input starts on the frame after the
// one that loads its scene, as a replay feeds it.
class ReplayRecorder : public engine::EngineSystem {
 public:
  ReplayRecorder(Replay& replay, int skipFrames = 0) : replay_(replay), skip_(skipFrames) {}
  int order() const override { return -1000; }  // before the UI takes the input
  void OnInput() override;

 private:
  Replay& replay_;
  int skip_;
};

}  // namespace nimbrel
