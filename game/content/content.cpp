#include "game/content/content.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/textures.h"
#include "game/gameplay/ball_controller.h"
#include "game/gameplay/moving_parts.h"
#include "game/gameplay/platform_mover.h"
#include "game/content/bumper_pop.h"
#include "game/content/strip_art.h"
#include "game/gameplay/spinner.h"

namespace nimbrel::content {

using namespace engine;

namespace {

const int kDead = LayerMask::NameToLayer("Dead");

// Wires sit under the other obstacles, so that their ends seem to run into what they are
// strung between.
enum Order { kBackground = -100, kHint = -10, kWire = -1, kObstacle = 0, kRoller = 2, kBall = 10, kEffect = 20 };

// A child that shows `sprite` stretched to `size` world units, so that templates keep
// their root scale free for the level records.
GameObject* AddArt(GameObject& parent, const char* sprite, Vector2 size, int order = kObstacle) {
  GameObject* art = GameObject::Create("Art");
  art->transform.SetParent(&parent.transform, false);
  auto* sr = art->AddComponent<SpriteRenderer>();
  sr->sprite = Textures::LoadSprite(std::string("Sprites/") + sprite, kPixelsPerUnit);
  sr->sortingOrder = order;
  if (sr->sprite) {
    Vector2 native = sr->sprite->bounds();
    art->transform.SetLocalScale({size.x / native.x, size.y / native.y, 1});
  }
  return art;
}

// `count` sprites cut side by side out of one picture, so that a strip can vary its tiles.
std::vector<SpritePtr> Tiles(const char* sprite, int count = 1) {
  std::vector<SpritePtr> tiles;
  SpritePtr whole = Textures::LoadSprite(std::string("Sprites/") + sprite, kPixelsPerUnit);
  if (!whole) return tiles;
  const float width = whole->rect.width / static_cast<float>(count);
  for (int i = 0; i < count; ++i)
    tiles.push_back(Sprite::Create(whole->texture, {width * static_cast<float>(i), 0, width, whole->rect.height},
                                   {0.5f, 0.5f}, kPixelsPerUnit));
  return tiles;
}

// Strip art of `size` at unit scale: the tiles repeat along it and the end finishes it.
void AddStrip(GameObject& parent, std::vector<SpritePtr> tiles, const char* end, Vector2 size, int order = kObstacle) {
  auto* strip = parent.AddComponent<StripArt>();
  strip->tiles = std::move(tiles);
  strip->end = Textures::LoadSprite(std::string("Sprites/") + end, kPixelsPerUnit);
  strip->size = size;
  strip->sortingOrder = order;
}

void Mirror(GameObject& art, float x, float y) {
  const Vector3 s = art.transform.localScale();
  art.transform.SetLocalScale({s.x * x, s.y * y, s.z});
}

void Box(GameObject& o, Vector2 size) { o.AddComponent<BoxCollider2D>()->SetSize(size); }
void Circle(GameObject& o, float r) { o.AddComponent<CircleCollider2D>()->SetRadius(r); }

Prefab StaticBox(const char* id, const char* sprite, Vector2 size) {
  return {id, [=](GameObject& root) {
            root.tag = "Obstacle";
            AddArt(root, sprite, size);
            Box(root, size);
          }};
}

// A kinematic platform on a straight path through where the level puts it.
Prefab MovingPlatform(const char* id, const char* sprite, Vector2 axis, float travel, float period) {
  return {id, [=](GameObject& root) {
            root.tag = "Obstacle";
            AddArt(root, sprite, {1.5f, 0.3f});
            root.AddComponent<RigidBody2D>()->SetKinematic(true);
            Box(root, {1.5f, 0.3f});
            auto* mover = root.AddComponent<PlatformMover>();
            mover->axis = axis;
            mover->travel = travel;
            mover->period = period;
          }};
}

// A kinematic bar turning about its middle.
Prefab TurningBar(const char* id, float degreesPerSecond) {
  return {id, [=](GameObject& root) {
            root.tag = "Obstacle";
            GameObject* art = AddArt(root, "bar_turning", {2.4f, 0.36f});
            // Clockwise bars show their arrows the other way round.
            if (degreesPerSecond < 0) Mirror(*art, 1, -1);
            root.AddComponent<RigidBody2D>()->SetKinematic(true);
            Box(root, {2.4f, 0.2f});
            root.AddComponent<Spinner>()->degreesPerSecond = degreesPerSecond;
          }};
}

// A flap hanging from a hinge at the template's origin that swings only towards `side`
// (+1 right, -1 left): it lets a ball through that way and stops one coming back.
Prefab Gate(const char* id, float side) {
  return {id, [=](GameObject& root) {
            root.tag = "Obstacle";
            AddArt(root, "gate_hinge", {0.3f, 0.3f}, kRoller);
            GameObject* arrow = AddArt(root, "gate_arrow", {0.3f, 0.2f}, kRoller);
            arrow->transform.SetLocalPosition({0.0f, 0.3f, 0});
            if (side < 0) Mirror(*arrow, -1, 1);
            GameObject* flap = GameObject::Create("Flap");
            flap->tag = "Obstacle";
            flap->transform.SetParent(&root.transform, false);
            flap->transform.SetLocalPosition({0, -0.45f, 0});
            AddArt(*flap, "gate_flap", {0.16f, 0.9f});
            flap->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
            Box(*flap, {0.12f, 0.9f});
            auto* hinge = flap->AddComponent<HingeJoint2D>();
            hinge->SetAnchor({0, 0.45f});
            if (side > 0) hinge->SetLimits(true, 0, 85);
            else hinge->SetLimits(true, -85, 0);
          }};
}

Prefab Ball(const char* name, std::string sprite) {
  return {name, [=](GameObject& root) {
            root.tag = "Ball";
            auto* sr = root.AddComponent<SpriteRenderer>();
            sr->sprite = Textures::LoadSprite("Sprites/" + sprite, kPixelsPerUnit);
            sr->sortingOrder = kBall;
            root.AddComponent<RigidBody2D>();
            Circle(root, 0.3f);
            root.AddComponent<BallController>();
          }};
}

std::vector<Prefab> BuildCatalogue() {
  std::vector<Prefab> c;
  c.push_back(StaticBox("PlatformShort", "platform", {1.5f, 0.3f}));
  c.push_back(StaticBox("PlatformLong", "platform", {3.0f, 0.3f}));
  c.push_back(StaticBox("Pillar", "block", {0.3f, 2.0f}));
  c.push_back(StaticBox("Block", "block", {1.0f, 1.0f}));
  c.push_back({"Ramp", [](GameObject& root) {
                 root.tag = "Obstacle";
                 AddArt(root, "ramp", {2.0f, 1.0f});
                 root.AddComponent<PolygonCollider2D>()->SetPoints({{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}});
               }});
  c.push_back({"Bumper", [](GameObject& root) {
                 root.tag = "Obstacle";
                 AddArt(root, "bumper", {0.8f, 0.8f});
                 Circle(root, 0.4f);
                 root.GetComponent<CircleCollider2D>()->SetBounciness(0.8f);
                 root.AddComponent<BumperPop>();
               }});
  // Deadly solids: on the layer "Dead" and tagged "Obstacle".
  c.push_back({"Spikes", [](GameObject& root) {
                 root.tag = "Obstacle";
                 root.layer = kDead;
                 AddStrip(root, Tiles("spikes_tile"), "spikes_end", {1.5f, 0.3f});
                 Box(root, {1.5f, 0.26f});
               }});
  c.push_back({"SpikeBall", [](GameObject& root) {
                 root.tag = "Obstacle";
                 root.layer = kDead;
                 AddArt(root, "spike_ball", {0.8f, 0.8f});
                 Circle(root, 0.36f);
               }});
  // A deadly area: the template is an obstacle, its trigger child is deadly and untagged.
  c.push_back({"Lava", [](GameObject& root) {
                 root.tag = "Obstacle";
                 AddStrip(root, Tiles("lava_tile", 3), "lava_end", {2.0f, 0.5f});
                 GameObject* area = GameObject::Create("Area");
                 area->transform.SetParent(&root.transform, false);
                 area->layer = kDead;
                 auto* box = area->AddComponent<BoxCollider2D>();
                 box->SetSize({1.9f, 0.4f});
                 box->SetTrigger(true);
               }});
  // Free-moving pieces, held still until the first stroke is finished.
  c.push_back({"Box", [](GameObject& root) {
                 root.tag = "Obstacle";
                 AddArt(root, "crate", {0.6f, 0.6f});
                 root.AddComponent<RigidBody2D>();
                 Box(root, {0.6f, 0.6f});
               }});
  c.push_back({"Wheel", [](GameObject& root) {
                 root.tag = "Obstacle";
                 AddArt(root, "wheel", {0.8f, 0.8f});
                 root.AddComponent<RigidBody2D>();
                 Circle(root, 0.4f);
               }});
  // The belt is the root (sprite and collider); its children are the rollers only.
  c.push_back({"Conveyor", [](GameObject& root) {
                 root.tag = "Obstacle";
                 auto* sr = root.AddComponent<SpriteRenderer>();
                 sr->sprite = Textures::LoadSprite("Sprites/conveyor_belt", kPixelsPerUnit);
                 Box(root, {3.0f, 0.3f});
                 for (float x : {-1.2f, -0.4f, 0.4f, 1.2f}) {
                   GameObject* roller = GameObject::Create("Roller");
                   roller->transform.SetParent(&root.transform, false);
                   roller->transform.SetLocalPosition({x, 0, 0});
                   auto* r = roller->AddComponent<SpriteRenderer>();
                   r->sprite = Textures::LoadSprite("Sprites/roller", kPixelsPerUnit);
                   r->sortingOrder = kRoller;
                 }
                 root.AddComponent<ConveyorController>();
               }});
  // Child 0 is the live wire (deadly solid), child 1 the harmless one; they take turns.
  c.push_back({"Wire", [](GameObject& root) {
                 root.tag = "Obstacle";
                 GameObject* live = GameObject::Create("Live");
                 live->transform.SetParent(&root.transform, false);
                 live->tag = "Obstacle";
                 live->layer = kDead;
                 AddStrip(*live, Tiles("wire_live_tile"), "wire_end", {2.0f, 0.3f}, kWire);
                 Box(*live, {2.0f, 0.2f});
                 GameObject* off = GameObject::Create("Off");
                 off->transform.SetParent(&root.transform, false);
                 AddStrip(*off, Tiles("wire_off_tile"), "wire_end", {2.0f, 0.3f}, kWire);
                 root.AddComponent<WireController>();
               }});
  c.push_back({"Switch", [](GameObject& root) {
                 root.tag = "Obstacle";
                 AddArt(root, "switch", {0.8f, 0.4f});
                 Box(root, {0.8f, 0.4f});
                 root.AddComponent<WireDestroyer>();
               }});
  // Pieces that move by themselves from the start of the play.
  c.push_back(MovingPlatform("PlatformMovingSlow", "platform_moving", {1, 0}, 1.0f, 5.0f));
  c.push_back(MovingPlatform("PlatformMovingFast", "platform_moving", {1, 0}, 1.0f, 2.5f));
  c.push_back(MovingPlatform("PlatformLift", "platform_lift", {0, 1}, 1.0f, 4.0f));
  c.push_back(TurningBar("BarClockwise", -45));
  c.push_back(TurningBar("BarAnticlockwise", 45));
  // Hinged pieces: held still like the free ones until the first stroke is finished.
  // A plank on a pivot that tips up to 25 degrees either way; the root is the pivot.
  c.push_back({"Seesaw", [](GameObject& root) {
                 root.tag = "Obstacle";
                 AddArt(root, "pivot", {0.7f, 0.7f})->transform.SetLocalPosition({0, -0.5f, 0});
                 root.AddComponent<PolygonCollider2D>()->SetPoints({{-0.35f, -0.85f}, {0.35f, -0.85f}, {0, -0.18f}});
                 GameObject* plank = GameObject::Create("Plank");
                 plank->tag = "Obstacle";
                 plank->transform.SetParent(&root.transform, false);
                 AddArt(*plank, "seesaw_plank", {3.0f, 0.2f});
                 plank->AddComponent<RigidBody2D>()->SetUseAutoMass(true);
                 Box(*plank, {3.0f, 0.2f});
                 plank->AddComponent<HingeJoint2D>()->SetLimits(true, -25, 25);
               }});
  c.push_back(Gate("GateRight", 1));
  c.push_back(Gate("GateLeft", -1));
  return c;
}

struct BurstDef {
  Color color = Color::white();
  int count = 30;
  float speed = 4, size = 0.15f, life = 1, gravity = 0;
  float randomness = 0.5f, fadeStart = 0.8f, endSize = 1, glow = 0;
  int order = kEffect;
  float delay = 0;
};

ParticleSystem* AddBurst(GameObject& o, const BurstDef& d) {
  auto* ps = o.AddComponent<ParticleSystem>();
  ps->main.startColor = d.color;
  ps->main.startLifetime = 1;
  ps->main.startLifetimeMultiplier = d.life;
  ps->main.startSpeed = d.speed;
  ps->main.startSize = d.size;
  ps->main.gravityModifier = d.gravity;
  ps->main.startDelay = d.delay;
  ps->burstCount = d.count;
  ps->randomness = d.randomness;
  ps->fadeStart = d.fadeStart;
  ps->endSizeMultiplier = d.endSize;
  ps->glowSize = d.glow;
  ps->sortingOrder = d.order;
  return ps;
}

Prefab Burst(const char* name, const BurstDef& d) {
  return {name, [=](GameObject& root) { AddBurst(root, d); }};
}

// The meeting: a flash of warm light and golden sparks with halos coming out from behind
// the balls, a ring of white sparks and confetti in the balls' colours. Every part plays on its own from the start; the root's
// sparks live longest, as the effect is removed when they are done.
//
// It begins a moment after the meeting: the end picture is taken in the frame of the
// meeting and shows the balls together, not the light over them.
constexpr float kCelebrationDelay = 0.03f;
Prefab Celebration(const char* name) {
  return {name, [](GameObject& root) {
            AddBurst(root, {.color = Color::FromBytes(255, 204, 64), .count = 70, .speed = 6.5f, .size = 0.2f,
                            .life = 1.3f, .gravity = 0.45f, .fadeStart = 0.45f, .endSize = 0.4f, .glow = 3,
                            .order = kBall - 1, .delay = kCelebrationDelay});
            auto part = [&](const char* partName, const BurstDef& d) {
              GameObject* o = GameObject::Create(partName);
              o->transform.SetParent(&root.transform, false);
              AddBurst(*o, d);
            };
            // Behind the balls, so that they stand in the light rather than vanish in it.
            part("Flash", {.color = Color::FromBytes(255, 214, 102, 230), .count = 3, .speed = 0.3f, .size = 1.5f,
                           .life = 0.35f, .fadeStart = 0, .endSize = 2.2f, .glow = 1.6f, .order = kBall - 1,
                           .delay = kCelebrationDelay});
            part("Ring", {.color = Color::white(), .count = 48, .speed = 9, .size = 0.11f, .life = 0.45f,
                          .randomness = 0.12f, .fadeStart = 0.3f, .endSize = 0.5f, .delay = kCelebrationDelay});
            const Color confetti[] = {Color::FromBytes(255, 94, 150), Color::FromBytes(72, 150, 255),
                                      Color::FromBytes(92, 214, 150), Color::FromBytes(255, 255, 255)};
            for (const Color& c : confetti)
              part("Confetti", {.color = c, .count = 18, .speed = 4.8f, .size = 0.13f, .life = 1.2f, .gravity = 0.9f,
                                .randomness = 0.7f, .fadeStart = 0.7f, .delay = kCelebrationDelay});
          }};
}

}  // namespace

std::array<Prefab, 2> DefaultBallPair() { return {Ball("BlueBall", "ball_blue"), Ball("PinkBall", "ball_pink")}; }

// Characters: every pair is built by Ball(), so only the pictures differ and every level
// plays alike with any of them.
namespace {
// The looks of the offered characters 0 … 7; ids 8 … 13 wear those of 0 … 5 again.
constexpr const char* kCharacterLooks[kOfferedCharacters] = {
    "Characters/sprout", "ball",            "Characters/cat",   "Characters/ninja",
    "Characters/royal",  "Characters/cool", "Characters/bunny", "Characters/robot"};
std::string CharacterLook(int id) { return kCharacterLooks[id % kOfferedCharacters]; }
}  // namespace

std::array<Prefab, 2> CharacterPair(int id) {
  if (id < 0 || id >= kCharacterPairs) return DefaultBallPair();
  const std::string look = CharacterLook(id);
  return {Ball("BlueBall", look + "_blue"), Ball("PinkBall", look + "_pink")};
}

std::vector<SpritePtr> CharacterPictures() {
  std::vector<SpritePtr> pictures;
  for (int id = 0; id < kOfferedCharacters; ++id)
    for (const char* ball : {"_blue", "_pink"})
      pictures.push_back(Textures::LoadSprite("Sprites/" + CharacterLook(id) + ball));
  return pictures;
}

const std::vector<Prefab>& ObstacleCatalogue() {
  static const std::vector<Prefab> catalogue = BuildCatalogue();
  return catalogue;
}

Prefab LossEffect() {
  return Burst("explores", {.count = 48, .speed = 4, .size = 0.16f, .life = 0.9f, .gravity = 0.6f, .glow = 1.5f});
}
Prefab WinEffect() { return Celebration("winning"); }

Prefab HintTemplate() {
  return {"Hint", [](GameObject& root) {
            root.tag = "Hint";
            auto* sr = root.AddComponent<SpriteRenderer>();
            sr->sortingOrder = kHint;
            sr->color = {1, 1, 1, 0.85f};
          }};
}

Material LineMaterial() {
  Material m("Line");
  m.SetColor("_Color", Color::white());
  m.SetColor("_EmissionColor", Color::white());
  // The stroke sets both its vertex colours and "_Color" to the line colour; drawn as a tint
  // of each other they would square it, and the line would show darker than its swatch.
  m.EnableKeyword("_COLOR_ONLY");
  // A soft dark rim, so that the palest line colours still show on the cream playing field.
  m.EnableKeyword("_OUTLINE");
  m.SetColor("_OutlineColor", Color::FromBytes(96, 84, 100));
  return m;
}

Color DefaultLineColor() { return Color::FromBytes(92, 72, 214); }

engine::ToastStyle ToastStyle() {
  engine::ToastStyle s;
  s.background = Color::FromBytes(44, 38, 56, 230);
  s.textColor = Color::FromBytes(253, 246, 236);
  s.fontSize = 44;
  return s;
}

}  // namespace nimbrel::content
