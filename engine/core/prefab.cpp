#include "engine/core/prefab.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  Engine& e = Engine::Get();
  ++e.instantiating_;
  GameObject* root = GameObject::Create(prefab.name);
  Ref<GameObject> rootRef = root;
  if (prefab.build) prefab.build(*root);
  if (parent) root->transform.SetParent(parent, false);
  root->transform.SetPositionAndRotation(position, rotation);
  if (--e.instantiating_ > 0) return root;

  // The outermost template is done: wake everything it made, parents first.
  std::vector<GameObject*> made;
  made.swap(e.instantiated_);
  std::vector<Ref<GameObject>> refs(made.begin(), made.end());
  for (GameObject* o : made) o->suspended_ = false;
  for (auto& r : refs)
    if (GameObject* o = r.Get()) o->RefreshActive();
  return rootRef.Get();
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Instantiate(prefab, parent ? parent->position() : Vector3{},
                     parent ? parent->rotation() : Quaternion::identity(), parent);
}

}  // namespace engine
