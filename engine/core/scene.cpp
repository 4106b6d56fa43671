#include "engine/core/scene.h"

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

// Scene loads advance once a frame, in request order. A single-mode load destroys the
// objects of every loaded scene (not the persistent ones) before the new scene is built,
// so a persistent singleton already holds Instance when the new scene's copy wakes up.
void Engine::AdvanceSceneLoads() {
  if (pendingLoads_.empty()) return;
  std::vector<Pending> work;
  work.swap(pendingLoads_);
  for (Pending& p : work) {
    if (p.kind == Pending::Kind::Unload) {
      if (Scene* s = SceneManager::GetSceneByName(p.name)) UnloadScene(s);
    } else {
      if (p.kind == Pending::Kind::LoadSingle)
        while (!scenes_.empty()) UnloadScene(scenes_.back().get(), false);
      BuildScene(p.name, p.kind == Pending::Kind::LoadSingle || !active_);
    }
    p.op->progress = 1;
    p.op->isDone = true;
  }
}

void Engine::BuildScene(std::string name, bool makeActive) {
  auto it = Builders().find(name);
  auto scene = std::make_unique<Scene>();
  scene->name = std::move(name);
  scene->handle_ = nextSceneHandle_++;
  scene->building_ = true;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  if (makeActive) active_ = raw;
  // Objects made by the builder wait, inactive, until the whole scene exists.
  Scene* outer = building_;
  building_ = raw;
  it->second(*raw);
  building_ = outer;
  raw->building_ = false;
  for (size_t i = 0; i < raw->roots_.size(); ++i) raw->roots_[i]->RefreshActive();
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
