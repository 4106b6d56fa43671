/*
 * Snaps a dragged row of items to one of them and hides the images far from view. The start of a
 * drag cancels a running snap and records time and place; its end turns the content's position
 * into an item index, switches the images and starts the glide. The glide returns the state to
 * idle. Dragging and item switching first make sure that the scroll view, its content and the grid
 * are bound, since these may turn up late.
 */
#include "game/level_selection/better_scrollview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/support/sound_manager.h"

namespace nimbrel {

using namespace engine;

// Halving first makes the even neighbour the nearest one: 2.5 becomes 1.25, rounds to 1 and gives
// 2, while 3.5 becomes 1.75, rounds to 2 and gives 4.
int RoundHalfToEven(float value) {
  const float r = std::round(value);  // halves away from zero
  if (std::fabs(value - std::trunc(value)) == 0.5f) return static_cast<int>(2.0f * std::round(value / 2.0f));
  return static_cast<int>(r);
}

void BetterScrollview::Awake() {
  if (Bind()) return;
  Debug::LogError("BetterScrollview on '{}' needs a ScrollRect whose content has a GridLayoutGroup", name());
}

// The scene may give the scroll view its content after this component woke, so the
// lookups are repeated until they succeed.
bool BetterScrollview::Bind() {
  if (!scrollView) {
    scrollView = GetComponent<ScrollRect>();
    if (ScrollRect* s = scrollView.Get()) {
      // The content stays where the finger leaves it; the snap does the rest.
      s->movementType = ScrollRect::MovementType::Unrestricted;
      s->inertia = false;
    }
  }
  if (!content)
    if (ScrollRect* s = scrollView.Get()) content = s->content;
  if (!contentGrid)
    if (RectTransform* c = content.Get()) contentGrid = c->GetComponent<GridLayoutGroup>();
  // Later calls look up only what is still unset, so calling this before each use costs little.
  return scrollView && content && contentGrid;
}

float BetterScrollview::ItemStep() const {
  const GridLayoutGroup* grid = contentGrid.Get();
  return grid ? grid->cellSize.x + grid->spacing.x : 0;
}

int BetterScrollview::ItemCount() const {
  const RectTransform* c = content.Get();
  return c ? c->gameObject()->transform.childCount() : 0;
}

float BetterScrollview::FractionalIndex() const {
  const RectTransform* c = content.Get();
  const float step = ItemStep();
  return c && step > 0 ? -c->anchoredPosition().x / step : 0;
}

void BetterScrollview::StopSnap() {
  if (snapRoutine_) StopCoroutine(snapRoutine_);
  snapRoutine_ = 0;
}

void BetterScrollview::OnDisable() {
  // Deactivating the object ends its routines; the snap is over.
  snapRoutine_ = 0;
  state_ = State::Idle;
}

void BetterScrollview::OnBeginDrag(const PointerEventData& e) {
  // A snap left running would go on moving the content under the finger.
  StopSnap();
  state_ = State::Dragging;
  beginDragTime = Time::time();
  beginDragPos = e.pressPosition;
}

void BetterScrollview::OnEndDrag(const PointerEventData& e) {
  if (!Bind()) {
    state_ = State::Idle;
    return;
  }
  const float f = FractionalIndex();
  float bias = 0;
  // The first drag only finds the nearest item: there is no item it started from yet.
  if (prevIndex >= 0) {
    endDragTime = Time::time();
    dragTime = endDragTime - beginDragTime;
    endDragPos = e.position;
    const float dx = endDragPos.x - beginDragPos.x;
    // A press and a release in the same frame: any movement at all is a flick.
    const float speed = dragTime > 0 ? std::fabs(dx / dragTime)
                                     : (dx != 0 ? std::numeric_limits<float>::infinity() : 0.0f);
    // Half an item of bias makes rounding go on to the next item in the direction moved. From item
    // 2, a flick released at 2.2 becomes 2.7 and lands on 3; a slow drag released there returns to
    // 2. Content that has not left its item gets no bias.
    if (speed > flickSpeedThreshold) bias = f > prevIndex ? 0.5f : (f < prevIndex ? -0.5f : 0.0f);
  }
  const int last = std::max(0, ItemCount() - 1);
  // The unrestricted content can be dragged past either end, so the index is held within the row;
  // an empty row gives 0.
  const int index = std::clamp(RoundHalfToEven(f + bias), 0, last);
  prevIndex = index;
  const Vector3 target{-ItemStep() * static_cast<float>(index), 0, 0};
  // The images switch before the glide starts, so the item gliding in is already drawn.
  DisableInvisibleItems(index);
  state_ = State::Snapping;
  snapRoutine_ = StartCoroutine(CRSnap(target, snapTime));
}

Routine BetterScrollview::CRSnap(Vector3 newPos, float duration) {
  ScrollRect* view = scrollView.Get();
  RectTransform* c = content.Get();
  if (!view || !c) co_return;
  float t = 0;
  const Vector2 start = c->anchoredPosition();
  const Vector2 end{newPos.x, newPos.y};
  while (t < duration) {
    t += Time::deltaTime();
    // The last frame usually overshoots the duration; the cap keeps the content from passing its
    // target.
    view->SetContentPosition(start + (end - start) * std::min(t / duration, 1.0f));
    co_await NextFrame{};
  }
  snapRoutine_ = 0;
  state_ = State::Idle;
  if (auto* sounds = Corbel::SoundManager::Instance.Get()) sounds->PlaySound(sounds->tick, true, 1.0f);
}

void BetterScrollview::DisableInvisibleItems(int index) {
  if (!Bind()) return;
  Transform& row = content->gameObject()->transform;
  const int n = row.childCount();
  if (n < 4) return;
  if (index < 0) index = std::clamp(RoundHalfToEven(FractionalIndex()), 0, n - 1);
  // Three items stay visible even at the ends: in a row of six, index 0 shows 0 to 2, index 3
  // shows 2 to 4 and index 5 shows 3 to 5.
  int first = index - 1;
  if (index == 0) first = 0;
  else if (index == n - 1) first = n - 3;
  for (int i = 0; i < n; ++i) {
    const bool visible = i >= first && i <= first + 2;
    for (Image* img : row.GetChild(i)->gameObject()->GetComponentsInChildren<Image>(true)) img->SetEnabled(visible);
  }
}

}  // namespace nimbrel
