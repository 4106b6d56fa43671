// Reading the levels text: one lookup parsing the text (the last level is the worst case,
// every record before it is parsed), every record at once, and the lookup that the start of
// play and the hint make in the records read once and kept.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/platform/resources.h"
#include "game/levels/level_data.h"
#include "game/levels/levels_resource.h"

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

std::string MakeText(int levels, int obstacles) {
  std::vector<nimbrel::LevelData> records;
  for (int n = 1; n <= levels; ++n) records.push_back(MakeLevel(n, obstacles));
  return *nimbrel::LevelRecords::ToText(records);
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

void BM_FindLastOfTheShippedLevelsKept(benchmark::State& state) {
  engine::Resources::SetRoot(NIMBREL_BENCH_SOURCE_DIR "/Assets/_NimbrelGame/Resources");
  nimbrel::LevelsResource::Invalidate();
  for (auto _ : state) benchmark::DoNotOptimize(nimbrel::LevelsResource::Find(12));
}
BENCHMARK(BM_FindLastOfTheShippedLevelsKept);

void BM_WriteLevelRecord(benchmark::State& state) {
  const nimbrel::LevelData level = MakeLevel(7, 8);
  for (auto _ : state) benchmark::DoNotOptimize(nimbrel::LevelRecords::ToJson(level));
}
BENCHMARK(BM_WriteLevelRecord);

}  // namespace
