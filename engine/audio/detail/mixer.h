#pragma once

// SDL_mixer, loaded by name when the audio device first opens instead of linked: Debian's
// build brings some thirty decoder libraries with it (FluidSynth and all it needs among
// them), about a third of the libraries a launch loads, and a run that sounds nothing (a
// headless one, most tests) never needs them.

#include <SDL_mixer.h>

namespace engine::mixer {

struct Api {
  decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::Mix_Init) Init = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_Pause) Pause = nullptr;
  decltype(&::Mix_Resume) Resume = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
};

// The library's functions, loaded at the first call; nullptr, with the reason in SDL's
// error, when the library or one of them is missing.
const Api* Load();
// Once Load has given them (the audio device is open only then).
const Api& Get();

}  // namespace engine::mixer
