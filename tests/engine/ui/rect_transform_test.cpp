// Rectangle layout in the 1080 × 1920 reference space, and the toast overlay.

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Works out by hand where rectangles must land on a 1080 × 1920 screen with y pointing up, and
// counts frames to see queued toast messages take their turns. The constructor gives the layout
// tests a panel with round numbers, spanning x 100 to 700 and y 200 to 600. Those that use it hang
// a box on it, change the box and read its rectangle back. The toast tests step frames instead,
// since a message gives way to the next as frames pass.
class RectTransformTest : public nimbrel::testing::EngineTest {
 protected:
  RectTransformTest() {
    canvas = Canvas::Create("Canvas");
    panel = Canvas::CreateChild(*canvas->gameObject(), "Panel");
    // A 600 × 400 panel whose lower left corner is at (100, 200).
    RectTransform::Of(*panel).Set({0, 0}, {0, 0}, {100, 200}, {600, 400});
    // The position is measured to the pivot, so it is given again once the pivot is at the corner;
    // then (100, 200) is the panel's lower left corner.
    RectTransform::Of(*panel).SetPivot({0, 0});
    RectTransform::Of(*panel).SetAnchoredPosition({100, 200});
  }
  Canvas* canvas;
  GameObject* panel;
};

TEST_F(RectTransformTest, RootCanvasCoversTheReferenceSpace) {
  // Whatever the scene set on it, the root canvas is the whole reference screen.
  canvas->transform().SetLocalPosition({5, 5, 0});
  canvas->rectTransform().SetSizeDelta({10, 10});
  Frame();
  EXPECT_EQ(canvas->rectTransform().worldRect(), (Rect{0, 0, 1080, 1920}));
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectangle) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect world;
  };
  // A world corner is the anchor point plus position, less pivot times size. In the upper right
  // case the anchor is (700, 600), so x is 700 - 10 - 100 = 590 and y is 600 - 10 - 50 = 540.
  // Where the anchors differ on an axis, the size is added to the span between them: 600 - 40 =
  // 560.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {300, 350, 200, 100}},
      {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {110, 220, 50, 60}},
      {"upper right, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {590, 540, 100, 50}},
      {"top edge, pivot at top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {100, 50}, {350, 520, 100, 50}},
      {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {120, 220, 560, 360}},
      {"stretched across, fixed height", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 50}, {0, 80}, {100, 410, 600, 80}},
  };
  GameObject* box = Canvas::CreateChild(*panel, "Box");
  RectTransform& rt = RectTransform::Of(*box);
  for (const auto& c : cases) {
    // One box serves every case, so all four settings are written each time and nothing is left
    // over from the case before.
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.size);
    rt.SetAnchoredPosition(c.position);
    EXPECT_EQ(rt.worldRect(), c.world) << c.name;
    EXPECT_EQ(rt.anchoredPosition(), c.position) << c.name;
  }
}

TEST_F(RectTransformTest, SizeIsReadableAndSettableWhateverTheAnchors) {
  GameObject* box = Canvas::CreateChild(*panel, "Box");
  RectTransform& rt = RectTransform::Of(*box);
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetSizeDelta({-100, -100});
  EXPECT_FLOAT_EQ(rt.rect().width, 500);
  EXPECT_FLOAT_EQ(rt.rect().height, 300);
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1000);
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
  EXPECT_FLOAT_EQ(rt.rect().width, 1000);
  EXPECT_FLOAT_EQ(rt.rect().height, 50);
  // The wanted size is turned back into a delta against the 600 × 400 panel, with the anchors left
  // alone: 1000 - 600 = 400 and 50 - 400 = -350.
  EXPECT_EQ(rt.sizeDelta(), (Vector2{400, -350}));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject* box = Canvas::CreateChild(*panel, "Box", {100, 100});
  RectTransform& rt = RectTransform::Of(*box);
  rt.SetAnchors({0, 0.5f}, {0, 0.5f});
  rt.SetAnchoredPosition({50, 0});
  // The panel's pivot is its lower left corner, so the anchor (0, 0.5) is at local (0, 200).
  EXPECT_EQ(box->transform.localPosition(), (Vector3{50, 200, 0}));
  box->transform.SetLocalPosition({-700, 200, 0});
  EXPECT_EQ(rt.anchoredPosition(), (Vector2{-700, 0}));
  // A later change of the parent's size keeps anchoredPosition, as layout authors expect.
  RectTransform::Of(*panel).SetSizeDelta({600, 1000});
  Frame();
  EXPECT_EQ(rt.anchoredPosition(), (Vector2{-700, 0}));
  // With the panel 1000 high the anchor rises to 500, so the local y follows it while the offset
  // stays 0.
  EXPECT_EQ(box->transform.localPosition(), (Vector3{-700, 500, 0}));
}

TEST_F(RectTransformTest, ScaleShrinksTheWorldRectangle) {
  GameObject* box = Canvas::CreateChild(*panel, "Box", {200, 100});
  box->transform.SetLocalScale({0.5f, 0.5f, 1});
  // Scaling works about the pivot, here the centre at (400, 400): the 100 × 50 that is left starts
  // at 400 - 50 and 400 - 25.
  EXPECT_EQ(RectTransform::Of(*box).worldRect(), (Rect{350, 375, 100, 50}));
  EXPECT_EQ(RectTransform::Of(*box).rect().width, 200);  // the layout size is unscaled
}

TEST_F(RectTransformTest, ToastShowsEachMessageForAboutTwoSeconds) {
  Toast::ShowMessage("one");
  Toast::ShowMessage("two");
  Toast* t = Toast::instance();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gameObject()->scene(), &Engine::Get().persistentScene());
  EXPECT_EQ(t->currentMessage(), "one");
  // At 60 frames a second a message lasts 120 frames, so the first is still up after 119 and the
  // next frame swaps it.
  Frames(119);
  EXPECT_EQ(t->currentMessage(), "one");
  Frame();
  EXPECT_EQ(t->currentMessage(), "two");
  Text* label = t->gameObject()->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "two");
  // At the bottom of the screen, above every other canvas.
  EXPECT_LT(RectTransform::Of(*label->gameObject()).worldRect().y, 400);
  EXPECT_GT(t->GetComponent<Canvas>()->sortingOrder, Canvas::kOverlaySortingOrder);
  Frames(120);
  EXPECT_EQ(t->currentMessage(), "");
  EXPECT_EQ(t->GetComponentInChildren<Text>(), nullptr);  // the panel is hidden
}

TEST_F(RectTransformTest, ToastTakesItsLookFromTheStyleTheGameSets) {
  // The style is the program's: put the default back whatever happens here.
  struct Restore {
    // A destructor runs even when an ASSERT leaves the test early, so later tests do not inherit
    // this style.
    ~Restore() { Toast::SetStyle(ToastStyle{}); }
  } restore;
  Toast::ShowMessage("short");
  Frame();
  Toast* t = Toast::instance();
  ASSERT_NE(t, nullptr);
  Text* label = t->gameObject()->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  GameObject* panel = label->gameObject()->parent();
  const Rect before = RectTransform::Of(*panel).worldRect();
  EXPECT_FLOAT_EQ(before.y, 195);  // the default: above the bottom edge
  EXPECT_FLOAT_EQ(before.height, 130);

  ToastStyle style;
  style.background = Color::FromBytes(250, 240, 200);
  style.textColor = Color::FromBytes(90, 40, 0);
  style.fontSize = 56;
  style.width = 700;
  style.anchor = {0.5f, 1};
  style.offset = {0, -150};
  Toast::SetStyle(style);  // the toast on show changes at once
  Toast::ShowMessage(
      "A much longer message that cannot fit on one line of the narrower panel, so it takes three or more");
  // The first message has already had one frame, so 120 more are enough to end it and bring up the
  // long one.
  Frames(120);  // the first message ends; the long one shows
  ASSERT_EQ(t->currentMessage().substr(0, 6), "A much");
  EXPECT_EQ(label->color, style.textColor);
  EXPECT_EQ(label->fontSize, 56);
  EXPECT_EQ(panel->GetComponent<Image>()->color, style.background);
  const Rect after = RectTransform::Of(*panel).worldRect();
  EXPECT_FLOAT_EQ(after.width, 700);
  // The offset of -150 is taken from the top, so the upper edge stays at 1770 however tall the
  // lines make the panel.
  EXPECT_FLOAT_EQ(after.y + after.height, 1920 - 150);  // hangs from the top
  EXPECT_GT(after.height, 130);                         // as tall as its lines
  EXPECT_GE(after.height, label->layout().size.y);
}

// The message is asked for inside the scene's own builder, and must still be current once the load
// is over.
TEST_F(RectTransformTest, ToastAskedForWhileASceneIsBuiltStillShows) {
  SceneManager::RegisterScene("ToastScene", [](Scene&) {
    GameObject::Create("Something");
    Toast::ShowMessage("built");
  });
  SceneManager::LoadScene("ToastScene");
  Frames(2);
  Toast* t = Toast::instance();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->gameObject()->activeInHierarchy());
  EXPECT_EQ(t->currentMessage(), "built");
  Text* label = t->gameObject()->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "built");
}

}  // namespace
