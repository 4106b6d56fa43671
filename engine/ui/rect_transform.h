#pragma once

// Rectangle layout for UI objects. A RectTransform sits beside the object's Transform and
// describes a rectangle in the parent's rectangle: anchors (fractions of the parent), a pivot
// (fraction of its own rectangle) and the pivot's offset from the anchors. The Transform's
// local position stays the truth for where the pivot is, so code that moves a UI object
// through its Transform and code that uses anchoredPosition agree.
//
// UI space is the canvas's reference space: 1080 × 1920 units, origin at the bottom left,
// the same space input positions come in.

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  // The object's rectangle, creating it when the object has none yet.
  static RectTransform& Of(GameObject& obj);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 p);
  // Anchors, pivot, position and size in one go (the common "place this box" call).
  void Set(Vector2 anchors, Vector2 pivot, Vector2 position, Vector2 size);
  // Stretches over the whole parent, with an inset on every side.
  void Stretch(float inset = 0);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  // Makes the rectangle `size` wide (or high) whatever the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Pins the rectangle to one edge of the parent, `inset` in from it, `size` across that
  // axis; the other axis is left alone. Layout groups place their children this way.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners in UI space: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The axis-aligned box around the world corners.
  Rect worldRect() const;
  bool ContainsScreenPoint(Vector2 p) const { return worldRect().Contains(p); }

  // Re-places the pivot from anchoredPosition after the parent's rectangle changed; called
  // by the canvas layout pass before input and drawing.
  void ApplyLayout();

 private:
  RectTransform* ParentRect() const;
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;  // where anchoredPosition (0, 0) is, in parent space
  void Sync() const;                // picks up moves made through the Transform

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{};
  mutable uint32_t syncedVersion_ = ~0u;
  mutable Ref<RectTransform> parentRect_;  // cached: layout asks for it on every node
};

}  // namespace engine
