#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/box_chain.h"
#include "engine/physics/detail/fixture_group.h"
#include "engine/physics/detail/joints.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/detail/shape_check.h"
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

// The same, remembering the last parent looked up and what was found above it, for a run of
// siblings (a stroke's thousands of segments) within one flush, when no body comes or goes.
RigidBody2D* NearestBody(const Collider2D& c, const GameObject*& lastParent, RigidBody2D*& lastBody) {
  const GameObject* o = c.gameObject();
  if (RigidBody2D* rb = o->GetComponent<RigidBody2D>()) return Box2DBody(*rb) ? rb : nullptr;
  const GameObject* up = o->parent();
  if (!up) return nullptr;
  if (up != lastParent) {
    lastParent = up;
    lastBody = nullptr;
    for (const GameObject* p = up; p; p = p->parent())
      if (RigidBody2D* rb = p->GetComponent<RigidBody2D>()) {
        lastBody = Box2DBody(*rb) ? rb : nullptr;
        break;
      }
  }
  return lastBody;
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
      c->group_ = nullptr;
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
  lastParent_ = nullptr;
  for (size_t i = 0; i < pendingColliders_.size(); ++i)
    if (Collider2D* c = pendingColliders_[i].Get()) Resolve(*c);
  pendingColliders_.clear();
  lastParent_ = nullptr;
  BuildStaged();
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
  std::vector<FixtureGroup*> groups;
  for (Collider2D* c : rb.colliders_) {
    if (c->group_ && c->group_->members.front() == c) groups.push_back(c->group_);
    c->fixture_ = nullptr;
    c->body_ = nullptr;
    c->group_ = nullptr;
    c->listIndex_ = -1;
    QueueCollider(*c);
  }
  rb.colliders_.clear();
  ++removals_;
  // Box2D ends the body's contacts as it goes, reading the groups from the fixtures.
  impl_->world.DestroyBody(ToBox2D(rb.body_));
  for (FixtureGroup* g : groups) FreeGroup(*g);
  rb.body_ = nullptr;
  SwapRemove(bodies_, &rb, rb.listIndex_);
}

void PhysicsWorld::UpdateMass(RigidBody2D& rb) {
  rb.massQueued_ = false;
  b2Body* b = ToBox2D(rb.body_);
  if (!b) return;
  // A shared fixture weighs what its boxes weigh, not what its polygon does.
  auto fixtureMass = [](b2Fixture* f, b2MassData& md) {
    if (FixtureGroup* g = GroupOf(f)) {
      md.mass = g->mass;
      md.center = g->mass > 0 ? (1.0f / g->mass) * g->moment : b2Vec2_zero;
      md.I = g->inertia;
      return true;
    }
    f->GetMassData(&md);
    return false;
  };
  if (b->GetType() == b2_dynamicBody) {
    b->ResetMassData();
    bool shared = false;
    for (b2Fixture* f = b->GetFixtureList(); f && !shared; f = f->GetNext()) shared = GroupOf(f) != nullptr;
    if (shared) {
      // Box2D's own sum, over the boxes: mass, centre, and inertia about the origin.
      b2MassData total{0, b2Vec2_zero, 0};
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        fixtureMass(f, md);
        total.mass += md.mass;
        total.center += md.mass * md.center;
        total.I += md.I;
      }
      if (total.mass > 0) {
        total.center = (1.0f / total.mass) * total.center;
        b->SetMassData(&total);
      }
    }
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
      fixtureMass(f, md);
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
  RigidBody2D* target = flushing_ ? NearestBody(c, lastParent_, lastBody_) : NearestBody(c);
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
    // Solid boxes wait for the end of the flush, where runs of them may share fixtures.
    auto* box = dynamic_cast<BoxCollider2D*>(&c);
    if (box && !c.isTrigger()) {
      c.body_ = rb;
      staged_.push_back(box);
      return;
    }
    b2Body& body = *ToBox2D(rb->body_);
    Place(c, *rb, c.Build({body, b2MulT(body.GetTransform(), WorldFrame(t)), scale}));
    return;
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

void PhysicsWorld::Place(Collider2D& c, RigidBody2D& rb, PhysicsFixture* fixture) {
  c.fixture_ = fixture;
  c.invalid_ = fixture == nullptr;
  c.placedScale_ = c.transform().lossyScale();
  c.body_ = fixture ? &rb : nullptr;
  if (!fixture) return;
  c.listIndex_ = static_cast<int>(rb.colliders_.size());
  rb.colliders_.push_back(&c);
  c.placedChain_ = ChainVersion(c.transform(), &rb.transform());
  QueueMass(rb);
}

// Staged boxes, in the order they were resolved, split where the body, material or layer
// changes; each run is merged where its boxes meet end to end.
void PhysicsWorld::BuildStaged() {
  std::vector<ChainBox> boxes;
  std::vector<BoxCollider2D*> run;
  auto sameKind = [](const BoxCollider2D& a, const BoxCollider2D& b) {
    return a.body_ == b.body_ && a.friction() == b.friction() && a.bounciness() == b.bounciness() &&
           a.gameObject()->layer == b.gameObject()->layer;
  };
  // Where a collider sits on the body. A child straight under the body's object, all
  // unscaled and turned about z only, sits where its local values say: no trigonometry,
  // which counts when a stroke brings thousands of segments at once.
  auto placementOn = [](const Collider2D& c, const RigidBody2D& rb, b2Body& body) -> Collider2D::Placement {
    const Transform& t = c.transform();
    const Transform& host = rb.transform();
    const Quaternion q = t.localRotation();
    const Vector3 one{1, 1, 1};
    const float n = q.w * q.w + q.z * q.z;
    if (t.parent() == &host && !host.parent() && host.localScale() == one && t.localScale() == one && q.x == 0 &&
        q.y == 0 && n > 0) {
      b2Transform local;
      local.p.Set(t.localPosition().x, t.localPosition().y);
      local.q.c = (q.w * q.w - q.z * q.z) / n;
      local.q.s = 2 * q.w * q.z / n;
      return {body, local, {1, 1}};
    }
    const Vector3 s3 = t.lossyScale();
    return {body, b2MulT(body.GetTransform(), WorldFrame(t)), {s3.x, s3.y}};
  };
  for (size_t i = 0; i < staged_.size();) {
    size_t j = i + 1;
    while (j < staged_.size() && sameKind(*staged_[i], *staged_[j])) ++j;
    RigidBody2D& rb = *staged_[i]->body_;
    b2Body& body = *ToBox2D(rb.body_);
    boxes.clear();
    run.clear();
    for (size_t k = i; k < j; ++k) {
      BoxCollider2D& c = *staged_[k];
      c.body_ = nullptr;
      const Collider2D::Placement at = placementOn(c, rb, body);
      ChainBox box;
      if (!c.Describe(at, box)) {
        Place(c, rb, nullptr);
        continue;
      }
      boxes.push_back(box);
      run.push_back(&c);
    }
    for (const ChainPiece& piece : MergeBoxChain(boxes, kMergeTolerance)) {
      if (piece.vertexCount > 0 && BuildGroup(run.data() + piece.first, boxes.data() + piece.first, piece, rb))
        continue;
      for (int k = piece.first; k < piece.first + piece.count; ++k) {
        BoxCollider2D& c = *run[k];
        Place(c, rb, c.Build(placementOn(c, rb, body)));
      }
    }
    i = j;
  }
  staged_.clear();
}

bool PhysicsWorld::BuildGroup(BoxCollider2D* const* members, const ChainBox* boxes, const ChainPiece& piece,
                              RigidBody2D& rb) {
  b2PolygonShape shape;
  shape.Set(piece.vertices, piece.vertexCount);
  // Should Box2D see the polygon otherwise (it drops points it finds too close or in line),
  // or refuse it, the boxes go in one by one.
  if (shape.m_count != piece.vertexCount || !ShapeProblem(*ToBox2D(rb.body_), shape).empty()) return false;
  const BoxCollider2D& head = *members[0];
  auto group = std::make_unique<FixtureGroup>();
  FixtureGroup& g = *group;
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 0;  // the mass is set once the flush is done
  def.friction = head.friction();
  def.restitution = head.bounciness();
  def.userData.pointer = UserDataOf(&g);
  g.fixture = ToBox2D(rb.body_)->CreateFixture(&def);
  g.fixture->SetDensity(1.0f);
  g.body = &rb;
  g.Describe(std::vector<ChainBox>(boxes, boxes + piece.count));
  for (int k = 0; k < piece.count; ++k) {
    g.members.push_back(members[k]);
    members[k]->group_ = &g;
    Place(*members[k], rb, ToHandle(g.fixture));
  }
  g.listIndex = static_cast<int>(groups_.size());
  groups_.push_back(std::move(group));
  return true;
}

// A box of a shared fixture changed or went: the fixture goes, and every box of it is
// placed again, alone or in new runs.
void PhysicsWorld::Dissolve(FixtureGroup& g) {
  RigidBody2D* rb = g.body;
  if (rb && rb->body_) ToBox2D(rb->body_)->DestroyFixture(g.fixture);
  for (Collider2D* m : g.members) {
    m->fixture_ = nullptr;
    m->group_ = nullptr;
    if (rb) SwapRemove(rb->colliders_, m, m->listIndex_);
    m->body_ = nullptr;
    QueueCollider(*m);
  }
  if (rb) QueueMass(*rb);
  FreeGroup(g);
}

void PhysicsWorld::FreeGroup(FixtureGroup& g) {
  const int at = g.listIndex;
  groups_[at] = std::move(groups_.back());
  groups_[at]->listIndex = at;
  groups_.pop_back();
}

int PhysicsWorld::fixtureCount() const {
  int n = 0;
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

void PhysicsWorld::Detach(Collider2D& c) {
  if (!c.fixture_) return;
  assert(!impl_->world.IsLocked());
  ++removals_;
  if (c.group_) {
    Dissolve(*c.group_);
    return;
  }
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
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  FixtureGroup* ga = GroupOf(fa);
  FixtureGroup* gb = GroupOf(fb);
  if ((!a && !ga) || (!b && !gb)) return;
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
  p.groupA = ga;
  p.groupB = gb;
  p.members.clear();
  ++p.generation;
  p.enterStep = step_;
  p.trigger = fa->IsSensor() || fb->IsSensor();
  pairOf_.emplace(handle, slot);
  ++touching_;
  // The boxes of a shared fixture that touch are found after the step.
  if (!ga && !gb) events_.push_back({EventKind::Enter, p.a, p.b, slot, p.generation, p.trigger, false, {}});
}

void PhysicsWorld::EndContact(PhysicsContact* contact) {
  auto it = pairOf_.find(contact);
  if (it == pairOf_.end()) return;
  const uint32_t slot = it->second;
  pairOf_.erase(it);
  Pair& p = pairs_[slot];
  if (p.groupA || p.groupB) {
    for (const MemberPair& m : p.members) events_.push_back({EventKind::Exit, m.a, m.b, 0, 0, p.trigger, false, {}});
  } else {
    events_.push_back({EventKind::Exit, p.a, p.b, 0, 0, p.trigger, false, {}});
  }
  p.contact = nullptr;
  p.a.Reset();
  p.b.Reset();
  p.groupA = p.groupB = nullptr;
  p.members.clear();
  freePairs_.push_back(slot);
  --touching_;
}

namespace {

PhysicsWorld::ContactPoints PointsOf(const b2Manifold& m, const b2Transform& xfA, float radiusA,
                                     const b2Transform& xfB, float radiusB, bool flip) {
  PhysicsWorld::ContactPoints out;
  b2WorldManifold wm;
  wm.Initialize(&m, xfA, radiusA, xfB, radiusB);
  out.count = m.pointCount;
  out.normal = flip ? Vector2{-wm.normal.x, -wm.normal.y} : Vector2{wm.normal.x, wm.normal.y};
  for (int i = 0; i < m.pointCount; ++i) {
    out.points[i] = {wm.points[i].x, wm.points[i].y};
    out.separations[i] = wm.separations[i];
  }
  return out;
}

// Whether two shapes touch as a Box2D contact between them would say: overlap for a
// sensor, a manifold with points for solids, whose points land in `out`.
bool Touching(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB, bool sensor,
              PhysicsWorld::ContactPoints& out) {
  if (sensor) return b2TestOverlap(&a, 0, &b, 0, xfA, xfB);
  b2Manifold m;
  m.pointCount = 0;
  const bool polyA = a.GetType() == b2Shape::e_polygon, polyB = b.GetType() == b2Shape::e_polygon;
  const bool circleA = a.GetType() == b2Shape::e_circle, circleB = b.GetType() == b2Shape::e_circle;
  bool flip = false;
  if (polyA && polyB) {
    b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(&a), xfA, static_cast<const b2PolygonShape*>(&b), xfB);
  } else if (polyA && circleB) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&a), xfA, static_cast<const b2CircleShape*>(&b), xfB);
  } else if (circleA && polyB) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&b), xfB, static_cast<const b2CircleShape*>(&a), xfA);
    flip = true;
  } else if (circleA && circleB) {
    b2CollideCircles(&m, static_cast<const b2CircleShape*>(&a), xfA, static_cast<const b2CircleShape*>(&b), xfB);
  }
  if (m.pointCount == 0) return false;
  out = flip ? PointsOf(m, xfB, b.m_radius, xfA, a.m_radius, true) : PointsOf(m, xfA, a.m_radius, xfB, b.m_radius, false);
  return true;
}

PhysicsWorld::ContactPoints PointsOf(b2Contact& contact) {
  const b2Fixture* fa = contact.GetFixtureA();
  const b2Fixture* fb = contact.GetFixtureB();
  return PointsOf(*contact.GetManifold(), fa->GetBody()->GetTransform(), fa->GetShape()->m_radius,
                  fb->GetBody()->GetTransform(), fb->GetShape()->m_radius, false);
}

// A world box in the frame `xf`, as the box around it.
void IntoFrame(const b2AABB& box, const b2Transform& xf, b2Vec2& lo, b2Vec2& hi) {
  lo.Set(b2_maxFloat, b2_maxFloat);
  hi.Set(-b2_maxFloat, -b2_maxFloat);
  for (b2Vec2 c : {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                   b2Vec2(box.upperBound.x, box.lowerBound.y)}) {
    const b2Vec2 p = b2MulT(xf, c);
    lo = b2Min(lo, p);
    hi = b2Max(hi, p);
  }
}

// One side of a contact: a collider with its own fixture, or a shared fixture.
struct Side {
  b2Fixture* fixture;
  FixtureGroup* group;
  b2Transform xf;
  int first = 0, last = 1;  // the members near the other side
  Collider2D* Member(int i) const { return group ? group->members[i] : ColliderOf(fixture); }
};

}  // namespace

// The boxes of a shared fixture that touch the other side, found as Box2D would for
// separate boxes, and compared with the last step's: new ones enter, gone ones exit. The
// search stays among the boxes near the other side, and is skipped when no one on either
// side listens.
void PhysicsWorld::SplitContact(Pair& p) {
  b2Contact* contact = ToBox2D(p.contact);
  Side sa{contact->GetFixtureA(), p.groupA, contact->GetFixtureA()->GetBody()->GetTransform()};
  Side sb{contact->GetFixtureB(), p.groupB, contact->GetFixtureB()->GetBody()->GetTransform()};
  auto nearOther = [](Side& side, const b2AABB& other) {
    if (!side.group) return;
    b2Vec2 lo, hi;
    IntoFrame(other, side.xf, lo, hi);
    std::tie(side.first, side.last) = side.group->Near(lo, hi);
  };
  nearOther(sa, sb.fixture->GetAABB(0));
  nearOther(sb, sa.fixture->GetAABB(0));

  const uint8_t wanted = p.trigger ? (ContactHooks::TriggerEnter | ContactHooks::TriggerExit)
                                   : (ContactHooks::CollisionEnter | ContactHooks::CollisionStay |
                                      ContactHooks::CollisionExit);
  uint8_t hooks = 0;
  for (const Side* side : {&sa, &sb}) {
    if (auto* rb = reinterpret_cast<RigidBody2D*>(side->fixture->GetBody()->GetUserData().pointer))
      hooks |= rb->gameObject()->contactHooks();
    for (int i = side->first; i < side->last; ++i) hooks |= side->Member(i)->gameObject()->contactHooks();
  }
  if (!(hooks & wanted)) {
    p.members.clear();
    return;
  }

  touchingNow_.clear();
  for (int ia = sa.first; ia < sa.last; ++ia) {
    const b2PolygonShape boxA = sa.group ? sa.group->Shape(ia) : b2PolygonShape();
    const b2Shape& shapeA = sa.group ? static_cast<const b2Shape&>(boxA) : *sa.fixture->GetShape();
    int first = sb.first, last = sb.last;
    if (sa.group && sb.group) {
      // Only the other side's boxes near this box.
      b2AABB box;
      boxA.ComputeAABB(&box, sa.xf, 0);
      b2Vec2 lo, hi;
      IntoFrame(box, sb.xf, lo, hi);
      std::tie(first, last) = sb.group->Near(lo, hi);
      first = std::max(first, sb.first);
      last = std::min(last, sb.last);
    }
    for (int ib = first; ib < last; ++ib) {
      const b2PolygonShape boxB = sb.group ? sb.group->Shape(ib) : b2PolygonShape();
      const b2Shape& shapeB = sb.group ? static_cast<const b2Shape&>(boxB) : *sb.fixture->GetShape();
      ContactPoints points;
      if (!Touching(shapeA, sa.xf, shapeB, sb.xf, p.trigger, points)) continue;
      touchingNow_.push_back({sa.Member(ia), sb.Member(ib), sa.group ? ia : -1, sb.group ? ib : -1, step_, points});
    }
  }
  // Both lists run in (ia, ib) order.
  auto before = [](const MemberPair& x, const MemberPair& y) { return x.ia < y.ia || (x.ia == y.ia && x.ib < y.ib); };
  size_t old = 0;
  for (MemberPair& now : touchingNow_) {
    for (; old < p.members.size() && before(p.members[old], now); ++old)
      events_.push_back({EventKind::Exit, p.members[old].a, p.members[old].b, 0, 0, p.trigger, false, {}});
    if (old < p.members.size() && !before(now, p.members[old])) {
      now.enterStep = p.members[old].enterStep;
      ++old;
    } else {
      events_.push_back({EventKind::Enter, now.a, now.b, 0, 0, p.trigger, true, now.points});
    }
  }
  for (; old < p.members.size(); ++old)
    events_.push_back({EventKind::Exit, p.members[old].a, p.members[old].b, 0, 0, p.trigger, false, {}});
  p.members.swap(touchingNow_);
}

// Events queued during the step (and by changes made between steps, such as a collider
// switched off) go out first in the order they happened, then the boxes of shared fixtures
// that began or stopped touching, then every pair that was touching before this step and
// still is gets its stay. Callbacks may create, change and destroy bodies: the world is
// unlocked now, and contacts they end are queued for the next step.
void PhysicsWorld::Dispatch() {
  for (Pair& p : pairs_)
    if (p.contact && (p.groupA || p.groupB)) SplitContact(p);
  delivering_.swap(events_);
  for (const Event& e : delivering_) {
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    if (!a || !b) continue;
    PhysicsContact* contact = nullptr;
    if (e.kind == EventKind::Enter && !e.ownPoints) {
      const Pair& p = pairs_[e.slot];
      if (p.contact && p.generation == e.generation) contact = p.contact;
    }
    Deliver(e.kind == EventKind::Enter ? Phase::Enter : Phase::Exit, e.trigger, *a, *b,
            e.ownPoints ? &e.points : nullptr, contact);
  }
  delivering_.clear();
  // No contact begins outside Box2D's step, so pairs_ neither grows nor moves here; pairs
  // ended by a callback are seen as free slots.
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const Pair& p = pairs_[i];
    if (!p.contact || p.trigger) continue;
    if (p.groupA || p.groupB) {
      const uint32_t generation = p.generation;
      for (size_t j = 0; j < pairs_[i].members.size() && pairs_[i].generation == generation; ++j) {
        const MemberPair m = pairs_[i].members[j];
        Collider2D* a = m.a.Get();
        Collider2D* b = m.b.Get();
        if (a && b && m.enterStep != step_) Deliver(Phase::Stay, false, *a, *b, &m.points);
      }
      continue;
    }
    if (p.enterStep == step_) continue;
    Collider2D* a = p.a.Get();
    Collider2D* b = p.b.Get();
    if (!a || !b) continue;
    Deliver(Phase::Stay, false, *a, *b, nullptr, p.contact);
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

void PhysicsWorld::Deliver(Phase phase, bool trigger, Collider2D& a, Collider2D& b, const ContactPoints* points,
                           PhysicsContact* contact) {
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
  ContactPoints own;
  if (!points && contact) {
    own = PointsOf(*ToBox2D(contact));
    points = &own;
  }
  if (points) {
    forA.contactCount = forB.contactCount = points->count;
    for (int i = 0; i < points->count; ++i) {
      // The normal points from a to b; each side gets the one pointing at itself.
      forA.contacts[i] = {points->points[i], -points->normal, points->separations[i]};
      forB.contacts[i] = {points->points[i], points->normal, points->separations[i]};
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

// The collider a query at `p` (world) on `f` finds: its own, or the box of a shared fixture
// that lies under the point.
Collider2D* ColliderAt(b2Fixture* f, b2Vec2 p) {
  if (FixtureGroup* g = GroupOf(f)) return g->members[g->MemberAt(b2MulT(f->GetBody()->GetTransform(), p))];
  return ColliderOf(f);
}

// The boxes of a shared fixture share one layer.
bool Queryable(b2Fixture* f) {
  const FixtureGroup* g = GroupOf(f);
  const Collider2D* c = g ? g->members.front() : ColliderOf(f);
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
    hit.collider = ColliderAt(inside.found, p1);
    hit.point = origin;
    hit.normal = -dir;
    return hit;
  }
  const float reach = std::min(distance, kLongestRay);
  if (reach <= 0) return hit;
  ClosestRay ray;
  impl_->world.RayCast(&ray, p1, b2Vec2(origin.x + dir.x * reach, origin.y + dir.y * reach));
  if (!ray.fixture) return hit;
  hit.collider = ColliderAt(ray.fixture, ray.point);
  hit.point = {ray.point.x, ray.point.y};
  hit.normal = {ray.normal.x, ray.normal.y};
  hit.fraction = ray.fraction;
  hit.distance = ray.fraction * reach;
  return hit;
}

}  // namespace engine
