// A character and a line colour chosen in the store are the ones a level is played with:
// the first level's recorded solution is played with several choices, and the end picture
// of each win shows the chosen pair's own colours and the chosen line colour. Since every
// pair is the same ball, the play itself is the same whatever the choice.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/render/line_renderer.h"
#include "engine/render/texture.h"
#include "game/economy/color_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/prefs_array_codec.h"
#include "game/replay/play_session.h"
#include "game/replay/solution_sketch.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using engine::Color;
using engine::Color32;

namespace {

// Pixels of `picture` within `tolerance` of `c` in every channel.
int CountNear(const engine::Texture2D& picture, Color32 c, int tolerance = 10) {
  const auto& px = picture.rawTopDown();
  int n = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    n += std::abs(px[i] - c.r) <= tolerance && std::abs(px[i + 1] - c.g) <= tolerance &&
         std::abs(px[i + 2] - c.b) <= tolerance;
  return n;
}

struct Played {
  PlayResult result;
  std::unique_ptr<engine::Texture2D> picture = std::make_unique<engine::Texture2D>(1, 1);
  Color strokeColor, glowColor;
};

Played PlayLevelOneWith(int character, int colour) {
  Played p;
  nimbrel::testing::TempDir dir;
  engine::Application::SetDataFolder(dir.path());
  engine::Prefs::Close();
  // Bought and chosen in an earlier run.
  PrefsArrayCodec::SetIntArray("PairID", std::vector<int>(14, 1));
  PrefsArrayCodec::SetBoolArray("IsColorUnlock", std::vector<bool>(14, true));
  engine::Prefs::SetInt("SelectedPlayerID", character);
  engine::Prefs::SetInt("SelectedColorId", colour);
  engine::Prefs::Close();

  auto replay = Replay::Load(SolutionFile(1).string());
  EXPECT_TRUE(replay);
  if (!replay) return p;
  engine::Subscription strokes = GameManager::StrokeFinished.Connect([&](const char*, int, int) {
    GameManager* gm = engine::FindObjectOfType<GameManager>();
    engine::GameObject* line = gm && !gm->listLine.empty() ? gm->listLine.back().Get() : nullptr;
    if (auto* lr = line ? line->GetComponent<engine::LineRenderer>() : nullptr) {
      p.strokeColor = lr->material().GetColor("_Color");
      p.glowColor = lr->material().GetColor("_EmissionColor");
    }
  });
  p.result = PlayReplay(*replay, {15, nullptr, ""});
  auto bytes = engine::Application::ReadDataFile(p.result.picture);
  EXPECT_TRUE(bytes) << p.result.picture;
  if (bytes) p.picture->LoadImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
  engine::Prefs::Close();
  return p;
}

}  // namespace

TEST(ChosenLookPlayTest, TheEndPictureShowsTheChosenPairAndLineColour) {
  engine::Resources::SetRoot(std::string(NIMBREL_SOURCE_DIR) + "/Assets/_NimbrelGame/Resources");
  // Colours of the pictures that only that pair wears.
  // (The blue ones: the win's sparks come out of the pink ball in this level's solution.)
  const Color32 crown{255, 204, 51};        // character 4, the blue ball's crown
  const Color32 robotVisor{100, 255, 218};  // character 7, the blue ball's eyes
  struct Case {
    int character, colour;
    Color32 line;
    Color32 sign;
  };
  const Case cases[] = {{4, 11, {77, 208, 225}, crown}, {7, 9, {164, 198, 57}, robotVisor}};

  const Played plain = PlayLevelOneWith(1, 0);
  ASSERT_EQ(plain.result.outcome, PlayResult::Outcome::Won);
  for (const Case& c : cases) {
    const Played p = PlayLevelOneWith(c.character, c.colour);
    const Color chosen = Color::FromBytes(c.line.r, c.line.g, c.line.b);
    ASSERT_EQ(p.result.outcome, PlayResult::Outcome::Won) << c.character;
    EXPECT_EQ(p.result.hash, plain.result.hash) << "the same play with character " << c.character;
    EXPECT_EQ(p.strokeColor, chosen) << c.colour;
    EXPECT_EQ(p.glowColor, chosen) << c.colour << ": the glow is the line's own colour";
    EXPECT_GE(CountNear(*p.picture, c.line), 15) << "line colour " << c.colour;
    EXPECT_EQ(CountNear(*plain.picture, c.line), 0) << "line colour " << c.colour;
    EXPECT_GE(CountNear(*p.picture, c.sign), 2) << "character " << c.character;
    EXPECT_EQ(CountNear(*plain.picture, c.sign), 0) << "character " << c.character;
  }
}
