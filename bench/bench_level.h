#pragma once

// The level the benchmarks play: the game's resources with the levels file replaced by the
// copy of level 7 kept in bench/data/, so later changes to the game's levels do not move
// the figures.

#include <filesystem>

namespace nimbrel::bench {

inline constexpr int kBenchLevel = 7;

// A resources root (made once per process in the temporary folder) whose levels file holds
// only the bench copy of level 7; everything else links to the game's own resources.
const std::filesystem::path& BenchResources();

}  // namespace nimbrel::bench
