/*
 * Checks how raw pointer and key events become the answers Input gives in each frame. Events come
 * either from the driver's script, one entry a frame, or straight from Push, which can queue
 * several before a frame runs. A press or release must show for one frame only, and subsystems
 * must see it in the frame it arrives. The last test runs the built program as a separate process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;

namespace {

struct Seen {
  bool pressed, held, released;
  Vector2 position;
  // Lets a whole run of frames be compared in one expectation.
  bool operator==(const Seen&) const = default;
};

class InputTest : public EngineTest {};

TEST_F(InputTest, ScriptedFramesBecomePressHoldRelease) {
  // Each entry is the button's state and the pointer's position; the press and the release come
  // from the change between neighbouring entries.
  driver->SetScript({{true, {10, 20}}, {true, {11, 20}}, {false, {12, 20}}, {false, {12, 20}}});
  std::vector<Seen> seen;
  for (int i = 0; i < 4; ++i) {
    Frame();
    seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                    Vector2(Input::mousePosition())});
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{true, true, false, {10, 20}},
                                     {false, true, false, {11, 20}},
                                     {false, false, true, {12, 20}},
                                     {false, false, false, {12, 20}}}));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreSeenOnTwoFrames) {
  using K = RawInputEvent::Kind;
  // Added here if no frame has needed it yet, because events can only be pushed to an existing
  // system.
  InputSystem& input = *engineInstance->GetOrAddSystem<InputSystem>();
  input.Push({K::PointerDown, {5, 5}});
  input.Push({K::PointerUp, {5, 5}});
  // Queued behind the release, so it comes out on the second frame with it.
  input.Push({K::BackKey, {}});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

// A subsystem that reads the pointer in its OnInput, ordered as early as it can be.
class EarlyReader : public EngineSystem {
 public:
  // One step after the input system, so a press read in its own frame shows that polling came
  // first.
  int order() const override { return InputSystem::kOrder + 1; }
  void OnInput() override { pressed.push_back(Input::GetMouseButtonDown(0)); }
  std::vector<bool> pressed;
};

TEST_F(InputTest, InputIsPolledBeforeAnyOtherSubsystemReadsIt) {
  auto* reader = engineInstance->GetOrAddSystem<EarlyReader>();
  Frame();  // no input system yet: the pointer reads as up
  driver->SetScript({{true, {1, 1}}, {true, {1, 1}}});
  Frames(2);
  // The third frame reads false because the button is then held, not newly pressed.
  EXPECT_EQ(reader->pressed, (std::vector<bool>{false, true, false}));
}

TEST(ProgramTest, HeadlessRunOfTenFramesExitsCleanly) {
  nimbrel::testing::TempDir data;
  // The data directory is quoted for the shell and all output is dropped, so only the exit status
  // counts.
  std::string cmd = std::string(NIMBREL_BINARY) + " --headless --frames 10 --data-dir '" + data.path().string() +
                    "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
