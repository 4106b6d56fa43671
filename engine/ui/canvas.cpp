#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Canvas* Canvas::Create(std::string name, int order) {
  GameObject* obj = GameObject::Create(std::move(name));
  obj->layer = LayerMask::NameToLayer("UI");
  RectTransform::Of(*obj);
  auto* c = obj->AddComponent<Canvas>();
  c->sortingOrder = order;
  c->FitToReference();
  return c;
}

GameObject* Canvas::CreateChild(GameObject& parent, std::string name, Vector2 size) {
  GameObject* obj = GameObject::Create(std::move(name));
  obj->layer = LayerMask::NameToLayer("UI");
  obj->transform.SetParent(&parent.transform, false);
  RectTransform::Of(*obj).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  return obj;
}

void Canvas::Awake() {
  RectTransform::Of(*gameObject());
  if (auto* es = EventSystem::current()) serial_ = es->NextSerial();
  FitToReference();
}

void Canvas::OnEnable() {
  if (auto* es = EventSystem::current()) es->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (auto* es = EventSystem::current()) es->RemoveCanvas(this);
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Of(*gameObject()); }

bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::Of(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

// A root canvas covers the reference space exactly, whatever was set on it, so everything
// below it lays out in screen units.
void Canvas::FitToReference() {
  if (!isRootCanvas()) return;
  RectTransform& rt = rectTransform();
  Transform& t = gameObject()->transform;
  const Vector2 half = kReferenceResolution / 2;
  if (rt.anchorMin() != Vector2{0.5f, 0.5f} || rt.anchorMax() != Vector2{0.5f, 0.5f})
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (rt.pivot() != Vector2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
  if (rt.sizeDelta() != kReferenceResolution) rt.SetSizeDelta(kReferenceResolution);
  if (t.parent()) {
    if (t.position() != Vector3{half.x, half.y, 0}) t.SetPosition({half.x, half.y, 0});
  } else if (t.localPosition() != Vector3{half.x, half.y, 0}) {
    t.SetLocalPosition({half.x, half.y, 0});
  }
  if (t.localScale() != Vector3::one()) t.SetLocalScale(Vector3::one());
  if (t.localRotation() != Quaternion::identity()) t.SetLocalRotation(Quaternion::identity());
}

Canvas* Canvas::CreatePersistentOverlay(std::string name, int order) {
  Canvas* c = Create(std::move(name), order);
  DontDestroyOnLoad(c->gameObject());
  return c;
}

const std::vector<Canvas*>& Canvas::ActiveRootCanvases() {
  static const std::vector<Canvas*> kNone;
  EventSystem* es = EventSystem::current();
  if (!es) return kNone;
  std::vector<Canvas*>& out = es->canvasOrder();
  out.clear();
  for (auto& ref : es->canvases())
    if (Canvas* c = ref.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  Scene* persistent = &Engine::Get().persistentScene();
  std::stable_sort(out.begin(), out.end(), [persistent](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    bool pa = a->gameObject()->scene() == persistent, pb = b->gameObject()->scene() == persistent;
    if (pa != pb) return pb;
    return a->serial_ < b->serial_;
  });
  return out;
}

namespace {
void LayoutTree(GameObject& obj) {
  if (!obj.activeInHierarchy()) return;
  RectTransform* rt = nullptr;
  GridLayoutGroup* grid = nullptr;
  for (auto& c : obj.components()) {
    if (!rt) rt = dynamic_cast<RectTransform*>(c.get());
    if (!grid) grid = dynamic_cast<GridLayoutGroup*>(c.get());
  }
  if (rt) rt->ApplyLayout();
  if (grid && grid->isActiveAndEnabled()) grid->SetLayout();
  for (auto& ch : obj.children()) LayoutTree(*ch);
}
}  // namespace

void Canvas::LayoutAll() {
  for (Canvas* c : ActiveRootCanvases()) {
    c->FitToReference();
    // The canvas's own rectangle is fixed above; its children follow it.
    for (auto& ch : c->gameObject()->children()) LayoutTree(*ch);
    if (auto* grid = c->GetComponent<GridLayoutGroup>(); grid && grid->isActiveAndEnabled())
      grid->SetLayout();
  }
}

// CanvasGroup ------------------------------------------------------------------------

float CanvasGroup::AlphaOf(const GameObject& obj) {
  float a = 1;
  for (const GameObject* o = &obj; o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled()) a *= g->alpha;
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->blocksRaycasts) return false;
  return true;
}

// RectMask2D -------------------------------------------------------------------------

bool RectMask2D::PassesMasks(const GameObject& obj, Vector2 p) {
  for (const GameObject* o = obj.parent(); o; o = o->parent()) {
    auto* m = o->GetComponent<RectMask2D>();
    if (!m || !m->enabled()) continue;
    auto* rt = o->GetComponent<RectTransform>();
    if (rt && !rt->worldRect().Contains(p)) return false;
  }
  return true;
}

}  // namespace engine
