#pragma once

// Turns a horizontal scroll view over a one-row grid of equal items (level pages, pack
// cards) into a paged view. When a drag ends the content glides, in a straight line over
// snapTime, to the nearest item, or on to the next item in the drag's direction when the
// drag was a flick; a tick sounds when it arrives. Only the item in view and its two
// neighbours keep their images enabled.
//
// It sits beside the ScrollRect it drives and hears the same begin- and end-drag events.
// Item k is in view when the content's anchoredPosition.x is -S·k, S being the grid's cell
// width plus its horizontal spacing: the scene anchors the content at the view's left edge
// and pads the grid so that item 0 sits where the view shows it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace nimbrel {

class BetterScrollview : public engine::Behaviour {
 public:
  enum class State { Idle, Dragging, Snapping };

  float snapTime = 0.3f;             // seconds of one snap
  float flickSpeedThreshold = 5.0f;  // reference-screen pixels a second

  engine::Ref<engine::ScrollRect> scrollView;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::GridLayoutGroup> contentGrid;

  engine::Vector2 beginDragPos, endDragPos;
  float beginDragTime = 0, endDragTime = 0, dragTime = 0;
  // The item the last drag snapped to; -1 until a drag has ended. Moves made from code
  // leave it alone.
  int prevIndex = -1;

  State state() const { return state_; }
  // Cell width plus horizontal spacing; 0 without a grid.
  float ItemStep() const;
  int ItemCount() const;
  // The content's position along the row, in items (0 shows the first).
  float FractionalIndex() const;

  // Enables the images of the items around `index` and disables all others; below zero the
  // index is the item nearest the content's position. Nothing happens with fewer than four
  // items.
  void DisableInvisibleItems(int index);

  engine::Routine CRSnap(engine::Vector3 newPos, float duration);

  void Awake() override;
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;
  void OnDisable() override;

 private:
  bool Bind();
  void StopSnap();

  uint64_t snapRoutine_ = 0;
  State state_ = State::Idle;
};

// Rounds to the nearest integer, a half to the even neighbour.
int RoundHalfToEven(float value);

}  // namespace nimbrel
