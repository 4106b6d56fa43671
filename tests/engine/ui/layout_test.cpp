// Layout groups, content size fitters and text sizes, checked on the rectangles the frame's
// layout pass gives.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// A rectangle measured from the group's upper left corner: x to the right, y downwards.
struct Box {
  float x, y, w, h;
  // Compares the floats exactly, so expected boxes in the tables need values that the layout
  // arithmetic reaches without rounding.
  bool operator==(const Box&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the boxes with it; without it
// the message would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
}

// World rectangles have y upwards and start at the lower edge, so the distance down is top edge
// minus top edge. In a group at y 0 and 400 high, a child at y 330 and 50 high gives 400 - 380 =
// 20. The casts only serve to read the rectangles.
Box FromTopLeft(const GameObject& of, const GameObject& in) {
  const Rect r = RectTransform::Of(const_cast<GameObject&>(of)).worldRect();
  const Rect g = RectTransform::Of(const_cast<GameObject&>(in)).worldRect();
  return {r.x - g.x, (g.y + g.height) - (r.y + r.height), r.width, r.height};
}

class LayoutTest : public nimbrel::testing::EngineTest {
 protected:
  LayoutTest() { canvas = Canvas::Create("Canvas"); }

  // An object of `size` under `parent`, wanting what `o` says.
  GameObject* Child(GameObject& parent, Vector2 size, LayoutDef o = {}) {
    GameObject* obj = Canvas::CreateChild(parent, "Child", size);
    AddLayoutOverride(*obj, o);
    return obj;
  }

  Canvas* canvas;
};

TEST_F(LayoutTest, LinearGroupsSizeAndPlaceTheirChildren) {
  struct Kid {
    // The size the child starts with. It survives on an axis the group does not control; where the
    // group does control it, the tables use 10 so that a size left untouched stands out from the
    // expected one.
    Vector2 size;
    // An entry of -1 asks for nothing on that axis: a flexible size of {-1, 1} stretches the child
    // in height and gives it no share of spare width.
    LayoutDef layout;
    bool inactive = false;
  };
  struct Case {
    const char* name;
    bool vertical;
    RectOffset padding;
    float spacing;
    TextAnchor align;
    // Control lets the group set the children's size on that axis from their layout values, and
    // force expand also hands out the spare room there, even to children that ask for no flexible
    // size.
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    Vector2 box;
    std::vector<Kid> kids;
    std::vector<Box> expected;  // of the kids that take part, in order
  };
  using A = TextAnchor;
  // The first two entries are the horizontal sides and the last two the vertical ones: the upper
  // left row starts at (10, 20).
  const RectOffset pad{10, 10, 20, 20};
  // Centred row: the children take 100 + 10 + 200 = 310 of the 580 inside the padding, so x starts
  // at 10 + 270 / 2 = 145. Flexible weights 1 and 3 split the spare 400 into 100 and 300, giving
  // widths 200 and 400. Short of room: minimums add up to 100 and preferred widths to 400, so 250
  // is half way, and the children get 50 + 50 = 100 and 50 + 100 = 150.
  const Case cases[] = {
      {"row, sizes kept, upper left", false, pad, 10, A::UpperLeft, false, false, false, false, {600, 400},
       {{{100, 50}, {}}, {{200, 80}, {}}}, {{10, 20, 100, 50}, {120, 20, 200, 80}}},
      {"row, sizes kept, centred", false, pad, 10, A::MiddleCenter, false, false, false, false, {600, 400},
       {{{100, 50}, {}}, {{200, 80}, {}}}, {{145, 175, 100, 50}, {255, 160, 200, 80}}},
      {"row, sizes kept, lower right", false, pad, 10, A::LowerRight, false, false, false, false, {600, 400},
       {{{100, 50}, {}}, {{200, 80}, {}}}, {{280, 330, 100, 50}, {390, 300, 200, 80}}},
      {"row, widths from preferred sizes", false, {}, 0, A::UpperLeft, true, false, false, false, {600, 400},
       {{{10, 50}, {.preferredSize = {100, -1}}}, {{10, 50}, {.preferredSize = {150, -1}}}},
       {{0, 0, 100, 50}, {100, 0, 150, 50}}},
      {"row, force expand shares what is left evenly", false, {}, 0, A::UpperLeft, true, false, true, false,
       {600, 400}, {{{10, 50}, {.preferredSize = {100, -1}}}, {{10, 50}, {.preferredSize = {200, -1}}}},
       {{0, 0, 250, 50}, {250, 0, 350, 50}}},
      {"row, flexible sizes weigh the shares", false, {}, 0, A::UpperLeft, true, false, false, false, {600, 400},
       {{{10, 50}, {.preferredSize = {100, -1}, .flexibleSize = {1, -1}}},
        {{10, 50}, {.preferredSize = {100, -1}, .flexibleSize = {3, -1}}}},
       {{0, 0, 200, 50}, {200, 0, 400, 50}}},
      {"row short of room: half way from minimum to preferred", false, {}, 0, A::UpperLeft, true, false, false,
       false, {250, 400},
       {{{10, 50}, {.minSize = {50, -1}, .preferredSize = {150, -1}}},
        {{10, 50}, {.minSize = {50, -1}, .preferredSize = {250, -1}}}},
       {{0, 0, 100, 50}, {100, 0, 150, 50}}},
      {"row, across: preferred height, or all of it when flexible", false, pad, 0, A::MiddleCenter, true, true,
       false, false, {600, 400},
       {{{10, 10}, {.preferredSize = {100, 100}}}, {{10, 10}, {.preferredSize = {100, 100}, .flexibleSize = {-1, 1}}}},
       {{200, 150, 100, 100}, {300, 20, 100, 360}}},
      {"row, inactive and ignored children take no room", false, {}, 10, A::UpperLeft, false, false, false, false,
       {600, 400}, {{{100, 50}, {}}, {{70, 50}, {}, true}, {{70, 50}, {.ignoreLayout = true}}, {{200, 50}, {}}},
       {{0, 0, 100, 50}, {110, 0, 200, 50}}},
      {"column, widths expanded, heights preferred", true, RectOffset::All(20), 10, A::UpperLeft, true, true, true,
       false, {600, 400},
       {{{10, 10}, {.preferredSize = {50, 100}}}, {{10, 10}, {.preferredSize = {50, 50}}}},
       {{20, 20, 560, 100}, {20, 130, 560, 50}}},
      {"column, sizes kept, centred", true, {}, 0, A::MiddleCenter, false, false, false, false, {600, 400},
       {{{100, 100}, {}}, {{200, 50}, {}}}, {{250, 125, 100, 100}, {200, 225, 200, 50}}},
      {"column, force expand fills the height", true, {}, 0, A::UpperLeft, true, true, false, true, {600, 400},
       {{{10, 10}, {.preferredSize = {100, 100}}}, {{10, 10}, {.preferredSize = {100, 100}}}},
       {{0, 0, 100, 200}, {0, 200, 100, 200}}},
  };
  for (const auto& c : cases) {
    GameObject* group = Canvas::CreateChild(*canvas->gameObject(), c.name, c.box);
    // Both branches are cast to the shared base because the conditional operator finds no common
    // type for pointers to two sibling classes.
    LinearLayoutGroup* g = c.vertical ? static_cast<LinearLayoutGroup*>(group->AddComponent<VerticalLayoutGroup>())
                                      : static_cast<LinearLayoutGroup*>(group->AddComponent<HorizontalLayoutGroup>());
    g->padding = c.padding;
    g->spacing = c.spacing;
    g->childAlignment = c.align;
    g->childControlWidth = c.controlWidth;
    g->childControlHeight = c.controlHeight;
    g->childForceExpandWidth = c.expandWidth;
    g->childForceExpandHeight = c.expandHeight;
    // Holds only the children that take part in the layout, so that its indices match those of the
    // expected boxes.
    std::vector<GameObject*> placed;
    for (const Kid& k : c.kids) {
      GameObject* obj = Child(*group, k.size, k.layout);
      if (k.inactive) obj->SetActive(false);
      else if (!k.layout.ignoreLayout) placed.push_back(obj);
    }
    // The layout pass runs within the frame, so the boxes can be read only after it.
    Frame();
    // Stops the test here on a mismatch, since the loop below indexes the expected boxes by the
    // placed children.
    ASSERT_EQ(placed.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < placed.size(); ++i)
      EXPECT_EQ(FromTopLeft(*placed[i], *group), c.expected[i]) << c.name << ", child " << i;
    // All cases share one canvas, so a finished group is hidden to keep it out of the later
    // frames.
    group->SetActive(false);
  }
}

TEST_F(LayoutTest, FittersTakeTheSizeTheContentWants) {
  struct Case {
    const char* name;
    std::function<GameObject*(GameObject& parent)> build;  // returns the fitted object
    Vector2 size;
  };
  const Case cases[] = {
      {"column of fixed children, padded and spaced",
       [this](GameObject& parent) {
         GroupDef def;
         // Width is the widest child plus padding, 200 + 20 = 220. Height adds up: 40 + 5 + 60 +
         // 20 = 125.
         def.padding = RectOffset::All(10);
         def.spacing = 5;
         def.fitWidth = def.fitHeight = ContentSizeFitter::FitMode::PreferredSize;
         GameObject* col = CreateColumn(parent, def)->gameObject();
         Child(*col, {10, 10}, {.preferredSize = {200, 40}});
         Child(*col, {10, 10}, {.preferredSize = {120, 60}});
         return col;
       },
       {220, 125}},
      {"row in a column: sizes add up through both",
       [this](GameObject& parent) {
         GroupDef def;
         def.spacing = 10;
         def.fitWidth = def.fitHeight = ContentSizeFitter::FitMode::PreferredSize;
         GameObject* col = CreateColumn(parent, def)->gameObject();
         // Only the column is asked to fit. The row passes up what its children want, 100 + 20 +
         // 100 = 220 by 50, and the column adds its spacing and the last child: 50 + 10 + 50 =
         // 110.
         GroupDef rowDef;
         rowDef.spacing = 20;
         GameObject* row = CreateRow(*col, rowDef)->gameObject();
         Child(*row, {10, 10}, {.preferredSize = {100, 30}});
         Child(*row, {10, 10}, {.preferredSize = {100, 50}});
         Child(*col, {10, 10}, {.preferredSize = {50, 50}});
         return col;
       },
       {220, 110}},
      {"minimum sizes on request",
       [this](GameObject& parent) {
         GroupDef def;
         // Along the row the minimums add up, 30 + 40 = 70; across it the larger one counts, 20.
         // The preferred sizes of 100 must not show in the result.
         def.fitWidth = def.fitHeight = ContentSizeFitter::FitMode::MinSize;
         GameObject* row = CreateRow(parent, def)->gameObject();
         Child(*row, {10, 10}, {.minSize = {30, 20}, .preferredSize = {100, 100}});
         Child(*row, {10, 10}, {.minSize = {40, 10}, .preferredSize = {100, 100}});
         return row;
       },
       {70, 20}},
      {"a grid's cells, for a scroll view's content",
       [this](GameObject& parent) {
         GameObject* content = Canvas::CreateChild(parent, "Content", {10, 10});
         auto* grid = content->AddComponent<GridLayoutGroup>();
         grid->cellSize = {100, 80};
         grid->spacing = {10, 10};
         grid->padding = {5, 5, 0, 0};
         grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
         // Five cells in three columns make two rows: 3 * 100 + 2 * 10 + 10 of padding = 330 wide,
         // and 2 * 80 + 10 = 170 high. The children's own size of 10 plays no part.
         grid->constraintCount = 3;
         auto* fit = content->AddComponent<ContentSizeFitter>();
         fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
         for (int i = 0; i < 5; ++i) Child(*content, {10, 10});
         return content;
       },
       {330, 170}},
      {"a flexible grid of cells far smaller than the group: one row of them all",
       [this](GameObject& parent) {
         GameObject* content = Canvas::CreateChild(parent, "Content", {1000, 10});
         auto* grid = content->AddComponent<GridLayoutGroup>();
         // The width divided by such a cell is about 1e33, far more columns than an integer can
         // hold, so the count cannot come straight from that quotient. No fitter is added here, so
         // the content keeps its 1000 by 10.
         grid->cellSize = {1e-30f, 1e-30f};
         grid->constraint = GridLayoutGroup::Constraint::Flexible;
         for (int i = 0; i < 3; ++i) Child(*content, {10, 10});
         return content;
       },
       {1000, 10}},
  };
  for (const auto& c : cases) {
    GameObject* holder = Canvas::CreateChild(*canvas->gameObject(), "Holder", {1000, 1000});
    GameObject* fitted = c.build(*holder);
    Frame();
    const Rect r = RectTransform::Of(*fitted).rect();
    EXPECT_EQ((Vector2{r.width, r.height}), c.size) << c.name;
    holder->SetActive(false);
  }
}

// Texts measured with the real font: preferred sizes, wrapping, and best fit shrinking
// English and Chinese to their boxes.
TEST_F(LayoutTest, TextsWantTheirLinesAndBestFitShrinksThemToTheirBox) {
  Font* font = Font::Default();
  // The font is dereferenced further down, so a machine without a suitable one skips the test.
  if (!font) GTEST_SKIP() << "no font covering Latin and Chinese";
  struct Case {
    const char* name;
    std::string text;
    Vector2 box;
    int fontSize, minSize;
    bool wrap;
    int expectedSize;  // 0: the largest that fits, below fontSize
    // 0 leaves the number of lines unchecked, as in the row where nothing fits.
    size_t lines;
  };
  const std::string longEnglish = "Restore your purchases from another phone";
  const std::string longChinese = "从另一部手机恢复你购买的内容";
  const Case cases[] = {
      {"fits at its size", "OK", {300, 100}, 48, 10, true, 48, 1},
      {"English, one line, shrinks", longEnglish, {300, 80}, 48, 10, false, 0, 1},
      {"Chinese, one line, shrinks", longChinese, {300, 80}, 48, 10, false, 0, 1},
      {"English wraps, then shrinks", longEnglish, {420, 120}, 48, 10, true, 0, 2},
      {"Chinese wraps, then shrinks", longChinese, {300, 120}, 48, 10, true, 0, 2},
      {"nothing fits: the minimum", longEnglish, {60, 10}, 48, 20, true, 20, 0},
  };
  for (const auto& c : cases) {
    TextDef def;
    def.text = c.text;
    def.rect.size = c.box;
    def.fontSize = c.fontSize;
    def.minFontSize = c.minSize;
    def.wrap = c.wrap;
    def.bestFit = true;
    Text* t = CreateText(*canvas->gameObject(), def);
    const TextLayout& l = t->layout();
    if (c.expectedSize > 0) {
      EXPECT_EQ(l.fontSize, c.expectedSize) << c.name;
    } else {
      // The largest size that fits: one size up no longer does.
      EXPECT_LT(l.fontSize, c.fontSize) << c.name;
      // Half a unit of slack absorbs rounding in the measured text. The check one size up uses the
      // same slack, so the two meet at one boundary.
      EXPECT_LE(l.size.x, c.box.x + 0.5f) << c.name;
      EXPECT_LE(l.size.y, c.box.y + 0.5f) << c.name;
      TextLayout bigger;
      // Lays the text out again under the same wrapping rule, where a width of 0 means no
      // wrapping. Overflow on either axis is enough: an unwrapped line runs out of width, a
      // wrapped text may run out of height instead.
      LayOutText(*font, c.text, l.fontSize + 1, c.wrap ? c.box.x : 0, bigger);
      EXPECT_TRUE(bigger.size.x > c.box.x + 0.5f || bigger.size.y > c.box.y + 0.5f) << c.name;
    }
    if (c.lines > 0) {
      EXPECT_EQ(l.lines.size(), c.lines) << c.name;
    }
    t->gameObject()->SetActive(false);
  }

  // Preferred sizes: the unwrapped width, and the height of the lines at the width given.
  GroupDef colDef;
  // Makes the column stretch the text to its full 400, narrower than the text's unwrapped width,
  // which forces it to wrap.
  colDef.expandWidth = true;
  GameObject* col = CreateColumn(*canvas->gameObject(), colDef, {.size = {400, 1000}})->gameObject();
  TextDef def;
  def.text = longEnglish + " " + longChinese;
  Text* t = CreateText(*col, def);
  Frame();
  const Rect r = RectTransform::Of(*t->gameObject()).rect();
  // The preferred width ignores wrapping, so it stays that of the whole text on one line although
  // the rectangle is only 400 wide.
  EXPECT_FLOAT_EQ(t->PreferredSize(Axis::Horizontal), font->Measure(def.text, def.fontSize).x);
  EXPECT_FLOAT_EQ(r.width, 400);
  EXPECT_GT(t->layout().lines.size(), 2u);
  // The number of lines depends on the width, so this height comes out right only if the width of
  // 400 was settled before the height was asked for.
  EXPECT_FLOAT_EQ(r.height, t->layout().lines.size() * static_cast<float>(font->LineHeight(def.fontSize)));
}

}  // namespace
