// Canvases drawn by the headless software renderer: text in English and Chinese, a button
// with its pressed look, pictures at their native size, sliced and filled, a scrolled
// grid, and a modal dialog built with the builders. The screenshots go to the test's data
// folder, and to $NIMBREL_UI_SCREENSHOT and $NIMBREL_UI_DIALOG_SCREENSHOT when set.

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
#include "engine/ui/ui_builders.h"
#include "tests/scenes/ui_test_scene.h"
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
  engineInstance->GetOrAddSystem<InputSystem>()->textSink()->OnTextInput("码");
  Frame();             // a key shows the caret again, after the new character
  EXPECT_GT(InkPixels(box, Color::white()), on);
}

// A 30 × 30 picture in nine 10-pixel squares of different colours; region 0 is the lower
// left square, 2 the lower right, 8 the upper right.
const Color kRegions[9] = {
    Color::FromBytes(230, 40, 40),  Color::FromBytes(40, 200, 40),  Color::FromBytes(40, 40, 230),
    Color::FromBytes(230, 230, 40), Color::FromBytes(250, 250, 250), Color::FromBytes(40, 230, 230),
    Color::FromBytes(230, 40, 230), Color::FromBytes(130, 60, 20),  Color::FromBytes(20, 100, 160),
};

SpritePtr RegionSprite() {
  auto tex = std::make_shared<Texture2D>(30, 30, TextureFormat::RGBA32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) tex->SetPixel(x, y, kRegions[(y / 10) * 3 + x / 10]);
  tex->Apply();
  return Sprite::Create(tex, {0, 0, 30, 30});
}

bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.04f && std::abs(a.g - b.g) < 0.04f && std::abs(a.b - b.b) < 0.04f;
}

TEST_F(UIRenderTest, SlicedAndFilledImagesDrawTheRightPartsOfTheirSprite) {
  const Color background = Color::FromBytes(40, 40, 40);
  Canvas* c = Canvas::Create("C");
  GameObject* bg = Canvas::CreateChild(*c->gameObject(), "Bg");
  RectTransform::Of(*bg).Stretch();
  bg->AddComponent<Image>()->color = background;
  struct Sample {
    Vector2 at;  // from the image's lower left corner
    int region;  // -1: the background shows
  };
  struct Case {
    const char* name;
    Image::Type type;
    Vector2 size;
    Image::FillMethod method;
    Image::FillOrigin origin;
    float amount;
    std::vector<Sample> samples;
  };
  using T = Image::Type;
  using M = Image::FillMethod;
  using O = Image::FillOrigin;
  const Case cases[] = {
      {"sliced wide: corners keep their size, edges and centre stretch", T::Sliced, {200, 100}, M::Horizontal,
       O::Start, 1,
       {{{5, 5}, 0}, {{8.5f, 5}, 0}, {{11.5f, 5}, 1}, {{100, 5}, 1}, {{195, 5}, 2}, {{5, 50}, 3}, {{100, 50}, 4},
        {{188, 50}, 4}, {{191.5f, 50}, 5}, {{5, 95}, 6}, {{100, 95}, 7}, {{195, 95}, 8}, {{205, 50}, -1}}},
      {"sliced tall", T::Sliced, {40, 300}, M::Horizontal, O::Start, 1,
       {{{5, 5}, 0}, {{20, 5}, 1}, {{35, 5}, 2}, {{5, 150}, 3}, {{20, 150}, 4}, {{35, 295}, 8}}},
      {"sliced smaller than its border: the border shrinks", T::Sliced, {15, 15}, M::Horizontal, O::Start, 1,
       {{{3, 3}, 0}, {{12, 3}, 2}, {{3, 12}, 6}, {{12, 12}, 8}}},
      {"simple stretches the whole picture", T::Simple, {60, 60}, M::Horizontal, O::Start, 1,
       {{{10, 10}, 0}, {{30, 30}, 4}, {{50, 50}, 8}}},
      {"filled half from the left", T::Filled, {200, 100}, M::Horizontal, O::Start, 0.5f,
       {{{20, 50}, 3}, {{90, 50}, 4}, {{110, 50}, -1}, {{190, 50}, -1}}},
      {"filled a quarter from the right", T::Filled, {200, 100}, M::Horizontal, O::End, 0.25f,
       {{{190, 50}, 5}, {{140, 50}, -1}}},
      {"filled half from the bottom", T::Filled, {200, 100}, M::Vertical, O::Start, 0.5f,
       {{{100, 20}, 1}, {{100, 45}, 4}, {{100, 55}, -1}}},
      {"filled not at all", T::Filled, {200, 100}, M::Horizontal, O::Start, 0, {{{100, 50}, -1}}},
  };
  const Vector2 corner{400, 800};
  for (const auto& k : cases) {
    ImageDef def;
    def.rect = RectDef::At({0, 0}, corner, k.size);
    def.sprite = RegionSprite();
    def.type = k.type;
    def.border = RectOffset::All(10);
    def.fillMethod = k.method;
    def.fillOrigin = k.origin;
    def.fillAmount = k.amount;
    Image* img = CreateImage(*c->gameObject(), def);
    Frame();
    TexturePtr shot = renderer->CaptureScreen();
    for (const Sample& s : k.samples) {
      const Color want = s.region < 0 ? background : kRegions[s.region];
      const Color got = shot->GetPixel(static_cast<int>(corner.x + s.at.x), static_cast<int>(corner.y + s.at.y));
      EXPECT_TRUE(Near(got, want)) << k.name << " at (" << s.at.x << ", " << s.at.y << "): region " << s.region
                                   << ", got " << got.r * 255 << " " << got.g * 255 << " " << got.b * 255;
    }
    img->gameObject()->SetActive(false);
  }
}

TEST_F(UIRenderTest, TestCanvasScreenshot) {
  nimbrel::UITestCanvas tc = nimbrel::BuildUITestCanvas();
  ASSERT_NE(tc.picture, nullptr);
  Canvas::ForceUpdateCanvases();
  const float viewY = RectTransform::Of(*tc.scroll->gameObject()).worldRect().center().y;
  const Vector2 play = RectTransform::Of(*tc.play->gameObject()).worldRect().center();
  const float start = tc.scroll->content->anchoredPosition().x;
  // Drag the grid two cells and a bit to the left, then hold the Play button down.
  std::vector<engine::PointerFrame> s;
  for (int i = 0; i <= 10; ++i) s.push_back({true, {900.0f - 65 * i, viewY}});
  s.push_back({false, {250, viewY}});
  s.push_back({false, play});
  s.push_back({true, play});
  s.push_back({true, play});
  driver->SetScript(s);
  Frames(static_cast<int>(s.size()) - 1);
  Toast::ShowMessage("再按一次退出");
  Frame();

  // The content follows the pointer from where the drag began (835), not from the press.
  EXPECT_FLOAT_EQ(tc.scroll->content->anchoredPosition().x, start + (250 - 835));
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

TEST_F(UIRenderTest, DialogScreenBuiltWithTheBuilders) {
  nimbrel::UIDialogTestScreen d = nimbrel::BuildUIDialogTestScreen();
  int underClicks = 0;
  d.under->onClick.Subscribe([&] { ++underClicks; });
  Frame();
  auto rectOf = [](const Component* c) { return RectTransform::Of(*c->gameObject()).worldRect(); };
  const Rect panel = rectOf(d.dialogPanel);
  auto inside = [](Rect inner, Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
  };
  // The row of buttons: side by side, equal, inside the dialog, below the toggle.
  for (int i = 0; i < 3; ++i) {
    const Rect b = rectOf(d.buttons[i]);
    EXPECT_TRUE(inside(b, panel)) << i;
    EXPECT_FLOAT_EQ(b.y, rectOf(d.buttons[0]).y) << i;
    EXPECT_FLOAT_EQ(b.width, rectOf(d.buttons[0]).width) << i;
    if (i > 0) {
      EXPECT_GT(b.x, rectOf(d.buttons[i - 1]).x + rectOf(d.buttons[i - 1]).width) << i;
    }
  }
  EXPECT_LT(rectOf(d.buttons[0]).y + rectOf(d.buttons[0]).height, rectOf(d.toggle).y);
  // Both texts wrap inside the sliced note panel, and the panel holds them.
  for (const Text* t : {d.english, d.chinese}) {
    EXPECT_GT(t->layout().lines.size(), 1u) << t->text;
    EXPECT_TRUE(inside(rectOf(t), rectOf(d.notePanel))) << t->text;
  }
  EXPECT_EQ(d.notePanel->type, Image::Type::Sliced);
  EXPECT_TRUE(d.toggle->isOn());
  // The dialog is modal: the screen's button under the shield takes no press.
  const Vector2 under = rectOf(d.under).center();
  driver->SetScript({{true, under}, {false, under}});
  Frames(3);
  EXPECT_EQ(underClicks, 0);

  std::filesystem::path out = dataDir.path() / "ui_dialog.png";
  ASSERT_TRUE(renderer->SaveScreenshot(out));
  if (const char* extra = std::getenv("NIMBREL_UI_DIALOG_SCREENSHOT"))
    std::filesystem::copy_file(out, extra, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
