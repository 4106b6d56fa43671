#pragma once

// Box2D asserts, and so ends the process, on shapes it cannot take: a polygon without area,
// or one whose mass or bounds overflow a float. Every fixture the physics layer makes is
// checked here first, so that a bad shape is refused with a reason instead.

#include <box2d/box2d.h>

#include <string>

namespace engine {

// Beyond these a shape's area and inertia leave float's range, or its points lose the
// precision a contact needs; the game's largest piece at its largest scale is well inside.
inline constexpr float kMaxShapeExtent = 10000;   // from the body's origin, in world units
inline constexpr float kMaxBodyCoordinate = 1e6f;  // where a body may be made
// Box2D asserts that a polygon's area is above b2_epsilon (1.2e-7); the smallest box the
// colliders make (0.001 × 0.001) has 1e-6.
inline constexpr float kMinShapeArea = 5e-7f;

// Why `shape` cannot become a fixture of `body`, or empty when it can.
std::string ShapeProblem(const b2Body& body, const b2Shape& shape);

}  // namespace engine
