#include <gtest/gtest.h>

#include <string>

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

}  // namespace
