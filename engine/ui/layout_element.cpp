/*
 * Collects what an object's components say about its size and merges it into one minimum,
 * preferred and flexible value per axis. GetLayoutSizes offers each active element's values to
 * three Picks, then turns missing opinions into zeros. The role lookups spare it repeated casts on
 * components that take no part in layout.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

namespace {
struct Roles {
  const std::type_info* type;
  bool element, controller;
};

// The UI lives on the game thread, so one table serves every engine.
const Roles& RolesOf(Component& c) {
  static std::vector<Roles> known;
  const std::type_info* type = &typeid(c);
  for (const Roles& r : known)
    if (r.type == type) return r;
  known.push_back({type, dynamic_cast<LayoutElement*>(&c) != nullptr, dynamic_cast<LayoutController*>(&c) != nullptr});
  // The reference points into a vector that may move when another type is added, so callers read
  // it at once and do not keep it.
  return known.back();
}

// The winning opinion among values >= 0: highest priority, then largest.
struct Pick {
  float value = -1;
  int priority = -1;
  void Offer(float v, int p) {
    if (v < 0) return;
    // Values of 80 and 120 at priority 0 give 120; a 50 at priority 1 then replaces it although it
    // is smaller.
    if (p > priority) {
      value = v;
      priority = p;
    } else if (p == priority) {
      value = std::max(value, v);
    }
  }
};
}  // namespace

LayoutElement* AsLayoutElement(Component& c) {
  return RolesOf(c).element ? dynamic_cast<LayoutElement*>(&c) : nullptr;
}

LayoutController* AsLayoutController(Component& c) {
  return RolesOf(c).controller ? dynamic_cast<LayoutController*>(&c) : nullptr;
}

LayoutSizes GetLayoutSizes(const GameObject& obj, Axis axis) {
  Pick min, preferred, flexible;
  for (auto& c : obj.components()) {
    LayoutElement* e = AsLayoutElement(*c);
    if (!e || !c->isActiveAndEnabled()) continue;
    const int p = e->layoutPriority();
    min.Offer(e->MinSize(axis), p);
    preferred.Offer(e->PreferredSize(axis), p);
    flexible.Offer(e->FlexibleSize(axis), p);
  }
  LayoutSizes s;
  s.min = std::max(0.0f, min.value);
  // A minimum of 60 with a preferred size of 40 yields 60; with no opinions at all, both end at 0.
  s.preferred = std::max(s.min, preferred.value);
  s.flexible = std::max(0.0f, flexible.value);
  return s;
}

bool IgnoresLayout(const GameObject& obj) {
  // An exact type comparison is enough because LayoutOverride is final, and it makes the
  // static_cast valid.
  for (auto& c : obj.components())
    if (typeid(*c) == typeid(LayoutOverride))
      if (auto* o = static_cast<LayoutOverride*>(c.get()); o->enabled() && o->ignoreLayout) return true;
  return false;
}

}  // namespace engine
