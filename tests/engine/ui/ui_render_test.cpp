// The canvas drawn by the headless software renderer: text in English and Chinese, a
// button with its pressed look, a picture at its native size and a scrolled grid. The
// screenshot goes to the test's data folder, and to $NIMBREL_UI_SCREENSHOT when set.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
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
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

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

Image* AddBox(GameObject& parent, const char* name, Vector2 pos, Vector2 size, Color color) {
  GameObject* obj = Canvas::CreateChild(parent, name, size);
  RectTransform::Of(*obj).SetAnchoredPosition(pos);
  auto* img = obj->AddComponent<Image>();
  img->color = color;
  return img;
}

struct TestCanvas {
  Canvas* canvas;
  Button* play;
  Image* picture;
  ScrollRect* scroll;
  Text* chinese;
};

// Positions are from the canvas centre (540, 960).
TestCanvas BuildTestCanvas() {
  TestCanvas tc;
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
    tc.picture->SetNativeSize();
    // The frame shows the 500 × 160 box the blue ball is fitted into.
    AddBox(root, "BallWideFrame", {150, 110}, {500, 160}, Color::FromBytes(210, 214, 222));
    Image* wide = AddBox(root, "BallWide", {150, 110}, {500, 160}, Color::white());
    wide->sprite = Textures::LoadSprite("Sprites/ball_blue");
    wide->preserveAspect = true;
  } else {
    tc.picture = nullptr;
  }

  // An input field with typed text.
  Image* field = AddBox(root, "Field", {0, -80}, {700, 100}, Color::white());
  auto* input = field->gameObject()->AddComponent<InputField>();
  Text* ft = AddText(*field->gameObject(), "Text", "", 44, {0, 0}, {660, 100}, Color::black(), TextAnchor::MiddleLeft);
  input->textComponent = ft;
  input->text = "兑换码 CODE-42";

  // A scroll view over a one-row grid of numbered cells.
  Image* view = AddBox(root, "Scroll", {0, -360}, {1000, 300}, Color::FromBytes(200, 210, 225));
  view->gameObject()->AddComponent<RectMask2D>();
  tc.scroll = view->gameObject()->AddComponent<ScrollRect>();
  tc.scroll->vertical = false;
  tc.scroll->inertia = false;
  tc.scroll->movementType = ScrollRect::MovementType::Unrestricted;
  GameObject* content = Canvas::CreateChild(*view->gameObject(), "Content", {2450, 260});
  RectTransform::Of(*content).Set({0, 0.5f}, {0, 0.5f}, {20, 0}, {2450, 260});
  RectTransform::Of(*content).SetPivot({0, 0.5f});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {260, 260};
  grid->spacing = {40, 0};
  for (int i = 0; i < 8; ++i) {
    Image* cell = AddBox(*content, "Cell", {0, 0}, {10, 10},
                         Color::FromBytes(70 + 20 * i, 170 - 10 * i, 110 + 15 * i));
    AddText(*cell->gameObject(), "N", std::to_string(i + 1), 96, {0, 0}, {260, 260}, Color::white());
  }
  tc.scroll->content = &RectTransform::Of(*content);
  return tc;
}

class UIRenderTest : public nimbrel::testing::EngineTest {
 protected:
  UIRenderTest() { renderer = RenderSystem::Get(); }

  // How many pixels of `box` (UI space) differ clearly from `background`.
  int InkPixels(Rect box, Color background) {
    SDL_Rect r{static_cast<int>(box.x), static_cast<int>(1920 - box.y - box.height), static_cast<int>(box.width),
               static_cast<int>(box.height)};
    std::vector<uint8_t> px(static_cast<size_t>(r.w) * r.h * 4);
    if (!renderer->ReadPixels(nullptr, r, px.data())) return -1;
    SDL_Color bg = ToSdlColor(background);
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4)
      if (std::abs(px[i] - bg.r) + std::abs(px[i + 1] - bg.g) + std::abs(px[i + 2] - bg.b) > 60) ++n;
    return n;
  }

  RenderSystem* renderer;
};

TEST_F(UIRenderTest, ChineseTextLeavesInk) {
  Canvas* c = Canvas::Create("C");
  GameObject* bg = Canvas::CreateChild(*c->gameObject(), "Bg");
  RectTransform::Of(*bg).Stretch();
  bg->AddComponent<Image>()->color = Color::white();
  struct Case {
    const char* text;
    bool ink;
  };
  const Case cases[] = {{"你好世界", true}, {"再按一次退出", true}, {"Hello", true}, {"", false}, {"   ", false}};
  Text* t = AddText(*c->gameObject(), "T", "", 60, {0, 0}, {800, 120});
  for (const auto& k : cases) {
    t->text = k.text;
    Frame();
    int ink = InkPixels(RectTransform::Of(*t->gameObject()).worldRect(), Color::white());
    if (k.ink) EXPECT_GT(ink, 200) << k.text;
    else EXPECT_EQ(ink, 0) << "'" << k.text << "'";
  }
}

TEST_F(UIRenderTest, TestCanvasScreenshot) {
  TestCanvas tc = BuildTestCanvas();
  ASSERT_NE(tc.picture, nullptr);
  // Drag the grid two cells and a bit to the left, then hold the Play button down.
  std::vector<engine::PointerFrame> s;
  for (int i = 0; i <= 10; ++i) s.push_back({true, {900.0f - 65 * i, 600}});
  s.push_back({false, {250, 600}});
  s.push_back({false, {200, 1290}});
  s.push_back({true, {200, 1290}});
  s.push_back({true, {200, 1290}});
  driver->SetScript(s);
  Frames(static_cast<int>(s.size()) - 1);
  Toast::ShowMessage("再按一次退出");
  Frame();

  // The content follows the pointer from where the drag began (835), not from the press.
  EXPECT_FLOAT_EQ(tc.scroll->content->anchoredPosition().x, 20 + (250 - 835));
  EXPECT_TRUE(tc.play->IsPressed());
  // Native size of the pink ball picture, in its pixels.
  EXPECT_EQ(RectTransform::Of(*tc.picture->gameObject()).sizeDelta(),
            (Vector2{tc.picture->sprite->rect.width, tc.picture->sprite->rect.height}));
  EXPECT_GT(InkPixels(RectTransform::Of(*tc.chinese->gameObject()).worldRect(), Color::FromBytes(236, 240, 246)),
            500);

  std::filesystem::path out = dataDir.path() / "ui_test_canvas.png";
  ASSERT_TRUE(renderer->SaveScreenshot(out));
  if (const char* extra = std::getenv("NIMBREL_UI_SCREENSHOT"))
    std::filesystem::copy_file(out, extra, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
