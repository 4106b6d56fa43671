#pragma once

// Every JSON text that comes from outside the program (replays, the levels file, the SDK's
// answers) is read through ReadJson. The tree of a deeply nested text costs many times the
// text's size (50 MB of `{"a":` grows to gigabytes), so the text's size and nesting depth
// are checked in one pass that builds nothing, and only then is the tree made.
//
//   auto j = ReadJson(text, {.maxBytes = 64 * 1024, .maxDepth = 8});
//   if (!j) return Fail("the answer is " + j.error());

#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/support/result.h"

namespace nimbrel {

struct JsonLimits {
  size_t maxBytes = 1024 * 1024;
  // Arrays and objects inside each other: `[]` is depth 1, `{"a":[]}` depth 2.
  int maxDepth = 16;
};

// Checks the text's length and the nesting of its arrays and objects without parsing it.
// A text that passes may still be invalid JSON; one that fails would have built a tree
// beyond the limits.
Result<void> CheckJsonLimits(std::string_view text, const JsonLimits& limits);

namespace detail {

// Run only after a failed parse, to say where the text went wrong.
template <typename J>
class JsonErrorLocator : public nlohmann::json_sax<J> {
 public:
  using Base = nlohmann::json_sax<J>;
  size_t position = 0;
  std::string message;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(typename Base::number_integer_t) override { return true; }
  bool number_unsigned(typename Base::number_unsigned_t) override { return true; }
  bool number_float(typename Base::number_float_t, const typename Base::string_t&) override { return true; }
  bool string(typename Base::string_t&) override { return true; }
  bool binary(typename Base::binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(typename Base::string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
    position = pos;
    message = StripLocation(ex.what());
    return false;
  }

 private:
  // Drops the library's "[json.exception.x] parse error at line L, column C: " lead-in; the
  // caller gives the position itself.
  static std::string StripLocation(std::string_view what) {
    if (!what.empty() && what.front() == '[' && what.find("] ") != std::string_view::npos)
      what.remove_prefix(what.find("] ") + 2);
    if (size_t column = what.find("column "); column != std::string_view::npos)
      if (size_t colon = what.find(": ", column); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    return std::string(what);
  }
};

}  // namespace detail

// The tree of `text` (any nlohmann::basic_json, e.g. one that keeps floats), or why there is
// none: over the limits, or not valid JSON at a character position (counted from 0).
template <typename J = nlohmann::json>
Result<J> ReadJson(std::string_view text, const JsonLimits& limits = {}) {
  if (auto checked = CheckJsonLimits(text, limits); !checked) return Fail(checked.error());
  J j = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_discarded()) return j;
  detail::JsonErrorLocator<J> locator;
  J::sax_parse(text.begin(), text.end(), &locator);
  return Fail(fmt::format("not valid JSON at character {}: {}", locator.position, locator.message));
}

}  // namespace nimbrel
