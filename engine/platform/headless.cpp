/*
 * Advances a borrowed engine by the same dt each frame, adding no wait between frames.
 */
#include "engine/platform/headless.h"

#include "engine/core/engine.h"

namespace engine {

void HeadlessDriver::SetScript(std::vector<PointerFrame> frames) {
  engine_.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<ScriptedInput>(std::move(frames)));
}

void HeadlessDriver::RunFrame() { engine_.RunFrame(dt_); }

void HeadlessDriver::RunFrames(int count) {
  for (int i = 0; i < count; ++i) engine_.RunFrame(dt_);
}

int HeadlessDriver::RunUntil(const std::function<bool()>& done, int maxFrames) {
  int n = 0;
  // Tested before each frame, so a condition already true runs none and returns 0.
  while (n < maxFrames && !done()) {
    engine_.RunFrame(dt_);
    ++n;
  }
  return n;
}

}  // namespace engine
