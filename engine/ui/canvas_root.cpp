/*
 * Keeps handles to the registered canvases, sorts the active root ones on demand and lays out the
 * trees below them. Collect flattens a tree into nodes_, each holding index ranges into elements_
 * and controllers_; LayOut then measures from the last node back, so children come before parents,
 * and places from the first node on, so parents come before children. Register sets
 * pendingLayout_, which makes the next OnInput lay out early, while OnRender does it on every
 * call.
 */
#include "engine/ui/canvas_root.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {

CanvasRoot* CanvasRoot::Find() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<CanvasRoot>() : nullptr;
}

CanvasRoot& CanvasRoot::FindOrCreate() {
  Engine& e = Engine::Get();
  // The input system is made first because the event system keeps a reference to it.
  e.GetOrAddSystem<EventSystem>(*e.GetOrAddSystem<InputSystem>());
  return *e.GetOrAddSystem<CanvasRoot>();
}

CanvasRoot::CanvasRoot() : renderer_(std::make_unique<CanvasRenderer>(*this)) {}
CanvasRoot::~CanvasRoot() = default;

void CanvasRoot::Register(Canvas* c) {
  // Set before the duplicate check, so registering a known canvas again still asks for a layout.
  pendingLayout_ = true;
  for (auto& r : canvases_)
    if (r.Get() == c) return;
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  canvases_.push_back(c);
}

void CanvasRoot::Unregister(Canvas* c) {
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}

const std::vector<Canvas*>& CanvasRoot::ActiveRootCanvases() const {
  order_.clear();
  for (auto& ref : canvases_)
    if (Canvas* c = ref.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) order_.push_back(c);
  Scene* persistent = &Engine::Get().persistentScene();
  std::stable_sort(order_.begin(), order_.end(), [persistent](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    bool pa = a->gameObject()->scene() == persistent, pb = b->gameObject()->scene() == persistent;
    // With equal sortingOrder, a comes first when only b is persistent, which puts the persistent
    // canvas later and so on top.
    if (pa != pb) return pb;
    return a->serial() < b->serial();
  });
  return order_;
}

void CanvasRoot::OnInput() {
  if (pendingLayout_) LayOut();
}

void CanvasRoot::OnRender() {
  // Joining here, before the renderer's own step, means the first frame shows the UI.
  renderer_->Attach();
  LayOut();
}

void CanvasRoot::Collect(GameObject& obj) {
  if (!obj.activeInHierarchy()) return;
  // Ranges are stored as indices because the vectors may reallocate while the children are
  // collected.
  Node n{nullptr, static_cast<uint32_t>(elements_.size()), 0, static_cast<uint32_t>(controllers_.size()), 0};
  const size_t firstController = controllers_.size();
  for (auto& c : obj.components()) {
    Component* comp = c.get();
    if (!n.rect && typeid(*comp) == typeid(RectTransform)) n.rect = static_cast<RectTransform*>(comp);
    LayoutElement* e = AsLayoutElement(*comp);
    LayoutController* l = AsLayoutController(*comp);
    if ((!e && !l) || !comp->isActiveAndEnabled()) continue;
    if (e) elements_.push_back(e);
    if (l) controllers_.push_back(l);
  }
  // An object sizes itself before its groups place children inside it.
  std::stable_partition(controllers_.begin() + static_cast<ptrdiff_t>(firstController), controllers_.end(),
                        [](LayoutController* l) { return l->sizesItself(); });
  // Both ends are taken before the children are visited, so a range covers this object alone: two
  // elements added after five give 5 to 7.
  n.elementsEnd = static_cast<uint32_t>(elements_.size());
  n.controllersEnd = static_cast<uint32_t>(controllers_.size());
  nodes_.push_back(n);
  for (auto& ch : obj.children()) Collect(*ch);
}

void CanvasRoot::LayOut() {
  pendingLayout_ = false;
  // The loop runs over the reused order_ list, so nothing called from the pass may call
  // ActiveRootCanvases, which clears it.
  for (Canvas* canvas : ActiveRootCanvases()) {
    canvas->FitToReference();
    nodes_.clear();
    elements_.clear();
    controllers_.clear();
    Collect(*canvas->gameObject());
    // Widths are measured and set for the whole tree before heights are measured, so a height that
    // depends on a width, as with wrapped text, can use the final one.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
      for (auto n = nodes_.rbegin(); n != nodes_.rend(); ++n)
        for (uint32_t i = n->elements; i < n->elementsEnd; ++i) elements_[i]->CalculateLayoutInput(axis);
      for (const Node& n : nodes_)
        for (uint32_t i = n.controllers; i < n.controllersEnd; ++i) controllers_[i]->SetLayout(axis);
    }
    // Sizes are settled: put every pivot where its anchors now say. The canvas's own
    // rectangle was fixed above.
    for (size_t i = 1; i < nodes_.size(); ++i)
      if (RectTransform* rt = nodes_[i].rect) rt->ApplyLayout();
  }
}

}  // namespace engine
