#pragma once

// Scene objects and their transforms. A scene owns its root objects, an object owns its
// components and its children. Everything else keeps a Ref.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class GameObject;

// Named layers. Numbers follow the usual engine layout so stored layer ids stay stable.
namespace LayerMask {
int NameToLayer(std::string_view name);  // -1 when unknown
std::string_view LayerToName(int layer);
}  // namespace LayerMask

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}

  GameObject* gameObject() const { return gameObject_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  // The object's local axes in world space.
  Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
  Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  Transform* parent() const;
  // With worldPositionStays the object keeps its world placement; without, it keeps its
  // local values and so moves with the new parent.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view childName) const;

  // Grows on every change of the local values of this transform; the physics layer reads
  // it to tell a moved object from one it placed itself.
  uint32_t version() const { return version_; }
  // Grows on every change of this transform or of any transform below it (local values,
  // parent), so the physics layer can tell that something under a body moved without
  // polling each collider.
  uint32_t hierarchyVersion() const { return hierarchyVersion_; }

 private:
  void Touch();
  GameObject* gameObject_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  uint32_t version_ = 0;
  uint32_t hierarchyVersion_ = 0;
};

class GameObject : public Object {
 public:
  // Creates an object in the scene being built, else in the active scene.
  static GameObject* Create(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform transform{*this};

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  Scene* scene() const;

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->contactHooks_ = detail::ContactHooksOf<T>();
    static_cast<Component*>(raw)->frameHooks_ = detail::FrameHooksOf<T>();
    Attach(std::move(c));
    return raw;
  }
  template <typename T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Depth first, this object included.
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its parents.
  template <typename T> T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The contact hooks (ContactHooks bits) some component here overrides, or once did.
  uint8_t contactHooks() const { return contactHooks_; }

  // Moves the root of this object, with everything under it, to the roots of `scene`.
  void MoveToScene(Scene& scene);

  // For the builders of scenes and templates once the outermost is done: the objects it
  // made stop waiting and wake where active (Awake, OnEnable), parents first.
  static void WakeBuilt(const std::vector<Ref<GameObject>>& made);

 private:
  // A transform is part of its object and walks and changes the object's place in the tree.
  friend class Transform;
  // Destruction is the object's own teardown, spelled as free functions for the call sites.
  friend void DestroyImmediate(GameObject* obj);
  friend void DestroyImmediate(Component* c);
  explicit GameObject(std::string n) : name(std::move(n)) {}

  template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  // Brings activeInHierarchy up to date and runs Awake/OnEnable/OnDisable on the way.
  void RefreshActive();
  bool ParentChainActive() const;
  // Takes this object from its parent or its scene's roots and gives it to `target`, or to
  // the roots of its scene when `target` is null.
  void Reparent(GameObject* target);
  // OnDestroy for everything awake here and below, children first; the components leave
  // the engine's lists.
  void Teardown();
  void DestroyNow();
  void DestroyComponent(Component& c);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  uint8_t contactHooks_ = 0;
  bool suspended_ = false;   // being built: hooks wait until the builder is done
  bool destroying_ = false;
  Scene* scene_ = nullptr;   // set on roots; children ask their root
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Destroy at the end of this frame, or after `delay` seconds of game time.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c, float delay = 0);
template <typename T> void Destroy(const Ref<T>& r, float delay = 0) {
  if (T* t = r.Get()) Destroy(t, delay);
}
// Destroys at once: OnDisable for what was active, OnDestroy for what was awake, then frees.
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
