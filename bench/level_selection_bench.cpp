// The level selection screen with 60 levels (ten pages, ten cards): one frame while a
// finger drags the pack view back and forth (events, layout and drawing, and without the
// drawing), a frame in the middle of a snap, and the first frame, which loads the scene
// and builds every page and card with its picture (without drawing it), from a fresh
// installation and with 30 levels solved, each with its end picture to read and decode.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/textures.h"
#include "game/level_selection/level_scroller.h"
#include "game/level_selection/level_selection_screen.h"
#include "game/levels/level_manager.h"
#include "game/levels/levels_resource.h"
#include "game/scenes/scenes.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace nimbrel;

constexpr int kLevels = 60;
const fs::path kRealResources = fs::path(NIMBREL_BENCH_SOURCE_DIR) / "Assets/_NimbrelGame/Resources";

// Resources with 60 levels, each with a built-in thumbnail (the shipped ones, repeated),
// and a data folder of its own.
class SixtyLevels {
 public:
  SixtyLevels() {
    root_ = fs::temp_directory_path() / ("nimbrel-bench-levelsel-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const fs::path res = root_ / "Resources";
    fs::create_directories(res / "Json");
    fs::create_directories(res / "Screenshots");
    for (const char* folder : {"Sprites", "Sounds"}) fs::create_directory_symlink(kRealResources / folder, res / folder);
    fs::create_symlink(kRealResources / "Json/DesktopSdk.json", res / "Json/DesktopSdk.json");
    std::vector<LevelData> levels(kLevels);
    for (int n = 1; n <= kLevels; ++n) {
      levels[n - 1].levelNumber = n;
      fs::copy_file(kRealResources / "Screenshots" / (std::to_string((n - 1) % 12 + 1) + ".png"),
                    res / "Screenshots" / (std::to_string(n) + ".png"));
    }
    (void)LevelsResource::Write(res / "Json/LevelsData.json", levels);
    Resources::SetRoot(res);
    Textures::ClearCache();
  }
  ~SixtyLevels() {
    Prefs::Close();
    Resources::SetRoot(kRealResources);
    Textures::ClearCache();
    LevelsResource::Invalidate();
    fs::remove_all(root_);
  }
  // A fresh data folder with the first `solved` levels solved and their end pictures.
  void NewPlayer(int solved) {
    Prefs::Close();
    const fs::path data = root_ / ("data" + std::to_string(++players_));
    fs::create_directories(data);
    Application::SetDataFolder(data);
    Texture2D picture(146, 260);
    for (int y = 0; y < 260; ++y)
      for (int x = 0; x < 146; ++x) picture.SetPixel(x, y, Color::FromBytes(200 - y / 2, 120 + x / 2, 180));
    picture.Apply();
    const std::vector<uint8_t> png = picture.EncodeToPNG();
    for (int n = 1; n <= solved; ++n) {
      LevelManager::MarkLevelAsSolved(n);
      std::ofstream(data / (std::to_string(n) + ".png"), std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    LevelScroller::maxUnlockedLevel = 0;
    LevelScroller::levelSnapped = 1;
  }

 private:
  fs::path root_;
  int players_ = 0;
};

// A finger held down on the pack view and swept back and forth across it.
class Sweep : public InputSource {
 public:
  void Poll(InputSystem& input) override {
    using K = RawInputEvent::Kind;
    if (first_) input.Push({K::PointerDown, {540, 900}});
    first_ = false;
    x_ += dir_ * 9;
    if (x_ < 100 || x_ > 980) dir_ = -dir_;
    input.Push({K::PointerMove, {x_, 900}});
  }

 private:
  bool first_ = true;
  float x_ = 540, dir_ = 1;
};

// The screen built and running, persistent components and all.
std::unique_ptr<Engine> OpenScreen(bool draw) {
  auto engine = std::make_unique<Engine>();
  auto renderer = RenderSystem::CreateHeadless();
  renderer->drawScreen = draw;
  engine->AddSystem(std::move(renderer));
  RegisterGameScenes();
  BuildPersistentComponents();
  engine->RunFrame(1.0f / 60);
  SceneManager::LoadScene(kLevelScene);
  engine->RunFrame(1.0f / 60);
  return engine;
}

void BM_LevelSelectionDragFrame(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  const bool draw = state.range(0) != 0;
  SixtyLevels levels;
  levels.NewPlayer(30);
  auto engine = OpenScreen(draw);
  engine->GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<Sweep>());
  for (int i = 0; i < 5; ++i) engine->RunFrame(1.0f / 60);
  for (auto _ : state) engine->RunFrame(1.0f / 60);
  state.SetLabel(draw ? "events, layout and drawing" : "events and layout");
}
BENCHMARK(BM_LevelSelectionDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The pack view gliding between two cards: nothing but the snap moves the content.
void BM_LevelSelectionSnapFrame(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  SixtyLevels levels;
  levels.NewPlayer(30);
  auto engine = OpenScreen(true);
  int frame = 0;
  for (auto _ : state) {
    // Every 18 frames the snap starts again from half a card away.
    if (frame++ % 18 == 0) {
      state.PauseTiming();
      std::vector<PointerFrame> drag{{true, {540, 900}}, {true, {520, 900}}, {true, {200, 900}}, {false, {200, 900}}};
      engine->GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<ScriptedInput>(drag));
      for (int i = 0; i < 4; ++i) engine->RunFrame(1.0f / 60);
      state.ResumeTiming();
    }
    engine->RunFrame(1.0f / 60);
  }
  state.SetLabel("events, layout and drawing");
}
BENCHMARK(BM_LevelSelectionSnapFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelSelectionFirstFrame(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  const int solved = static_cast<int>(state.range(0));
  const bool cold = state.range(1) != 0;
  SixtyLevels levels;
  for (auto _ : state) {
    state.PauseTiming();
    levels.NewPlayer(solved);
    auto engine = std::make_unique<Engine>();
    auto renderer = RenderSystem::CreateHeadless();
    renderer->drawScreen = false;  // drawing is the dragging frame's figure
    engine->AddSystem(std::move(renderer));
    RegisterGameScenes();
    BuildPersistentComponents();
    engine->RunFrame(1.0f / 60);
    // The first visit after a start decodes the art and the thumbnails; later ones find
    // them decoded.
    if (cold) Textures::ClearCache();
    SceneManager::LoadScene(kLevelScene);
    state.ResumeTiming();
    engine->RunFrame(1.0f / 60);  // loads the scene and builds the pages and cards
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(solved ? "30 levels solved, each end picture decoded" : "fresh installation") +
                 (cold ? ", first visit" : ", art and thumbnails decoded before"));
}
BENCHMARK(BM_LevelSelectionFirstFrame)->Args({0, 1})->Args({30, 1})->Args({0, 0})->Args({30, 0})->Unit(benchmark::kMillisecond);

}  // namespace
