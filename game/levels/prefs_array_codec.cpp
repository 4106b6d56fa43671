/*
 * Stores int and bool arrays as Base64 text in engine::Prefs and reads them back. A setter packs a
 * type byte and the elements into a block, encodes it and hands the text to Prefs. A getter
 * fetches the text and passes it to the matching reader, which decodes it, checks size and type,
 * and unpacks the elements. Damaged text is logged and gives an empty array, so the result alone
 * does not tell it from a stored empty one.
 */
#include "game/levels/prefs_array_codec.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace nimbrel {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bool blocks carry their own count; a damaged one could ask for billions of elements.
constexpr int32_t kMaxBoolCount = 1 << 20;

// The inverse of kAlphabet. '=' gives -1 like any foreign character, so DecodeBase64 has to deal
// with padding before it calls this.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Shifts, not memcpy, so the byte order is the same on every machine.
void PutInt32(std::vector<uint8_t>& block, size_t at, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int b = 0; b < 4; ++b) block[at + b] = static_cast<uint8_t>(u >> (8 * b));
}

// The caller must have checked that four bytes exist from `at`. The bytes are joined unsigned so
// that no shift reaches a sign bit; FE FF FF FF comes back as -2.
int32_t GetInt32(const std::vector<uint8_t>& block, size_t at) {
  uint32_t u = 0;
  for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(block[at + b]) << (8 * b);
  return static_cast<int32_t>(u);
}

void CorruptLog(std::string_view key) { engine::Debug::LogError("Corrupt preference file for {}", key); }

// The block in `text`. Text that is not Base64 counts as a damaged block.
bool ReadBlock(std::string_view key, std::string_view text, std::vector<uint8_t>& block) {
  if (PrefsArrayCodec::DecodeBase64(text, block)) return true;
  CorruptLog(key);
  return false;
}

}  // namespace

std::string PrefsArrayCodec::EncodeBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  // Every started group of three bytes becomes four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes fill 24 bits, which are cut into four 6-bit indexes. Missing bytes count as
    // zero, and characters that would carry no data become '='. The single byte 0x01 gives indexes
    // 0 and 16, hence "AQ==".
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
  }
  return out;
}

bool PrefsArrayCodec::DecodeBase64(std::string_view text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Empty text passes and leaves an empty block; the array readers then reject it by its size.
  if (text.size() % 4 != 0) return false;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      int v = 0;
      if (c == '=') {
        // Padding only at the end of the last group, and at most two of it.
        if (!last || k < 2) return false;
        ++pad;
      } else {
        // Data after padding, as in "AQ=A", is refused.
        if (pad) return false;
        v = Sextet(c);
        if (v < 0) return false;
      }
      group = group << 6 | static_cast<uint32_t>(v);
    }
    // Each '=' takes one byte off the group: "AQ==" yields one byte, a group with a single '='
    // yields two.
    bytes.push_back(static_cast<uint8_t>(group >> 16));
    if (pad < 2) bytes.push_back(static_cast<uint8_t>(group >> 8));
    if (pad < 1) bytes.push_back(static_cast<uint8_t>(group));
  }
  return true;
}

bool PrefsArrayCodec::SetIntArray(std::string_view key, const std::vector<int>& intArray) {
  // One type byte, then four bytes per element, so {7, -1} makes a 9-byte block. An empty array
  // still stores its type byte and therefore reads back without an error line.
  std::vector<uint8_t> block(1 + 4 * intArray.size());
  block[0] = static_cast<uint8_t>(ArrayType::Int32);
  for (size_t i = 0; i < intArray.size(); ++i) PutInt32(block, 1 + 4 * i, intArray[i]);
  engine::Prefs::SetString(key, EncodeBase64(block));
  return true;
}

std::vector<int> PrefsArrayCodec::GetIntArray(std::string_view key) {
  if (!engine::Prefs::HasKey(key)) return {};
  return ReadIntArray(key, engine::Prefs::GetString(key));
}

std::vector<int> PrefsArrayCodec::ReadIntArray(std::string_view key, std::string_view text) {
  std::vector<uint8_t> block;
  if (!ReadBlock(key, text, block)) return {};
  if (block.empty() || (block.size() - 1) % 4 != 0) {
    CorruptLog(key);
    return {};
  }
  if (block[0] != static_cast<uint8_t>(ArrayType::Int32)) {
    engine::Debug::LogError("{} is not a Int32 array", key);
    return {};
  }
  std::vector<int> out((block.size() - 1) / 4);
  for (size_t i = 0; i < out.size(); ++i) out[i] = GetInt32(block, 1 + 4 * i);
  return out;
}

std::vector<int> PrefsArrayCodec::GetIntArray(std::string_view key, int defaultValue, int defaultSize) {
  // The defaults stand in only for an absent key; a damaged entry still gives an empty array. A
  // negative size counts as zero, since as a vector length it would turn into a huge number.
  if (!engine::Prefs::HasKey(key)) return std::vector<int>(std::max(defaultSize, 0), defaultValue);
  return GetIntArray(key);
}

bool PrefsArrayCodec::SetBoolArray(std::string_view key, const std::vector<bool>& boolArray) {
  const size_t n = boolArray.size();
  // Type byte, four-byte count, then eight elements to a byte, rounded up: 10 elements take 5 + 17
  // / 8 = 7 bytes. The count is needed because the last byte may hold unused bits.
  std::vector<uint8_t> block(5 + (n + 7) / 8, 0);
  block[0] = static_cast<uint8_t>(ArrayType::Bool);
  PutInt32(block, 1, static_cast<int32_t>(n));
  // Lowest bit first: element 9 is bit 1 of block[6]. ReadBoolArray relies on the same order.
  for (size_t i = 0; i < n; ++i)
    if (boolArray[i]) block[5 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  engine::Prefs::SetString(key, EncodeBase64(block));
  return true;
}

std::vector<bool> PrefsArrayCodec::GetBoolArray(std::string_view key) {
  if (!engine::Prefs::HasKey(key)) return {};
  return ReadBoolArray(key, engine::Prefs::GetString(key));
}

std::vector<bool> PrefsArrayCodec::ReadBoolArray(std::string_view key, std::string_view text) {
  std::vector<uint8_t> block;
  if (!ReadBlock(key, text, block)) return {};
  if (block.size() < 5) {
    CorruptLog(key);
    return {};
  }
  if (block[0] != static_cast<uint8_t>(ArrayType::Bool)) {
    engine::Debug::LogError("{} is not a boolean array", key);
    return {};
  }
  const int32_t n = GetInt32(block, 1);
  // Checked before the vector is made, because the count comes from the stored text and decides
  // the allocation.
  if (n < 0 || n > kMaxBoolCount) {
    CorruptLog(key);
    return {};
  }
  // Elements past the stored bits read as false.
  std::vector<bool> out(static_cast<size_t>(n), false);
  const size_t stored = (block.size() - 5) * 8;
  for (size_t i = 0; i < out.size() && i < stored; ++i)
    out[i] = (block[5 + i / 8] >> (i % 8)) & 1;
  return out;
}

std::vector<bool> PrefsArrayCodec::GetBoolArray(std::string_view key, bool defaultValue, int defaultSize) {
  if (!engine::Prefs::HasKey(key)) return std::vector<bool>(std::max(defaultSize, 0), defaultValue);
  return GetBoolArray(key);
}

}  // namespace nimbrel
