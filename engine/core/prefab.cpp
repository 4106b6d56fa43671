/*
 * Builds a prefab's tree inside a template bracket, places its root and wakes the result once the
 * outermost bracket closes.
 */
#include "engine/core/prefab.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  SceneManager& scenes = Engine::Get().sceneManager();
  scenes.BeginTemplate();
  GameObject* root = GameObject::Create(prefab.name);
  // The builder and the waking hooks can destroy the root, so it is tracked by handle and read
  // again before each later use.
  Ref<GameObject> rootRef = root;
  if (prefab.build) prefab.build(*root);
  if (rootRef) {
    // Parented first, so that the pose set next is the last word on where the root stands.
    if (parent) root->transform.SetParent(parent, false);
    root->transform.SetPositionAndRotation(position, rotation);
  }
  std::vector<Ref<GameObject>> made;
  // A builder may instantiate other prefabs. Those inner calls return here with their objects
  // still asleep, and the outermost call wakes them all.
  if (!scenes.EndTemplate(made)) return rootRef.Get();
  // The outermost template is done: wake everything it made, parents first.
  GameObject::WakeBuilt(made);
  return rootRef.Get();
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Instantiate(prefab, parent ? parent->position() : Vector3{},
                     parent ? parent->rotation() : Quaternion::identity(), parent);
}

}  // namespace engine
