// Reading the levels text: the start of play looks up one level (the last one is the worst
// case, every record before it is parsed), the level selection reads every record.

#include <benchmark/benchmark.h>

#include <string>

#include "game/levels/level_data.h"

namespace {

nimbrel::LevelData MakeLevel(int number, int obstacles) {
  nimbrel::LevelData level;
  level.levelNumber = number;
  level.pinkBallPosition = {1.25f, 2.5f};
  level.blueBallPosition = {-1.75f, 2.5f};
  level.hintData = {{0.1f, -0.3f}, {0, 0, 0.38268343f, 0.9238795f}, {1.2f, 1.2f}};
  for (int i = 0; i < obstacles; ++i)
    level.listObstacleData.push_back({i % 3 ? "Wall" : "Conveyor", {i * 0.37f - 2, i * -0.61f + 3},
                                      {0, 0, 0.1305262f, 0.9914449f}, {2.5f, 0.3f},
                                      i % 2 ? nimbrel::RotateDirection::Left : nimbrel::RotateDirection::Right,
                                      i % 3 ? 0.0f : 120.0f});
  return level;
}

// Records joined the way the editor writes them.
std::string MakeText(int levels, int obstacles) {
  std::string text;
  for (int n = 1; n <= levels; ++n) {
    if (n > 1) text += ";\n";
    text += nimbrel::LevelRecords::ToJson(MakeLevel(n, obstacles));
  }
  return text;
}

void BM_FindLastOfTwelveLevels(benchmark::State& state) {
  const std::string text = MakeText(12, 8);
  for (auto _ : state) benchmark::DoNotOptimize(nimbrel::LevelRecords::Find(text, 12));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindLastOfTwelveLevels);

void BM_ReadAllLevels(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)), 8);
  for (auto _ : state) benchmark::DoNotOptimize(nimbrel::LevelRecords::ReadAll(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAllLevels)->Arg(12)->Arg(120);

void BM_WriteLevelRecord(benchmark::State& state) {
  const nimbrel::LevelData level = MakeLevel(7, 8);
  for (auto _ : state) benchmark::DoNotOptimize(nimbrel::LevelRecords::ToJson(level));
}
BENCHMARK(BM_WriteLevelRecord);

}  // namespace
