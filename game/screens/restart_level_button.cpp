/*
 * Provides the restart button and the pulse that draws the eye to it when play has stalled. Each
 * frame Update asks Stalled whether both balls have rested long enough and passes the answer to
 * SetPulsing, which acts only on a change. The animation and the ring are tied by the name RING:
 * the clip, the lookup and the child built in CreateRestartLevelButton all use it.
 */
#include "game/screens/restart_level_button.h"

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builders.h"
#include "game/gameplay/game_manager.h"
#include "game/screens/screen_calls.h"
#include "game/screens/screen_look.h"

namespace nimbrel {

using namespace engine;

namespace {
// A missing ball counts as not resting, so no stall is reported without both balls.
bool Resting(const Ref<RigidBody2D>& ball) {
  const RigidBody2D* body = ball.Get();
  // A ball still held (kinematic) has not been let go: the play has not started.
  return body && !body->isKinematic() && body->velocity().Magnitude() < RestartLevelButton::REST_SPEED;
}
}  // namespace

// A ring that swells out of the button and fades, over and over. The button itself keeps
// its size: its sliced picture would show its seams when scaled.
void RestartLevelButton::Awake() {
  auto* pulse = gameObject()->AddComponent<Animation>();
  AnimationClip clip;
  clip.name = PULSE_CLIP;
  clip.wrapMode = WrapMode::Loop;
  // Both tracks last 0.8 seconds. The ring has faded to 0 when it reaches 1.45 times its size, so
  // the jump back to 0.95 isn't seen. Opacity is carried in the first of the three values.
  clip.Track(AnimatedProperty::Scale, {{0, {0.95f, 0.95f, 1}}, {0.8f, {1.45f, 1.45f, 1}}}, RING);
  clip.Track(AnimatedProperty::Opacity, {{0, {1, 0, 0}}, {0.8f, {0, 0, 0}}}, RING);
  pulse->AddClip(std::move(clip));
}

void RestartLevelButton::Start() {
  if (!gameManager) gameManager = FindObjectOfType<GameManager>();
}

void RestartLevelButton::OnRestartLevel() {
  screen::ButtonSound();
  if (GameManager* gm = gameManager.Get()) gm->Restart();
}

// Adds the frame's time to still_ on each call, so it must be called once a frame. At 0.02 seconds
// a frame, 3 seconds take about 150 calls in a row; one frame with a moving ball or an ended level
// sets the count back to 0.
bool RestartLevelButton::Stalled() {
  GameManager* gm = gameManager.Get();
  if (!gm || gm->win || gm->gameOver || !Resting(gm->pinkBallRigid) || !Resting(gm->blueBallRigid)) {
    still_ = 0;
    return false;
  }
  still_ += Time::deltaTime();
  return still_ >= STALL_SECONDS;
}

void RestartLevelButton::Update() { SetPulsing(Stalled()); }

void RestartLevelButton::SetPulsing(bool on) {
  // Without this, Play would be called again on every frame of a stall.
  if (on == pulsing_) return;
  pulsing_ = on;
  auto* pulse = GetComponent<Animation>();
  if (!pulse) return;
  Transform* ring = transform().Find(RING);
  if (ring) ring->gameObject()->SetActive(on);
  if (on) pulse->Play(PULSE_CLIP);
  else pulse->Stop();
}

Button* CreateRestartLevelButton(GameObject& row, float size) {
  look::IconButtonDef def;
  def.name = "btnRestartLevel";
  def.tone = look::Tone::Green;
  def.icon = "icon_retry";
  def.iconSize = size * 0.6f;
  def.rect.size = {size, size};
  def.layout.preferredSize = {size, size};
  Button* button = look::CreateIconButton(row, def);
  ImageDef ring;
  ring.name = RestartLevelButton::RING;
  ring.rect = RectDef::Stretch(RectOffset::All(-6));
  // Keeps the ring out of the button's own layout, so it doesn't push the icon aside.
  ring.layout.ignoreLayout = true;
  ring.sprite = look::Sprite("pulse_ring");
  // The swollen ring reaches past the button and must not catch presses meant for its neighbours.
  ring.raycastTarget = false;
  GameObject& ringObject = *CreateImage(*button->gameObject(), ring)->gameObject();
  // Gives the clip's opacity track something to fade.
  ringObject.AddComponent<CanvasGroup>();
  ringObject.SetActive(false);
  auto* restart = button->gameObject()->AddComponent<RestartLevelButton>();
  button->onClick.Subscribe(restart, [restart] { restart->OnRestartLevel(); });
  return button;
}

}  // namespace nimbrel
