#pragma once

// A scroll view: dragging moves `content` with the pointer along the enabled axes. Drag
// events reach every behaviour on the scroll view's object too, so a paging helper beside
// it hears begin and end of each drag. Clamped keeps the content inside the viewport;
// Elastic lets it go past and springs it back; Unrestricted leaves it where it is dropped.
//
// The normalised position says where the content is, per axis: 0 shows its left (bottom)
// end, 1 its right (top) end, 0 on an axis where it fits in the viewport. Every move the
// scroll view makes (a drag, inertia, springing back, a move from code) raises
// onValueChanged with it, so a paging helper can follow the pages and snap them.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour, public PointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the scroll view's own rectangle when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;       // seconds to spring back, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second

  Event<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  Vector2 normalizedPosition() const;
  // Both move the content at once and stop any movement; an axis the view does not
  // scroll is left alone.
  void SetNormalizedPosition(Vector2 position);
  // The content's anchoredPosition.
  void SetContentPosition(Vector2 anchoredPosition);

  bool HandlesPress() const override { return false; }
  bool HandlesDrag() const override { return true; }

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // How far the content must move to sit inside the viewport (zero when it does).
  Vector2 Overshoot(Vector2 contentPos) const;
  RectTransform* View() const;
  // The content's lower-left and upper-right corners in the viewport's space.
  bool ContentBounds(Vector2& min, Vector2& max) const;
  void MoveContent(Vector2 anchoredPosition);

  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  Vector2 velocity_;
};

}  // namespace engine
