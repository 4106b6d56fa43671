/*
 * Sets up a project folder in a temporary place, opens the level editor on it and drives it with
 * scripted input. The constructor lays out the folder and points the static settings at it before
 * any scene loads; a test then calls Open, and after that the helpers. Pointer helpers turn world
 * points or a control's name into screen positions, hand the driver one entry per frame and run
 * the frames.
 */
#include "tests/support/editor_fixture.h"

#include <fstream>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/levels/editor_scene.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"

namespace nimbrel::testing {

using namespace engine;

namespace {
const std::filesystem::path kRealResources = std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources";
}  // namespace

EditorTest::EditorTest() {
  engineInstance->AddSystem(RenderSystem::CreateHeadless());
  RegisterGameScenes();
  project = dataDir.path() / "project";
  resources = project / "Assets/_NimbrelGame/Resources";
  // Json is a real folder, unlike the linked ones below, so a levels file written there stays in
  // the test's own project.
  std::filesystem::create_directories(resources / "Json");
  for (const char* folder : {"Sprites", "Sounds", "Localization"})
    std::filesystem::create_directory_symlink(kRealResources / folder, resources / folder);
  std::filesystem::create_symlink(kRealResources / "Json/DesktopSdk.json", resources / "Json/DesktopSdk.json");
  Resources::SetRoot(resources);
  LevelManager::projectFolder = project;
}

EditorTest::~EditorTest() {
  // These settings are static and outlive the fixture, so they are put back for the next test.
  Resources::SetRoot(kRealResources);
  LevelManager::projectFolder.clear();
  LevelEditor::checkProgram.clear();
}

LevelEditor& EditorTest::Open() {
  SceneManager::LoadScene(kEditorScene);
  Frame();
  LevelEditor* e = editor();
  EXPECT_NE(e, nullptr);
  return *e;
}

LevelEditor* EditorTest::editor() const { return FindObjectOfType<LevelEditor>(); }
// Needs the editor's scene to be open, since it goes through the editor object.
LevelManager& EditorTest::levels() const { return *editor()->levelManager.Get(); }

void EditorTest::TapAt(Vector2 at) {
  // Two frames pressed and one released; the fourth frame runs after the script has ended, so the
  // release can take effect.
  driver->SetScript({{true, at}, {true, at}, {false, at}});
  Frames(4);
}

void EditorTest::TapWorld(Vector2 world) { TapAt(WorldToScreen(world)); }

void EditorTest::Tap(const std::string& name) {
  GameObject* target = Find(name);
  ASSERT_NE(target, nullptr) << "nothing active is called " << name;
  // Brings the layout up to date first; a control just created or moved could otherwise report an
  // old rectangle and the tap would miss.
  Canvas::ForceUpdateCanvases();
  TapAt(RectTransform::Of(*target).worldRect().center());
}

// Only builds the frames and leaves running them to the caller. Three points give four entries,
// the last a release at the third point; no points give none.
std::vector<PointerFrame> EditorTest::Stroke(const std::vector<Vector2>& world) {
  std::vector<PointerFrame> frames;
  for (Vector2 w : world) frames.push_back({true, WorldToScreen(w)});
  if (!world.empty()) frames.push_back({false, WorldToScreen(world.back())});
  return frames;
}

void EditorTest::Drag(Vector2 from, Vector2 to, int steps) {
  std::vector<PointerFrame> frames{{true, WorldToScreen(from)}};
  // With 6 steps from x = 0 to x = 3 the pointer moves 0.5 per frame, which makes 8 entries with
  // the press and the release.
  for (int i = 1; i <= steps; ++i) frames.push_back({true, WorldToScreen(from + (to - from) * (float(i) / steps))});
  frames.push_back({false, WorldToScreen(to)});
  // Counted before the vector is moved into the driver; one more frame than this is run to let the
  // release settle.
  const int n = static_cast<int>(frames.size());
  driver->SetScript(std::move(frames));
  Frames(n + 1);
}

// Held keys go down before the main key and come up after it, so the editor sees the whole
// combination during the first frame. The second frame delivers the releases.
void EditorTest::Key(KeyCode key, std::vector<KeyCode> with) {
  auto* input = Engine::Get().GetOrAddSystem<InputSystem>();
  using K = RawInputEvent::Kind;
  for (KeyCode k : with) input->Push({K::KeyDown, input->pointerPosition, k});
  input->Push({K::KeyDown, input->pointerPosition, key});
  Frame();
  input->Push({K::KeyUp, input->pointerPosition, key});
  for (KeyCode k : with) input->Push({K::KeyUp, input->pointerPosition, k});
  Frame();
}

// Balls and the hint go by fixed names, obstacles by the name of their prefab. An unknown name
// records a test failure and returns -1, which must not be used as an index.
int EditorTest::PaletteIndex(const std::string& name) const {
  const auto& palette = editor()->palette;
  using K = LevelEditor::PaletteEntry::Kind;
  for (size_t i = 0; i < palette.size(); ++i) {
    const auto& e = palette[i];
    if ((name == "PinkBall" && e.kind == K::PinkBall) || (name == "BlueBall" && e.kind == K::BlueBall) ||
        (name == "Hint" && e.kind == K::Hint) || (e.kind == K::Obstacle && e.prefab.name == name))
      return static_cast<int>(i);
  }
  ADD_FAILURE() << "no palette entry " << name;
  return -1;
}

// Binary mode keeps the bytes exactly as stored; a file that cannot be opened reads as an empty
// string.
std::string EditorTest::ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace nimbrel::testing
