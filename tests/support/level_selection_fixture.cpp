/*
 * Opens the level selection screen in a headless engine over levels the test generates, and
 * supplies the pointer steps and lookups to work it. The constructor builds a private resource
 * folder, mostly of links, and creates the persistent components. A test then writes its levels,
 * marks some as solved and calls OpenScreen before it uses scroller() or the helpers built on it.
 * Pointer input is a list of Steps, which Run plays one engine frame at a time.
 */
#include "tests/support/level_selection_fixture.h"

#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/textures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/gameplay/game_manager.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_scroller.h"
#include "game/level_selection/level_selection_screen.h"
#include "game/level_selection/level_selection_ui_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/levels_resource.h"
#include "game/scenes/scenes.h"
#include "game/support/sound_manager.h"
#include "tests/support/gameplay_fixture.h"

namespace nimbrel::testing {

using namespace engine;

namespace {
const std::filesystem::path kRealResources = std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources";
}

LevelSelectionTest::LevelSelectionTest() {
  auto renderer = RenderSystem::CreateHeadless();
  renderer->drawScreen = false;  // a test that wants a picture renders one itself
  engineInstance->AddSystem(std::move(renderer));
  resources = dataDir.path() / "Resources";
  // Json is a real folder, not a link like its neighbours, so that WriteLevels can put
  // LevelsData.json there without writing into the source tree.
  std::filesystem::create_directories(resources / "Json");
  for (const char* folder : {"Sprites", "Sounds", "Localization"})
    std::filesystem::create_directory_symlink(kRealResources / folder, resources / folder);
  std::filesystem::create_symlink(kRealResources / "Json/DesktopSdk.json", resources / "Json/DesktopSdk.json");
  Resources::SetRoot(resources);
  // Cached textures may come from the previous root, so the cache is emptied at each change of
  // root, here and in the destructor.
  Textures::ClearCache();
  // These values are static and last from one test to the next, so they are set anew before the
  // components are built.
  LevelScroller::maxUnlockedLevel = 0;
  LevelScroller::levelSnapped = 1;
  GameManager::levelLoaded = 0;
  BuildPersistentComponents();
  Frame();
}

LevelSelectionTest::~LevelSelectionTest() {
  Resources::SetRoot(kRealResources);
  Textures::ClearCache();
}

void LevelSelectionTest::WriteLevels(int count, bool withPictures) {
  std::vector<LevelData> levels;
  for (int n = 1; n <= count; ++n) levels.push_back(MakeLevel(n, {-1, 0}, {1, 0}));
  auto written = LevelsResource::Write(resources / "Json/LevelsData.json", levels);
  ASSERT_TRUE(written) << written.error();
  // The check lets a test call WriteLevels more than once, since creating a link that already
  // exists would throw.
  if (withPictures && !std::filesystem::exists(resources / "Screenshots"))
    std::filesystem::create_directory_symlink(kRealResources / "Screenshots", resources / "Screenshots");
}

void LevelSelectionTest::Solve(std::initializer_list<int> levels) {
  for (int n : levels) LevelManager::MarkLevelAsSolved(n);
}

void LevelSelectionTest::SolveUpTo(int last) {
  for (int n = 1; n <= last; ++n) LevelManager::MarkLevelAsSolved(n);
}

std::string LevelSelectionTest::SolidPng(int width, int height, Color color) {
  Texture2D t(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t.SetPixel(x, y, color);
  t.Apply();
  auto png = t.EncodeToPNG();
  // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
  // string would end.
  return {reinterpret_cast<const char*>(png.data()), png.size()};
}

void LevelSelectionTest::WriteEndPicture(int level, const std::string& bytes) {
  ASSERT_TRUE(Application::WriteDataFile(std::to_string(level) + ".png", bytes));
}

void LevelSelectionTest::OpenScreen() {
  SceneManager::LoadScene(kLevelScene);
  Frame();
  // This check comes before scroller(), which dereferences the result of the same search.
  ASSERT_NE(FindObjectOfType<LevelScroller>(), nullptr);
  ASSERT_TRUE(scroller().built());
}

void LevelSelectionTest::Run(const std::vector<Step>& steps) {
  std::vector<PointerFrame> frames;
  for (const Step& s : steps) frames.push_back(s.pointer);
  driver->SetScript(std::move(frames));
  // Calls the engine directly because the driver steps by the fixed 1/60 s it was built with,
  // while each step here brings its own dt. The script still supplies one pointer frame for each
  // engine frame.
  for (const Step& s : steps) engineInstance->RunFrame(s.dt);
}

// The first 10 units only cross the threshold, and `dx` is counted from there. From x = 500 with
// dx = -300 and 3 frames, the pointer is pressed at 500, 490, 390, 290 and 190, then released at
// 190. `dt` applies to the `frames` moves alone; the press, the crossing and the release keep the
// default.
std::vector<LevelSelectionTest::Step> LevelSelectionTest::Drag(Vector2 from, float dx, int frames, float dt) {
  const float threshold = 10;  // the event system's drag threshold
  const float dir = dx < 0 ? -1.0f : 1.0f;
  const Vector2 begin = from + Vector2{dir * threshold, 0};
  std::vector<Step> steps{{{true, from}}, {{true, begin}}};
  for (int i = 1; i <= frames; ++i)
    steps.push_back({{true, begin + Vector2{dx * static_cast<float>(i) / static_cast<float>(frames), 0}}, dt});
  steps.push_back({{false, steps.back().pointer.position}});
  return steps;
}

void LevelSelectionTest::Tap(const GameObject& target) {
  // Brings the layout up to date first, so that the rectangle read by Centre is where the control
  // now stands.
  Canvas::ForceUpdateCanvases();
  const Vector2 at = Centre(target);
  // Press, release, and one more frame with the pointer up to let the tap take effect.
  Run({{{true, at}}, {{false, at}}, {{false, at}}});
}

LevelScroller& LevelSelectionTest::scroller() const { return *FindObjectOfType<LevelScroller>(); }
LevelSelectionUIManager& LevelSelectionTest::screen() const { return *FindObjectOfType<LevelSelectionUIManager>(); }

BetterScrollview& LevelSelectionTest::packSnapper() const {
  return *scroller().levelPackScrollview->GetComponent<BetterScrollview>();
}
BetterScrollview& LevelSelectionTest::levelSnapper() const {
  return *scroller().levelDetailScrollview->GetComponent<BetterScrollview>();
}

GameObject& LevelSelectionTest::packCard(int index) const {
  return *scroller().levelPackContent->transform.GetChild(index)->gameObject();
}

GameObject& LevelSelectionTest::levelButton(int level) const {
  // Levels count from 1 but children from 0, hence the `level - 1`. With 20 buttons per page,
  // level 20 is button 19 of page 0 and level 21 is button 0 of page 1.
  const int perPage = scroller().buttonsPerPage();
  Transform* page = scroller().levelDetailContent->transform.GetChild((level - 1) / perPage);
  return *page->GetChild((level - 1) % perPage)->gameObject();
}

float LevelSelectionTest::ContentX(const BetterScrollview& view) { return view.content->anchoredPosition().x; }

Vector2 LevelSelectionTest::Centre(const GameObject& obj) {
  const Rect r = obj.GetComponent<RectTransform>()->worldRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

int LevelSelectionTest::TicksPlayed() const {
  auto* sounds = Corbel::SoundManager::Instance.Get();
  if (!sounds) return 0;
  return sounds->GetComponent<AudioSource>()->PlayingOneShotCount(sounds->tick.clip);
}

}  // namespace nimbrel::testing
