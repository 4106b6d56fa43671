// Replay files come from players and testers: whatever the bytes, parsing must end in a
// replay or a reason, never a crash or an unbounded allocation.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto replay = nimbrel::Replay::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (replay) {
    // What parses must write back and parse to the same frames.
    auto again = nimbrel::Replay::Parse(replay->ToJson());
    if (!again || again->frames.size() != replay->frames.size()) __builtin_trap();
  }
  return 0;
}
