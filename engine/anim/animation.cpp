/*
 * Plays keyframed clips by writing interpolated values into the transforms and canvas groups of a
 * tree of objects. Play looks a clip up by name, resolves its track paths into bindings_, then
 * samples time zero. Update advances time_ by the frame's delta, wraps or clamps it, and samples
 * again. Sample pairs tracks with bindings_ by index, so Bind has to run first for the clip being
 * sampled.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Vector3 AnimationTrack::Evaluate(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t; the two returns above guarantee that it exists and has a
  // predecessor. With keys at 0, 1, 1 and 2, t = 1 blends from the second key at 1, giving an
  // instant jump there.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1;
  return Vector3::Lerp(a.value, b.value, u);
}

AnimationClip& AnimationClip::Track(AnimatedProperty property, std::vector<Keyframe> keys, std::string path) {
  // Evaluate needs time order, and a stable sort keeps keys of equal time in the order given,
  // which decides the direction of a jump.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  tracks.push_back({std::move(path), property, std::move(keys)});
  return *this;
}

float AnimationClip::EndTime() const {
  float end = 0;
  for (auto& tr : tracks)
    if (!tr.keys.empty()) end = std::max(end, tr.keys.back().time);
  return end;
}

void Animation::AddClip(AnimationClip clip) {
  if (clip.name.empty()) {
    Debug::LogError("Animation on '{}': a clip needs a name", gameObject()->name);
    return;
  }
  clip.length = clip.Length();
  for (auto& c : clips_)
    if (c.name == clip.name) {
      c = std::move(clip);
      return;
    }
  clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

float Animation::GetClipLength(std::string_view name) const {
  const AnimationClip* clip = GetClip(name);
  return clip ? clip->length : 0;
}

bool Animation::IsPlaying(std::string_view name) const { return playing_ && current_ == name; }

bool Animation::Play(std::string_view name) {
  const AnimationClip* clip = GetClip(name);
  if (!clip) {
    Debug::LogError("The animation state {} could not be played because it couldn't be found (on '{}')", name,
                    gameObject()->name);
    return false;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Animation on '{}': cannot play {} while inactive", gameObject()->name, name);
    return false;
  }
  current_ = clip->name;
  time_ = 0;
  // Update skips this frame, so the pose at time 0 isn't advanced in the frame that started it.
  playFrame_ = Time::frameCount();
  playing_ = true;
  Bind(*clip);
  Sample(*clip, 0);
  return true;
}

void Animation::Stop() { playing_ = false; }

void Animation::Start() {
  // A clip already started by Play is left running rather than replaced by the first one.
  if (playAutomatically && !clips_.empty() && !playing_) Play(clips_.front().name);
}

void Animation::OnDisable() { playing_ = false; }

void Animation::Update() {
  if (!playing_ || playFrame_ == Time::frameCount()) return;
  const AnimationClip* clip = GetClip(current_);
  if (!clip) {
    playing_ = false;
    return;
  }
  time_ += Time::deltaTime();
  float t = time_;
  if (clip->wrapMode == WrapMode::Loop && clip->length > 0) {
    // Only t wraps while time_ keeps growing: with length 2, time_ 5 samples at 1.
    t = std::fmod(time_, clip->length);
  } else if (time_ >= clip->length - 1e-6f) {
    // Sampling exactly at the end lands on the final pose despite overshoot. ClampForever stays
    // playing and repeats this each frame.
    t = clip->length;
    if (clip->wrapMode == WrapMode::Once) playing_ = false;
  }
  Sample(*clip, t);
}

void Animation::Bind(const AnimationClip& clip) {
  bindings_.clear();
  bindings_.reserve(clip.tracks.size());
  for (auto& tr : clip.tracks) {
    GameObject* target = gameObject();
    size_t at = 0;
    // For "a/b" the first pass finds child a and moves at to 2, the second finds b below it and
    // ends the loop.
    while (target && at < tr.path.size()) {
      size_t slash = tr.path.find('/', at);
      std::string_view part = std::string_view(tr.path).substr(at, slash == std::string::npos ? std::string::npos : slash - at);
      Transform* child = target->transform.Find(part);
      target = child ? child->gameObject() : nullptr;
      at = slash == std::string::npos ? tr.path.size() : slash + 1;
    }
    if (!target) Debug::LogError("Animation {} on '{}': no object at '{}'", clip.name, gameObject()->name, tr.path);
    if (target && tr.property == AnimatedProperty::Opacity && !target->GetComponent<CanvasGroup>())
      target->AddComponent<CanvasGroup>();
    // A null target is stored too, keeping bindings_[i] in step with tracks[i]; Sample skips it.
    bindings_.push_back({target});
  }
}

void Animation::Sample(const AnimationClip& clip, float t) {
  for (size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i) {
    GameObject* target = bindings_[i].target.Get();
    if (!target) continue;
    const AnimationTrack& tr = clip.tracks[i];
    Vector3 v = tr.Evaluate(t);
    Transform& tf = target->transform;
    switch (tr.property) {
      case AnimatedProperty::Scale: tf.SetLocalScale(v); break;
      case AnimatedProperty::Position:
        if (auto* rt = target->GetComponent<RectTransform>()) rt->SetAnchoredPosition({v.x, v.y});
        else tf.SetLocalPosition(v);
        break;
      case AnimatedProperty::Rotation: tf.SetLocalRotation(Quaternion::AngleZ(v.x)); break;
      case AnimatedProperty::Opacity:
        if (auto* g = target->GetComponent<CanvasGroup>()) g->alpha = Mathf::Clamp01(v.x);
        break;
    }
  }
}

}  // namespace engine
