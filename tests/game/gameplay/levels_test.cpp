// The shipped levels: sixty in ten packs of six, each one's recorded solution wins within
// fifteen seconds of game time, and a tap at the centre wins none. One test a pack, so the
// replays spread over the cores.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/prefab.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "game/content/content.h"
#include "game/levels/levels_resource.h"
#include "game/replay/blind_tries.h"
#include "game/replay/play_session.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;

namespace {

constexpr int kPacks = 10;
constexpr int kLevelsPerPack = 6;

// The resource root is set before the levels are read, so the records come from the source tree
// and not from wherever the test was started.
std::vector<LevelData> ShippedLevelRecords() {
  engine::Resources::SetRoot(std::string(NIMBREL_SOURCE_DIR) + "/Assets/_NimbrelGame/Resources");
  return LevelsResource::Levels();
}

// Each replay gets an empty data folder of its own, so progress saved by one cannot change the
// next. The folder object has to live until the replay has returned.
PlayResult PlayFresh(const Replay& r) {
  nimbrel::testing::TempDir dir;
  engine::Application::SetDataFolder(dir.path());
  return PlayReplay(r, {15, nullptr, ""});
}

TEST(ShippedLevels, SixtyLevelsInOrder) {
  const auto levels = ShippedLevelRecords();
  ASSERT_EQ(levels.size(), static_cast<size_t>(kPacks * kLevelsPerPack));
  // Index 0 holds level 1, index 59 level 60: no gap, no duplicate.
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i].levelNumber, static_cast<int>(i) + 1);
}

TEST(ShippedLevels, EveryObstacleTemplateIsUsed) {
  std::set<std::string> used;
  for (const LevelData& level : ShippedLevelRecords())
    for (const ObstacleData& o : level.listObstacleData) used.insert(o.id);
  for (const engine::Prefab& t : content::ObstacleCatalogue())
    EXPECT_TRUE(used.count(t.name)) << t.name << " is in no level";
}

class ShippedPack : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPack, EverySolutionWinsAndNoTapDoes) {
  const auto levels = ShippedLevelRecords();
  // Packs count from 1: pack 3 starts at (3 - 1) * 6 + 1 = 13 and runs to 18.
  const int first = (GetParam() - 1) * kLevelsPerPack + 1;
  for (int n = first; n < first + kLevelsPerPack; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    auto replay = Replay::Load(SolutionFile(n).string());
    ASSERT_TRUE(replay) << replay.error();
    EXPECT_EQ(replay->level, n);
    PlayResult solved = PlayFresh(*replay);
    EXPECT_EQ(solved.outcome, PlayResult::Outcome::Won);
    EXPECT_LE(solved.gameTime, 15.0f);
    // The picture is named after the level, which shows that the win was counted for level n.
    EXPECT_EQ(solved.picture, std::to_string(n) + ".png");
    EXPECT_NE(PlayFresh(TapAtCentre(n).replay).outcome, PlayResult::Outcome::Won) << "won by a tap";
  }
}

// The end of the range is left out, so the + 1 is what brings in pack 10.
INSTANTIATE_TEST_SUITE_P(Packs, ShippedPack, ::testing::Range(1, kPacks + 1));

}  // namespace
