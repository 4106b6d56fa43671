// The snapping of the level selection's lists, driven with scripted drags on the real
// screen: the pack view of 30 levels has five cards, 700 units apart.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_scroller.h"
#include "tests/support/level_selection_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::LevelSelectionTest;

namespace {

class SnapTest : public LevelSelectionTest {
 protected:
  void Open(int levels = 30) {
    WriteLevels(levels);
    OpenScreen();
    S = packSnapper().ItemStep();
    ASSERT_GT(S, 0);
    from = Centre(*packSnapper().scrollView->viewport->gameObject());
  }
  // Runs frames until the snap is over (the tick has sounded).
  void Settle() {
    for (int i = 0; i < 60 && packSnapper().state() != BetterScrollview::State::Idle; ++i) Frame();
  }
  void DragAndSettle(float dx, int frames = 10, float dt = 1.0f / 60.0f) {
    Run(Drag(from, dx, frames, dt));
    Settle();
  }
  // Which cards have their images on.
  std::vector<bool> ImagesOn() const {
    std::vector<bool> on;
    for (int i = 0; i < packSnapper().ItemCount(); ++i) {
      bool all = true;
      for (Image* img : packCard(i).GetComponentsInChildren<Image>(true)) all = all && img->enabled();
      on.push_back(all);
    }
    return on;
  }

  float S = 0;
  Vector2 from;
};

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float value;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2},
                                         {2.6f, 3}, {-0.6f, -1}, {3.0f, 3}})
    EXPECT_EQ(RoundHalfToEven(c.value), c.expected) << c.value;
}

TEST_F(SnapTest, TheFirstDragLandsOnTheNearestItem) {
  struct Case {
    float items;  // how far the content is dragged, in items
    int expected;
  };
  for (const Case& c : std::vector<Case>{{0.4f, 0}, {0.6f, 1}, {1.45f, 1}, {1.55f, 2}}) {
    SCOPED_TRACE(c.items);
    Open();
    ASSERT_EQ(packSnapper().prevIndex, -1);
    DragAndSettle(-c.items * S);
    EXPECT_EQ(packSnapper().prevIndex, c.expected);
    EXPECT_FLOAT_EQ(ContentX(packSnapper()), -S * static_cast<float>(c.expected));
  }
}

TEST_F(SnapTest, AFlickGoesOnToTheNextItemAndASlowDragBack) {
  struct Case {
    const char* name;
    int frames;
    float dt;
    int expected;
  };
  // 290 units (the 10 of the drag threshold and 0.4 of an item) in a sixth of a second, and
  // in a minute: above and below 5 units a second.
  for (const Case& c : std::vector<Case>{{"fast", 10, 1.0f / 60.0f, 3}, {"slow", 300, 0.2f, 2}}) {
    SCOPED_TRACE(c.name);
    Open();
    DragAndSettle(-2 * S);
    ASSERT_EQ(packSnapper().prevIndex, 2);
    Run(Drag(from, -0.4f * S, c.frames, c.dt));
    // The release frame made the snap's first step, a frame's share of the way.
    EXPECT_NEAR(packSnapper().FractionalIndex(), 2.4f + (static_cast<float>(c.expected) - 2.4f) / 18.0f, 1e-3f);
    Settle();
    EXPECT_EQ(packSnapper().prevIndex, c.expected);
    EXPECT_FLOAT_EQ(ContentX(packSnapper()), -S * static_cast<float>(c.expected));
  }
}

TEST_F(SnapTest, DraggingBeyondEitherEndLandsOnTheEndItem) {
  Open();
  DragAndSettle(-0.05f * S);
  ASSERT_EQ(packSnapper().prevIndex, 0);
  DragAndSettle(+0.6f * S);  // before the first card, flicked further that way
  EXPECT_EQ(packSnapper().prevIndex, 0);
  EXPECT_FLOAT_EQ(ContentX(packSnapper()), 0);
  DragAndSettle(-3.9f * S);
  ASSERT_EQ(packSnapper().prevIndex, 4);
  DragAndSettle(-0.9f * S);  // past the last card
  EXPECT_EQ(packSnapper().prevIndex, 4);
  EXPECT_FLOAT_EQ(ContentX(packSnapper()), -4 * S);
}

TEST_F(SnapTest, ThreeItemsOrFewerKeepEveryImage) {
  Open(18);
  ASSERT_EQ(packSnapper().ItemCount(), 3);
  DragAndSettle(-1.2f * S);
  packSnapper().DisableInvisibleItems(2);
  EXPECT_EQ(ImagesOn(), (std::vector<bool>{true, true, true}));
}

TEST_F(SnapTest, OnlyTheItemInViewAndItsNeighboursKeepTheirImages) {
  struct Case {
    float position;  // of the content, in items
    int index;
    std::vector<bool> on;
  };
  const std::vector<Case> cases{
      {2.6f, -1, {false, false, true, true, true}},  // worked out from the position: item 3
      {0, -1, {true, true, true, false, false}},
      {0, 2, {false, true, true, true, false}},
      {0, 4, {false, false, true, true, true}},
      {-3, -1, {true, true, true, false, false}},
      {9, -1, {false, false, true, true, true}},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    packSnapper().scrollView->SetContentPosition({-c.position * S, 0});
    packSnapper().DisableInvisibleItems(c.index);
    EXPECT_EQ(ImagesOn(), c.on);
  }
  // Switched off, not destroyed: the lock and the picture come back with a flag.
  EXPECT_NE(packCard(0).transform.Find("MainImg"), nullptr);
}

TEST_F(SnapTest, TheSnapMovesInAStraightLineOverSnapTimeThenTicks) {
  Open();
  Run(Drag(from, -0.4f * S, 10));
  // The release frame made the first step; the content heads back to card 0.
  const float start = -0.4f * S;
  const float dt = 1.0f / 60.0f;
  for (int k = 1; k <= 18; ++k) {
    const float expected = start + (0 - start) * std::min(k * dt / 0.3f, 1.0f);
    EXPECT_NEAR(ContentX(packSnapper()), expected, 0.05f) << "frame " << k;
    EXPECT_EQ(TicksPlayed(), 0) << "frame " << k;
    Frame();
  }
  EXPECT_FLOAT_EQ(ContentX(packSnapper()), 0);
  EXPECT_EQ(TicksPlayed(), 1);
  EXPECT_EQ(packSnapper().state(), BetterScrollview::State::Idle);
}

TEST_F(SnapTest, TheContentFollowsThePointerExactly) {
  Open();
  auto steps = Drag(from, -500, 25);
  steps.pop_back();  // keep holding
  Run({steps[0], steps[1]});
  const float begin = steps[1].pointer.position.x;
  EXPECT_EQ(packSnapper().state(), BetterScrollview::State::Dragging);
  for (size_t i = 2; i < steps.size(); ++i) {
    Run({steps[i]});
    EXPECT_FLOAT_EQ(ContentX(packSnapper()), steps[i].pointer.position.x - begin) << "frame " << i;
  }
}

TEST_F(SnapTest, ADragStopsARunningSnap) {
  Open();
  Run(Drag(from, -0.4f * S, 10));
  Frames(5);
  ASSERT_EQ(packSnapper().state(), BetterScrollview::State::Snapping);
  auto again = Drag(from, -100, 5);
  again.pop_back();
  Run({again[0]});  // the press alone is no drag: the snap goes on
  const float stoppedAt = ContentX(packSnapper());
  again.erase(again.begin());
  // Held still for longer than the old snap had left.
  for (int i = 0; i < 30; ++i) again.push_back(again.back());
  Run(again);
  EXPECT_EQ(packSnapper().state(), BetterScrollview::State::Dragging);
  EXPECT_FLOAT_EQ(ContentX(packSnapper()), stoppedAt - 100);
  EXPECT_EQ(TicksPlayed(), 0);
}

TEST_F(SnapTest, ASnapOfNoDurationMovesNothingAndTicks) {
  Open();
  packSnapper().snapTime = 0;
  Run(Drag(from, -0.3f * S, 10));
  EXPECT_FLOAT_EQ(ContentX(packSnapper()), -0.3f * S);
  EXPECT_EQ(TicksPlayed(), 1);
  EXPECT_EQ(packSnapper().state(), BetterScrollview::State::Idle);
  EXPECT_EQ(packSnapper().prevIndex, 0);
}

}  // namespace
