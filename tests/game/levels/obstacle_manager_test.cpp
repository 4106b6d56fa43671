/*
 * Checks that a template is found by its exact name and that the first wins when two share one.
 * Every template marks its objects with its own number, so making an object from the result shows
 * which template was found.
 */
#include "game/levels/obstacle_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

using namespace nimbrel;
using nimbrel::testing::EngineTest;

namespace {
class ObstacleManagerTest : public EngineTest {};

engine::Prefab Template(const char* name, int tagId) {
  // The number is captured by value because the function runs later, when an object is
  // instantiated.
  return {name, [tagId](engine::GameObject& root) {
            root.tag = "Obstacle";
            root.AddComponent<ObstacleId>()->id = tagId;
          }};
}
}  // namespace

TEST_F(ObstacleManagerTest, FindsTheFirstTemplateWithExactlyThatName) {
  auto* catalogue = engine::GameObject::Create("Obstacles")->AddComponent<ObstacleManager>();
  catalogue->obstacles = {Template("Wall", 1), Template("Conveyor", 2), Template("Wall", 3),
                          Template("Box ", 4)};
  struct Case {
    const char* id;
    int expected;  // ObstacleId of the template, 0 for none
  };
  // "Wall" is in the catalogue as 1 and 3 and must give 1. Case and spaces count: "Box " is found,
  // "Box" is not.
  const Case cases[] = {{"Wall", 1}, {"Conveyor", 2}, {"Box ", 4}, {"Box", 0}, {" Wall", 0},
                        {"wall", 0}, {"", 0},         {"Wall (1)", 0}};
  for (const Case& c : cases) {
    const engine::Prefab* p = catalogue->Find(c.id);
    if (!c.expected) {
      EXPECT_EQ(p, nullptr) << '"' << c.id << '"';
      continue;
    }
    ASSERT_NE(p, nullptr) << '"' << c.id << '"';
    engine::GameObject* copy = engine::Instantiate(*p);
    EXPECT_EQ(copy->name, c.id);
    EXPECT_EQ(copy->GetComponent<ObstacleId>()->id, c.expected) << '"' << c.id << '"';
  }
}
