/*
 * Turns each play request into calls on one audio source, with the stored settings read afresh
 * whenever they matter. Effects run through a coroutine that holds a place in the sound's count
 * while a copy sounds. Music goes straight to the source, and _musicState changes beside it, so
 * pausing, resuming and toggling decide by that field and not by asking the source.
 */
#include "game/support/sound_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace Corbel {

using engine::Prefs;

void SoundManager::LoadClips() {
  background.clip = engine::AudioClip::Load("background");
  button.clip = engine::AudioClip::Load("button");
  win.clip = engine::AudioClip::Load("win");
  ping.clip = engine::AudioClip::Load("ping");
  gameOver.clip = engine::AudioClip::Load("gameOver");
  tick.clip = engine::AudioClip::Load("tick");
  strokeBegin.clip = engine::AudioClip::Load("strokeBegin");
  strokeEnd.clip = engine::AudioClip::Load("strokeEnd");
}

void SoundManager::Awake() { engine::ClaimSingleton(Instance, this); }

void SoundManager::Start() {
  if (Instance.Get() != this) return;  // a duplicate on its way out
  // The stored setting has to be put on the source here, because otherwise it reaches the source
  // only through ToggleMute.
  audioSource()->SetMute(IsMuted());
}

// Only the exact stored values turn a setting off; anything else is the default.
bool SoundManager::IsMuted() const { return Prefs::GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED; }
bool SoundManager::IsMusicOff() const { return Prefs::GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF; }

engine::AudioSource* SoundManager::audioSource() {
  // The component is looked up again only while the cached reference is empty.
  if (auto* s = _audioSource.Get()) return s;
  auto* s = GetComponent<engine::AudioSource>();
  if (!s) {
    engine::Debug::LogError("SoundManager on '{}' has no AudioSource; adding one", name());
    s = gameObject()->AddComponent<engine::AudioSource>();
  }
  _audioSource = s;
  return s;
}

void SoundManager::ToggleMute() {
  const bool muted = !IsMuted();
  Prefs::SetInt(MUTE_PREF_KEY, muted ? MUTED : UN_MUTED);
  // Listeners run before the source changes, so the value passed tells them the new state.
  MuteStatusChanged.Raise(muted);
  audioSource()->SetMute(muted);
}

void SoundManager::ToggleMusic() {
  if (IsMusicOff()) {
    // Stored before PlayMusic is called, since PlayMusic returns at once while IsMusicOff still
    // holds.
    Prefs::SetInt(MUSIC_PREF_KEY, MUSIC_ON);
    if (_musicState != PlayingState::Playing) PlayMusic(background, true);
    MusicStatusChanged.Raise(true);
  } else {
    Prefs::SetInt(MUSIC_PREF_KEY, MUSIC_OFF);
    StopMusic();
    MusicStatusChanged.Raise(false);
  }
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
  StartCoroutine(CRPlaySound(sound, autoScaleVolume, maxVolumeScale));
}

// Runs at once up to its wait, so the count is up before PlaySound returns.
engine::Routine SoundManager::CRPlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
  if (sound.simultaneousPlayCount >= maxSimultaneousSounds) co_return;  // dropped, not queued
  ++sound.simultaneousPlayCount;
  // The count already includes this copy: with a maximum of 1, the first copy plays at 1, the
  // second at 0.5 and the fourth at 0.25.
  float volumeScale = maxVolumeScale;
  if (autoScaleVolume && sound.simultaneousPlayCount > 0)
    volumeScale = maxVolumeScale / static_cast<float>(sound.simultaneousPlayCount);
  audioSource()->PlayOneShot(sound.clip, volumeScale);
  co_await engine::Seconds{0.7f * sound.clip.length()};
  --sound.simultaneousPlayCount;
}

void SoundManager::PlayMusic(Sound& music, bool loop) {
  if (IsMusicOff()) return;
  engine::AudioSource* source = audioSource();
  source->SetClip(music.clip);
  source->SetLoop(loop);
  source->Play();
  _musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
  if (_musicState != PlayingState::Playing) return;
  audioSource()->Pause();
  _musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
  // Only paused music resumes; after StopMusic a new PlayMusic is needed.
  if (IsMusicOff() || _musicState != PlayingState::Paused) return;
  audioSource()->UnPause();
  _musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
  audioSource()->Stop();
  _musicState = PlayingState::Stopped;
}

}  // namespace Corbel
