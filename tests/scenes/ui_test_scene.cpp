/*
 * Builds two screens by filling in definition structs and passing them to the toolkit's builders.
 * Each screen starts with a canvas and a full-size background column that stacks its children, so
 * pieces appear in the order they are created. The build functions return pointers to the pieces a
 * caller may want to inspect or drive. The scene callbacks at the end run the same functions, and
 * the first also scrolls the grid and shows a toast.
 */
#include "tests/scenes/ui_test_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/textures.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builders.h"
#include "tests/scenes/test_sprites.h"

namespace nimbrel {

namespace {

using namespace engine;

const Color kBlue = Color::FromBytes(60, 140, 230);

// The screen's column: every piece of a test screen goes in one, top to bottom.
GameObject& ScreenColumn(Canvas& canvas, Color background, float spacing) {
  PanelDef bg;
  bg.name = "Background";
  bg.rect = RectDef::Stretch();
  bg.color = background;
  // The background is only decoration and should not catch the pointer.
  bg.raycastTarget = false;
  bg.group.direction = GroupDef::Direction::Vertical;
  bg.group.padding = {40, 40, 100, 40};
  bg.group.spacing = spacing;
  bg.group.childAlignment = TextAnchor::UpperCenter;
  // The column leaves its children's sizes alone, so the size in each definition is the one that
  // counts.
  bg.group.controlWidth = bg.group.controlHeight = false;
  return *CreatePanel(*canvas.gameObject(), bg)->gameObject();
}

// The box is fixed by the caller rather than fitted to the text, so it must be high enough for the
// lines the text wraps into.
Text* AddLabel(GameObject& parent, std::string s, int size, Vector2 box, Color color = Color::black(),
               TextAnchor align = TextAnchor::MiddleCenter) {
  TextDef def;
  def.text = std::move(s);
  def.fontSize = size;
  def.rect.size = box;
  def.color = color;
  def.alignment = align;
  return CreateText(parent, def);
}

GroupDef Row(float spacing) {
  GroupDef row;
  row.spacing = spacing;
  row.childAlignment = TextAnchor::MiddleCenter;
  return row;
}

}  // namespace

UITestCanvas BuildUITestCanvas() {
  UITestCanvas tc;
  tc.canvas = Canvas::Create("UITestCanvas");
  GameObject& column = ScreenColumn(*tc.canvas, Color::FromBytes(236, 240, 246), 40);

  AddLabel(column, "Nimbrel UI test canvas", 64, {1000, 100});
  tc.chinese = AddLabel(column, "再按一次退出 · 你好，世界", 56, {1000, 90}, Color::FromBytes(180, 30, 60));
  AddLabel(column, "A longer English sentence wraps inside its box, and 中文也会在框内自动换行。", 40, {900, 140},
           Color::FromBytes(40, 40, 40), TextAnchor::UpperLeft);

  // Three buttons: normal, held down (pressed look), not interactable.
  GameObject& buttons = *CreateRow(column, Row(40), {.size = {1000, 130}})->gameObject();
  const char* labels[] = {"Play", "Store", "Locked"};
  for (int i = 0; i < 3; ++i) {
    ButtonDef def = DefaultButtonDef();
    def.name = labels[i];
    def.label = labels[i];
    def.rect.size = {300, 130};
    def.color = kBlue;
    // Only the last button, "Locked", is switched off.
    def.interactable = i != 2;
    Button* b = CreateButton(buttons, def);
    if (i == 0) tc.play = b;
  }

  // A picture at its native size beside a wide frame with the other ball fitted inside.
  GameObject& pictures = *CreateRow(column, Row(80), {.size = {1000, 160}})->gameObject();
  // If this sprite is missing the row stays empty, the picture pointer stays null and an error is
  // logged, but the rest of the screen is still built.
  if (SpritePtr ball = Textures::LoadSprite("Sprites/ball_pink")) {
    ImageDef pink;
    pink.name = "Ball";
    pink.sprite = ball;
    pink.nativeSize = true;
    tc.picture = CreateImage(pictures, pink);
    PanelDef frame;
    frame.name = "BallWideFrame";
    frame.rect.size = {500, 160};
    frame.color = Color::FromBytes(210, 214, 222);
    Image* wideFrame = CreatePanel(pictures, frame);
    ImageDef blue;
    blue.name = "BallWide";
    blue.rect = RectDef::Stretch();
    blue.sprite = Textures::LoadSprite("Sprites/ball_blue");
    // The image fills the 500 by 160 frame, but its picture keeps its proportions: a square one is
    // shown 160 by 160 with room left at both sides.
    blue.preserveAspect = true;
    CreateImage(*wideFrame->gameObject(), blue);
  } else {
    Debug::LogError("UITestScene: no ball sprites");
  }

  InputFieldDef field = DefaultInputFieldDef();
  field.name = "Field";
  field.text = "兑换码 CODE-42";
  field.placeholder = "Code";
  tc.field = CreateInputField(column, field);

  // A scroll view over a one-row grid of numbered cells; the grid's size is the content's.
  PanelDef view;
  view.name = "Scroll";
  view.rect.size = {1000, 300};
  view.color = Color::FromBytes(200, 210, 225);
  GameObject& viewport = *CreatePanel(column, view)->gameObject();
  // Clips the cells to the viewport, as the content is wider than it.
  viewport.AddComponent<RectMask2D>();
  tc.scroll = viewport.AddComponent<ScrollRect>();
  tc.scroll->vertical = false;
  // Without inertia, and with unrestricted movement, the content stays exactly where it is put, so
  // a position set from code is not pulled back or carried on.
  tc.scroll->inertia = false;
  tc.scroll->movementType = ScrollRect::MovementType::Unrestricted;
  PanelDef contentDef;
  contentDef.name = "Content";
  // Starts at the viewport's left edge with no width; the size fitter below supplies the width
  // once the cells exist.
  contentDef.rect = RectDef::At({0, 0.5f}, {0, 0}, {0, 300});
  contentDef.color = Color::clear();
  contentDef.raycastTarget = false;
  GameObject& content = *CreatePanel(viewport, contentDef)->gameObject();
  auto* grid = content.AddComponent<GridLayoutGroup>();
  // A cell of 260 with padding of 20 above and below takes up the content's height of 300, leaving
  // room for one row.
  grid->cellSize = {260, 260};
  grid->spacing = {40, 0};
  grid->padding = {20, 20, 20, 20};
  // Only the width is fitted. Eight cells in a row need 8 x 260 + 7 x 40 + 2 x 20 = 2400.
  content.AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 8; ++i) {
    PanelDef cell;
    cell.name = "Cell";
    // Each cell gets its own shade so that scrolling is easy to see; the last one is (210, 100,
    // 215), still within a byte per channel.
    cell.color = Color::FromBytes(70 + 20 * i, 170 - 10 * i, 110 + 15 * i);
    // Lets a press on a cell fall through to the viewport, which does the scrolling.
    cell.raycastTarget = false;
    GameObject& c = *CreatePanel(content, cell)->gameObject();
    TextDef n;
    n.name = "N";
    n.rect = RectDef::Stretch();
    n.text = std::to_string(i + 1);
    n.fontSize = 96;
    n.color = Color::white();
    CreateText(c, n);
  }
  // Must be set before anyone calls SetContentPosition, as the UI scene does right after building.
  tc.scroll->content = &RectTransform::Of(content);
  return tc;
}

UIDialogTestScreen BuildUIDialogTestScreen() {
  UIDialogTestScreen s;
  s.canvas = Canvas::Create("UIDialogTestCanvas");
  GameObject& column = ScreenColumn(*s.canvas, Color::FromBytes(236, 240, 246), 60);
  AddLabel(column, "Level 7", 72, {1000, 120});
  ButtonDef play = DefaultButtonDef();
  play.label = "Play";
  play.rect.size = {600, 160};
  play.color = kBlue;
  s.under = CreateButton(column, play);

  // A slice of 28 covers the radius of 24 and leaves 64 - 56 = 8 pixels in the middle to stretch.
  // The fill is white so that each control can tint the shared sprite.
  const SpritePtr rounded = testing::RoundedRectSprite(64, 24, Color::white(), Color::FromBytes(120, 130, 150), 3);
  const RectOffset slice = RectOffset::All(28);

  DialogDef dialog = DefaultDialogDef();
  dialog.title = "Settings · 设置";
  dialog.sprite = rounded;
  dialog.border = slice;
  // Made on the canvas itself, not in the column, so the column does not lay it out; being created
  // last, it lies over the button.
  Dialog d = CreateDialog(*s.canvas->gameObject(), dialog);
  s.dialogPanel = d.panel;
  GameObject& body = *d.panel->gameObject();

  PanelDef note;
  note.name = "Note";
  // Same size and radius as the other sprite, so the same slice fits; only the colours and the
  // thicker outline differ.
  note.sprite = testing::RoundedRectSprite(64, 24, Color::FromBytes(255, 246, 224), Color::FromBytes(230, 170, 60), 6);
  note.border = slice;
  note.group.direction = GroupDef::Direction::Vertical;
  note.group.padding = RectOffset::All(32);
  note.group.spacing = 16;
  note.group.expandWidth = true;
  s.notePanel = CreatePanel(body, note);
  TextDef text;
  text.alignment = TextAnchor::UpperLeft;
  text.fontSize = 40;
  text.color = Color::FromBytes(50, 50, 60);
  text.text = "Sounds and music can be switched off here; your coins and hearts stay as they are.";
  s.english = CreateText(*s.notePanel->gameObject(), text);
  // The definition is used again with only the words changed, so both texts share one style.
  text.text = "可以在这里关闭声音和音乐；你的金币和红心保持不变。";
  s.chinese = CreateText(*s.notePanel->gameObject(), text);

  ToggleDef toggle = DefaultToggleDef();
  toggle.label = "Music · 音乐";
  toggle.isOn = true;
  toggle.boxSprite = rounded;
  toggle.boxBorder = slice;
  toggle.checkSprite = testing::CheckSprite(64);
  toggle.checkInset = 6;
  s.toggle = CreateToggle(body, toggle);

  GroupDef row = DefaultGroupDef();
  row.spacing = 24;
  // Lets the three buttons share out the width of the dialog.
  row.expandWidth = true;
  GameObject& buttons = *CreateRow(body, row)->gameObject();
  const char* labels[] = {"OK", "取消", "Restore purchases"};
  // The count must match both the labels and the three-element array in the returned struct.
  for (int i = 0; i < 3; ++i) {
    ButtonDef b = DefaultButtonDef();
    b.label = labels[i];
    b.rect.size = {240, 110};
    b.sprite = rounded;
    b.border = slice;
    b.color = i == 0 ? kBlue : Color::FromBytes(120, 130, 150);
    s.buttons[i] = CreateButton(buttons, b);
  }
  return s;
}

void RegisterUITestScenes() {
  SceneManager::RegisterScene(kUITestScene, [](Scene&) {
    UITestCanvas tc = BuildUITestCanvas();
    // A cell and its gap take 260 + 40 = 300, so one and a half cells are 450; the minus sign
    // moves the content left.
    tc.scroll->SetContentPosition({-450, 0});
    Toast::ShowMessage("再按一次退出");
  });
  SceneManager::RegisterScene(kUIDialogTestScene, [](Scene&) { BuildUIDialogTestScreen(); });
}

}  // namespace nimbrel
