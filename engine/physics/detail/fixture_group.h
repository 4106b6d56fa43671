#pragma once

// One Box2D fixture standing in for a run of box colliders of one body (see box_chain.h).
// The colliders stay what game code sees: ray casts, point queries and contacts on the
// fixture are handed to the member whose own box is involved, and the body's mass is the
// members' boxes' mass, not the polygon's.
//
// A fixture's user data is its collider, or its group with the lowest bit set.

#include <box2d/box2d.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/detail/box_chain.h"

namespace engine {

class Collider2D;
class RigidBody2D;

struct FixtureGroup {
  b2Fixture* fixture = nullptr;
  RigidBody2D* body = nullptr;
  std::vector<Collider2D*> members;  // in chain order
  std::vector<ChainBox> boxes;       // each member's box, in the body's frame
  std::vector<float> starts;         // where each box starts along `axis`, then where the last ends
  b2Vec2 origin, axis;               // the run's start and its direction
  float reach = 0;                   // how far any box strays along `axis` outside its own stretch
  float mass = 0;                    // the members' boxes at density 1
  b2Vec2 moment;                     // their mass times centre, about the body's origin
  float inertia = 0;                 // about the body's origin
  int listIndex = -1;

  // Members and boxes from `pieceBoxes`, which hold the members' boxes in order.
  void Describe(const std::vector<ChainBox>& pieceBoxes);
  // The members whose boxes may reach into the body-frame box [lo, hi]: [first, last).
  std::pair<int, int> Near(b2Vec2 lo, b2Vec2 hi) const;
  // The member whose box lies nearest `p` (body frame).
  int MemberAt(b2Vec2 p) const;
  // A member's box as a shape in the body's frame.
  b2PolygonShape Shape(int member) const;
};

inline uintptr_t UserDataOf(FixtureGroup* g) { return reinterpret_cast<uintptr_t>(g) | 1u; }
inline Collider2D* ColliderOf(b2Fixture* f) {
  const uintptr_t p = f->GetUserData().pointer;
  return p & 1u ? nullptr : reinterpret_cast<Collider2D*>(p);
}
inline FixtureGroup* GroupOf(b2Fixture* f) {
  const uintptr_t p = f->GetUserData().pointer;
  return p & 1u ? reinterpret_cast<FixtureGroup*>(p & ~uintptr_t{1}) : nullptr;
}

}  // namespace engine
