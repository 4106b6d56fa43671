#pragma once

// Animation players: named clips of keyframed tracks, played on an object and its children.
// A track moves one property of one object (found by a '/'-separated path of child names
// below the player, empty for the player's own object): scale, position (anchoredPosition
// for UI objects, else the local position), rotation about z, or opacity (the alpha of a
// CanvasGroup on the target, which fades its images and texts together).
//
// Play(name) always restarts the clip from its first frame, sampled at once. A player whose
// object is deactivated stops, so a dialog hidden in the same step as its hide clip starts
// vanishes at once; the next Play starts afresh.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct Keyframe {
  float time = 0;
  Vector3 value;  // opacity and rotation use x
};

enum class AnimatedProperty { Scale, Position, Rotation, Opacity };

struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Scale;
  std::vector<Keyframe> keys;  // in time order

  // Straight-line interpolation between keys, held before the first and after the last.
  Vector3 Evaluate(float t) const;
};

enum class WrapMode { Once, Loop, ClampForever };

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; the last key's time when left at 0
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationTrack> tracks;

  AnimationClip& Track(AnimatedProperty property, std::vector<Keyframe> keys, std::string path = {});
  float EndTime() const;  // the latest key time over all tracks
  // How long one play takes: `length`, or the last key's time when it is left at 0.
  float Length() const { return length > 0 ? length : EndTime(); }
};

class Animation : public Behaviour {
 public:
  bool playAutomatically = false;  // plays the first clip when the object is first started

  // Adds or replaces the clip of that name.
  void AddClip(AnimationClip clip);
  const AnimationClip* GetClip(std::string_view name) const;
  // The length of the clip of that name in seconds; 0 when there is none.
  float GetClipLength(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(clips_.size()); }

  // Restarts the clip; false (and an error line) when there is no clip of that name or the
  // object is inactive.
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const;
  // The clip playing or last played, and the time into it.
  const std::string& clipName() const { return current_; }
  float time() const { return time_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Binding {
    Ref<GameObject> target;
  };
  void Bind(const AnimationClip& clip);
  void Sample(const AnimationClip& clip, float t);

  std::vector<AnimationClip> clips_;
  std::vector<Binding> bindings_;
  std::string current_;
  float time_ = 0;
  int playFrame_ = -1;
  bool playing_ = false;
};

// The state-machine face of the same player: states are clips, Play(state) plays one.
class Animator : public Animation {};

}  // namespace engine
