/*
 * Carries pointer and back-key state between ReplayFrame records and the input system, one record
 * a frame. Poll turns the next record into events and pushes nothing once they run out; OnInput
 * packs the resolved state into flags.
 */
#include "game/replay/replay_input.h"

namespace nimbrel {

using engine::RawInputEvent;

void ReplayInput::Poll(engine::InputSystem& input) {
  if (next_ >= frames_.size()) return;
  const ReplayFrame& f = frames_[next_++];
  using K = RawInputEvent::Kind;
  // A press is recorded as 3 (pressed and held) and pushes PointerDown; 2 and 0 both push
  // PointerMove.
  if (f.flags & ReplayFrame::kPressed) input.Push({K::PointerDown, f.position});
  else if (f.flags & ReplayFrame::kReleased) input.Push({K::PointerUp, f.position});
  else input.Push({K::PointerMove, f.position});
  if (f.flags & ReplayFrame::kBack) input.Push({K::BackKey, f.position});
}

void ReplayRecorder::OnInput() {
  if (skip_ > 0) {
    --skip_;
    return;
  }
  const engine::InputSystem* input = engine::Engine::Get().GetSystem<engine::InputSystem>();
  if (!input) return;
  const engine::InputSystem& in = *input;
  uint8_t flags = 0;
  if (in.pointerPressed) flags |= ReplayFrame::kPressed;
  if (in.pointerHeld) flags |= ReplayFrame::kHeld;
  if (in.pointerReleased) flags |= ReplayFrame::kReleased;
  if (in.backReleased) flags |= ReplayFrame::kBack;
  replay_.frames.push_back({flags, in.pointerPosition});
}

}  // namespace nimbrel
