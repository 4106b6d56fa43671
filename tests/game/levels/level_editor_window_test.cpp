// The level editor in a real window, a level built from nothing by scripted input: placed,
// turned, tried, won, kept as the level's solution and saved. A display test: without a
// display it runs itself again under xvfb-run (the window's libraries leave a few bytes
// behind at exit, so with ASAN_OPTIONS=detect_leaks=0), and is skipped without xvfb-run. NIMBREL_SHOTS_DIR keeps its pictures; NIMBREL_EDITOR_PROJECT names the
// project folder it works on (else a copy of the game's resources of its own).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/editor_scene.h"
#include "game/levels/level_editor.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/program.h"

using namespace engine;
using namespace nimbrel;

namespace {

const std::filesystem::path kRealResources = std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources";

// Pointer input worked out frame by frame by a script that looks at the scene.
class Puppeteer : public InputSource {
 public:
  using Step = std::function<bool(PointerFrame&)>;  // false once the step is over
  std::vector<Step> steps;
  size_t at = 0;
  bool down = false;

  void Poll(InputSystem& input) override {
    PointerFrame f{down, input.pointerPosition};
    while (at < steps.size() && !steps[at](f)) ++at;
    using K = RawInputEvent::Kind;
    if (f.down && !down) input.Push({K::PointerDown, f.position});
    else if (!f.down && down) input.Push({K::PointerUp, f.position});
    else input.Push({K::PointerMove, f.position});
    down = f.down;
  }
  bool done() const { return at >= steps.size(); }
};

Vector2 CentreOf(const std::string& name) {
  GameObject* o = Find(name);
  if (!o) return {0, 0};
  Canvas::ForceUpdateCanvases();
  return RectTransform::Of(*o).worldRect().center();
}

}  // namespace

TEST(EditorWindow, ALevelFromNothingIsBuiltTriedWonAndSaved) {
  if (!std::getenv("DISPLAY")) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto run = nimbrel::testing::RunCommand("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a '" + self +
                                                  "' --gtest_filter=EditorWindow.ALevelFromNothingIsBuiltTriedWonAndSaved 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    return;
  }
  // The test programs' video driver is the dummy one; this test is for the display.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  nimbrel::testing::TempDir temp;
  std::filesystem::path project;
  if (const char* p = std::getenv("NIMBREL_EDITOR_PROJECT")) {
    project = p;
  } else {
    project = temp.path() / "project";
    std::filesystem::create_directories(project / "Assets/_NimbrelGame");
    std::filesystem::copy(kRealResources, project / "Assets/_NimbrelGame/Resources",
                          std::filesystem::copy_options::recursive);
  }
  const std::filesystem::path resources = project / "Assets/_NimbrelGame/Resources";
  ASSERT_TRUE(std::filesystem::exists(resources / "Json/LevelsData.json"));
  Resources::SetRoot(resources);
  Application::SetDataFolder(temp.path() / "data");
  LevelManager::projectFolder = project;
  LevelEditor::checkProgram = nimbrel::testing::ProgramWithResources(temp.path() / "checker", resources);
  const char* shots = std::getenv("NIMBREL_SHOTS_DIR");

  Puppeteer* puppet = nullptr;
  LevelEditor* editor = nullptr;
  int level = 0;
  auto shot = [&](const char* name) -> Puppeteer::Step {
    return [&, name](PointerFrame&) {
      if (shots) RenderSystem::Find()->SaveScreenshot(std::filesystem::path(shots) / name);
      return false;
    };
  };
  auto wait = [](int frames) -> Puppeteer::Step {
    auto left = std::make_shared<int>(frames);
    return [left](PointerFrame&) { return (*left)-- > 0; };
  };
  auto until = [](std::function<bool()> done) -> Puppeteer::Step {
    return [done](PointerFrame&) { return !done(); };
  };
  // Press, hold, let go, at a point the step works out when it starts.
  auto tapAt = [](std::function<Vector2()> where) -> Puppeteer::Step {
    auto frame = std::make_shared<int>(0);
    auto at = std::make_shared<Vector2>();
    return [=](PointerFrame& f) {
      if (*frame == 0) *at = where();
      f.position = *at;
      f.down = *frame < 2;
      return ++*frame <= 3;
    };
  };
  auto tap = [&](std::string name) { return tapAt([name] { return CentreOf(name); }); };
  auto tapWorld = [&](Vector2 w) { return tapAt([w] { return WorldToScreen(w); }); };
  auto place = [&](const std::string& entry, Vector2 w, std::vector<Puppeteer::Step>& out) {
    out.push_back(tapAt([&, entry] {
      for (size_t i = 0; i < editor->palette.size(); ++i) {
        const auto& e = editor->palette[i];
        using K = LevelEditor::PaletteEntry::Kind;
        if ((entry == "PinkBall" && e.kind == K::PinkBall) || (entry == "BlueBall" && e.kind == K::BlueBall) ||
            (e.kind == K::Obstacle && e.prefab.name == entry))
          return CentreOf("Palette" + std::to_string(i));
      }
      return Vector2{0, 0};
    }));
    out.push_back(tapWorld(w));
  };
  auto stroke = [](std::vector<Vector2> world) -> Puppeteer::Step {
    auto i = std::make_shared<size_t>(0);
    return [=](PointerFrame& f) {
      if (*i > world.size()) return false;
      f.down = *i < world.size();
      f.position = WorldToScreen(world[std::min(*i, world.size() - 1)]);
      ++*i;
      return true;
    };
  };
  auto call = [](std::function<void()> fn) -> Puppeteer::Step {
    return [fn](PointerFrame&) {
      fn();
      return false;
    };
  };

  std::vector<Puppeteer::Step> script;
  script.push_back(wait(5));
  script.push_back(call([&] { level = editor->LevelNumber(); }));
  place("PlatformLong", {0, -1.5f}, script);
  place("BlueBall", {0, -1}, script);
  place("PinkBall", {0, 2.25f}, script);
  place("Ramp", {-1.5f, 0.5f}, script);
  script.push_back(call([&] { editor->TurnSelected(-15); }));
  place("Spikes", {1.25f, -2.75f}, script);
  place("Conveyor", {1.75f, 1}, script);
  script.push_back(tap("Faster"));
  script.push_back(tap("Faster"));
  script.push_back(wait(3));
  script.push_back(shot("editor_building.png"));
  script.push_back(tap("Try"));
  script.push_back(until([&] { return editor->trying(); }));
  script.push_back(wait(10));
  // A stroke low on the left: once it is let go, the balls fall.
  std::vector<Vector2> line;
  for (int i = 0; i <= 24; ++i) line.push_back({-2.3f + 0.05f * i, -2.6f - 0.012f * i});
  script.push_back(stroke(line));
  script.push_back(wait(24));
  script.push_back(shot("editor_try.png"));
  script.push_back(until([&] { return editor->wonTry().has_value(); }));
  script.push_back(wait(20));
  script.push_back(shot("editor_try_won.png"));
  script.push_back(tap("KeepSolution"));
  script.push_back(tap("Stop"));
  script.push_back(tap("Hint"));  // the hint over the solution's stroke, and its picture
  script.push_back(tap("Save"));
  script.push_back(until([&] { return !editor->checking() && editor->status().find("checking") == std::string::npos; }));
  script.push_back(wait(3));
  script.push_back(shot("editor_saved.png"));

  WindowOptions options;
  options.firstScene = kEditorScene;
  options.fixedDt = Replay{}.dt;
  options.onStart = [&](Engine& e) {
    RegisterGameScenes();
    auto source = std::make_unique<Puppeteer>();
    puppet = source.get();
    puppet->steps = std::move(script);
    // The editor exists once the scene is built; the script reads it from then on.
    puppet->steps.insert(puppet->steps.begin(), [&](PointerFrame&) {
      editor = FindObjectOfType<LevelEditor>();
      return editor == nullptr;
    });
    e.GetOrAddSystem<InputSystem>()->SetSource(std::move(source));
  };
  struct Quitter : EngineSystem {
    Puppeteer** puppet;
    int left = 60 * 120;  // two minutes of frames at most
    void OnFrameEnd() override {
      if (--left <= 0 || ((*puppet) && (*puppet)->done())) Application::Quit();
    }
  };
  options.onStart = [inner = options.onStart, &puppet](Engine& e) {
    inner(e);
    auto q = std::make_unique<Quitter>();
    q->puppet = &puppet;
    e.AddSystem(std::move(q));
  };
  std::string finalStatus;
  options.onEnd = [&](Engine&) {
    if (editor) finalStatus = editor->status();
  };
  EXPECT_EQ(RunWindowed(options), 0);
  EXPECT_NE(finalStatus.find("its solution wins"), std::string::npos) << finalStatus;
  EXPECT_GT(level, 0);
  EXPECT_TRUE(std::filesystem::exists(SolutionFile(level))) << SolutionFile(level);
  std::printf("level %d saved in %s: %s\n", level, project.c_str(), finalStatus.c_str());

  Resources::SetRoot(kRealResources);
  LevelManager::projectFolder.clear();
  LevelEditor::checkProgram.clear();
}
