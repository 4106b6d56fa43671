#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/headless.h"

using namespace engine;

namespace {

// Two engines, one after the other in one process, as two tests are: each registers the
// same scene name with its own builder and builds only its own, and each clock starts at
// zero.
TEST(EngineInstanceTest, ScenesAndTimeBelongToTheirEngine) {
  struct Case {
    std::string object;  // what this engine's builder makes
    int frames;
  };
  const Case cases[] = {{"first", 3}, {"second", 5}};
  for (const Case& c : cases) {
    Engine e;
    EXPECT_FALSE(SceneManager::IsRegistered("Level")) << c.object << ": a fresh engine knows no scene";
    EXPECT_EQ(Time::frameCount(), 0) << c.object;
    EXPECT_EQ(Time::timeAsDouble(), 0.0) << c.object;
    EXPECT_EQ(Time::fixedTime(), 0.0f) << c.object;

    SceneManager::RegisterScene("Level", [name = c.object](Scene&) { GameObject::Create(name); });
    SceneManager::LoadScene("Level");
    HeadlessDriver(e, 0.25f).RunFrames(c.frames);
    for (const Case& other : cases)
      EXPECT_EQ(Find(other.object) != nullptr, other.object == c.object) << c.object << " built " << other.object;
    EXPECT_EQ(Time::frameCount(), c.frames) << c.object;
    EXPECT_EQ(Time::time(), 0.25f * static_cast<float>(c.frames)) << c.object;
  }
  EXPECT_EQ(Engine::Current(), nullptr);
  EXPECT_EQ(Time::frameCount(), 0) << "with no engine the clock reads zero";
}

// Notes each OnInput; the first one can add another subsystem from its hook.
struct Noter : EngineSystem {
  Noter(std::string n, int o, std::vector<std::string>& log) : name(std::move(n)), o(o), log(log) {}
  int order() const override { return o; }
  void OnInput() override {
    log.push_back(name);
    if (add) Engine::Get().AddSystem(std::move(add));
  }
  std::string name;
  int o;
  std::vector<std::string>& log;
  std::unique_ptr<EngineSystem> add;
};

TEST(EngineInstanceTest, ASubsystemAddedDuringAPassNeitherRepeatsNorPushesOneOut) {
  struct Case {
    const char* name;
    int addedOrder;
    std::vector<std::string> expected;  // two frames
  };
  const Case cases[] = {
      {"added before the one running: from the next frame", -10, {"a", "c", "new", "a", "c"}},
      {"added after the one running: in this pass", 5, {"a", "new", "c", "a", "new", "c"}},
  };
  for (const Case& c : cases) {
    Engine e;
    std::vector<std::string> log;
    auto* a = e.GetOrAddSystem<Noter>("a", 0, log);
    e.AddSystem(std::make_unique<Noter>("c", 10, log));
    a->add = std::make_unique<Noter>("new", c.addedOrder, log);
    e.RunFrame(0.02f);
    e.RunFrame(0.02f);
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

}  // namespace
