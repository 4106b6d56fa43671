/*
 * Moves one clip through stopped, playing and paused, and keeps a list of one-shots beside it.
 * Play, Pause, UnPause and Stop update the game-time record and pass the matching order to the
 * mixer voice, while the queries read only the record. The end of a clip is not an event: state_
 * stays Playing, and isPlaying and time compare the elapsed seconds with the length.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

AudioSource::~AudioSource() { Silence(); }

void AudioSource::SetClip(AudioClip clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetMute(bool value) {
  mute_ = value;
  AudioDevice::SetVolume(voice_, ClipVolume());
  for (auto& s : shots_) AudioDevice::SetVolume(s.voice, ClipVolume() * s.volumeScale);
}

void AudioSource::SetVolume(float value) {
  volume_ = std::clamp(value, 0.0f, 1.0f);
  // Calling SetMute with the flag unchanged sends the new volume to the clip's voice and to those
  // of the one-shots.
  SetMute(mute_);
}

void AudioSource::Play() {
  AudioDevice::Halt(voice_);
  voice_ = {};
  if (!clip_) {
    state_ = State::Stopped;
    return;
  }
  state_ = State::Playing;
  loopedRun_ = loop_;
  position_ = 0;
  resumedAt_ = Time::timeAsDouble();
  voice_ = AudioDevice::Play(clip_.samples(), loop_, ClipVolume());
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  // Elapsed must be read while state_ is still Playing, since a paused source reports position_
  // alone. Played at 10 s and paused at 12.5 s, position_ becomes 2.5; resumed at 20 s, the
  // elapsed time at 21 s is 3.5.
  position_ = Elapsed();
  state_ = State::Paused;
  AudioDevice::Pause(voice_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  resumedAt_ = Time::timeAsDouble();
  AudioDevice::Resume(voice_);
}

void AudioSource::Stop() {
  AudioDevice::Halt(voice_);
  voice_ = {};
  state_ = State::Stopped;
  position_ = 0;
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
  if (!clip) return;
  // Ended one-shots leave the list only here or in Silence, so the queries filter them out
  // themselves.
  PruneShots();
  volumeScale = std::max(0.0f, volumeScale);
  shots_.push_back({clip, volumeScale, Time::timeAsDouble(),
                    AudioDevice::Play(clip.samples(), false, ClipVolume() * volumeScale)});
}

double AudioSource::Elapsed() const {
  switch (state_) {
    case State::Playing: return position_ + (Time::timeAsDouble() - resumedAt_);
    case State::Paused: return position_;
    case State::Stopped: break;
  }
  return 0;
}

bool AudioSource::isPlaying() const {
  return state_ == State::Playing && clip_ &&
         (loopedRun_ || Elapsed() + kTimeEpsilon < static_cast<double>(clip_.length()));
}

float AudioSource::time() const {
  if (state_ == State::Stopped || !clip_) return 0;
  const double length = clip_.length();
  const double elapsed = Elapsed();
  // fmod by a zero length would give NaN. With a length of 4, a looped run 9.5 s in is at 1.5.
  if (length <= 0) return 0;
  if (loopedRun_) return static_cast<float>(std::fmod(elapsed, length));
  return elapsed + kTimeEpsilon < length ? static_cast<float>(elapsed) : 0.0f;
}

std::vector<AudioSource::OneShot> AudioSource::PlayingOneShots() const {
  std::vector<OneShot> out;
  for (const auto& s : shots_) {
    const double elapsed = Time::timeAsDouble() - s.start;
    if (elapsed + kTimeEpsilon < s.clip.length())
      out.push_back({s.clip, s.volumeScale, static_cast<float>(elapsed)});
  }
  return out;
}

int AudioSource::PlayingOneShotCount(const AudioClip& clip) const {
  int n = 0;
  for (const auto& s : shots_)
    if (s.clip == clip && Time::timeAsDouble() - s.start + kTimeEpsilon < s.clip.length()) ++n;
  return n;
}

void AudioSource::PruneShots() {
  std::erase_if(shots_, [](const Shot& s) {
    return Time::timeAsDouble() - s.start + kTimeEpsilon >= s.clip.length();
  });
}

// A disabled or deactivated source falls silent, one-shots included.
void AudioSource::OnDisable() { Silence(); }

// Game time stands still while the application is away; the mixer would not, so it is held
// too and both pick up where they were.
void AudioSource::OnApplicationPause(bool paused) {
  // state_ is left alone here, so it still tells on return whether the clip had been paused by
  // Pause and must stay so.
  if (paused) AudioDevice::Pause(voice_);
  else if (state_ == State::Playing) AudioDevice::Resume(voice_);
  for (auto& s : shots_) paused ? AudioDevice::Pause(s.voice) : AudioDevice::Resume(s.voice);
}

void AudioSource::Silence() {
  Stop();
  for (auto& s : shots_) AudioDevice::Halt(s.voice);
  shots_.clear();
}

}  // namespace engine
