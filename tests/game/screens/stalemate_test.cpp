// A play that has stalled: the balls lie still apart and the level never ends. The top bar's
// restart button then pulses, and restarts the level when pressed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/restart_level_button.h"
#include "tests/support/gameplay_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::GameplayTest;
using nimbrel::testing::MakeLevel;
using nimbrel::testing::MakeObstacle;

namespace {

class StalemateTest : public GameplayTest {
 protected:
  static RestartLevelButton* Button() {
    GameObject* o = Find("btnRestartLevel");
    return o ? o->GetComponent<RestartLevelButton>() : nullptr;
  }
  static GameObject& Ring() { return *Button()->transform().Find(RestartLevelButton::RING)->gameObject(); }
  // Seconds of frames until the button pulses, at most `limit`.
  float SecondsUntilPulse(float limit) {
    float t = 0;
    for (; t < limit && !Button()->pulsing(); t += 1.0f / 60) Frame();
    return t;
  }
};

// Each ball drops a little onto a shelf of its own, far from the other.
LevelData Apart() {
  return MakeLevel(1, {-1.5f, 0}, {1.5f, 0}, {MakeObstacle("PlatformShort", {-1.5f, -0.6f}), MakeObstacle("PlatformShort", {1.5f, -0.6f})});
}
// A stroke far from everything that starts the play.
const std::vector<Vector2> kStarter = {{-0.4f, 3.5f}, {0, 3.5f}, {0.4f, 3.5f}};

TEST_F(StalemateTest, TheButtonPulsesOnlyWhenBothBallsHaveLainStillForThreeSecondsOfAPlayThatGoesOn) {
  struct Case {
    const char* what;
    LevelData level;
    bool draw;     // the starting stroke is drawn
    bool pulses;   // within 6 s
  };
  const Case cases[] = {
      {"balls at rest apart", Apart(), true, true},
      {"the balls still held before the first stroke", Apart(), false, false},
      {"the balls meet", MakeLevel(1, {-0.29f, 0}, {0.29f, 0}, {MakeObstacle("PlatformLong", {0, -0.6f})}), true, false},
      {"a ball is lost", MakeLevel(1, {-1.5f, 0}, {1.5f, 0}, {MakeObstacle("PlatformShort", {-1.5f, -0.6f})}), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLevels({c.level});
    GameManager& g = Play(1);
    ASSERT_NE(Button(), nullptr) << "the top bar has the button";
    if (c.draw) RunScript(Stroke(kStarter));
    const float t = SecondsUntilPulse(6);
    EXPECT_EQ(Button()->pulsing(), c.pulses) << "after " << t << " s";
    if (!c.pulses) continue;
    EXPECT_FALSE(g.win || g.gameOver);
    // The balls settle within a second of the stroke; three more of stillness, not fewer.
    EXPECT_GE(t, RestartLevelButton::STALL_SECONDS);
    EXPECT_LE(t, RestartLevelButton::STALL_SECONDS + 1);
    Frames(20);
    EXPECT_TRUE(Ring().activeInHierarchy()) << "the pulse shows";
    EXPECT_GT(Ring().transform.localScale().x, 1.0f) << "and swells";
    if (const char* dir = std::getenv("NIMBREL_SHOTS_DIR"))
      RenderSystem::Find()->SaveScreenshot(std::filesystem::path(dir) / "stalemate_pulse.png");
  }
}

TEST_F(StalemateTest, ABallThatMovesAgainStopsThePulse) {
  WriteLevels({Apart()});
  GameManager& g = Play(1);
  RunScript(Stroke(kStarter));
  ASSERT_LT(SecondsUntilPulse(6), 6.0f);
  g.pinkBallRigid->AddForce({0, 3}, ForceMode2D::Impulse);
  Frames(2);
  EXPECT_FALSE(Button()->pulsing());
  EXPECT_FALSE(Ring().activeSelf());
  EXPECT_LT(Button()->stillSeconds(), 0.1f);
}

TEST_F(StalemateTest, PressingThePulsingButtonRestartsTheLevel) {
  WriteLevels({Apart()});
  GameManager* first = &Play(1);
  RunScript(Stroke(kStarter));
  ASSERT_LT(SecondsUntilPulse(6), 6.0f);
  ASSERT_EQ(first->listLine.size(), 1u);
  Ref<GameManager> before = first;
  Canvas::ForceUpdateCanvases();
  const Vector2 at = RectTransform::Of(*Button()->gameObject()).worldRect().center();
  driver->SetScript({{true, at}, {true, at}, {false, at}});
  Frames(6);
  EXPECT_FALSE(before) << "the scene was loaded again";
  GameManager* again = gm();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->listLine.empty());
  EXPECT_EQ(GameManager::levelLoaded, 1);
  EXPECT_TRUE(again->pinkBallRigid->isKinematic()) << "the balls hang again until the first stroke";
  ASSERT_NE(Button(), nullptr);
  EXPECT_FALSE(Button()->pulsing());
}

}  // namespace
