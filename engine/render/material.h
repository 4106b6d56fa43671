#pragma once

// Drawing settings by name: colour properties ("_Color", "_EmissionColor") and keywords
// ("_EMISSION"). A plain value: a renderer that takes a material keeps its own copy.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Material {
 public:
  std::string name;

  Material() = default;
  explicit Material(std::string n) : name(std::move(n)) {}

  void SetColor(std::string_view property, Color c);
  // White for "_Color", clear for anything else that was never set.
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  Color color() const { return GetColor("_Color"); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

 private:
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::string> keywords_;
};

}  // namespace engine
