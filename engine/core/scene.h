#pragma once

// Scenes are builder functions registered by name. Loading one runs its builder into a new
// scene; single-mode loads first destroy every loaded scene's objects except the persistent
// ones (DontDestroyOnLoad), additive loads keep them running beside the new scene.
//
// A load may spread over frames: the builder hands later parts of its work to
// Scene::AddBuildStep, one step runs in each following frame, and the scene's objects sleep
// until the last step is done. A load whose operation has allowSceneActivation off stops
// there, at progress 0.9, until it is set again; the scene then wakes in that frame. Loads
// and unloads are carried out in request order, so one still in progress holds back the
// requests behind it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  std::string name;
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots_; }
  int handle() const { return handle_; }

  // Called while the scene is being built: `step` builds more of it in the next frame of the
  // load (steps run in the order added, and may add steps of their own).
  void AddBuildStep(std::function<void(Scene&)> step);

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject*);
  friend class Engine;
  bool loaded_ = true;
  bool building_ = false;
  int handle_ = 0;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::function<void(Scene&)>> buildSteps_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  static void RegisterScene(std::string name, SceneBuilder builder);
  static bool IsRegistered(std::string_view name);

  // The load happens in the next frame, before fixed steps and updates.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
    LoadSceneAsync(name, mode);
  }
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene) {
    return UnloadSceneAsync(scene.name);
  }
  static bool SetActiveScene(const Scene& scene);
  static Scene& GetActiveScene();
  static Scene* GetSceneByName(std::string_view name);
  static int sceneCount();
};

// Moves the root of `obj` into the persistent scene that survives single-mode loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
