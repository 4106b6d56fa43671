#include "engine/audio/detail/mixer.h"

#include <SDL.h>

#include <cassert>
#include <initializer_list>

namespace engine::mixer {

namespace {
Api api;
bool tried = false, loaded = false;

template <typename F>
bool Take(void* library, F& to, const char* name) {
  to = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return to != nullptr;
}
}  // namespace

const Api* Load() {
  if (tried) return loaded ? &api : nullptr;
  tried = true;
  // The versioned name on a Linux desktop, the plain one where the library is bundled.
  void* library = nullptr;
  for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
    if ((library = SDL_LoadObject(name))) break;
  if (!library) return nullptr;
  loaded = Take(library, api.OpenAudioDevice, "Mix_OpenAudioDevice") && Take(library, api.Init, "Mix_Init") &&
           Take(library, api.AllocateChannels, "Mix_AllocateChannels") && Take(library, api.QuerySpec, "Mix_QuerySpec") &&
           Take(library, api.PlayChannelTimed, "Mix_PlayChannelTimed") && Take(library, api.Volume, "Mix_Volume") &&
           Take(library, api.Pause, "Mix_Pause") && Take(library, api.Resume, "Mix_Resume") &&
           Take(library, api.HaltChannel, "Mix_HaltChannel") && Take(library, api.LoadWAV_RW, "Mix_LoadWAV_RW") &&
           Take(library, api.FreeChunk, "Mix_FreeChunk");
  // Kept loaded for the life of the process: clips and the device live until its end.
  return loaded ? &api : nullptr;
}

const Api& Get() {
  assert(loaded);
  return api;
}

}  // namespace engine::mixer
