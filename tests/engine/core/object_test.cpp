#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::testing::EngineTest;

class RefTest : public EngineTest {};

TEST_F(RefTest, ReadsEmptyOnceTheTargetIsDestroyed) {
  GameObject* go = GameObject::Create("a");
  Ref<GameObject> ref = go;
  ASSERT_TRUE(ref);
  Destroy(go);
  EXPECT_TRUE(ref) << "Destroy takes effect at the end of the frame";
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  // A new object that reuses the slot does not revive the old reference.
  GameObject* other = GameObject::Create("b");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(other));
}
