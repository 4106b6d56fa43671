#include "game/gameplay/ball_controller.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/game_manager.h"

namespace nimbrel {

using namespace engine;

namespace {
const int kDeadLayer = LayerMask::NameToLayer("Dead");

// The colour a ball reads as: its renderer's tint over the most common colour of its
// picture, so that a white-tinted picture of a pink ball gives pink, not white. Faces and
// shines cover less of a ball than its body does.
Color BallColor(const SpriteRenderer& sprite) {
  if (!sprite.sprite || !sprite.sprite->texture) return sprite.color;
  const Texture2D& tex = *sprite.sprite->texture;
  const std::vector<uint8_t>& rgba = tex.rawTopDown();
  struct Bin {
    int count = 0;
    uint32_t r = 0, g = 0, b = 0;
  };
  std::array<Bin, 4096> bins{};  // 4 bits a channel
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i + 3] < 250) continue;
    Bin& bin = bins[(rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | rgba[i + 2] >> 4];
    ++bin.count;
    bin.r += rgba[i], bin.g += rgba[i + 1], bin.b += rgba[i + 2];
  }
  const Bin* best = &bins[0];
  for (const Bin& bin : bins)
    if (bin.count > best->count) best = &bin;
  if (best->count == 0) return sprite.color;
  const float n = 255.0f * static_cast<float>(best->count);
  const Color body{static_cast<float>(best->r) / n, static_cast<float>(best->g) / n, static_cast<float>(best->b) / n, 1};
  return {body.r * sprite.color.r, body.g * sprite.color.g, body.b * sprite.color.b, sprite.color.a};
}

// Plays an effect copy at `at` and removes it once its particles have lived out.
void PlayEffect(const Prefab& effect, Vector3 at, const Color* tint) {
  if (!effect) return;
  GameObject* fx = Instantiate(effect, at, Quaternion::identity());
  auto* ps = fx->GetComponent<ParticleSystem>();
  if (!ps) return;
  if (tint) ps->main.startColor = *tint;
  ps->Play();
  Destroy(fx, ps->main.startLifetimeMultiplier);
}
}  // namespace

void BallController::Start() {
  gameManager = FindObjectOfType<GameManager>();
  rigid2D = GetComponent<RigidBody2D>();
}

void BallController::Update() {
  GameManager* gm = gameManager.Get();
  Camera* cam = Camera::main();
  if (!gm || gm->gameOver || !cam) return;
  Vector3 v = cam->WorldToViewportPoint(transform().position());
  // No test at the top: a ball thrown above the screen stays in play.
  if (v.x < -kOffScreenMargin || v.x > 1 + kOffScreenMargin || v.y < -kOffScreenMargin) Lose();
}

void BallController::OnTriggerEnter2D(Collider2D& other) {
  GameManager* gm = gameManager.Get();
  if (!gm || other.CompareTag("Obstacle") || gm->gameOver) return;
  if (other.gameObject()->layer == kDeadLayer) Lose();
}

void BallController::OnCollisionEnter2D(const Collision2D& collision) {
  GameManager* gm = gameManager.Get();
  if (!gm || gm->win || gm->gameOver) return;
  GameObject* o = collision.gameObject;
  if (o->CompareTag("Ball")) {
    // Win() freezes both balls, so the other ball's report of this contact finds win set.
    gm->Win();
    PlayEffect(gm->winning, transform().position(), nullptr);
    return;
  }
  if (o->CompareTag("Obstacle") && !gm->gameOver && o->layer == kDeadLayer) Lose();
}

void BallController::Lose() {
  GameManager* gm = gameManager.Get();
  auto* sprite = GetComponent<SpriteRenderer>();
  Color tint = sprite ? BallColor(*sprite) : Color::white();
  PlayEffect(gm->explores, transform().position(), &tint);
  if (sprite) sprite->SetEnabled(false);
  if (RigidBody2D* body = rigid2D.Get()) body->SetKinematic(true);
  gm->GameOver();
}

}  // namespace nimbrel
