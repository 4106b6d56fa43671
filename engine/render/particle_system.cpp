/*
 * Simulates and draws one burst of dots at a time. Play arms the burst; Update waits out the
 * delay, has Emit create the particles, then ages and moves them and drops the expired ones. Once
 * none are left and no burst is pending, the system stops by itself and Play works again. Render
 * changes none of this state.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/detail/render_backend.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
uint32_t nextSeed = 0x2545F491u;
// Halos cover many times a particle's area; at its own strength they would read as a solid
// disc rather than light.
constexpr float kGlowAlpha = 0.3f;
}  // namespace

float ParticleSystem::Random01() {
  // xorshift32: cheap, and the same sequence on every run so tests can rely on it.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  // 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
  seed_ = nextSeed;
  // Steps the shared seed so the next system to wake gets another sequence; which one it gets
  // depends on the order of waking.
  nextSeed = nextSeed * 1664525u + 1013904223u;
  // Xorshift never leaves zero, so a zero seed would make every draw 0.
  if (seed_ == 0) seed_ = 1;
  if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  burstPending_ = true;
  waited_ = 0;
}

void ParticleSystem::Stop() {
  particles_.clear();
  playing_ = burstPending_ = false;
}

void ParticleSystem::Emit() {
  const Vector3 origin = transform().position();
  const float lifetime = std::max(main.startLifetime * main.startLifetimeMultiplier, 0.0f);
  particles_.reserve(particles_.size() + static_cast<size_t>(std::max(burstCount, 0)));
  for (int i = 0; i < burstCount; ++i) {
    const float angle = Random01() * 2 * Mathf::PI;
    // With speed 5 and randomness 0.5 the factor runs from 0.75 to 1.25, giving speeds from 3.75
    // to 6.25.
    const float speed = main.startSpeed * (1 + randomness * (Random01() - 0.5f));
    const float size = main.startSize * (1 + randomness * (Random01() - 0.5f));
    particles_.push_back({{origin.x, origin.y}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0, lifetime, size});
  }
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime();
  if (burstPending_) {
    waited_ += dt;
    if (waited_ >= main.startDelay) {
      burstPending_ = false;
      Emit();
    }
  }
  const float fall = kGravity * main.gravityModifier * dt;
  // Particles emitted just above take this step too, so one with a zero lifetime is gone before it
  // is drawn.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= fall;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (particles_.empty() && !burstPending_) playing_ = false;
}

void ParticleSystem::Render(const RenderView& view) {
  if (glowSize > 0) Draw(view, glowSize, kGlowAlpha);
  Draw(view, 1, 1);
}

void ParticleSystem::Draw(const RenderView& view, float sizeScale, float alphaScale) {
  if (particles_.empty()) return;
  RenderSystem::Impl& rs = view.system->impl();
  SDL_Texture* dot = rs.SoftDot();
  if (!dot) return;
  const float fadeFrom = Mathf::Clamp01(fadeStart);
  for (const Particle& p : particles_) {
    const float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
    Color c = main.startColor;
    c.a *= alphaScale;
    // With fadeFrom 0.8, a life of 0.9 gives 1 - 0.1 / 0.2, half the alpha. At fadeFrom 1 the
    // division would be by zero, hence the separate case.
    if (life > fadeFrom) c.a *= fadeFrom < 1 ? 1 - (life - fadeFrom) / (1 - fadeFrom) : 0;
    const Vector2 px = view.ToPixel({p.position.x, p.position.y, 0});
    const float size = p.size * (1 + (endSizeMultiplier - 1) * life) * sizeScale;
    const float r = 0.5f * size * view.pixelsPerUnit;
    if (px.x + r < 0 || px.y + r < 0 || px.x - r > static_cast<float>(view.width) ||
        px.y - r > static_cast<float>(view.height))
      continue;
    rs.CopyTexture(dot, nullptr, SDL_FRect{px.x - r, px.y - r, 2 * r, 2 * r}, ToSdlColor(c));
  }
}

}  // namespace engine
