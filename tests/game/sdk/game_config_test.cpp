/*
 * Tests how the configuration text from the SDK becomes the four values the game reads, from
 * parsing up to its arrival at start-up. OnGetConfig changes the members that a text names and
 * leaves the others, so successive texts add up on the one live component. The tests read the
 * getters through Of and compare the four values at once as a Values.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/scenes/scenes.h"
#include "game/sdk/game_config.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::GameConfig;
using nimbrel::testing::EngineTest;

namespace {

using GameConfigTest = EngineTest;

struct Values {
  bool bonus = false;
  int32_t pack = 0;
  bool banner = false;
  bool showAd = false;
  bool operator==(const Values&) const = default;
};

Values Of(const GameConfig& c) { return {c.BONUS(), c.PACK(), c.BANNER(), c.Show_Ad()}; }

std::ostream& operator<<(std::ostream& o, const Values& v) {
  return o << "{bonus " << v.bonus << ", pack " << v.pack << ", banner " << v.banner << ", show_ad " << v.showAd << "}";
}

TEST_F(GameConfigTest, ATextSetsTheMembersItHasAndChangesNothingWhenItIsNotAJsonObject) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* text;
    Values expected;  // from the initial values
    int errors;
  };
  // A number loses its fraction toward zero before use: 0.9 gives 0 and false, 1.5 gives true,
  // -3.7 gives -3. A flag is true from 1 up, so -1 is false. A pack beyond 32 bits stops at the
  // nearest limit. An empty text is silent, while a wrong kind costs one error for each member.
  const Case cases[] = {
      {R"({"show_ad":1})", {false, 0, false, true}, 0},
      {R"({"show_ad":0,"pack":3})", {false, 3, false, false}, 0},
      {R"({"bonus":0.9})", {false, 0, false, false}, 0},
      {R"({"banner":2,"bonus":1.5,"pack":-3.7,"other":[1]})", {true, -3, true, false}, 0},
      {R"({"banner":-1,"show_ad":0.999})", {false, 0, false, false}, 0},
      {R"({"pack":1e30})", {false, kMax, false, false}, 0},
      {R"({"pack":-1e300})", {false, kMin, false, false}, 0},
      {R"({"pack":18446744073709551615})", {false, kMax, false, false}, 0},
      {R"({"pack":-9223372036854775808})", {false, kMin, false, false}, 0},
      {R"({"pack":"3","show_ad":true})", {}, 2},
      {"", {}, 0},
      {"{}", {}, 0},
      {"[1]", {}, 1},
      {"null", {}, 1},
      {R"({"show_ad":1)", {}, 1},
  };
  for (const Case& c : cases) {
    GameObject* obj = GameObject::Create("GameConfig");
    auto* config = obj->AddComponent<GameConfig>();
    LogCapture log;
    config->OnGetConfig(c.text);
    EXPECT_EQ(Of(*config), c.expected) << c.text;
    EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.text;
    // Destroyed at once, because a component still alive would make the next case's one the
    // second, which removes itself.
    DestroyImmediate(obj);
  }
}

TEST_F(GameConfigTest, ANewerTextChangesOnlyTheMembersItHas) {
  auto* config = GameObject::Create("GameConfig")->AddComponent<GameConfig>();
  config->OnGetConfig(R"({"bonus":1,"pack":4,"banner":1,"show_ad":1})");
  config->OnGetConfig(R"({"pack":5,"show_ad":0})");
  EXPECT_EQ(Of(*config), (Values{true, 5, true, false}));
}

TEST_F(GameConfigTest, ASecondComponentDestroysItselfAndLeavesTheValuesAlone) {
  auto* config = GameObject::Create("GameConfig")->AddComponent<GameConfig>();
  config->OnGetConfig(R"({"pack":7,"show_ad":1})");
  GameObject::Create("GameConfig")->AddComponent<GameConfig>();
  Frames(10);
  EXPECT_EQ(FindObjectsOfType<GameConfig>().size(), 1u);
  EXPECT_EQ(GameConfig::Instance.Get(), config);
  EXPECT_EQ(Of(*config), (Values{false, 7, false, true}));
}

TEST_F(GameConfigTest, TheDesktopConfigurationArrivesATenthOfASecondAfterTheFirstFrame) {
  nimbrel::BuildPersistentComponents();
  Frame();
  GameConfig* config = GameConfig::Instance.Get();
  ASSERT_TRUE(config);
  // With the frame above this makes 6, and the first frame starts the delay: 5/60 s is still short
  // of a tenth of a second, 7/60 s after the next two frames is past it.
  Frames(5);
  EXPECT_FALSE(config->Show_Ad()) << "a screen built in the first tenth of a second sees no video offer";
  Frames(2);
  EXPECT_EQ(Of(*config), (Values{false, 0, true, true})) << "the shipped desktop SDK file";
}

}  // namespace
