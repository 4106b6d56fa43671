/*
 * Small value types with componentwise arithmetic, passed and returned by value and sharing no
 * state. Vector2 and Vector3 convert into each other implicitly, so flat and spatial code mix
 * freely. Quaternion turns vectors and chains rotations by multiplication, and expects unit
 * length. The interpolations of vectors and colours take any t, while the scalar one in Mathf
 * limits it to 0..1.
 */
#pragma once

// Value types shared by the engine and the game: vectors, rotations, colours, rectangles.
// Plain aggregates of floats so that records and fields copy and compare cheaply.

#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  // Exact, component by component: the drawing step relies on exact equality.
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Needs no square root, so it is the cheaper way to compare lengths: test it against the squared
  // limit, such as 25 for a length of 5.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // A vector no longer than 1e-5 gives zero, which avoids dividing by zero and blowing up rounding
  // noise. Callers must therefore be ready for a result without a direction. {3, 4} has length 5
  // and gives {0.6, 0.8}.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  // t is not clamped, so values outside 0..1 extrapolate: from {0, 0} to {10, 0}, t = 1.5 gives
  // {15, 0}.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }
  static constexpr Vector2 up() { return {0, 1}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's own

  // Drops z silently, so a Vector3 passed where a Vector2 is expected is measured and compared in
  // the xy plane alone.
  constexpr operator Vector2() const { return {x, y}; }  // NOLINT
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vector3&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, as swapping the arguments flips the sign: {1, 0, 0} with {0, 1, 0} gives {0, 0,
  // 1}. Parallel vectors give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// The default w of 1 makes a fresh value the identity rotation; all zeros would not be a rotation.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  // Compares components, not rotations: q and its negation turn vectors alike but are unequal
  // here.
  constexpr bool operator==(const Quaternion&) const = default;
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Rotation by `degrees` about the z axis (the only axis a 2D game turns about).
  static Quaternion AngleZ(float degrees) {
    // A quaternion stores the sine and cosine of half the angle, so 90 degrees gives z and w of
    // about 0.7071. Pi is written out because Mathf is declared only further down.
    float h = degrees * 0.5f * 3.14159265358979f / 180.0f;
    return {0, 0, std::sin(h), std::cos(h)};
  }
  // Euler angles in degrees, applied z, then x, then y (the engine's convention).
  static Quaternion Euler(float ex, float ey, float ez);
  Vector3 EulerAngles() const;
  // Angle about z in degrees, in (-180, 180]; exact for pure z rotations.
  float ZDegrees() const;
  // The rotation that turns the x axis onto `dir` in the xy plane.
  static Quaternion FromToX(Vector2 dir);

  // The right operand turns first: (a * b) * v equals a * (b * v). Two turns of 90 degrees about z
  // give z = 0.5 + 0.5 = 1 and w = 0.5 - 0.5 = 0, which is 180 degrees.
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const;
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
};

// The default is opaque white, which leaves another colour unchanged when multiplied with it.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Blends alpha along with the colour and does not clamp t. Halfway from clear() to white() is
  // grey at half alpha, since clear() has black in its colour channels.
  static constexpr Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // Dividing by a float keeps the fraction, so 128 becomes about 0.502. Inputs outside 0..255 are
  // not clamped and give channels outside 0..1.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  // The low edges are inside and the high edges outside, so a point on the border of two adjoining
  // rectangles belongs to one of them. With x = 0 and width = 10, 0 is in and 10 is out; a zero
  // width or height contains nothing.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0, 1); }
// Unlike the vector and colour versions, this stays between its ends: from 0 to 10, t = 1.5 gives
// 10.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace Mathf

}  // namespace engine
