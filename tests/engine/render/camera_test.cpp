// Screen, world and viewport conversions of the orthographic camera.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class CameraTest : public nimbrel::testing::EngineTest {
 protected:
  // The default tag makes the camera a candidate for Camera::main; pass another tag to get one
  // that is not.
  Camera* MakeCamera(Vector3 pos, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create("Camera");
    go->tag = tag;
    go->transform.SetLocalPosition(pos);
    return go->AddComponent<Camera>();
  }
};

// One tolerance serves world units, viewport fractions and pixels alike.
void ExpectNear(Vector3 got, Vector3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST_F(CameraTest, ConversionsOnA1080By1920Screen) {
  Camera* cam = MakeCamera({0, 0, -10});
  ASSERT_EQ(cam->pixelWidth(), 1080);
  ASSERT_EQ(cam->pixelHeight(), 1920);
  // The default orthographic size of 5 is half the view's height in world units; the width follows
  // from the aspect.
  const float halfWidth = 5.0f * 1080 / 1920;  // 2.8125 units
  struct Case {
    const char* what;
    Vector3 screen, world;
  };
  // Screen z is the distance in front of the camera, so 10 from a camera at z = -10 is world z 0.
  // A pixel is 10 / 1920 units: y = 480 lies 480 px below the centre, which gives -2.5. Each row
  // is checked in both directions.
  const Case cases[] = {
      {"screen centre", {540, 960, 10}, {0, 0, 0}},
      {"bottom left", {0, 0, 10}, {-halfWidth, -5, 0}},
      {"top right", {1080, 1920, 10}, {halfWidth, 5, 0}},
      {"a quarter in", {270, 480, 10}, {-halfWidth / 2, -2.5f, 0}},
  };
  for (const auto& c : cases) {
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, c.what);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, c.what);
  }
  ExpectNear(cam->WorldToViewportPoint({halfWidth, 0, 0}), {1, 0.5f, 10}, "right edge");
  ExpectNear(cam->WorldToViewportPoint({-halfWidth, -5, 0}), {0, 0, 10}, "bottom left");
  ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {halfWidth, 5, 0}, "viewport top right");
}

TEST_F(CameraTest, ConversionsFollowTheCameraPositionAndSize) {
  Camera* cam = MakeCamera({2, 3, -10});
  // At distance 0 the point lies in the camera's own plane, hence z = -10.
  ExpectNear(cam->ScreenToWorldPoint({540, 960, 0}), {2, 3, -10}, "centre");
  cam->orthographicSize = 10;
  // The top edge is the camera's y plus the new half height: 3 + 10 = 13.
  ExpectNear(cam->ScreenToWorldPoint({540, 1920, 10}), {2, 13, 0}, "top edge at size 10");
}

TEST_F(CameraTest, ATargetOfAnotherAspectKeepsTheSizeAndTakesTheAspect) {
  Camera* cam = MakeCamera({0, 0, -10});
  RenderTexture square(200, 200);
  cam->targetTexture = &square;
  EXPECT_EQ(cam->pixelWidth(), 200);
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
  // The half height stays 5, and with aspect 1 the half width becomes 5 too, so (5, 5) is the
  // corner.
  ExpectNear(cam->WorldToViewportPoint({5, 5, 0}), {1, 1, 10}, "corner of a square view");
  ExpectNear(cam->ScreenToWorldPoint({0, 100, 10}), {-5, 0, 0}, "left edge");
}

// The steps switch off one condition at a time: tag, enabled flag, active object. The answer has
// to follow the state at each call, so a camera found earlier must not be kept once its object is
// inactive.
TEST_F(CameraTest, MainIsTheEnabledCameraOnAnObjectTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = MakeCamera({}, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* off = MakeCamera({});
  off->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* on = MakeCamera({});
  EXPECT_EQ(Camera::main(), on);
  on->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  off->SetEnabled(true);
  EXPECT_EQ(Camera::main(), off);
  (void)other;
}

}  // namespace
