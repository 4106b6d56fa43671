// Feeds arbitrary text to the levels reader. Whatever the input, reading must not crash,
// and every record that reads must write out and read back to the same record.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/levels/level_data.h"

namespace {

bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

void CheckRoundTrip(const nimbrel::LevelData& level) {
  // A piece holds no ';', but an id can spell one as \u003b: such a record reads and is
  // refused on writing, as its ';' would cut the written record in two.
  bool separatorInId = false;
  for (const auto& o : level.listObstacleData) separatorInId |= o.id.find(';') != std::string::npos;
  auto written = nimbrel::LevelRecords::ToJson(level);
  if (static_cast<bool>(written) == separatorInId) std::abort();
  if (!written) return;
  const std::string& line = *written;
  if (line.find('\n') != std::string::npos) std::abort();
  auto back = nimbrel::LevelRecords::Parse(line);
  if (!back || !(*back == level)) std::abort();
  // operator== takes -0 for 0; the written text must keep the sign too.
  if (!Same(back->pinkBallPosition.x, level.pinkBallPosition.x)) std::abort();
  auto again = nimbrel::LevelRecords::ToJson(*back);
  if (!again || *again != line) std::abort();
}

}  // namespace

// A few records hold every path through the reader; longer inputs only repeat them, slower.
constexpr size_t kMaxInput = 4096;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  size_t pieces = nimbrel::LevelRecords::Split(text).size();
  auto levels = nimbrel::LevelRecords::ReadAll(text);
  if (levels.size() > pieces) std::abort();
  for (const auto& level : levels) CheckRoundTrip(level);

  // Looking a level up parses no piece after the first record with its number.
  if (!levels.empty()) {
    size_t parsed = 0;
    auto found = nimbrel::LevelRecords::Find(text, levels.back().levelNumber,
                                             [&](const nimbrel::LevelPiece&) { ++parsed; });
    if (!found || found->levelNumber != levels.back().levelNumber || parsed > pieces) std::abort();
  }
  return 0;
}
