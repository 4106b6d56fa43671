#include "game/support/json_reader.h"

namespace nimbrel {

Result<void> CheckJsonLimits(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes)
    return Fail(fmt::format("{} bytes long, more than the {} allowed", text.size(), limits.maxBytes));
  // Brackets count only outside strings. Up to the first error the parser would report,
  // this agrees with the parser about what is a string, so a text refused by the parser
  // later cannot have nested deeper than counted here.
  int depth = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    switch (text[i]) {
      case '"':
        for (++i; i < n && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        break;
      case '{':
      case '[':
        if (++depth > limits.maxDepth)
          return Fail(fmt::format("nested deeper than {} levels (at character {})", limits.maxDepth, i));
        break;
      case '}':
      case ']':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return {};
}

}  // namespace nimbrel
