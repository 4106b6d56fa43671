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
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "game/scenes/ui_test_scene.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class UIRenderTest : public nimbrel::testing::EngineTest {
 protected:
  UIRenderTest() { renderer = RenderSystem::GetOrAddHeadless(); }

  // How many pixels of `box` (UI space) differ clearly from `background`.
  int InkPixels(Rect box, Color background) {
    PixelRect r{static_cast<int>(box.x), static_cast<int>(1920 - box.y - box.height), static_cast<int>(box.width),
                static_cast<int>(box.height)};
    std::vector<uint8_t> px(static_cast<size_t>(r.width) * r.height * 4);
    if (!renderer->ReadPixels(nullptr, r, px.data())) return -1;
    const Color32 bg = ToColor32(background);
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
  GameObject* label = Canvas::CreateChild(*c->gameObject(), "T", {800, 120});
  Text* t = label->AddComponent<Text>();
  t->fontSize = 60;
  t->color = Color::black();
  for (const auto& k : cases) {
    t->text = k.text;
    Frame();
    int ink = InkPixels(RectTransform::Of(*t->gameObject()).worldRect(), Color::white());
    if (k.ink) EXPECT_GT(ink, 200) << k.text;
    else EXPECT_EQ(ink, 0) << "'" << k.text << "'";
  }
}

TEST_F(UIRenderTest, FocusedFieldShowsABlinkingCaret) {
  Canvas* c = Canvas::Create("C");
  GameObject* obj = Canvas::CreateChild(*c->gameObject(), "Field", {600, 100});  // 240..840 × 910..1010
  obj->AddComponent<Image>()->color = Color::white();
  auto* field = obj->AddComponent<InputField>();
  field->colors.pressedColor = Color::white();  // only the caret may leave ink
  GameObject* label = Canvas::CreateChild(*obj, "Text", {560, 100});
  Text* t = label->AddComponent<Text>();
  t->alignment = TextAnchor::MiddleLeft;
  t->color = Color::black();
  field->textComponent = t;
  const Rect box{240, 910, 600, 100};
  Frame();  // the very first frame already shows the canvas
  EXPECT_EQ(InkPixels(box, Color::white()), 0);
  driver->SetScript({{true, {540, 960}}, {false, {540, 960}}});
  Frame();
  ASSERT_TRUE(field->isFocused());
  const int on = InkPixels(box, Color::white());
  EXPECT_GT(on, 100);  // a 3 × 58 bar at the left edge
  Frames(36);          // 0.6 s later the caret is in its off half
  EXPECT_EQ(InkPixels(box, Color::white()), 0);
  EventSystem::current()->SendTextInput("码");
  Frame();             // a key shows the caret again, after the new character
  EXPECT_GT(InkPixels(box, Color::white()), on);
}

TEST_F(UIRenderTest, TestCanvasScreenshot) {
  nimbrel::UITestCanvas tc = nimbrel::BuildUITestCanvas();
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
