#pragma once

// A component that plays one clip (music, typically looping) and any number of one-shots.
// Playback is tracked by game time, not by the mixer, so that what plays, where in the clip
// and for how long come out the same on a real device, on the silent one and in tests that
// run frames faster than real time. The mixer follows along for what is heard.
//
// Pause, UnPause and Stop act on the clip; one-shots always play out. Mute and volume act
// on both, and a muted source keeps playing silently.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;

  const AudioClip& clip() const { return clip_; }
  // Stops the clip that was playing.
  void SetClip(AudioClip clip);
  bool loop() const { return loop_; }
  // Takes effect at the next Play.
  void SetLoop(bool value) { loop_ = value; }
  bool mute() const { return mute_; }
  void SetMute(bool value);
  float volume() const { return volume_; }
  void SetVolume(float value);  // clamped to 0..1

  // Plays the clip from its start, restarting it if it was playing or paused.
  void Play();
  void Pause();    // only while playing
  void UnPause();  // only while paused
  void Stop();
  // Plays `clip` once beside whatever plays, at volume() × volumeScale.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

  // The clip is playing: started, not paused, and not past its end unless looping.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Position in the clip in seconds; 0 when stopped or ended.
  float time() const;

  struct OneShot {
    AudioClip clip;
    float volumeScale;
    float elapsed;  // seconds since it started
  };
  // The one-shots still sounding, oldest first.
  std::vector<OneShot> PlayingOneShots() const;
  int PlayingOneShotCount(const AudioClip& clip) const;

  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  enum class State { Stopped, Playing, Paused };
  struct Shot {
    AudioClip clip;
    float volumeScale;
    double start;
    AudioDevice::Voice voice;
  };

  double Elapsed() const;
  void Silence();
  void PruneShots();
  float ClipVolume() const { return mute_ ? 0.0f : volume_; }

  AudioClip clip_;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1;
  State state_ = State::Stopped;
  bool loopedRun_ = false;    // the loop flag the current run started with
  double resumedAt_ = 0;      // game time of the last Play or UnPause
  double position_ = 0;       // seconds played before resumedAt_
  AudioDevice::Voice voice_;
  std::vector<Shot> shots_;
};

}  // namespace engine
