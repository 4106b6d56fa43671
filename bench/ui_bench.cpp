// The UI's share of a frame: a level-selection-sized tree (a scroll view over 10 pages of 6
// buttons, each with a picture, a lock, a mark and a label) while a finger drags across it,
// without drawing (events and layout only) and with the software renderer drawing it; and a
// screen laid out by layout groups.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"

namespace {

using namespace engine;

void BuildLevelPages() {
  Canvas* canvas = Canvas::Create("Canvas");
  GameObject* view = Canvas::CreateChild(*canvas->gameObject(), "View", {1080, 1200});
  view->AddComponent<Image>()->color = Color::FromBytes(230, 230, 240);
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->vertical = false;
  scroll->inertia = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  GameObject* content = Canvas::CreateChild(*view, "Content", {10800, 1200});
  RectTransform::Of(*content).Set({0, 0.5f}, {0, 0.5f}, {0, 0}, {10800, 1200});
  RectTransform::Of(*content).SetPivot({0, 0.5f});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {1080, 1200};
  scroll->content = &RectTransform::Of(*content);
  for (int p = 0; p < 10; ++p) {
    GameObject* page = Canvas::CreateChild(*content, "Page");
    auto* pageGrid = page->AddComponent<GridLayoutGroup>();
    pageGrid->cellSize = {300, 300};
    pageGrid->spacing = {40, 60};
    pageGrid->padding = {50, 50, 150, 0};
    pageGrid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    pageGrid->constraintCount = 3;
    for (int b = 0; b < 6; ++b) {
      GameObject* btn = Canvas::CreateChild(*page, "Level");
      btn->AddComponent<Image>()->color = Color::FromBytes(60, 140, 230);
      btn->AddComponent<Button>();
      GameObject* mask = Canvas::CreateChild(*btn, "Mask", {260, 260});
      mask->AddComponent<RectMask2D>();
      Canvas::CreateChild(*mask, "Image", {260, 260})->AddComponent<Image>();
      Canvas::CreateChild(*btn, "Lock", {80, 80})->AddComponent<Image>()->color = Color::black();
      Canvas::CreateChild(*btn, "imgSolved", {60, 60})->AddComponent<Image>()->color = Color::FromBytes(40, 200, 90);
      auto* label = Canvas::CreateChild(*btn, "Label", {300, 80})->AddComponent<Text>();
      label->text = std::to_string(p * 6 + b + 1);
    }
  }
}

// A settings screen of the kind the builders make: a column of 24 rows, each a wrapping
// label, a toggle and a button, every size worked out by layout groups each frame.
void BuildSettingsScreen() {
  Canvas* canvas = Canvas::Create("Canvas");
  GroupDef column;
  column.padding = RectOffset::All(40);
  column.spacing = 16;
  column.expandWidth = true;
  GameObject* col = CreateColumn(*canvas->gameObject(), column, RectDef::Stretch())->gameObject();
  for (int i = 0; i < 24; ++i) {
    GroupDef rowDef;
    rowDef.spacing = 20;
    rowDef.childAlignment = TextAnchor::MiddleLeft;
    GameObject* row = CreateRow(*col, rowDef)->gameObject();
    TextDef label;
    label.text = "Setting " + std::to_string(i + 1) + ": 声音和音乐 sounds and music";
    label.alignment = TextAnchor::MiddleLeft;
    label.layout.flexibleSize = {1, -1};
    CreateText(*row, label);
    ToggleDef toggle;
    toggle.label = "On";
    CreateToggle(*row, toggle);
    ButtonDef button;
    button.label = "Reset";
    button.rect.size = {200, 70};
    CreateButton(*row, button);
  }
}

// A finger held down and swept back and forth, so every frame moves, raycasts and drags.
class Sweep : public InputSource {
 public:
  void Poll(InputSystem& input) override {
    using K = RawInputEvent::Kind;
    if (first_) input.Push({K::PointerDown, {540, 960}});
    first_ = false;
    x_ += dir_ * 7;
    if (x_ < 100 || x_ > 980) dir_ = -dir_;
    input.Push({K::PointerMove, {x_, 960}});
  }

 private:
  bool first_ = true;
  float x_ = 540, dir_ = 1;
};

void BM_UIFrame(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  const bool draw = state.range(0) != 0;
  Engine engine;
  if (draw) engine.AddSystem(RenderSystem::CreateHeadless());
  BuildLevelPages();
  engine.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<Sweep>());
  for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60);
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  state.SetLabel(draw ? "events, layout and drawing" : "events and layout");
}
BENCHMARK(BM_UIFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UILayoutGroupsFrame(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  Engine engine;
  BuildSettingsScreen();
  engine.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<Sweep>());
  for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60);
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  state.SetLabel("24 rows of text, toggle and button in layout groups");
}
BENCHMARK(BM_UILayoutGroupsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
