/*
 * Finds a term's text in the current language's table, reading each table from the resources when
 * it is first needed and keeping it in one process-wide cache. Get finds or reads the table, then
 * finds the term or adds it as its own text; LF edits a copy of what Get returns. The references
 * handed out point into the cache, which works because a std::map never moves its entries when
 * others are added.
 */
#include "game/support/localization.h"

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "game/support/json_reader.h"

namespace nimbrel {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct Tables {
  std::map<std::string, Table, std::less<>> byLanguage;  // by resources root and language
};
Tables& Loaded() {
  static Tables tables;
  return tables;
}

// A file that cannot be read or parsed gives an empty table. Get keeps it like any other, so the
// file is not tried again before Reset.
Table Read(std::string_view language) {
  Table table;
  const std::string path = "Localization/" + std::string(language);
  auto text = engine::Resources::LoadText(path);
  if (!text) return table;  // the resources said which file is missing
  // The file's own object is depth 1. Depth 2 lets {"a":{}} through, so that only "a" is refused
  // below, while {"a":{"b":{}}} is depth 3 and fails the whole file.
  auto j = ReadJson(*text, {.maxBytes = 1024 * 1024, .maxDepth = 2});
  if (!j || !j->is_object()) {
    engine::Debug::LogError("Localization: {} is not a JSON object of texts ({}); its terms show as themselves", path,
                            j ? "another kind of value" : j.error());
    return table;
  }
  for (auto& [term, value] : j->items()) {
    if (value.is_string()) table.emplace(term, value.get<std::string>());
    else engine::Debug::LogError("Localization: the text of \"{}\" in {} is not a string", term, path);
  }
  return table;
}

}  // namespace

std::string_view Localization::CurrentLanguage() {
  switch (engine::Application::systemLanguage()) {
    case engine::SystemLanguage::ChineseTraditional: return "zh-Hant";
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified: return "zh-Hans";
    default: return "en";
  }
}

const std::string& Localization::Get(std::string_view term) {
  const std::string_view language = CurrentLanguage();
  // Tables belong to the resources they were read from (tests give their own).
  const std::string key = engine::Resources::root().string() + '\n' + std::string(language);
  auto& byLanguage = Loaded().byLanguage;
  auto tableIt = byLanguage.find(key);
  if (tableIt == byLanguage.end()) tableIt = byLanguage.emplace(key, Read(language)).first;
  Table& table = tableIt->second;
  if (auto it = table.find(term); it != table.end()) return it->second;
  // Kept as its own text, so the line is written once per term.
  engine::Debug::LogWarning("Localization: no text for \"{}\" in {}", term, language);
  return table.emplace(std::string(term), std::string(term)).first->second;
}

// The next Get reads its file again and logs missing terms anew.
void Localization::Reset() { Loaded().byLanguage.clear(); }

std::string LF(std::string_view term, std::string_view value) {
  std::string text = Localization::Get(term);
  if (const size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace nimbrel
