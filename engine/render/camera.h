#pragma once

// The orthographic camera of a 2D scene. It looks down the z axis from its position; its
// picture is 2 × orthographicSize world units high and takes the aspect of its target
// (the 1080 × 1920 screen, or its target texture).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RenderTexture;

struct Screen {
  static int width();
  static int height();
};

class Camera : public Behaviour {
 public:
  float orthographicSize = 5;
  Color backgroundColor = Color::FromBytes(49, 77, 121);
  float depth = 0;                      // lower depths draw first
  RenderTexture* targetTexture = nullptr;  // a borrow: whoever made the target keeps it

  // The enabled camera on the first active object tagged "MainCamera", or nullptr.
  static Camera* main();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

  // Screen points are pixels of the target with the origin at the bottom left; z is the
  // distance in front of the camera. Viewport points run from (0, 0) to (1, 1).
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

  // Draws this camera now into its target.
  void Render();
};

}  // namespace engine
