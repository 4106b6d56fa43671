#include "engine/ui/layout_element.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {
// The winning opinion among values >= 0: highest priority, then largest.
struct Pick {
  float value = -1;
  int priority = -1;
  void Offer(float v, int p) {
    if (v < 0) return;
    if (p > priority) {
      value = v;
      priority = p;
    } else if (p == priority) {
      value = std::max(value, v);
    }
  }
};
}  // namespace

LayoutSizes GetLayoutSizes(const GameObject& obj, Axis axis) {
  Pick min, preferred, flexible;
  for (auto& c : obj.components()) {
    auto* e = dynamic_cast<LayoutElement*>(c.get());
    if (!e || !c->isActiveAndEnabled()) continue;
    const int p = e->layoutPriority();
    min.Offer(e->MinSize(axis), p);
    preferred.Offer(e->PreferredSize(axis), p);
    flexible.Offer(e->FlexibleSize(axis), p);
  }
  LayoutSizes s;
  s.min = std::max(0.0f, min.value);
  s.preferred = std::max(s.min, preferred.value);
  s.flexible = std::max(0.0f, flexible.value);
  return s;
}

bool IgnoresLayout(const GameObject& obj) {
  for (auto& c : obj.components())
    if (auto* o = dynamic_cast<LayoutOverride*>(c.get()); o && o->enabled() && o->ignoreLayout) return true;
  return false;
}

}  // namespace engine
