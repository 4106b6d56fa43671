#pragma once

// How layout groups and size fitters learn the size an object wants. A component with an
// opinion (a text, a picture, a layout group, a LayoutOverride) is a LayoutElement. Along
// each axis an object wants a minimum, a preferred size and a flexible share of space
// left over; where several components give a value, the highest priority wins, and the
// largest among equals.
//
// The canvas root's layout pass runs once a frame, per axis, horizontal first: every
// element works out its sizes bottom-up (children before parents), then every controller
// sets rectangles top-down. A text therefore learns its width before it is asked how tall
// its wrapped lines are.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class GameObject;

using Axis = RectTransform::Axis;

class LayoutElement {
 public:
  virtual ~LayoutElement() = default;
  virtual void CalculateLayoutInput(Axis /*axis*/) {}
  // Below zero: no opinion.
  virtual float MinSize(Axis /*axis*/) const { return -1; }
  virtual float PreferredSize(Axis /*axis*/) const { return -1; }
  virtual float FlexibleSize(Axis /*axis*/) const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

// Sets rectangles in the layout pass: a layout group its children's, a content size fitter
// its own object's. On one object, those that size the object itself go first.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void SetLayout(Axis axis) = 0;
  virtual bool sizesItself() const { return false; }
};

// Sizes given by hand for one object, above what its content says; or the object taken
// out of its parent group's layout altogether.
class LayoutOverride final : public Behaviour, public LayoutElement {
 public:
  bool ignoreLayout = false;
  Vector2 minSize{-1, -1};
  Vector2 preferredSize{-1, -1};
  Vector2 flexibleSize{-1, -1};

  float MinSize(Axis axis) const override { return Pick(minSize, axis); }
  float PreferredSize(Axis axis) const override { return Pick(preferredSize, axis); }
  float FlexibleSize(Axis axis) const override { return Pick(flexibleSize, axis); }
  int layoutPriority() const override { return 1; }

 private:
  static float Pick(Vector2 v, Axis axis) { return axis == Axis::Horizontal ? v.x : v.y; }
};

struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

// `c` as a layout element or controller, or nullptr. What a component type is gets worked
// out once per type: most components in a tree are neither, and asking each of them by
// dynamic_cast every frame would cost more than the layout itself.
LayoutElement* AsLayoutElement(Component& c);
LayoutController* AsLayoutController(Component& c);

// What `obj` wants along `axis`, from its active layout elements; preferred is never
// below min.
LayoutSizes GetLayoutSizes(const GameObject& obj, Axis axis);
// An enabled LayoutOverride on `obj` takes it out of its parent's layout.
bool IgnoresLayout(const GameObject& obj);

}  // namespace engine
