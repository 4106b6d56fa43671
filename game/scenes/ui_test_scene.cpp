/*
 * Lays out a fixed canvas from top to bottom with one sample of each UI element, then registers a
 * scene that shows it. Two helpers make a child at a position and add a text or a coloured image;
 * the rest is built from them. BuildUITestCanvas hands back pointers to the parts a caller may
 * want to inspect or drive, and the scene uses one of them to scroll the grid.
 */
#include "game/scenes/ui_test_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/textures.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"

namespace nimbrel {

namespace {

using namespace engine;

// The position is relative to the parent, so a label at {0, 0} sits in the middle of its button or
// cell. The text object takes no layout from its content: `box` fixes its size.
Text* AddText(GameObject& parent, const char* name, std::string s, int size, Vector2 pos, Vector2 box,
              Color color = Color::black(), TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject* obj = Canvas::CreateChild(parent, name, box);
  RectTransform::Of(*obj).SetAnchoredPosition(pos);
  auto* t = obj->AddComponent<Text>();
  t->text = std::move(s);
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  return t;
}

// The image has no sprite yet, so it is a plain coloured box until the caller sets one.
Image* AddBox(GameObject& parent, const char* name, Vector2 pos, Vector2 size, Color color) {
  GameObject* obj = Canvas::CreateChild(parent, name, size);
  RectTransform::Of(*obj).SetAnchoredPosition(pos);
  auto* img = obj->AddComponent<Image>();
  img->color = color;
  return img;
}

// Positions are from the canvas centre (540, 960).
}  // namespace

UITestCanvas BuildUITestCanvas() {
  UITestCanvas tc;
  tc.canvas = Canvas::Create("UITestCanvas");
  GameObject& root = *tc.canvas->gameObject();
  GameObject* bg = Canvas::CreateChild(root, "Background");
  RectTransform::Of(*bg).Stretch();
  bg->AddComponent<Image>()->color = Color::FromBytes(236, 240, 246);

  AddText(root, "Title", "Nimbrel UI test canvas", 64, {0, 800}, {1000, 100});
  tc.chinese = AddText(root, "Chinese", "再按一次退出 · 你好，世界", 56, {0, 680}, {1000, 90},
                       Color::FromBytes(180, 30, 60));
  AddText(root, "Wrapped", "A longer English sentence wraps inside its box, and 中文也会在框内自动换行。", 40,
          {0, 540}, {900, 140}, Color::FromBytes(40, 40, 40), TextAnchor::UpperLeft);

  // Three buttons: normal, held down (pressed look), not interactable.
  const char* labels[] = {"Play", "Store", "Locked"};
  // The centres fall at x = -340, 0 and 340; with boxes 300 wide that leaves gaps of 40. The first
  // button is handed out as `play`, and the third is the one switched off.
  for (int i = 0; i < 3; ++i) {
    Image* img = AddBox(root, labels[i], {-340.0f + i * 340, 330}, {300, 130}, Color::FromBytes(60, 140, 230));
    auto* btn = img->gameObject()->AddComponent<Button>();
    if (i == 0) tc.play = btn;
    if (i == 2) btn->interactable = false;
    AddText(*img->gameObject(), "Label", labels[i], 48, {0, 0}, {300, 130}, Color::white());
  }

  // A picture at its native size beside a stretched copy with the aspect kept.
  if (SpritePtr ball = Textures::LoadSprite("Sprites/ball_pink")) {
    GameObject* p = Canvas::CreateChild(root, "Ball");
    RectTransform::Of(*p).SetAnchoredPosition({-300, 110});
    tc.picture = p->AddComponent<Image>();
    tc.picture->sprite = ball;
    // The sprite must be set first, as the native size comes from it.
    tc.picture->SetNativeSize();
    // The frame shows the 500 × 160 box the blue ball is fitted into.
    AddBox(root, "BallWideFrame", {150, 110}, {500, 160}, Color::FromBytes(210, 214, 222));
    Image* wide = AddBox(root, "BallWide", {150, 110}, {500, 160}, Color::white());
    wide->sprite = Textures::LoadSprite("Sprites/ball_blue");
    // The picture keeps its proportions inside the box: a square one would show at 160 × 160,
    // centred in the 500 width.
    wide->preserveAspect = true;
  } else {
    Debug::LogError("UITestScene: no ball sprites");
  }

  // An input field with typed text.
  Image* field = AddBox(root, "Field", {0, -80}, {700, 100}, Color::white());
  auto* input = field->gameObject()->AddComponent<InputField>();
  // Made empty, since the field supplies the text once it is linked. Its box is 660 wide in a
  // field of 700, leaving 20 at each side.
  Text* ft = AddText(*field->gameObject(), "Text", "", 44, {0, 0}, {660, 100}, Color::black(), TextAnchor::MiddleLeft);
  input->textComponent = ft;
  input->text = "兑换码 CODE-42";
  tc.field = input;

  // A scroll view over a one-row grid of numbered cells.
  Image* view = AddBox(root, "Scroll", {0, -360}, {1000, 300}, Color::FromBytes(200, 210, 225));
  // Clips the cells to the view, as the content is more than twice as wide.
  view->gameObject()->AddComponent<RectMask2D>();
  tc.scroll = view->gameObject()->AddComponent<ScrollRect>();
  // The view scrolls sideways only. Unrestricted movement without inertia lets the content stay
  // where code puts it.
  tc.scroll->vertical = false;
  tc.scroll->inertia = false;
  tc.scroll->movementType = ScrollRect::MovementType::Unrestricted;
  // Eight cells of 260 and seven gaps of 40 take 2360, so a width of 2450 holds them in one row
  // with 90 to spare.
  GameObject* content = Canvas::CreateChild(*view->gameObject(), "Content", {2450, 260});
  RectTransform::Of(*content).Set({0, 0.5f}, {0, 0.5f}, {20, 0}, {2450, 260});
  // With anchor and pivot both at the left middle, x is the distance from the view's left edge to
  // the content's: 20 at the start.
  RectTransform::Of(*content).SetPivot({0, 0.5f});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {260, 260};
  grid->spacing = {40, 0};
  for (int i = 0; i < 8; ++i) {
    // The size given is a placeholder, as the grid sets each cell to 260 × 260. The colour steps
    // stay within a byte up to ten cells; an eleventh would ask for red 270.
    Image* cell = AddBox(*content, "Cell", {0, 0}, {10, 10},
                         Color::FromBytes(70 + 20 * i, 170 - 10 * i, 110 + 15 * i));
    AddText(*cell->gameObject(), "N", std::to_string(i + 1), 96, {0, 0}, {260, 260}, Color::white());
  }
  tc.scroll->content = &RectTransform::Of(*content);
  return tc;
}

void RegisterUITestScene() {
  SceneManager::RegisterScene(kUITestScene, [](Scene&) {
    UITestCanvas tc = BuildUITestCanvas();
    // One cell and its gap take 300, so 450 is a cell and a half; the content's left edge moves
    // from 20 to -430.
    tc.scroll->content->SetAnchoredPosition({20 - 450, 0});
    Toast::ShowMessage("再按一次退出");
  });
}

}  // namespace nimbrel
