// The shipped levels: each one's recorded solution wins, and a bare tap does not.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;

namespace {

class ShippedLevels : public ::testing::Test {
 protected:
  ShippedLevels() {
    engine::Resources::SetRoot(std::string(NIMBREL_SOURCE_DIR) + "/Assets/_NimbrelGame/Resources");
    levels = LevelsResource::Levels();
  }
  PlayResult PlayIn(const Replay& r, nimbrel::testing::TempDir& dir) {
    engine::Application::SetDataFolder(dir.path());
    return PlayReplay(r, {15, nullptr, ""});
  }
  std::vector<LevelData> levels;
};

TEST_F(ShippedLevels, TwelveLevelsInTwoPacksInOrder) {
  ASSERT_EQ(levels.size(), 12u);
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i].levelNumber, static_cast<int>(i) + 1);
}

TEST_F(ShippedLevels, EverySolutionWinsWithinFifteenSeconds) {
  for (const LevelData& level : levels) {
    auto replay = Replay::Load(nimbrel::SolutionFile(level.levelNumber).string());
    ASSERT_TRUE(replay) << "level " << level.levelNumber << ": " << replay.error();
    EXPECT_EQ(replay->level, level.levelNumber);
    nimbrel::testing::TempDir dir;
    PlayResult r = PlayIn(*replay, dir);
    EXPECT_EQ(r.outcome, PlayResult::Outcome::Won) << "level " << level.levelNumber;
    EXPECT_LE(r.gameTime, 15.0f) << "level " << level.levelNumber;
    EXPECT_EQ(r.picture, std::to_string(level.levelNumber) + ".png");
  }
}

TEST_F(ShippedLevels, ATapAloneWinsNoLevel) {
  for (const LevelData& level : levels) {
    Replay tap;
    tap.level = level.levelNumber;
    for (int i = 0; i < 10; ++i) tap.frames.push_back({0, {540, 300}});
    tap.frames.push_back({ReplayFrame::kPressed | ReplayFrame::kHeld, {540, 300}});
    tap.frames.push_back({ReplayFrame::kReleased, {540, 300}});
    nimbrel::testing::TempDir dir;
    PlayResult r = PlayIn(tap, dir);
    EXPECT_NE(r.outcome, PlayResult::Outcome::Won) << "level " << level.levelNumber << " is won by a tap";
  }
}

TEST_F(ShippedLevels, EveryObstacleTemplateIsUsed) {
  std::set<std::string> used;
  for (const LevelData& level : levels)
    for (const ObstacleData& o : level.listObstacleData) used.insert(o.id);
  for (const char* id : {"PlatformShort", "PlatformLong", "Pillar", "Block", "Ramp", "Bumper", "Spikes", "SpikeBall",
                         "Lava", "Box", "Wheel", "Conveyor", "Wire", "Switch"})
    EXPECT_TRUE(used.count(id)) << id << " is in no level";
}

}  // namespace
