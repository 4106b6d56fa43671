#pragma once

// Whole arrays under one preference key: the Base64 text of a small block whose first byte
// names the element type. Integers in a block are little-endian on every machine.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrel {

enum class ArrayType : uint8_t {
  Float = 0, Int32 = 1, Bool = 2, String = 3, Vector2 = 4, Vector3 = 5, Quaternion = 6, Color = 7
};

class PrefsArrayCodec {
 public:
  static bool SetIntArray(std::string_view key, const std::vector<int>& intArray);
  // The stored array; empty when the key is absent or its block is damaged (logged).
  static std::vector<int> GetIntArray(std::string_view key);
  // With the key absent, `defaultSize` copies of `defaultValue`.
  static std::vector<int> GetIntArray(std::string_view key, int defaultValue, int defaultSize);

  static bool SetBoolArray(std::string_view key, const std::vector<bool>& boolArray);
  static std::vector<bool> GetBoolArray(std::string_view key);
  static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);

  // The readers behind GetIntArray and GetBoolArray: the array in `text`, the stored text
  // of `key` (named only in the log line of a damaged block).
  static std::vector<int> ReadIntArray(std::string_view key, std::string_view text);
  static std::vector<bool> ReadBoolArray(std::string_view key, std::string_view text);

  // Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
  static std::string EncodeBase64(const std::vector<uint8_t>& bytes);
  // False for text that is not Base64.
  static bool DecodeBase64(std::string_view text, std::vector<uint8_t>& bytes);
};

}  // namespace nimbrel
