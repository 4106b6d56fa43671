#include "engine/core/math.h"

namespace engine {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  auto axis = [](float deg, float ax, float ay, float az) {
    float h = deg * 0.5f * Mathf::Deg2Rad;
    float s = std::sin(h);
    return Quaternion{ax * s, ay * s, az * s, std::cos(h)};
  };
  // z first, then x, then y: q = qy * qx * qz.
  return axis(ey, 0, 1, 0) * axis(ex, 1, 0, 0) * axis(ez, 0, 0, 1);
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler() for the z-x-y order.
  float sinx = 2 * (w * x - y * z);
  sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * Mathf::Rad2Deg), wrap(ey * Mathf::Rad2Deg), wrap(ez * Mathf::Rad2Deg)};
}

float Quaternion::ZDegrees() const {
  float d = 2.0f * std::atan2(z, w) * Mathf::Rad2Deg;
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

Quaternion Quaternion::FromToX(Vector2 dir) {
  float angle = std::atan2(dir.y, dir.x);
  float h = angle * 0.5f;
  return {0, 0, std::sin(h), std::cos(h)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q × v) + 2 q × (q × v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

}  // namespace engine
