/*
 * Converts points between world, viewport and target pixels, and finds the main camera. The
 * camera's position is the picture's centre and orthographicSize half its height. The two
 * world-to-target methods and the two opposite ones are inverses, so a change to one direction
 * needs the same in the other.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace engine {

int Screen::width() { return RenderSystem::kScreenWidth; }
int Screen::height() { return RenderSystem::kScreenHeight; }

Camera* Camera::main() {
  // The common case, one tagged object with its camera on, needs no list.
  if (GameObject* first = FindWithTag("MainCamera"))
    if (auto* cam = first->GetComponent<Camera>(); cam && cam->enabled()) return cam;
  // Reached when the first tagged object has no camera or a disabled one.
  for (GameObject* o : FindGameObjectsWithTag("MainCamera"))
    if (auto* cam = o->GetComponent<Camera>(); cam && cam->enabled()) return cam;
  return nullptr;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 p = transform().position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  // Pixels become -1 to 1 across the picture. At size 5 on 1080 x 1920, halfW is 2.8125, so x =
  // 810 gives 0.5 and lands 1.40625 right of the camera.
  return {p.x + (screen.x / static_cast<float>(pixelWidth()) * 2 - 1) * halfW,
          p.y + (screen.y / static_cast<float>(pixelHeight()) * 2 - 1) * halfH, p.z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 p = transform().position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {((world.x - p.x) / halfW + 1) * 0.5f, ((world.y - p.y) / halfH + 1) * 0.5f, world.z - p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  return ScreenToWorldPoint(
      {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z});
}

void Camera::Render() {
  // Without a render system this draws nothing.
  if (RenderSystem* rs = RenderSystem::GetOrAddHeadless()) rs->RenderCamera(*this);
}

}  // namespace engine
