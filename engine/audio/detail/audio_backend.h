#pragma once

// The SDL_mixer side of audio, for the engine's audio code and its tests. Decoded samples
// cross the public headers as opaque AudioSamples handles.

#include <SDL_mixer.h>

#include "engine/audio/audio_clip.h"

namespace engine {

// AudioSamples is never defined: a handle is the mixer chunk's own address.
inline Mix_Chunk* ToMix(AudioSamples* samples) { return reinterpret_cast<Mix_Chunk*>(samples); }
inline AudioSamples* ToSamples(Mix_Chunk* chunk) { return reinterpret_cast<AudioSamples*>(chunk); }

}  // namespace engine
