/*
 * Sets up a headless gameplay scene whose levels come from text that the test writes. The
 * constructor builds a resources folder inside the temporary data folder, with links to the game's
 * real assets beside a private Json folder, and makes it the resource root. A test calls
 * WriteLevels before Play, then hands the pointer frames from Stroke to RunScript, which runs one
 * engine frame for each.
 */
#include "tests/support/gameplay_fixture.h"

#include "engine/core/engine.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "game/ads/test_ads.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"

namespace nimbrel::testing {

using namespace engine;

GameplayTest::GameplayTest() {
  engineInstance->AddSystem(RenderSystem::CreateHeadless());
  RegisterGameScenes();
  // Resources of our own for the levels text; pictures and sounds from the game.
  resources = dataDir.path() / "Resources";
  std::filesystem::create_directories(resources / "Json");
  const auto real = std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources";
  for (const char* folder : {"Sprites", "Sounds", "Hints"})
    if (std::filesystem::exists(real / folder)) std::filesystem::create_directory_symlink(real / folder, resources / folder);
  Resources::SetRoot(resources);
  GameManager::levelLoaded = 0;
  // The end panel asks for an interstitial; one left open would take the next level's taps.
  Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Quiet);
}

GameplayTest::~GameplayTest() {
  Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Ready);
  // The root is static and outlives the test. Without this it would still name a folder that
  // dataDir removes once this destructor has finished.
  Resources::SetRoot(std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources");
}

void GameplayTest::WriteLevels(const std::vector<LevelData>& levels) {
  auto written = LevelsResource::Write(resources / "Json/LevelsData.json", levels);
  ASSERT_TRUE(written) << written.error();
}

GameManager& GameplayTest::Play(int level) {
  StartPlay(level);
  Frame();
  GameManager* g = gm();
  EXPECT_NE(g, nullptr);
  return *g;
}

GameManager* GameplayTest::gm() const { return FindObjectOfType<GameManager>(); }

// Points a, b, c give four frames: pressed at a, b and c, then released at c. An empty list gives
// no frames even with `release` set, as there is no last point to release at.
std::vector<PointerFrame> GameplayTest::Stroke(const std::vector<Vector2>& world, bool release) {
  std::vector<PointerFrame> frames;
  for (Vector2 w : world) frames.push_back({true, WorldToScreen(w)});
  if (release && !world.empty()) frames.push_back({false, WorldToScreen(world.back())});
  return frames;
}

void GameplayTest::RunScript(std::vector<PointerFrame> frames) {
  // The size is read before the move, which may leave the vector empty.
  const int n = static_cast<int>(frames.size());
  driver->SetScript(std::move(frames));
  Frames(n);
}

LevelData MakeLevel(int number, Vector2 pink, Vector2 blue, std::vector<ObstacleData> obstacles) {
  LevelData l;
  l.levelNumber = number;
  l.pinkBallPosition = pink;
  l.blueBallPosition = blue;
  l.listObstacleData = std::move(obstacles);
  return l;
}

ObstacleData MakeObstacle(std::string id, Vector2 at, float degrees, Vector2 scale) {
  ObstacleData o;
  o.id = std::move(id);
  o.position = at;
  o.rotation = Quaternion::AngleZ(degrees);
  o.scale = scale;
  return o;
}

}  // namespace nimbrel::testing
