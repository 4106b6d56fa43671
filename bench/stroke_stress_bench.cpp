// Physics under long strokes.
//
// Crafted plays of level 7 (the copy in bench/data, so that edits to the shipped levels leave the figures
// alone), replayed through the game: strokes of 300, 1,000 and 5,000 points, one new point a
// frame, drawn so that they fall across one another and across the balls. Every fixed step of
// the engine's physics (flush, sync, Box2D step, write-back and contact callbacks) is timed,
// and the play reports the worst and the 99th-percentile step.
//
// The anchor is a bare Box2D world that follows the play: each body the game's world gains
// is copied into it, strokes as one box per drawn segment exactly as the segment colliders
// describe them, and before each of its steps every copy takes the state (pose, velocity,
// type, sleep) of its game body. A step of no time takes in those moves off the clock; the
// timed step then makes the new bodies and steps once with the game's settings, which is what
// Box2D alone costs for the game's state with unmerged fixtures. It runs one step behind the
// game (it steps from the state the game's step reached), and the `*_vs_bare` counters are
// ours / bare.
//
// NIMBREL_STRESS_PICTURES=<folder> writes the last frame of each play there as a PNG.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_level.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/detail/physics_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/replay/replay_input.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"

namespace {

using namespace engine;
using namespace nimbrel;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kLevel = nimbrel::bench::kBenchLevel;
constexpr float kDt = 1.0f / 60.0f;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }


// One stroke: `wait` idle frames, a press, then one held frame per point, then a release.
struct StressStroke {
  int wait = 30;
  std::vector<Vector2> points;
};

struct StressPlay {
  const char* name;
  std::vector<StressStroke> strokes;
  int tail = 300;  // frames after the last release
};

// `n` points from `from` to `to`, waved sideways by `amplitude` over `waves` periods.
std::vector<Vector2> Wave(Vector2 from, Vector2 to, int n, float amplitude, float waves) {
  const Vector2 along = to - from;
  const Vector2 side = Vector2{-along.y, along.x}.Normalized();
  std::vector<Vector2> pts;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    pts.push_back(from + along * t + side * (amplitude * std::sin(6.2831853f * waves * t)));
  }
  return pts;
}

// `n` points on a spiral about `centre`, from radius r0 to r1 over `turns` turns.
std::vector<Vector2> Spiral(Vector2 centre, float r0, float r1, float turns, int n) {
  std::vector<Vector2> pts;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    const float a = 6.2831853f * turns * t;
    const float r = r0 + (r1 - r0) * t;
    pts.push_back(centre + Vector2{std::cos(a), std::sin(a)} * r);
  }
  return pts;
}

// `n` points along the polyline `corners`, evenly spaced by length.
std::vector<Vector2> Along(const std::vector<Vector2>& corners, int n) {
  std::vector<float> at{0};
  for (size_t i = 1; i < corners.size(); ++i) at.push_back(at.back() + (corners[i] - corners[i - 1]).Magnitude());
  std::vector<Vector2> pts;
  size_t k = 1;
  for (int i = 0; i < n; ++i) {
    const float s = at.back() * static_cast<float>(i) / static_cast<float>(n - 1);
    while (k + 1 < corners.size() && at[k] < s) ++k;
    const float t = std::clamp((s - at[k - 1]) / (at[k] - at[k - 1]), 0.0f, 1.0f);
    pts.push_back(Vector2::Lerp(corners[k - 1], corners[k], t));
  }
  return pts;
}

// The first stroke of every play: a shelf from the pillar to the platform with a wall before
// the blue ball. The pink ball rides the belt onto it and stops at the wall, so the level stays
// in play while the other strokes are drawn and fall onto the balls.
std::vector<Vector2> ShelfWithWall(int n) { return Along({{0.3f, -0.45f}, {1.5f, -0.45f}, {1.56f, 0.55f}}, n); }

Replay ToReplay(const StressPlay& play) {
  Replay r;
  r.level = kLevel;
  r.dt = kDt;
  Vector2 last = WorldToScreen({0, 4.8f});
  for (const StressStroke& s : play.strokes) {
    for (int i = 0; i < s.wait; ++i) r.frames.push_back({0, last});
    last = WorldToScreen(s.points.front());
    r.frames.push_back({ReplayFrame::kPressed | ReplayFrame::kHeld, last});
    for (Vector2 p : s.points) {
      last = WorldToScreen(p);
      r.frames.push_back({ReplayFrame::kHeld, last});
    }
    r.frames.push_back({ReplayFrame::kReleased, last});
  }
  for (int i = 0; i < play.tail; ++i) r.frames.push_back({0, last});
  return r;
}

const std::vector<StressPlay>& Plays() {
  static const std::vector<StressPlay> plays = [] {
    std::vector<StressPlay> p;
    p.push_back({"three 300-point strokes",
                 {{30, ShelfWithWall(300)},
                  {40, Wave({-2.6f, 2.6f}, {2.6f, 1.4f}, 300, 0.10f, 3)},
                  {40, Wave({-2.5f, 2.0f}, {2.5f, 2.1f}, 300, 0.20f, 1.5f)}}});
    p.push_back({"three 1,000-point strokes",
                 {{30, ShelfWithWall(1000)},
                  {40, Spiral({0, 2.6f}, 0.15f, 1.9f, 4.5f, 1000)},
                  {60, Wave({-2.6f, 3.6f}, {2.6f, 1.0f}, 1000, 0.6f, 6)}}});
    p.push_back({"a 5,000-point stroke",
                 {{30, ShelfWithWall(300)},
                  {40, Wave({-2.6f, 2.4f}, {2.6f, 2.4f}, 5000, 1.6f, 24)}}});
    return p;
  }();
  return plays;
}

// Times every fixed step of the physics world: one system just before it, one just after.
struct StepTimes {
  std::vector<double> ours, bare;
  Clock::time_point start;
};

class StepStart : public EngineSystem {
 public:
  explicit StepStart(StepTimes& t) : times_(t) {}
  int order() const override { return -101; }
  void OnFixedStep(float) override { times_.start = Clock::now(); }

 private:
  StepTimes& times_;
};

class StepEnd : public EngineSystem {
 public:
  explicit StepEnd(StepTimes& t) : times_(t) {}
  int order() const override { return -99; }
  void OnFixedStep(float) override { times_.ours.push_back(Seconds(times_.start)); }

 private:
  StepTimes& times_;
};

// The bare Box2D world that follows the game's (see the top of the file).
class BareMirror : public EngineSystem {
 public:
  explicit BareMirror(StepTimes& t) : times_(t), bare_(b2Vec2(0, -9.81f)) {}
  int order() const override { return -98; }

  void OnFixedStep(float dt) override {
    b2World& game = Box2DWorld(PhysicsWorld::GetOrAdd());
    std::vector<Pending> fresh;
    std::unordered_map<b2Body*, bool> alive;
    for (b2Body* b = game.GetBodyList(); b; b = b->GetNext()) {
      alive[b] = true;
      auto it = copies_.find(b);
      if (it == copies_.end()) fresh.push_back(Describe(*b));
      else Follow(*b, *it->second);
    }
    for (auto it = copies_.begin(); it != copies_.end();) {
      if (alive.count(it->first)) {
        ++it;
        continue;
      }
      bare_.DestroyBody(it->second);
      it = copies_.erase(it);
    }
    // A step of no time takes in the moves above (broad phase and manifolds) off the clock,
    // so the timed step does the work of one ordinary step from the game's state.
    bare_.Step(0, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);

    // New bodies are made on the clock, as the game's step makes its own.
    const auto t0 = Clock::now();
    for (Pending& p : fresh) {
      b2Body* copy = bare_.CreateBody(&p.def);
      for (size_t i = 0; i < p.fixtures.size(); ++i) {
        b2FixtureDef& fd = p.fixtures[i];
        fd.shape = &p.shapes[i].get();
        const float density = fd.density;
        fd.density = 0;
        copy->CreateFixture(&fd)->SetDensity(density);
      }
      copy->ResetMassData();
      copies_[p.source] = copy;
    }
    bare_.Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
    times_.bare.push_back(Seconds(t0));
  }

  int contactCount() const { return bare_.GetContactCount(); }

 private:
  struct Pending {
    b2Body* source;
    b2BodyDef def;
    std::vector<b2FixtureDef> fixtures;
    std::vector<std::reference_wrapper<b2Shape>> shapes;
    std::vector<std::unique_ptr<b2Shape>> owned;
  };

  // The copy takes the game body's state: the bare world steps from where the game is.
  static void Follow(b2Body& from, b2Body& to) {
    if (to.GetType() != from.GetType()) to.SetType(from.GetType());
    if (to.IsEnabled() != from.IsEnabled()) to.SetEnabled(from.IsEnabled());
    if (to.GetPosition() != from.GetPosition() || to.GetAngle() != from.GetAngle())
      to.SetTransform(from.GetPosition(), from.GetAngle());
    to.SetLinearVelocity(from.GetLinearVelocity());
    to.SetAngularVelocity(from.GetAngularVelocity());
    if (to.IsAwake() != from.IsAwake()) to.SetAwake(from.IsAwake());
  }

  // A stroke's body gets one box per segment collider, as the collider describes it; any
  // other body gets copies of its fixtures.
  Pending Describe(b2Body& b) {
    Pending p;
    p.source = &b;
    p.def.type = b.GetType();
    p.def.position = b.GetPosition();
    p.def.angle = b.GetAngle();
    p.def.linearVelocity = b.GetLinearVelocity();
    p.def.angularVelocity = b.GetAngularVelocity();
    p.def.gravityScale = b.GetGravityScale();
    p.def.enabled = b.IsEnabled();
    auto* rb = reinterpret_cast<RigidBody2D*>(b.GetUserData().pointer);
    if (rb && rb->gameObject()->name == "Line") {
      const Transform& host = rb->transform();
      const Vector3 hp = host.position();
      const float hostAngle = 2.0f * std::atan2(host.rotation().z, host.rotation().w);
      const b2Transform hostFrame(b2Vec2(hp.x, hp.y), b2Rot(hostAngle));
      for (Collider2D* c : rb->attachedColliders()) {
        auto* box = dynamic_cast<BoxCollider2D*>(c);
        if (!box) continue;
        const Transform& t = box->transform();
        const Vector3 cp = t.position();
        const Vector3 s = t.lossyScale();
        const b2Transform frame(b2Vec2(cp.x, cp.y), b2Rot(2.0f * std::atan2(t.rotation().z, t.rotation().w)));
        const b2Transform local = b2MulT(hostFrame, frame);
        auto shape = std::make_unique<b2PolygonShape>();
        const b2Vec2 centre = b2Mul(local, b2Vec2(box->offset().x * s.x, box->offset().y * s.y));
        shape->SetAsBox(std::max(std::abs(box->size().x * s.x) * 0.5f, 0.0005f),
                        std::max(std::abs(box->size().y * s.y) * 0.5f, 0.0005f), centre, local.q.GetAngle());
        b2FixtureDef fd;
        fd.density = 1;
        fd.friction = box->friction();
        fd.restitution = box->bounciness();
        p.shapes.push_back(*shape);
        p.owned.push_back(std::move(shape));
        p.fixtures.push_back(fd);
      }
      return p;
    }
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      p.shapes.push_back(*f->GetShape());
      p.fixtures.push_back(fd);
    }
    return p;
  }

  StepTimes& times_;
  b2World bare_;
  std::unordered_map<b2Body*, b2Body*> copies_;
};

struct Figures {
  double worst = 0, p99 = 0;
};

Figures Summarise(std::vector<double> t) {
  Figures f;
  if (t.empty()) return f;
  std::sort(t.begin(), t.end());
  f.worst = t.back();
  f.p99 = t[std::min(t.size() - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(t.size()))) - 1)];
  return f;
}

struct PlayRun {
  Figures ours, bare;
  int steps = 0;
  int strokes = 0;
  int segments = 0;
  int bareContacts = 0;
  int ourContacts = 0;
  std::string outcome = "unfinished";
};

PlayRun RunPlay(const StressPlay& play, const char* pictures) {
  PlayRun run;
  const Replay replay = ToReplay(play);
  StepTimes times;
  Engine engine;
  auto renderer = RenderSystem::CreateHeadless();
  renderer->drawScreen = pictures != nullptr;
  engine.AddSystem(std::move(renderer));
  engine.AddSystem(std::make_unique<StepStart>(times));
  engine.AddSystem(std::make_unique<StepEnd>(times));
  auto mirror = std::make_unique<BareMirror>(times);
  BareMirror* bare = mirror.get();
  engine.AddSystem(std::move(mirror));
  RegisterGameScenes();
  Subscription ended = GameManager::GameEnded.Connect(
      [&](bool isWin, bool) { run.outcome = (isWin ? "won at step " : "lost at step ") + std::to_string(times.ours.size()); });
  Subscription strokes = GameManager::StrokeFinished.Connect([&](const char*, int, int segments) {
    ++run.strokes;
    run.segments += segments;
  });
  StartPlay(kLevel);
  engine.RunFrame(kDt);
  engine.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<ReplayInput>(replay.frames));
  for (size_t i = 0; i < replay.frames.size(); ++i) engine.RunFrame(kDt);
  run.ours = Summarise(times.ours);
  run.bare = Summarise(times.bare);
  run.steps = static_cast<int>(times.ours.size());
  run.bareContacts = bare->contactCount();
  run.ourContacts = Box2DWorld(PhysicsWorld::GetOrAdd()).GetContactCount();
  if (pictures)
    if (RenderSystem* rs = RenderSystem::Find())
      rs->SaveScreenshot((fs::path(pictures) / (std::string(play.name) + ".png")).string());
  return run;
}

void BM_StrokeStress(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  AudioDevice::UseSilentDriver();
  Resources::SetRoot(nimbrel::bench::BenchResources());
  LevelsResource::Invalidate();
  Application::SetDataFolder(fs::temp_directory_path() / "nimbrel-stress" / "data");
  const StressPlay& play = Plays()[static_cast<size_t>(state.range(0))];
  const char* pictures = std::getenv("NIMBREL_STRESS_PICTURES");
  std::vector<PlayRun> runs;
  for (auto _ : state) runs.push_back(RunPlay(play, pictures));
  // The median run by worst step, so one preempted step on a busy machine does not decide.
  std::sort(runs.begin(), runs.end(), [](const PlayRun& a, const PlayRun& b) { return a.ours.worst < b.ours.worst; });
  const PlayRun& r = runs[runs.size() / 2];
  state.counters["worst_ms"] = 1e3 * r.ours.worst;
  state.counters["p99_ms"] = 1e3 * r.ours.p99;
  state.counters["bare_worst_ms"] = 1e3 * r.bare.worst;
  state.counters["bare_p99_ms"] = 1e3 * r.bare.p99;
  state.counters["worst_vs_bare"] = r.ours.worst / r.bare.worst;
  state.counters["p99_vs_bare"] = r.ours.p99 / r.bare.p99;
  state.counters["steps"] = r.steps;
  state.counters["segments"] = r.segments;
  state.counters["contacts"] = r.ourContacts;
  state.counters["bare_contacts"] = r.bareContacts;
  state.SetLabel(std::string(play.name) + ", " + std::to_string(r.strokes) + " strokes, " + r.outcome);
}
BENCHMARK(BM_StrokeStress)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
