#pragma once

// A burst of soft dots. Play() emits `burstCount` particles at the object's position in
// random directions; they move in world space under gravity and fade out over their life.

#include <cstdint>
#include <vector>

#include "engine/render/render_system.h"

namespace engine {

class ParticleSystem : public Renderer2D {
 public:
  struct MainModule {
    Color startColor = Color::white();
    // A particle lives startLifetime × startLifetimeMultiplier seconds. Effects keep
    // startLifetime at 1 and set the multiplier, which is what their owners read to know
    // how long the effect lasts.
    float startLifetime = 1;
    float startLifetimeMultiplier = 1;
    float startSpeed = 5;
    float startSize = 0.2f;  // world units across
    float gravityModifier = 0;
    // Seconds from Play() to the burst.
    float startDelay = 0;
    bool playOnAwake = true;
  };
  MainModule main;
  int burstCount = 30;
  // Speeds and sizes vary by this fraction around the start values.
  float randomness = 0.5f;
  // Particles fade out over their life from this fraction of it on, and end at
  // endSizeMultiplier times their start size.
  float fadeStart = 0.8f;
  float endSizeMultiplier = 1;
  // Above 0, every particle also lights a soft halo this many times its size, drawn under
  // the system's particles.
  float glowSize = 0;

  // Starts the burst; it is emitted on the next update with the main module's values of
  // that moment, so settings made right after Play() still apply. Does nothing while playing.
  void Play();
  void Stop();  // removes every particle
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void Awake() override;
  void Update() override;
  void Render(const RenderView& view) override;

 private:
  struct Particle {
    Vector2 position, velocity;
    float age, lifetime, size;
  };
  float Random01();

  void Emit();
  void Draw(const RenderView& view, float sizeScale, float alphaScale);

  std::vector<Particle> particles_;
  uint32_t seed_ = 0;
  bool playing_ = false;
  bool burstPending_ = false;
  float waited_ = 0;  // since Play(), while the burst is pending
};

}  // namespace engine
