#pragma once

// A scene: a name and the root objects it owns. The engine's scene manager makes, builds,
// loads and unloads scenes (scene_manager.h).
//
// A load may spread over frames: the builder hands later parts of its work to
// Scene::AddBuildStep, one step runs in each following frame, and the scene's objects sleep
// until the last step is done. A load whose operation has allowSceneActivation off stops
// there, at progress 0.9, until it is set again; the scene then wakes in that frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
 public:
  bool isDone = false;
  float progress = 0;  // a built scene waiting for activation stays at 0.9
  bool allowSceneActivation = true;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name;
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots_; }
  int handle() const { return handle_; }

  // Called while the scene is being built: `step` builds more of it in the next frame of the
  // load (steps run in the order added, and may add steps of their own).
  void AddBuildStep(std::function<void(Scene&)> step);

 private:
  // The scene manager makes scenes, builds them and unloads them.
  friend class SceneManager;
  // A root object passes between a scene's root list and a parent's children when it is
  // created, reparented, moved to another scene or destroyed; the object makes the move.
  friend class GameObject;
  bool loaded_ = true;
  bool building_ = false;
  int handle_ = 0;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::function<void(Scene&)>> buildSteps_;
};

// Builds a scene's objects; registered by name with SceneManager::RegisterScene.
using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
