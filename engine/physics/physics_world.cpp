#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/joints.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {

namespace {

constexpr int kIgnoreRaycastLayer = 2;
// Box2D needs a finite segment; the play area is ten units high.
constexpr float kLongestRay = 1e5f;

float ZRadians(Quaternion q) { return 2.0f * std::atan2(q.z, q.w); }

b2Transform WorldFrame(const Transform& t) {
  Vector3 p = t.position();
  return b2Transform(b2Vec2(p.x, p.y), b2Rot(ZRadians(t.rotation())));
}

// A fingerprint of the transforms from `t` up to, not including, `stop`: which objects they
// are and their versions. It changes whenever any of them changed or the chain itself did
// (a new parent). Only ever compared for equality.
uint64_t ChainVersion(const Transform& t, const Transform* stop = nullptr) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = 1469598103934665603ull;
  for (const Transform* o = &t; o && o != stop; o = o->parent()) {
    h = (h ^ o->version()) * kPrime;
    h = (h ^ o->gameObject()->handleIndex()) * kPrime;
  }
  return h;
}

b2BodyType ToBox2D(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

// The body a collider belongs to: the nearest one at or above its object that the world
// has made. A body still waiting in the queue leaves the collider static for the moment;
// making the body moves it over.
RigidBody2D* NearestBody(const Collider2D& c) {
  for (const GameObject* o = c.gameObject(); o; o = o->parent())
    if (RigidBody2D* rb = o->GetComponent<RigidBody2D>()) return Box2DBody(*rb) ? rb : nullptr;
  return nullptr;
}

}  // namespace

template <typename T> void PhysicsWorld::SwapRemove(std::vector<T*>& list, T* item, int& index) {
  if (index < 0 || index >= static_cast<int>(list.size()) || list[index] != item) return;
  list[index] = list.back();
  list[index]->listIndex_ = index;
  list.pop_back();
  index = -1;
}

struct PhysicsWorld::Listener : b2ContactListener {
  explicit Listener(PhysicsWorld& w) : world(w) {}
  void BeginContact(b2Contact* contact) override { world.BeginContact(ToHandle(contact)); }
  void EndContact(b2Contact* contact) override { world.EndContact(ToHandle(contact)); }
  PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld()
    : impl_(std::make_unique<Impl>(b2Vec2(Physics2D::gravity.x, Physics2D::gravity.y))),
      listener_(std::make_unique<Listener>(*this)) {
  impl_->world.SetContactListener(listener_.get());
  impl_->world.SetDestructionListener(detail::JointListener());
  pairOf_.reserve(1024);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first; whatever is left must not point into the dead world.
  for (RigidBody2D* rb : bodies_) {
    for (Collider2D* c : rb->colliders_) {
      c->fixture_ = nullptr;
      c->body_ = nullptr;
      c->world_ = nullptr;
    }
    rb->colliders_.clear();
    rb->body_ = nullptr;
    rb->world_ = nullptr;
  }
  for (Collider2D* c : statics_) {
    c->fixture_ = nullptr;
    c->staticBody_ = nullptr;
    c->world_ = nullptr;
  }
  detail::ForgetJoints(impl_->world);
  impl_->world.SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::GetOrAdd() { return *Engine::Get().GetOrAddSystem<PhysicsWorld>(); }

void PhysicsWorld::QueueBody(RigidBody2D& rb) {
  rb.world_ = this;
  if (rb.queued_) return;
  rb.queued_ = true;
  pendingBodies_.push_back(&rb);
}

void PhysicsWorld::QueueCollider(Collider2D& c) {
  c.world_ = this;
  if (c.queued_) return;
  c.queued_ = true;
  pendingColliders_.push_back(&c);
}

void PhysicsWorld::QueueMass(RigidBody2D& rb) {
  if (rb.massQueued_) return;
  rb.massQueued_ = true;
  pendingMass_.push_back(&rb);
}

void PhysicsWorld::Flush() {
  if (flushing_ || impl_->world.IsLocked()) return;
  if (pendingBodies_.empty() && pendingColliders_.empty() && pendingMass_.empty()) return;
  flushing_ = true;
  // Bodies first, so the colliders queued with them land on them directly.
  for (size_t i = 0; i < pendingBodies_.size(); ++i)
    if (RigidBody2D* rb = pendingBodies_[i].Get()) {
      rb->queued_ = false;
      if (!rb->body_ && rb->isActiveAndEnabled()) CreateBody(*rb);
    }
  pendingBodies_.clear();
  for (size_t i = 0; i < pendingColliders_.size(); ++i)
    if (Collider2D* c = pendingColliders_[i].Get()) Resolve(*c);
  pendingColliders_.clear();
  for (size_t i = 0; i < pendingMass_.size(); ++i)
    if (RigidBody2D* rb = pendingMass_[i].Get()) UpdateMass(*rb);
  pendingMass_.clear();
  flushing_ = false;
}

void PhysicsWorld::CreateBody(RigidBody2D& rb) {
  if (rb.gameObject()->GetComponent<RigidBody2D>() != &rb) {
    Debug::LogError("RigidBody2D on '{}': the object already has a body; this one is ignored",
                    rb.name());
    return;
  }
  Transform& t = rb.transform();
  const Vector3 p = t.position();
  const float angle = ZRadians(t.rotation());
  b2BodyDef def;
  def.type = ToBox2D(rb.type_);
  def.position.Set(p.x, p.y);
  def.angle = angle;
  def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
  def.angularVelocity = rb.angularVelocity_ * Mathf::Deg2Rad;
  def.gravityScale = rb.gravityScale_;
  def.enabled = rb.simulated_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = ToHandle(impl_->world.CreateBody(&def));
  rb.listIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  rb.syncedChain_ = ChainVersion(t);
  rb.syncedVersion_ = t.version();
  rb.syncedTree_ = t.hierarchyVersion();
  rb.syncedScale_ = t.lossyScale();
  rb.writtenX_ = p.x;
  rb.writtenY_ = p.y;
  rb.writtenAngle_ = angle;

  // Colliders below that were placed before this body existed move onto it.
  for (Collider2D* c : rb.gameObject()->GetComponentsInChildren<Collider2D>())
    if (c->fixture_ && c->body_ != &rb && NearestBody(*c) == &rb) {
      c->rebuild_ = true;
      QueueCollider(*c);
    }
  QueueMass(rb);
}

void PhysicsWorld::RemoveBody(RigidBody2D& rb) {
  if (!rb.body_) return;
  assert(!impl_->world.IsLocked());
  // Its colliders may fall back to a body further up, or become static.
  for (Collider2D* c : rb.colliders_) {
    c->fixture_ = nullptr;
    c->body_ = nullptr;
    c->listIndex_ = -1;
    QueueCollider(*c);
  }
  rb.colliders_.clear();
  ++removals_;
  impl_->world.DestroyBody(ToBox2D(rb.body_));
  rb.body_ = nullptr;
  SwapRemove(bodies_, &rb, rb.listIndex_);
}

void PhysicsWorld::UpdateMass(RigidBody2D& rb) {
  rb.massQueued_ = false;
  b2Body* b = ToBox2D(rb.body_);
  if (!b) return;
  if (b->GetType() == b2_dynamicBody) {
    b->ResetMassData();
    if (!rb.useAutoMass_) {
      b2MassData md;
      b->GetMassData(&md);
      const float m = rb.mass_;
      const float cc = b2Dot(md.center, md.center);
      // Scale the inertia about the centre with the mass, as a denser material would.
      md.I = md.mass > 0 ? (md.I - md.mass * cc) * (m / md.mass) + m * cc : 0;
      md.mass = m;
      b->SetMassData(&md);
    }
    rb.cachedMass_ = b->GetMass();
    // Pushes given before the body existed, now that its mass is known.
    if (rb.pendingForce_ != Vector2{}) b->ApplyForceToCenter({rb.pendingForce_.x, rb.pendingForce_.y}, true);
    if (rb.pendingImpulse_ != Vector2{})
      b->ApplyLinearImpulseToCenter({rb.pendingImpulse_.x, rb.pendingImpulse_.y}, true);
    rb.pendingForce_ = rb.pendingImpulse_ = {};
  } else if (rb.useAutoMass_) {
    float sum = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2MassData md;
      f->GetMassData(&md);
      sum += md.mass;
    }
    rb.cachedMass_ = sum;
  } else {
    rb.cachedMass_ = rb.mass_;
  }
}

void PhysicsWorld::PushPose(RigidBody2D& rb) {
  Transform& t = rb.transform();
  const Vector3 p = t.position();
  const float angle = ZRadians(t.rotation());
  b2Body* body = ToBox2D(rb.body_);
  body->SetTransform(b2Vec2(p.x, p.y), angle);
  if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
  rb.writtenX_ = p.x;
  rb.writtenY_ = p.y;
  rb.writtenAngle_ = angle;
  rb.syncedChain_ = ChainVersion(t);
  const Vector3 s = t.lossyScale();
  if (!(s == rb.syncedScale_)) {
    rb.syncedScale_ = s;
    for (Collider2D* c : rb.colliders_) {
      c->rebuild_ = true;
      QueueCollider(*c);
    }
  }
}

void PhysicsWorld::Resolve(Collider2D& c) {
  c.queued_ = false;
  if (!c.isActiveAndEnabled()) {
    Detach(c);
    return;
  }
  RigidBody2D* target = NearestBody(c);
  if (c.fixture_ && !c.rebuild_ && c.body_ == target) return;
  if (!c.fixture_ && c.invalid_ && !c.rebuild_) return;
  c.rebuild_ = false;
  Detach(c);
  Attach(c, target);
}

void PhysicsWorld::Attach(Collider2D& c, RigidBody2D* rb) {
  Transform& t = c.transform();
  const Vector3 s3 = t.lossyScale();
  const Vector2 scale{s3.x, s3.y};
  PhysicsFixture* fixture = nullptr;
  if (rb) {
    // The body must sit where its object is before a child is placed relative to it.
    if (ChainVersion(rb->transform()) != rb->syncedChain_) PushPose(*rb);
    b2Body& body = *ToBox2D(rb->body_);
    fixture = c.Build({body, b2MulT(body.GetTransform(), WorldFrame(t)), scale});
    if (fixture) {
      c.body_ = rb;
      c.listIndex_ = static_cast<int>(rb->colliders_.size());
      rb->colliders_.push_back(&c);
      c.placedChain_ = ChainVersion(t, &rb->transform());
      QueueMass(*rb);
    }
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    const b2Transform frame = WorldFrame(t);
    def.position = frame.p;
    def.angle = frame.q.GetAngle();
    b2Body* own = impl_->world.CreateBody(&def);
    b2Transform identity;
    identity.SetIdentity();
    fixture = c.Build({*own, identity, scale});
    if (fixture) {
      c.staticBody_ = ToHandle(own);
      c.listIndex_ = static_cast<int>(statics_.size());
      statics_.push_back(&c);
      c.placedChain_ = ChainVersion(t);
    } else {
      impl_->world.DestroyBody(own);
    }
  }
  c.fixture_ = fixture;
  c.invalid_ = fixture == nullptr;
  c.placedScale_ = s3;
}

void PhysicsWorld::Detach(Collider2D& c) {
  if (!c.fixture_) return;
  assert(!impl_->world.IsLocked());
  ++removals_;
  if (RigidBody2D* rb = c.body_) {
    if (rb->body_) ToBox2D(rb->body_)->DestroyFixture(ToBox2D(c.fixture_));
    SwapRemove(rb->colliders_, &c, c.listIndex_);
    QueueMass(*rb);
    c.body_ = nullptr;
  } else if (c.staticBody_) {
    impl_->world.DestroyBody(ToBox2D(c.staticBody_));
    c.staticBody_ = nullptr;
    SwapRemove(statics_, &c, c.listIndex_);
  }
  c.fixture_ = nullptr;
}

void PhysicsWorld::SyncTransforms() {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidBody2D& rb = *bodies_[i];
    Transform& t = rb.transform();
    const uint32_t tree = t.hierarchyVersion();
    const uint32_t own = t.version();
    if (ChainVersion(t) != rb.syncedChain_) PushPose(rb);
    // The hierarchy version grew by more than the object's own: something below moved.
    if (tree - rb.syncedTree_ != own - rb.syncedVersion_) {
      for (Collider2D* c : rb.colliders_)
        if (c->gameObject() != rb.gameObject() && ChainVersion(c->transform(), &t) != c->placedChain_) {
          c->rebuild_ = true;
          QueueCollider(*c);
        }
    }
    rb.syncedTree_ = tree;
    rb.syncedVersion_ = own;
  }
  for (size_t i = 0; i < statics_.size(); ++i) {
    Collider2D& c = *statics_[i];
    Transform& t = c.transform();
    const uint64_t chain = ChainVersion(t);
    if (chain == c.placedChain_) continue;
    if (!(t.lossyScale() == c.placedScale_) || NearestBody(c)) {
      c.rebuild_ = true;
      QueueCollider(c);
      continue;
    }
    const b2Transform frame = WorldFrame(t);
    ToBox2D(c.staticBody_)->SetTransform(frame.p, frame.q.GetAngle());
    c.placedChain_ = chain;
  }
}

void PhysicsWorld::WritePoses() {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    RigidBody2D& rb = *bodies_[i];
    b2Body* b = ToBox2D(rb.body_);
    if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    const b2Vec2 p = b->GetPosition();
    const float angle = b->GetAngle();
    if (p.x == rb.writtenX_ && p.y == rb.writtenY_ && angle == rb.writtenAngle_) continue;
    Transform& t = rb.transform();
    t.SetPosition(Vector3(p.x, p.y, t.position().z));
    t.SetRotation(Quaternion{0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f)});
    rb.writtenX_ = p.x;
    rb.writtenY_ = p.y;
    rb.writtenAngle_ = angle;
    rb.syncedChain_ = ChainVersion(t);
    rb.syncedVersion_ = t.version();
    rb.syncedTree_ = t.hierarchyVersion();
  }
}

void PhysicsWorld::OnFixedStep(float dt) {
  ++step_;
  Flush();
  SyncTransforms();
  Flush();
  impl_->world.SetGravity(b2Vec2(Physics2D::gravity.x, Physics2D::gravity.y));
  impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
  WritePoses();
  Dispatch();
}

void PhysicsWorld::BeginContact(PhysicsContact* handle) {
  b2Contact* contact = ToBox2D(handle);
  auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
  auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
  if (!a || !b) return;
  uint32_t slot;
  if (!freePairs_.empty()) {
    slot = freePairs_.back();
    freePairs_.pop_back();
  } else {
    slot = static_cast<uint32_t>(pairs_.size());
    pairs_.emplace_back();
  }
  Pair& p = pairs_[slot];
  p.contact = handle;
  p.a = a;
  p.b = b;
  ++p.generation;
  p.enterStep = step_;
  p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  pairOf_.emplace(handle, slot);
  ++touching_;
  events_.push_back({EventKind::Enter, p.a, p.b, slot, p.generation, p.trigger});
}

void PhysicsWorld::EndContact(PhysicsContact* contact) {
  auto it = pairOf_.find(contact);
  if (it == pairOf_.end()) return;
  const uint32_t slot = it->second;
  pairOf_.erase(it);
  Pair& p = pairs_[slot];
  events_.push_back({EventKind::Exit, p.a, p.b, 0, 0, p.trigger});
  p.contact = nullptr;
  p.a.Reset();
  p.b.Reset();
  freePairs_.push_back(slot);
  --touching_;
}

// Events queued during the step (and by changes made between steps, such as a collider
// switched off) go out first in the order they happened, then every pair that was touching
// before this step and still is gets its stay. Callbacks may create, change and destroy
// bodies: the world is unlocked now, and contacts they end are queued for the next step.
void PhysicsWorld::Dispatch() {
  delivering_.swap(events_);
  for (const Event& e : delivering_) {
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    if (!a || !b) continue;
    PhysicsContact* contact = nullptr;
    if (e.kind == EventKind::Enter) {
      const Pair& p = pairs_[e.slot];
      if (p.contact && p.generation == e.generation) contact = p.contact;
    }
    Deliver(e.kind == EventKind::Enter ? Phase::Enter : Phase::Exit, e.trigger, *a, *b, contact);
  }
  delivering_.clear();
  // No contact begins outside Box2D's step, so pairs_ neither grows nor moves here; pairs
  // ended by a callback are seen as free slots.
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const Pair& p = pairs_[i];
    if (!p.contact || p.trigger || p.enterStep == step_) continue;
    Collider2D* a = p.a.Get();
    Collider2D* b = p.b.Get();
    if (a && b) Deliver(Phase::Stay, false, *a, *b, p.contact);
  }
}

namespace {

Vector2 LinearVelocity(const RigidBody2D* rb) {
  const b2Body* body = rb ? Box2DBody(*rb) : nullptr;
  if (!body) return {};
  b2Vec2 v = body->GetLinearVelocity();
  return {v.x, v.y};
}

}  // namespace

void PhysicsWorld::Deliver(Phase phase, bool trigger, Collider2D& a, Collider2D& b, PhysicsContact* handle) {
  RigidBody2D* ra = a.body_;
  RigidBody2D* rb = b.body_;
  GameObject* objA[2] = {a.gameObject(), ra && ra->gameObject() != a.gameObject() ? ra->gameObject() : nullptr};
  GameObject* objB[2] = {b.gameObject(), rb && rb->gameObject() != b.gameObject() ? rb->gameObject() : nullptr};
  const uint8_t hook = trigger ? (phase == Phase::Exit ? ContactHooks::TriggerExit : ContactHooks::TriggerEnter)
                     : phase == Phase::Enter ? ContactHooks::CollisionEnter
                     : phase == Phase::Stay  ? ContactHooks::CollisionStay
                                             : ContactHooks::CollisionExit;
  auto listens = [hook](const GameObject* o) { return o && (o->contactHooks() & hook); };
  // Most touching pairs are segments lying on segments, where nobody listens.
  if (!listens(objA[0]) && !listens(objA[1]) && !listens(objB[0]) && !listens(objB[1])) return;
  // A callback may destroy or switch off either side. Anything that could invalidate the
  // pointers below removes a fixture or a body first, so while `removals_` stands still
  // the handles need no look-up.
  const uint64_t seen = removals_;
  Ref<Collider2D> refA = &a, refB = &b;
  Ref<RigidBody2D> refRa = ra, refRb = rb;
  auto sendTo = [&](GameObject* obj, const auto& call) {
    if (!listens(obj)) return;
    Ref<GameObject> ref = obj;
    for (size_t i = 0;; ++i) {
      if (removals_ != seen && (!ref.Get() || !refA.Get() || !refB.Get() || (ra && !refRa.Get()) ||
                                (rb && !refRb.Get())))
        return;
      if (!obj->activeInHierarchy()) return;
      const auto& comps = obj->components();
      if (i >= comps.size()) return;
      call(*comps[i]);
    }
  };

  if (trigger) {
    auto sendSide = [&](GameObject* const* objs, Collider2D& other) {
      for (int k = 0; k < 2; ++k)
        sendTo(objs[k], [&](Component& comp) {
          if (phase == Phase::Exit) comp.OnTriggerExit2D(other);
          else comp.OnTriggerEnter2D(other);
        });
    };
    sendSide(objA, b);
    sendSide(objB, a);
    return;
  }

  Collision2D forA, forB;
  forA.collider = &b;
  forA.rigidbody = rb;
  forA.gameObject = rb ? rb->gameObject() : b.gameObject();
  forA.otherCollider = &a;
  forA.otherRigidbody = ra;
  forB.collider = &a;
  forB.rigidbody = ra;
  forB.gameObject = ra ? ra->gameObject() : a.gameObject();
  forB.otherCollider = &b;
  forB.otherRigidbody = rb;
  forA.relativeVelocity = LinearVelocity(rb) - LinearVelocity(ra);
  forB.relativeVelocity = -forA.relativeVelocity;
  if (b2Contact* contact = ToBox2D(handle)) {
    const int n = contact->GetManifold()->pointCount;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    forA.contactCount = forB.contactCount = n;
    for (int i = 0; i < n; ++i) {
      const Vector2 point{wm.points[i].x, wm.points[i].y};
      // Box2D's normal points from A to B; each side gets the one pointing at itself.
      forA.contacts[i] = {point, {-wm.normal.x, -wm.normal.y}, wm.separations[i]};
      forB.contacts[i] = {point, {wm.normal.x, wm.normal.y}, wm.separations[i]};
    }
  }
  auto sendSide = [&](GameObject* const* objs, const Collision2D& payload) {
    for (int k = 0; k < 2; ++k)
      sendTo(objs[k], [&](Component& comp) {
        switch (phase) {
          case Phase::Enter: comp.OnCollisionEnter2D(payload); break;
          case Phase::Stay: comp.OnCollisionStay2D(payload); break;
          case Phase::Exit: comp.OnCollisionExit2D(payload); break;
        }
      });
  };
  sendSide(objA, forA);
  sendSide(objB, forB);
}

namespace {

bool Queryable(b2Fixture* f) {
  auto* c = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
  return c && c->gameObject()->layer != kIgnoreRaycastLayer;
}

struct ClosestRay : b2RayCastCallback {
  b2Fixture* fixture = nullptr;
  b2Vec2 point, normal;
  float fraction = 1;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
    if (!Queryable(f)) return -1;
    fixture = f;
    point = p;
    normal = n;
    fraction = frac;
    return frac;
  }
};

struct ContainsPoint : b2QueryCallback {
  explicit ContainsPoint(b2Vec2 p) : point(p) {}
  bool ReportFixture(b2Fixture* f) override {
    if (!Queryable(f) || !f->TestPoint(point)) return true;
    found = f;
    return false;
  }
  b2Vec2 point;
  b2Fixture* found = nullptr;
};

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance) {
  RaycastHit2D hit;
  const float len = direction.Magnitude();
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(len) || len < 1e-6f ||
      std::isnan(distance) || distance < 0) {
    Debug::LogError("Physics2D.Raycast: bad ray (origin ({}, {}), direction ({}, {}), distance {})",
                    origin.x, origin.y, direction.x, direction.y, distance);
    return hit;
  }
  Flush();
  const b2Vec2 p1(origin.x, origin.y);
  const Vector2 dir = direction / len;

  // A ray that starts inside a collider hits it where it starts.
  ContainsPoint inside(p1);
  b2AABB box;
  box.lowerBound = p1 - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = p1 + b2Vec2(1e-4f, 1e-4f);
  impl_->world.QueryAABB(&inside, box);
  if (inside.found) {
    hit.collider = reinterpret_cast<Collider2D*>(inside.found->GetUserData().pointer);
    hit.point = origin;
    hit.normal = -dir;
    return hit;
  }
  const float reach = std::min(distance, kLongestRay);
  if (reach <= 0) return hit;
  ClosestRay ray;
  impl_->world.RayCast(&ray, p1, b2Vec2(origin.x + dir.x * reach, origin.y + dir.y * reach));
  if (!ray.fixture) return hit;
  hit.collider = reinterpret_cast<Collider2D*>(ray.fixture->GetUserData().pointer);
  hit.point = {ray.point.x, ray.point.y};
  hit.normal = {ray.normal.x, ray.normal.y};
  hit.fraction = ray.fraction;
  hit.distance = ray.fraction * reach;
  return hit;
}

}  // namespace engine
