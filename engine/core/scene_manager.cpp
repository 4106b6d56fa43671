#include "engine/core/scene_manager.h"

#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>()) {
  persistent_->name = "DontDestroyOnLoad";
  persistent_->handle_ = -1;
  active_ = &AddScene("");
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Current() { return Engine::Get().sceneManager(); }

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
  Current().builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) { return Current().builders_.contains(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Debug::LogError("Scene '{}' couldn't be loaded because it has not been registered", name);
    return nullptr;
  }
  return Current().Request(name, mode == LoadSceneMode::Single ? Step::LoadSingle : Step::LoadAdditive);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  if (!GetSceneByName(name)) {
    Debug::LogError("Scene '{}' is not loaded and cannot be unloaded", name);
    return nullptr;
  }
  return Current().Request(name, Step::Unload);
}

bool SceneManager::SetActiveScene(const Scene& scene) {
  SceneManager& m = Current();
  for (auto& s : m.scenes_)
    if (s.get() == &scene && s->loaded_) {
      m.active_ = s.get();
      return true;
    }
  return false;
}

Scene& SceneManager::GetActiveScene() { return *Current().active_; }
Scene* SceneManager::GetSceneByName(std::string_view name) { return Current().FindLoaded(name); }
int SceneManager::sceneCount() { return static_cast<int>(Current().scenes_.size()); }

std::shared_ptr<AsyncOperation> SceneManager::Request(std::string_view name, Step step) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({std::string(name), step, op});
  return op;
}

Scene* SceneManager::FindLoaded(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name == name && s->loaded_) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  out.push_back(persistent_.get());
  return out;
}

Scene& SceneManager::AddScene(std::string name) {
  auto scene = std::make_unique<Scene>();
  scene->name = std::move(name);
  scene->handle_ = nextHandle_++;
  Scene& added = *scene;
  scenes_.push_back(std::move(scene));
  return added;
}

// Loads advance once a frame, in request order; one still building or waiting for its
// activation holds back the requests behind it. A single-mode load destroys the objects of
// every loaded scene (not the persistent ones) before the new scene is built, so a
// persistent singleton already holds Instance when the new scene's copy wakes up.
void SceneManager::AdvanceLoads() {
  // Requests made while these run (a builder loading another scene) wait for the next frame.
  const size_t count = pending_.size();
  size_t finished = 0;
  while (finished < count && Advance(finished)) ++finished;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(finished));
}

// One frame of the request at `index`; true once it is complete. The request is read by
// index each time, since builders may add requests behind it.
bool SceneManager::Advance(size_t index) {
  auto finish = [&](float progress) {
    pending_[index].op->progress = progress;
    pending_[index].op->isDone = true;
    return true;
  };
  if (pending_[index].step == Step::Unload) {
    if (Scene* s = FindLoaded(pending_[index].name)) Unload(*s, true);
    return finish(1);
  }
  Scene* scene = nullptr;
  if (pending_[index].sceneHandle == 0) {
    const bool single = pending_[index].step == Step::LoadSingle;
    if (single)
      while (!scenes_.empty()) Unload(*scenes_.back(), false);
    scene = &Build(std::string(pending_[index].name), single || !active_);
    pending_[index].sceneHandle = scene->handle_;
  } else {
    // Only a request behind this one could unload the scene, and those wait.
    for (auto& s : scenes_)
      if (s->handle_ == pending_[index].sceneHandle) scene = s.get();
    assert(scene && "a scene being built is unloaded only by a later request");
    if (!scene->buildSteps_.empty()) RunBuildStep(*scene);
  }
  Pending& p = pending_[index];
  if (!scene->buildSteps_.empty()) {
    ++p.stepsDone;
    p.op->progress = 0.9f * static_cast<float>(p.stepsDone) / static_cast<float>(p.stepsDone + scene->buildSteps_.size());
    return false;
  }
  if (!p.op->allowSceneActivation) {
    p.op->progress = 0.9f;
    return false;
  }
  Wake(*scene);
  return finish(1);
}

Scene& SceneManager::Build(std::string name, bool makeActive) {
  // A copy: the builder may register scenes itself, this one included.
  const SceneBuilder build = builders_.find(name)->second;
  Scene& scene = AddScene(std::move(name));
  scene.building_ = true;
  if (makeActive) active_ = &scene;
  Scene* outer = building_;
  building_ = &scene;
  build(scene);
  building_ = outer;
  return scene;
}

void SceneManager::RunBuildStep(Scene& scene) {
  auto step = std::move(scene.buildSteps_.front());
  scene.buildSteps_.erase(scene.buildSteps_.begin());
  Scene* outer = building_;
  building_ = &scene;
  step(scene);
  building_ = outer;
}

// Objects made while the scene was built wait, inactive, until the whole scene exists.
void SceneManager::Wake(Scene& scene) {
  scene.building_ = false;
  std::vector<Ref<GameObject>> roots(scene.roots_.size());
  for (size_t i = 0; i < roots.size(); ++i) roots[i] = scene.roots_[i].get();
  GameObject::WakeBuilt(roots);
}

void SceneManager::Unload(Scene& scene, bool keepAnActiveScene) {
  scene.loaded_ = false;
  // Destroy from the last root so that lists stay valid while hooks run.
  while (!scene.roots_.empty()) DestroyImmediate(scene.roots_.back().get());
  const Scene* gone = &scene;
  std::erase_if(scenes_, [gone](auto& s) { return s.get() == gone; });
  if (active_ == gone) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
  // There is always an active scene for new objects to live in.
  if (!active_ && keepAnActiveScene) active_ = &AddScene("");
}

void SceneManager::UnloadAll() {
  while (!scenes_.empty()) Unload(*scenes_.back(), false);
  active_ = nullptr;
  while (!persistent_->roots_.empty()) DestroyImmediate(persistent_->roots_.back().get());
}

bool SceneManager::EndTemplate(std::vector<Ref<GameObject>>& made) {
  if (--templateDepth_ > 0) return false;
  made.swap(templateObjects_);
  return true;
}

void DontDestroyOnLoad(GameObject* obj) {
  if (obj) obj->MoveToScene(Engine::Get().sceneManager().persistentScene());
}

}  // namespace engine
