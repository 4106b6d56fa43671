#pragma once

// Scenes are builder functions registered by name. Loading one runs its builder into a new
// scene; single-mode loads first destroy every loaded scene's objects except the persistent
// ones (DontDestroyOnLoad), additive loads keep them running beside the new scene.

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
  float progress = 0;
};

class Scene {
 public:
  std::string name;
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots_; }
  int handle() const { return handle_; }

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
