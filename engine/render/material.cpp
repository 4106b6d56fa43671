/*
 * Stores colours and keywords in unsorted vectors searched from the front; the setters add a name
 * only when it is absent, so the first match is the only one.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

void Material::SetColor(std::string_view property, Color c) {
  for (auto& [name, value] : colors_)
    if (name == property) {
      value = c;
      return;
    }
  colors_.emplace_back(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
  for (const auto& [name, value] : colors_)
    if (name == property) return value;
  return property == "_Color" ? Color::white() : Color::clear();
}

// Tells a stored colour from GetColor's fallback: until SetColor stores "_Color", it reads as
// white yet is reported absent here.
bool Material::HasProperty(std::string_view property) const {
  return std::any_of(colors_.begin(), colors_.end(), [&](const auto& p) { return p.first == property; });
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  // Disabling a keyword that is not on changes nothing.
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace engine
