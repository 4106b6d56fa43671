/*
 * Sets up canvases and answers questions that depend on an object's ancestors: which canvas it
 * belongs to, how faded it is, and whether it takes input at a point. Enabled canvases register
 * with the shared CanvasRoot, which does the layout. The answers are found by walking up the
 * parents on each call, so moving an object to another parent needs no update here.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_root.h"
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
  // Anchored and centred on the parent's middle, with `size` as its full size.
  RectTransform::Of(*obj).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  return obj;
}

void Canvas::Awake() {
  RectTransform::Of(*gameObject());
  serial_ = CanvasRoot::FindOrCreate().NextSerial();
  FitToReference();
}

void Canvas::OnEnable() { CanvasRoot::FindOrCreate().Register(this); }

void Canvas::OnDisable() {
  // Uses Find, so disabling a canvas does not create a root just to leave it.
  if (CanvasRoot* root = CanvasRoot::Find()) root->Unregister(this);
}

void Canvas::ForceUpdateCanvases() {
  if (CanvasRoot* root = CanvasRoot::Find()) root->LayOut();
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Of(*gameObject()); }

bool Canvas::isRootCanvas() const {
  // Starts at the parent, since the object's own canvas would otherwise count as an outer one.
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::Of(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

// Everything below a root canvas thus lays out in screen units.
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
    // Under a parent the world position is set, so the parent's own offset does not shift the
    // canvas.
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

// Nested groups multiply: 0.5 inside 0.5 gives 0.25. Disabled groups are skipped, and with no
// group the result is 1.
float CanvasGroup::AlphaOf(const GameObject& obj) {
  float a = 1;
  for (const GameObject* o = &obj; o; o = o->parent())
    for (auto* g : o->GetComponents<CanvasGroup>())
      if (g->enabled()) a *= g->alpha;
  return a;
}

// One enabled group that refuses is enough, however far up it is; an inner group cannot allow it
// again.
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

// The point must lie inside each enabled mask above the object. The walk starts at the parent, so
// a mask on the object itself does not clip it.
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
