#include "game/gameplay/stroke_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using engine::Vector2;
using nimbrel::StrokePoints;

// Whether a point is taken must be exactly what a scan with float == would say.
TEST(StrokePointsTest, AnEqualPointAnywhereInTheStrokeAddsNothing) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    std::vector<Vector2> added;
    size_t kept;
  };
  const Case cases[] = {
      {"distinct points", {{0, 0}, {1, 0}, {0, 1}}, 3},
      {"the same point again", {{0.5f, 0.25f}, {0.5f, 0.25f}}, 1},
      {"an early point after many others", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 1}}, 4},
      {"-0 is 0", {{0, 0}, {-0.0f, 0}, {0, -0.0f}, {-0.0f, -0.0f}}, 1},
      {"-0 first, then 0", {{-0.0f, 3}, {0, 3}}, 1},
      {"x and y are not swapped", {{1, 2}, {2, 1}}, 2},
      {"one ulp apart", {{1, 1}, {std::nextafter(1.0f, 2.0f), 1}}, 2},
      {"NaN equals nothing, itself included", {{nan, 0}, {nan, 0}, {0, nan}}, 3},
  };
  for (const Case& c : cases) {
    StrokePoints points;
    for (Vector2 p : c.added) points.Add(p);
    EXPECT_EQ(points.size(), c.kept) << c.what;
  }
}

TEST(StrokePointsTest, TheRemovedLastPointLeavesTheSet) {
  StrokePoints points;
  const Vector2 a{0.1f, 0.2f}, b{0.3f, 0.4f}, blocked{0.5f, 0.6f};
  for (Vector2 p : {a, b, blocked}) ASSERT_TRUE(points.Add(p));
  points.RemoveLast();
  EXPECT_EQ(points.size(), 2u);
  EXPECT_EQ(points.back(), b);
  EXPECT_FALSE(points.Contains(blocked));
  EXPECT_TRUE(points.Contains(a));
  EXPECT_TRUE(points.Add(blocked)) << "the removed point may come again";
  points.Clear();
  EXPECT_TRUE(points.empty());
  EXPECT_FALSE(points.Contains(a));
  EXPECT_TRUE(points.Add(a));
}

// Against a plain scan, with points from a small grid so that duplicates, colliding probes
// and removals in the middle of probe runs are all common.
TEST(StrokePointsTest, AgreesWithAScanOverManyAddsAndRemovals) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> cell(-20, 20), op(0, 9);
  StrokePoints points;
  std::vector<Vector2> scan;
  for (int i = 0; i < 30000; ++i) {
    if (op(rng) == 0 && !scan.empty()) {
      points.RemoveLast();
      scan.pop_back();
      continue;
    }
    // Whole-number cells give exact zeros, so -0 turns up too.
    const Vector2 p{cell(rng) * 0.5f * (op(rng) < 5 ? 1.0f : -1.0f), static_cast<float>(cell(rng))};
    const bool fresh = std::find(scan.begin(), scan.end(), p) == scan.end();
    ASSERT_EQ(points.Add(p), fresh) << "step " << i;
    if (fresh) scan.push_back(p);
    if (i % 1999 == 0) {
      for (const Vector2& q : scan) ASSERT_TRUE(points.Contains(q)) << "step " << i;
    }
  }
  ASSERT_EQ(points.size(), scan.size());
  EXPECT_TRUE(std::equal(points.begin(), points.end(), scan.begin()));
}
