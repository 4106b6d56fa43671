/*
 * Implements the tree of objects: placement, ownership moves, activation and destruction. Local
 * values are stored and world values are worked out through the parents on demand, while the
 * active flag is cached per object and pushed down the tree by RefreshActive. Creating,
 * reparenting, moving between scenes, SetActive and destroying all end up in RefreshActive, which
 * runs Awake, OnEnable and OnDisable. Those hooks may change or destroy the objects being walked,
 * so the code re-reads sizes and flags after calling them and holds a Ref to itself where it could
 * be freed.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"

namespace engine {

namespace {
// Layer numbers as the engine lays them out; unnamed slots stay empty.
constexpr std::array<std::string_view, 32> kLayers = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Dead"};

// A zero scale maps to 0 rather than infinity, so an axis flattened by its scale converts back to
// 0.
float SafeInverse(float v) { return v == 0 ? 0 : 1 / v; }
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match slot 3 and
  // return 3.
  if (name.empty()) return -1;
  for (size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? kLayers[layer] : std::string_view{};
}

void Transform::SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
void Transform::SetLocalRotation(Quaternion q) { localRotation_ = q; Touch(); }
void Transform::SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }

// Raises version_ here only, but hierarchyVersion_ here and on every ancestor. Transforms below
// are not touched, although their world placement changes too.
void Transform::Touch() {
  ++version_;
  for (Transform* t = this; t; t = t->parent()) ++t->hierarchyVersion_;
}

Transform* Transform::parent() const {
  return gameObject_->parent_ ? &gameObject_->parent_->transform : nullptr;
}

// Scales, rotates, then offsets, and hands the result to the parent. Unrotated at (5,0,0) with
// scale 2 and no parent, local (1,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  Transform* par = parent();
  return par ? par->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse: the ancestors first, from the root down, then offset, rotation
// and scale. In the same setup (7,0,0) gives (7-5)/2 = 1 on x.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Transform* par = parent();
  Vector3 inParent = par ? par->InverseTransformPoint(world) : world;
  Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
  return {unrotated.x * SafeInverse(localScale_.x), unrotated.y * SafeInverse(localScale_.y),
          unrotated.z * SafeInverse(localScale_.z)};
}

Vector3 Transform::position() const {
  Transform* par = parent();
  return par ? par->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  Transform* par = parent();
  return par ? par->rotation() * localRotation_ : localRotation_;
}

// Multiplies the scales axis by axis and ignores rotation, so under a rotated, unevenly scaled
// parent it is only an approximation.
Vector3 Transform::lossyScale() const {
  Transform* par = parent();
  return par ? Vector3::Scale(par->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
  Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  Transform* par = parent();
  SetLocalRotation(par ? par->rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

int Transform::childCount() const { return static_cast<int>(gameObject_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  auto& ch = gameObject_->children_;
  return index >= 0 && index < static_cast<int>(ch.size()) ? &ch[index]->transform : nullptr;
}

// Looks at direct children only, inactive ones included; the first match in child order wins.
Transform* Transform::Find(std::string_view childName) const {
  for (auto& ch : gameObject_->children_)
    if (ch->name == childName) return &ch->transform;
  return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* self = gameObject_;
  GameObject* target = newParent ? newParent->gameObject_ : nullptr;
  if (target == self->parent_) return;
  for (GameObject* o = target; o; o = o->parent_)
    assert(o != self && "an object cannot become its own descendant");

  // World values depend on the parent chain, so they must be read before Reparent changes it.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  for (Transform* t = parent(); t; t = t->parent()) ++t->hierarchyVersion_;  // a child left
  self->Reparent(target);

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Divides out the new parent's scale: a world scale of 2 under a parent scaled 4 becomes a
    // local 0.5.
    Vector3 ps = target ? target->transform.lossyScale() : Vector3::one();
    SetLocalScale({worldScale.x * SafeInverse(ps.x), worldScale.y * SafeInverse(ps.y),
                   worldScale.z * SafeInverse(ps.z)});
  }
  // Needed even when the local values were kept, because the new ancestors have gained a child and
  // the world placement may differ.
  Touch();
  // Comes last so that hooks run by a change of active state see the final placement.
  self->RefreshActive();
}

namespace {
// Takes `obj` out of the list that owns it.
std::unique_ptr<GameObject> Take(std::vector<std::unique_ptr<GameObject>>& list, const GameObject* obj) {
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == obj; });
  assert(it != list.end());
  // Ownership moves out before the erase, which then removes an empty pointer and does not free
  // the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}

// The component no longer takes part in the frame: no routines, delayed calls or hooks.
void LeaveEngine(Component& c) {
  Engine& e = Engine::Get();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    e.scheduler().StopRoutines(*b);
    e.scheduler().CancelInvokes(*b, {});
  }
  e.componentRegistry().Remove(c);
}
}  // namespace

GameObject* GameObject::Create(std::string name) {
  SceneManager& scenes = Engine::Get().sceneManager();
  Scene& scene = scenes.sceneForNewObjects();
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  // Must be set before RefreshActive, since a root without a scene counts as inactive.
  raw->scene_ = &scene;
  if (scenes.buildingTemplate()) {
    raw->suspended_ = true;
    scenes.NoteTemplateObject(*raw);
  }
  scene.roots_.push_back(std::move(obj));
  raw->RefreshActive();
  return raw;
}

void GameObject::Reparent(GameObject* target) {
  // A child has no scene_ of its own, so the scene is looked up through the root before the link
  // to it is cut.
  Scene* oldScene = scene();
  std::unique_ptr<GameObject> owned = Take(parent_ ? parent_->children_ : oldScene->roots_, this);
  parent_ = target;
  if (target) {
    scene_ = nullptr;
    target->children_.push_back(std::move(owned));
  } else {
    scene_ = oldScene;
    oldScene->roots_.push_back(std::move(owned));
  }
}

void GameObject::MoveToScene(Scene& to) {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  Scene* from = root->scene_;
  if (from == &to) return;
  to.roots_.push_back(Take(from->roots_, root));
  root->scene_ = &to;
  // An object moved while its scene is still being built would otherwise wait for that
  // scene's wake-up, which only reaches the scene's own roots.
  root->RefreshActive();
}

void GameObject::WakeBuilt(const std::vector<Ref<GameObject>>& made) {
  // Clears every flag before waking anything, so waking a parent can reach its children in the
  // same walk. The second pass checks each Ref again because a hook may have destroyed a later
  // object.
  for (const Ref<GameObject>& r : made)
    if (GameObject* o = r.Get()) o->suspended_ = false;
  for (const Ref<GameObject>& r : made)
    if (GameObject* o = r.Get()) o->RefreshActive();
}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

bool GameObject::ParentChainActive() const {
  // Reads the parent's cached flag instead of walking up, which requires parents to be refreshed
  // before their children.
  if (parent_) return parent_->activeInHierarchy_;
  return scene_ && !scene_->building_;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActive();
}

void GameObject::RefreshActive() {
  bool now = activeSelf_ && !suspended_ && !destroying_ && ParentChainActive();
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Callbacks may add components or children: walk by index and re-read the sizes.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (now) {
      // Awake runs once, at the first activation; later activations only run OnEnable.
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // Awake may have deactivated the object, or disabled or destroyed the component, so all
      // three are checked again.
      if (activeInHierarchy_ && c->enabled() && !c->destroying_) c->OnEnable();
    } else {
      if (c->awoken_ && c->enabled()) c->OnDisable();
      // Routines stop even on disabled components, while delayed calls are left until the
      // component leaves the engine.
      if (auto* b = dynamic_cast<Behaviour*>(c)) Engine::Get().scheduler().StopRoutines(*b);
    }
    if (activeInHierarchy_ != now) return;  // a hook changed it again; that call finished the job
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  contactHooks_ |= raw->contactHooks_;
  components_.push_back(std::move(c));
  if (destroying_) {
    // Added from a hook of an object on its way out (OnDestroy, say): it goes with the
    // object and never joins the frame.
    raw->destroying_ = true;
    return;
  }
  Engine::Get().componentRegistry().Add(*raw);
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    if (activeInHierarchy_ && raw->enabled() && !raw->destroying_) raw->OnEnable();
  }
}

void GameObject::Teardown() {
  destroying_ = true;
  // Walks backwards and checks the index again, since an OnDestroy hook may shrink the list.
  for (size_t i = children_.size(); i-- > 0;)
    if (i < children_.size()) children_[i]->Teardown();
  for (size_t i = components_.size(); i-- > 0;) {
    if (i >= components_.size()) continue;
    Component* c = components_[i].get();
    if (c->destroying_) {
      // Its own destruction is under way further up, in a hook of its that destroys this
      // object; it goes with the object, so it leaves the engine now.
      LeaveEngine(*c);
      continue;
    }
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    // Follows OnDestroy so that routines or delayed calls started in that hook are dropped too.
    LeaveEngine(*c);
  }
}

void GameObject::DestroyNow() {
  if (destroying_) return;
  // Turns empty if a hook frees this object, for example by destroying its parent; members must
  // not be read after that.
  Ref<GameObject> self = this;
  // OnDisable for everything active (a destroying object is never active), then OnDestroy
  // for everything awake, then free.
  destroying_ = true;
  RefreshActive();
  if (!self) return;
  Teardown();
  if (!self) return;
  // Looked up after the hooks, which may have moved the object to another owner.
  auto& owner = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == this; });
  if (it == owner.end()) return;
  // Keeps the object alive until the function returns, so its destructor runs once the owner's
  // list is already consistent.
  std::unique_ptr<GameObject> doomed = std::move(*it);
  owner.erase(it);
}

void DestroyImmediate(GameObject* obj) {
  if (obj) obj->DestroyNow();
}

void GameObject::DestroyComponent(Component& c) {
  Ref<GameObject> self = this;
  const bool wasActive = c.isActiveAndEnabled() && c.awoken_;
  c.destroying_ = true;
  if (wasActive) c.OnDisable();
  // Depends on having been awake, not on being active: a component that is disabled by now gets
  // OnDestroy without another OnDisable.
  if (self && c.awoken_) c.OnDestroy();
  if (!self) return;  // a hook destroyed the whole object, and the component with it
  LeaveEngine(c);
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it == components_.end()) return;
  std::unique_ptr<Component> doomed = std::move(*it);
  components_.erase(it);
}

void DestroyImmediate(Component* c) {
  if (c && !c->isBeingDestroyed()) c->gameObject()->DestroyComponent(*c);
}

void Destroy(GameObject* obj, float delay) {
  // Runs no hook here; the scheduler carries out the destruction later.
  if (obj) Engine::Get().scheduler().DestroyLater(*obj, delay);
}

void Destroy(Component* c, float delay) {
  if (c) Engine::Get().scheduler().DestroyLater(*c, delay);
}

}  // namespace engine
