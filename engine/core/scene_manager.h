#pragma once

// The scenes of one engine: the builders registered by name, the loaded scenes and the
// persistent one, the active scene, what is being built, and the loads asked for. Loading a
// scene runs its builder into a new scene; single-mode loads first destroy every loaded
// scene's objects except the persistent ones (DontDestroyOnLoad), additive loads keep them
// running beside the new scene. The class-level calls act on the current engine's scenes.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class GameObject;

class SceneManager {
 public:
  // A later registration of the same name replaces the builder, in this engine only.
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

  // The engine's side: one scene manager per engine, starting with one empty active scene.
  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  Scene& persistentScene() { return *persistent_; }
  // The loaded scenes, then the persistent one.
  std::vector<Scene*> loadedScenes() const;
  // The same, without a list: calls `f` with each until it answers true.
  template <typename F> bool AnyLoadedScene(F&& f) const {
    for (auto& s : scenes_)
      if (s->loaded_ && f(*s)) return true;
    return f(*persistent_);
  }
  // Where GameObject::Create puts a new object: the scene being built, else the active one.
  Scene& sceneForNewObjects() const { return building_ ? *building_ : *active_; }

  // Carries out the loads and unloads asked for before this frame, in request order; a load
  // that spreads over frames or waits for its activation holds back those behind it.
  void AdvanceLoads();
  // Destroys the objects of every scene, the persistent ones last; the engine is going.
  void UnloadAll();

  // Template builders (Instantiate) nest. Objects created while one runs are noted and
  // wait, asleep, until the outermost one ends.
  void BeginTemplate() { ++templateDepth_; }
  bool buildingTemplate() const { return templateDepth_ > 0; }
  void NoteTemplateObject(GameObject& obj) { templateObjects_.push_back(obj); }
  // Returns false while an outer template still runs; else hands over what they made.
  bool EndTemplate(std::vector<Ref<GameObject>>& made);

 private:
  enum class Step { LoadSingle, LoadAdditive, Unload };
  struct Pending {
    std::string name;
    Step step;
    std::shared_ptr<AsyncOperation> op;
    int sceneHandle = 0;  // of the scene being built, once its load has begun
    int stepsDone = 0;
  };

  static SceneManager& Current();
  std::shared_ptr<AsyncOperation> Request(std::string_view name, Step step);
  Scene* FindLoaded(std::string_view name) const;
  Scene& AddScene(std::string name);
  bool Advance(size_t index);
  Scene& Build(std::string name, bool makeActive);
  void RunBuildStep(Scene& scene);
  void Wake(Scene& scene);
  void Unload(Scene& scene, bool keepAnActiveScene);

  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  int nextHandle_ = 1;
  std::vector<Pending> pending_;
  int templateDepth_ = 0;
  std::vector<Ref<GameObject>> templateObjects_;
};

// Moves the root of `obj` into the persistent scene that survives single-mode loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
