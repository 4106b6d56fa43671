// Physics layer costs.
//
// BM_PhysicsStepOursVsRaw: 300 dynamic strokes of 20 box segments (compound bodies) fall
// onto 40 static obstacles. The world is built through the engine (objects, colliders,
// bodies), then copied body by body and fixture by fixture, in creation order, into a bare
// Box2D world, so both hold the same bodies and simulate the same trajectories. Each
// iteration steps both from a fresh build, ten steps at a time in turns; `ratio` is total
// time ours / total time raw.
//
// BM_StrokeSegment: one segment as the drawing step makes it (a child object with a
// disabled box collider, then three ray casts), drawn through a field of obstacles and
// strokes.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/box_chain.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kStrokes = 300;
constexpr int kSegments = 20;
constexpr int kObstacles = 40;

GameObject* Obstacle(Vector2 at, Vector2 size, float turn) {
  GameObject* go = GameObject::Create("Obstacle");
  go->transform.SetPosition(at);
  go->transform.SetRotation(Quaternion::AngleZ(turn));
  go->AddComponent<BoxCollider2D>()->SetSize(size);
  return go;
}

void BuildObstacles() {
  // Floor and two walls hold the pile; 37 slanted pegs above them break the fall.
  Obstacle({0, -1}, {26, 1}, 0);
  Obstacle({-13, 8}, {1, 20}, 0);
  Obstacle({13, 8}, {1, 20}, 0);
  for (int i = 0; i < kObstacles - 3; ++i) {
    const int row = i / 8, col = i % 8;
    Obstacle({-10.5f + col * 3.0f + (row % 2) * 1.5f, 1.0f + row * 1.2f}, {1.2f, 0.2f},
             (i % 3 - 1) * 20.0f);
  }
}

// A stroke as the drawing step leaves it: segment children in world placement, then the
// colliders switched on and a body with automatic mass.
GameObject* Stroke(Vector2 start, float wave) {
  GameObject* stroke = GameObject::Create("Line");
  Vector2 a = start;
  for (int k = 0; k < kSegments; ++k) {
    const Vector2 b = a + Vector2{0.08f, 0.04f * std::sin(wave + k * 0.7f)};
    GameObject* seg = GameObject::Create("Collider");
    seg->transform.SetPosition(Vector3((a + b) / 2));
    seg->transform.SetRotation(Quaternion::FromToX(b - a));
    seg->transform.SetParent(&stroke->transform, true);
    seg->AddComponent<BoxCollider2D>()->SetSize({(b - a).Magnitude(), 0.1f});
    a = b;
  }
  stroke->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
  return stroke;
}

// A segment as the drawing step adds it to the stroke being drawn: a child at the middle,
// turned along the segment, with its box switched off.
BoxCollider2D* AddSegment(GameObject& stroke, Vector2 a, Vector2 b) {
  GameObject* seg = GameObject::Create("Collider");
  seg->transform.SetPosition(Vector3((a + b) / 2));
  seg->transform.SetRotation(Quaternion::FromToX(b - a));
  seg->transform.SetParent(&stroke.transform, true);
  auto* box = seg->AddComponent<BoxCollider2D>();
  box->SetEnabled(false);
  box->SetSize({(b - a).Magnitude(), 0.1f});
  return box;
}

// The i-th of n points of the long-stroke stress play's wave: 24 periods across the screen.
Vector2 WavePoint(int i, int n) {
  const float t = static_cast<float>(i) / static_cast<float>(n - 1);
  return {-2.6f + 5.2f * t, 2.4f + 1.6f * std::sin(6.2831853f * 24 * t)};
}

void BuildStrokes() {
  for (int i = 0; i < kStrokes; ++i) {
    const int row = i / 12, col = i % 12;
    Stroke({-11.5f + col * 1.9f, 6.5f + row * 0.6f}, i * 0.37f);
  }
}

// The same bodies and fixtures in a bare world, made in the order the engine made them, so
// that Box2D numbers its proxies alike and both worlds step the same. The engine makes the
// stroke bodies first, then works off its collider queue: the obstacles' static bodies with
// their boxes, then the strokes' segments. Box2D keeps its lists newest first.
std::unique_ptr<b2World> CopyWorld(b2World& from) {
  auto to = std::make_unique<b2World>(from.GetGravity());
  std::vector<b2Body*> bodies;
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) bodies.insert(bodies.begin(), b);
  std::vector<b2Body*> made;
  for (b2Body* src : bodies) {
    b2BodyDef def;
    def.type = src->GetType();
    def.position = src->GetPosition();
    def.angle = src->GetAngle();
    made.push_back(to->CreateBody(&def));
  }
  for (bool staticPass : {true, false})
    for (size_t i = 0; i < bodies.size(); ++i) {
      if ((bodies[i]->GetType() == b2_staticBody) != staticPass) continue;
      std::vector<b2Fixture*> fixtures;
      for (b2Fixture* f = bodies[i]->GetFixtureList(); f; f = f->GetNext()) fixtures.insert(fixtures.begin(), f);
      for (b2Fixture* f : fixtures) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = 0;
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.isSensor = f->IsSensor();
        made[i]->CreateFixture(&fd)->SetDensity(f->GetDensity());
      }
    }
  // The engine sets a stroke's mass from its boxes where they share fixtures; the copy takes
  // the same.
  for (size_t i = 0; i < bodies.size(); ++i) {
    made[i]->ResetMassData();
    b2MassData md;
    bodies[i]->GetMassData(&md);
    if (bodies[i]->GetType() == b2_dynamicBody) made[i]->SetMassData(&md);
  }
  return to;
}

// range(0): fixed steps timed per build (50: the strokes fall and land; 150: they pile
// up). range(1) = 1 is the control: two bare copies timed against each other, which shows
// how far the harness alone moves the ratio.
void BM_PhysicsStepOursVsRaw(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  const int steps = static_cast<int>(state.range(0));
  const bool control = state.range(1) == 1;
  double oursTotal = 0, rawTotal = 0;
  int64_t stepped = 0;
  bool same = true;
  int contacts = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    BuildObstacles();
    BuildStrokes();
    PhysicsWorld& ours = PhysicsWorld::GetOrAdd();
    ours.Flush();
    std::unique_ptr<b2World> raw = CopyWorld(Box2DWorld(ours));
    std::unique_ptr<b2World> twin = control ? CopyWorld(Box2DWorld(ours)) : nullptr;
    b2World& first = control ? *twin : Box2DWorld(ours);
    state.ResumeTiming();

    // Ten steps of one, then ten of the other, taking turns at going first: a change in
    // machine load then falls on both alike.
    auto runOurs = [&](int n) {
      const auto t0 = Clock::now();
      for (int i = 0; i < n; ++i) {
        if (control) twin->Step(0.02f, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
        else ours.OnFixedStep(0.02f);
      }
      oursTotal += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto runRaw = [&](int n) {
      const auto t0 = Clock::now();
      for (int i = 0; i < n; ++i)
        raw->Step(0.02f, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
      rawTotal += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (int done = 0; done < steps; done += 10) {
      const int n = std::min(10, steps - done);
      if (round++ % 2) {
        runOurs(n);
        runRaw(n);
      } else {
        runRaw(n);
        runOurs(n);
      }
    }
    stepped += steps;

    state.PauseTiming();
    // Same bodies, same steps: every body must stand in the same place.
    b2Body* a = first.GetBodyList();
    b2Body* b = raw->GetBodyList();
    for (; a && b; a = a->GetNext(), b = b->GetNext())
      if (a->GetPosition().x != b->GetPosition().x || a->GetPosition().y != b->GetPosition().y) same = false;
    contacts = first.GetContactCount();
    raw.reset();
    twin.reset();
    state.ResumeTiming();
  }
  state.counters["ours_us_per_step"] = 1e6 * oursTotal / static_cast<double>(stepped);
  state.counters["raw_us_per_step"] = 1e6 * rawTotal / static_cast<double>(stepped);
  state.counters["ratio"] = oursTotal / rawTotal;
  state.counters["box2d_contacts"] = contacts;
  state.SetLabel(std::string(control ? "control raw/raw, " : "") +
                 (same ? "trajectories identical" : "TRAJECTORIES DIFFER"));
}
BENCHMARK(BM_PhysicsStepOursVsRaw)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepOursVsRaw)->Args({150, 0})->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_StrokeSegment(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  Engine engine;
  BuildObstacles();
  for (int i = 0; i < 40; ++i) Stroke({-11.5f + (i % 12) * 1.9f, 3.0f + (i / 12) * 0.6f}, i * 0.5f);
  for (int i = 0; i < 100; ++i) engine.RunFrame(0.02f);  // let them land and settle

  // A wavy stroke right across the field, through the rows of pegs and the strokes lying on
  // them, one point every 0.05 units as a steady finger gives: its rays search a full broad
  // phase, and those that meet a peg or a stroke hit it, as a blocked stroke's would.
  constexpr int kPerStroke = 440;
  constexpr float kThickness = 0.1f;
  auto point = [](int k) {
    const float x = -11.0f + 0.05f * static_cast<float>(k);
    return Vector2{x, 1.6f + 0.9f * std::sin(0.45f * x)};
  };
  double total = 0;
  int64_t segments = 0, hits = 0;
  for (auto _ : state) {
    GameObject* stroke = GameObject::Create("Line");
    const auto t0 = Clock::now();
    for (int k = 0; k < kPerStroke; ++k) {
      const Vector2 a = point(k), b = point(k + 1);
      const Transform& seg = AddSegment(*stroke, a, b)->transform();
      const float length = (b - a).Magnitude();
      const Vector2 P = Vector2(seg.position());
      const Vector2 R = Vector2(seg.right());
      const Vector2 U = Vector2(seg.up());
      const Vector2 origins[3] = {P - R * length, P + U * (kThickness / 2) - R * length,
                                  P - U * (kThickness / 2) - R * length};
      const float d = (b - origins[0]).Magnitude();
      for (const Vector2& o : origins) {
        if (Physics2D::Raycast(o, R, d)) {
          ++hits;
          break;
        }
      }
    }
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    segments += kPerStroke;
    state.PauseTiming();
    DestroyImmediate(stroke);
    state.ResumeTiming();
  }
  state.counters["us_per_segment"] = 1e6 * total / static_cast<double>(segments);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(segments);
  state.SetLabel("a stroke through 37 pegs and 40 lying strokes");
}
BENCHMARK(BM_StrokeSegment)->Iterations(60)->Unit(benchmark::kMicrosecond);


// Merging a finished 5,000-point stroke's segment boxes into shared fixtures: a wave with 24
// turns across the screen, as the long-stroke stress play draws it.
void BM_MergeBoxChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::ChainBox> boxes;
  for (int i = 1; i < n; ++i) {
    const Vector2 a = WavePoint(i - 1, n), b = WavePoint(i, n);
    const b2Vec2 d(b.x - a.x, b.y - a.y);
    boxes.push_back({b2Vec2((a.x + b.x) / 2, (a.y + b.y) / 2), (1.0f / d.Length()) * d, 0.5f * d.Length(), 0.05f});
  }
  size_t pieces = 0;
  for (auto _ : state) pieces = engine::MergeBoxChain(boxes, engine::PhysicsWorld::kMergeTolerance).size();
  state.counters["boxes"] = static_cast<double>(boxes.size());
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["ns_per_box"] = benchmark::Counter(static_cast<double>(boxes.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MergeBoxChain)->Arg(5000)->Unit(benchmark::kMicrosecond);


// The step that takes in a finished 5,000-point stroke: its segment colliders are switched
// on and it gets its body, as the drawing step leaves it, in an empty world; the step makes
// the fixtures (merging them) and steps once. The stroke is the wave of BM_MergeBoxChain.
void BM_FinishLongStroke(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  const int n = static_cast<int>(state.range(0));
  double flush = 0, step = 0;
  int fixtures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    GameObject* stroke = GameObject::Create("Line");
    std::vector<BoxCollider2D*> boxes;
    for (int i = 1; i < n; ++i) boxes.push_back(AddSegment(*stroke, WavePoint(i - 1, n), WavePoint(i, n)));
    PhysicsWorld& world = PhysicsWorld::GetOrAdd();
    world.Flush();
    for (BoxCollider2D* box : boxes) box->SetEnabled(true);
    stroke->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    world.Flush();
    const auto t1 = Clock::now();
    Box2DWorld(world).Step(0.02f, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
    const auto t2 = Clock::now();
    flush += std::chrono::duration<double>(t1 - t0).count();
    step += std::chrono::duration<double>(t2 - t1).count();
    fixtures = world.fixtureCount();
    state.PauseTiming();
    DestroyImmediate(stroke);
    state.ResumeTiming();
  }
  state.counters["flush_ms"] = benchmark::Counter(1e3 * flush, benchmark::Counter::kAvgIterations);
  state.counters["box2d_step_ms"] = benchmark::Counter(1e3 * step, benchmark::Counter::kAvgIterations);
  state.counters["fixtures"] = fixtures;
}
BENCHMARK(BM_FinishLongStroke)->Arg(5000)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
