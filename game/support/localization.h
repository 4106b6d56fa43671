#pragma once

// The texts a player reads, by term: one table per language under Resources/Localization/
// ("en", "zh-Hans", "zh-Hant"), each a JSON object of term to text. The language is the
// engine's system language (which --lang overrides): Traditional Chinese, any other Chinese,
// else English. A term the table lacks shows as the term itself, with one log line.

#include <string>
#include <string_view>

namespace nimbrel {

class Localization {
 public:
  // The table's name for the current system language.
  static std::string_view CurrentLanguage();
  // The text of `term` in the current language. The reference stays valid until Reset.
  static const std::string& Get(std::string_view term);
  // Forgets the tables read so far.
  static void Reset();
};

inline const std::string& L(std::string_view term) { return Localization::Get(term); }
// The text of `term` with its first "{}" replaced by `value`. The tables' texts are data,
// not format strings, so the value goes in by hand.
std::string LF(std::string_view term, std::string_view value);

}  // namespace nimbrel
