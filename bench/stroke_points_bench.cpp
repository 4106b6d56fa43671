// The drawing step's duplicate check on its own: is this point already in the stroke? A
// scan of the stroke, as the check once was, against StrokePoints' hash lookup, for
// strokes held from a second to about eighteen minutes at 60 frames a second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "game/gameplay/stroke_points.h"

namespace {

using engine::Vector2;
using nimbrel::StrokePoints;

Vector2 Point(int i) { return {static_cast<float>(i % 800) * 0.0052f, static_cast<float>(i / 800) * 0.0104f}; }

// One check of a new point against a stroke of n points (it is not there, the worst case).
void BM_DuplicateCheckByScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Vector2> points;
  for (int i = 0; i < n; ++i) points.push_back(Point(i));
  const Vector2 fresh = Point(n);
  for (auto _ : state) benchmark::DoNotOptimize(std::find(points.begin(), points.end(), fresh) != points.end());
}
BENCHMARK(BM_DuplicateCheckByScan)->Arg(60)->Arg(4000)->Arg(64000);

void BM_DuplicateCheckByHash(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  StrokePoints points;
  for (int i = 0; i < n; ++i) points.Add(Point(i));
  const Vector2 fresh = Point(n);
  for (auto _ : state) benchmark::DoNotOptimize(points.Contains(fresh));
}
BENCHMARK(BM_DuplicateCheckByHash)->Arg(60)->Arg(4000)->Arg(64000);

// Every check of a stroke held for n frames, one new point a frame.
void BM_WholeStrokeOfChecksByHash(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    StrokePoints points;
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(points.Add(Point(i)));
  }
}
BENCHMARK(BM_WholeStrokeOfChecksByHash)->Arg(64000)->Unit(benchmark::kMillisecond);

void BM_WholeStrokeOfChecksByScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<Vector2> points;
    for (int i = 0; i < n; ++i)
      if (std::find(points.begin(), points.end(), Point(i)) == points.end()) points.push_back(Point(i));
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_WholeStrokeOfChecksByScan)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace
