#include "engine/core/scene.h"

#include <cassert>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
std::map<std::string, SceneBuilder, std::less<>>& Builders() {
  static std::map<std::string, SceneBuilder, std::less<>> builders;
  return builders;
}
}  // namespace


void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
  Builders()[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) { return Builders().contains(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsRegistered(name)) {
    Debug::LogError("Scene '{}' couldn't be loaded because it has not been registered", name);
    return nullptr;
  }
  using K = Engine::Pending::Kind;
  Engine::Get().pendingLoads_.push_back(
      {std::string(name), mode == LoadSceneMode::Single ? K::LoadSingle : K::LoadAdditive, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  if (!GetSceneByName(name)) {
    Debug::LogError("Scene '{}' is not loaded and cannot be unloaded", name);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  Engine::Get().pendingLoads_.push_back({std::string(name), Engine::Pending::Kind::Unload, op});
  return op;
}

bool SceneManager::SetActiveScene(const Scene& scene) {
  Engine& e = Engine::Get();
  for (auto& s : e.scenes_)
    if (s.get() == &scene && s->loaded_) {
      e.active_ = s.get();
      return true;
    }
  return false;
}

Scene& SceneManager::GetActiveScene() {
  Engine& e = Engine::Get();
  return *e.active_;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : Engine::Get().scenes_)
    if (s->name == name && s->loaded_) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(Engine::Get().scenes_.size()); }

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  while (obj->parent()) obj = obj->parent();
  Engine& e = Engine::Get();
  Scene* from = obj->scene();
  Scene* to = &e.persistentScene();
  if (from == to) return;
  auto& roots = from->roots_;
  for (auto it = roots.begin(); it != roots.end(); ++it)
    if (it->get() == obj) {
      to->roots_.push_back(std::move(*it));
      roots.erase(it);
      break;
    }
  obj->scene_ = to;
  // An object made persistent while its scene is still being built would otherwise wait for
  // that scene's wake-up, which only reaches the scene's own roots.
  obj->RefreshActive();
}

void Scene::AddBuildStep(std::function<void(Scene&)> step) {
  assert(building_ && "build steps are added while the scene is being built");
  buildSteps_.push_back(std::move(step));
}

// Loads advance once a frame, in request order. A single-mode load destroys the objects of
// every loaded scene (not the persistent ones) before the new scene is built, so a
// persistent singleton already holds Instance when the new scene's copy wakes up.
void Engine::AdvanceSceneLoads() {
  // Requests made while these run (a builder loading another scene) wait for the next frame.
  const size_t count = pendingLoads_.size();
  size_t finished = 0;
  while (finished < count && AdvanceLoad(finished)) ++finished;
  pendingLoads_.erase(pendingLoads_.begin(), pendingLoads_.begin() + static_cast<std::ptrdiff_t>(finished));
}

// One frame of the request at `index`; true once it is complete. The request is read by
// index each time, since builders may add requests behind it.
bool Engine::AdvanceLoad(size_t index) {
  auto finish = [&](float progress) {
    Pending& p = pendingLoads_[index];
    p.op->progress = progress;
    p.op->isDone = true;
    return true;
  };
  if (pendingLoads_[index].kind == Pending::Kind::Unload) {
    if (Scene* s = SceneManager::GetSceneByName(pendingLoads_[index].name)) UnloadScene(s);
    return finish(1);
  }
  Scene* scene = nullptr;
  if (pendingLoads_[index].sceneHandle == 0) {
    const bool single = pendingLoads_[index].kind == Pending::Kind::LoadSingle;
    if (single)
      while (!scenes_.empty()) UnloadScene(scenes_.back().get(), false);
    std::string name = pendingLoads_[index].name;
    scene = BuildScene(std::move(name), single || !active_);
    pendingLoads_[index].sceneHandle = scene->handle_;
  } else {
    // Only a request behind this one could unload the scene, and those wait.
    for (auto& s : scenes_)
      if (s->handle_ == pendingLoads_[index].sceneHandle) scene = s.get();
    assert(scene && "a scene being built is unloaded only by a later request");
    if (!scene->buildSteps_.empty()) RunBuildStep(*scene);
  }
  Pending& p = pendingLoads_[index];
  if (!scene->buildSteps_.empty()) {
    ++p.stepsDone;
    p.op->progress = 0.9f * static_cast<float>(p.stepsDone) / static_cast<float>(p.stepsDone + scene->buildSteps_.size());
    return false;
  }
  if (!p.op->allowSceneActivation) {
    p.op->progress = 0.9f;
    return false;
  }
  WakeScene(*scene);
  return finish(1);
}

Scene* Engine::BuildScene(std::string name, bool makeActive) {
  auto it = Builders().find(name);
  auto scene = std::make_unique<Scene>();
  scene->name = std::move(name);
  scene->handle_ = nextSceneHandle_++;
  scene->building_ = true;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  if (makeActive) active_ = raw;
  // A copy: the builder may register scenes itself, this one included.
  const SceneBuilder build = it->second;
  Scene* outer = building_;
  building_ = raw;
  build(*raw);
  building_ = outer;
  return raw;
}

void Engine::RunBuildStep(Scene& scene) {
  auto step = std::move(scene.buildSteps_.front());
  scene.buildSteps_.erase(scene.buildSteps_.begin());
  Scene* outer = building_;
  building_ = &scene;
  step(scene);
  building_ = outer;
}

// Objects made while the scene was built wait, inactive, until the whole scene exists.
void Engine::WakeScene(Scene& scene) {
  scene.building_ = false;
  for (size_t i = 0; i < scene.roots_.size(); ++i) scene.roots_[i]->RefreshActive();
}

void Engine::UnloadScene(Scene* scene, bool keepAnActiveScene) {
  scene->loaded_ = false;
  // Destroy from the last root so that lists stay valid while hooks run.
  while (!scene->roots_.empty()) DestroyImmediate(scene->roots_.back().get());
  std::erase_if(scenes_, [&](auto& s) { return s.get() == scene; });
  if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
  if (!active_ && keepAnActiveScene) {
    // There is always an active scene for new objects to live in.
    auto empty = std::make_unique<Scene>();
    empty->name = "";
    empty->handle_ = nextSceneHandle_++;
    active_ = empty.get();
    scenes_.push_back(std::move(empty));
  }
}

}  // namespace engine
