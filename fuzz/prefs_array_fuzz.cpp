// Stored preference arrays can be damaged by anything that writes the preference file. The
// input is taken as the stored text of an int array and of a bool array: reading must never
// crash or ask for unbounded memory, and whatever it reads must be exactly what the block
// says.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/levels/prefs_array_codec.h"

using nimbrel::PrefsArrayCodec;

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Debug::SetStderrLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<uint8_t> block;
  const bool base64 = PrefsArrayCodec::DecodeBase64(text, block);
  if (base64) {
    // Decoding and encoding agree: same length of text, same bytes back.
    const std::string again = PrefsArrayCodec::EncodeBase64(block);
    std::vector<uint8_t> back;
    if (again.size() != text.size() || !PrefsArrayCodec::DecodeBase64(again, back) || back != block)
      __builtin_trap();
  }

  const std::vector<int> ints = PrefsArrayCodec::ReadIntArray("Fuzz", text);
  const bool intBlock = base64 && !block.empty() && (block.size() - 1) % 4 == 0 && block[0] == 1;
  if (!intBlock && !ints.empty()) __builtin_trap();
  if (intBlock) {
    if (ints.size() != (block.size() - 1) / 4) __builtin_trap();
    for (size_t i = 0; i < ints.size(); ++i)
      if (static_cast<uint32_t>(ints[i]) != Le32(block, 1 + 4 * i)) __builtin_trap();
  }

  const std::vector<bool> bools = PrefsArrayCodec::ReadBoolArray("Fuzz", text);
  const bool boolBlock = base64 && block.size() >= 5 && block[0] == 2;
  if (!boolBlock && !bools.empty()) __builtin_trap();
  if (boolBlock && !bools.empty()) {
    if (bools.size() != Le32(block, 1)) __builtin_trap();
    for (size_t i = 0; i < bools.size(); ++i) {
      const bool stored = 5 + i / 8 < block.size() && ((block[5 + i / 8] >> (i % 8)) & 1);
      if (bools[i] != stored) __builtin_trap();
    }
  }
  return 0;
}
