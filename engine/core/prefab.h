#pragma once

// Templates are named builder functions: a name and a function that builds the object tree
// under a root the engine has made. Instantiate runs the builder, places the result and only
// then wakes it, so components see their siblings and children in Awake.

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;

struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

GameObject* Instantiate(const Prefab& prefab, Vector3 position = {},
                        Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent);

}  // namespace engine
