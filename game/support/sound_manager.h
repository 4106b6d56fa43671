#pragma once

// The game's one player of sound effects and background music. Music plays on the object's
// audio source and every effect is a one-shot on the same source, so sound off silences
// both. Keeps the two player settings in the preference store and limits how many copies of
// one effect sound at once.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Corbel {

class SoundManager : public engine::Behaviour {
 public:
  struct Sound {
    engine::AudioClip clip;
    int simultaneousPlayCount = 0;  // copies of this clip sounding now
  };
  enum class PlayingState : int { Playing = 0, Paused = 1, Stopped = 2 };

  static constexpr const char* MUTE_PREF_KEY = "MutePreference";
  static constexpr int MUTED = 1;
  static constexpr int UN_MUTED = 0;
  static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
  static constexpr int MUSIC_OFF = 0;
  static constexpr int MUSIC_ON = 1;

  static inline engine::Ref<SoundManager> Instance;
  static inline engine::ClassEvent<bool> MuteStatusChanged; // isMuted
  static inline engine::ClassEvent<bool> MusicStatusChanged;  // isOn

  int maxSimultaneousSounds = 7;
  Sound background;
  Sound button;
  Sound win;
  Sound ping;
  Sound gameOver;
  Sound tick;
  Sound strokeBegin;  // the first point of a stroke
  Sound strokeEnd;    // a stroke finished into a body

  bool IsMuted() const;
  bool IsMusicOff() const;
  void ToggleMute();
  void ToggleMusic();

  // Plays `sound` once unless maxSimultaneousSounds copies of it already sound; a copy
  // counts for 0.7 of the clip's length. `sound` must outlive that wait: the game passes
  // this manager's own fields.
  void PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
  void PlayMusic(Sound& music, bool loop);
  void PauseMusic();
  void ResumeMusic();
  void StopMusic();
  PlayingState MusicState() const { return _musicState; }

  // Loads the clips by their names from Resources/Sounds.
  void LoadClips();

  void Awake() override;
  void Start() override;

 private:
  engine::AudioSource* audioSource();
  engine::Routine CRPlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);

  engine::Ref<engine::AudioSource> _audioSource;
  PlayingState _musicState = PlayingState::Stopped;
};

}  // namespace Corbel
