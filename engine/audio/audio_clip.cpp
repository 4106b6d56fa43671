#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <system_error>

#include "engine/audio/audio_device.h"
#include "engine/audio/detail/audio_backend.h"
#include "engine/audio/detail/mixer.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"

namespace engine {

struct AudioClip::Data {
  std::string name;
  std::filesystem::path file;
  float length = 0;
  // Decoded on the first play when the file's headers gave the length: a launch reads only
  // the clips it sounds, and a run without sound none.
  mutable Mix_Chunk* chunk = nullptr;
  mutable bool decoded = false;
  Mix_Chunk* Decode() const;
  ~Data() {
    // Freeing a chunk first halts any channel still playing it. There is a chunk only once
    // the device, and so the mixer, is open.
    if (chunk) mixer::Get().FreeChunk(chunk);
  }
};

Mix_Chunk* AudioClip::Data::Decode() const {
  if (decoded) return chunk;
  if (!AudioDevice::Open()) return nullptr;  // kept undecoded: the device may open later
  decoded = true;
  chunk = mixer::Get().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
  if (!chunk) Debug::LogError("Cannot read the sound clip {}: {}", file.string(), Mix_GetError());
  return chunk;
}

namespace {
// Clips alive somewhere, by file, so that a scene built again reuses the decoded samples.
std::map<std::string, std::weak_ptr<const void>, std::less<>>& Cache() {
  static std::map<std::string, std::weak_ptr<const void>, std::less<>> cache;
  return cache;
}

int BytesPerSample(Uint16 format) { return SDL_AUDIO_BITSIZE(format) / 8; }

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A plain PCM WAV's length from its chunk headers alone, without reading its samples: the
// device decodes them once, later. -1 for any other kind of WAV.
float PcmWavLength(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return -1;
  uint8_t head[12];
  float length = -1;
  int channels = 0, bits = 0;
  uint32_t freq = 0;
  if (SDL_RWread(rw, head, 1, sizeof head) == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
      std::memcmp(head + 8, "WAVE", 4) == 0) {
    uint8_t chunk[8];
    while (SDL_RWread(rw, chunk, 1, sizeof chunk) == sizeof chunk) {
      const uint32_t size = Le32(chunk + 4);
      if (std::memcmp(chunk, "fmt ", 4) == 0) {
        uint8_t fmt[16];
        if (size < sizeof fmt || SDL_RWread(rw, fmt, 1, sizeof fmt) != sizeof fmt || Le16(fmt) != 1) break;
        channels = Le16(fmt + 2);
        freq = Le32(fmt + 4);
        bits = Le16(fmt + 14);
        if (SDL_RWseek(rw, (size - sizeof fmt) + (size & 1), RW_SEEK_CUR) < 0) break;
      } else if (std::memcmp(chunk, "data", 4) == 0) {
        const uint32_t frameBytes = static_cast<uint32_t>(channels) * static_cast<uint32_t>(bits / 8);
        const Sint64 left = SDL_RWsize(rw) - SDL_RWtell(rw);
        // A data chunk cut short counts what is there, as the decoder does.
        if (frameBytes > 0 && freq > 0 && left >= 0 && (bits == 8 || bits == 16 || bits == 32))
          length = static_cast<float>(static_cast<double>(std::min<uint64_t>(size, static_cast<uint64_t>(left)) / frameBytes) / freq);
        break;
      } else if (SDL_RWseek(rw, size + (size & 1), RW_SEEK_CUR) < 0) {
        break;
      }
    }
  }
  SDL_RWclose(rw);
  return length;
}

// The WAV header gives the exact length without the device; other formats are measured
// from the decoded chunk.
float WavLength(const std::filesystem::path& file) {
  if (const float pcm = PcmWavLength(file); pcm >= 0) return pcm;
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &bytes)) return -1;
  SDL_FreeWAV(buffer);
  const int frameBytes = BytesPerSample(wav.format) * wav.channels;
  if (frameBytes <= 0 || wav.freq <= 0) return -1;
  return static_cast<float>(static_cast<double>(bytes / static_cast<Uint32>(frameBytes)) / wav.freq);
}

float ChunkLength(const Mix_Chunk* chunk) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!mixer::Get().QuerySpec(&freq, &format, &channels)) return 0;
  const int frameBytes = BytesPerSample(format) * channels;
  if (frameBytes <= 0 || freq <= 0) return 0;
  return static_cast<float>(static_cast<double>(chunk->alen / static_cast<Uint32>(frameBytes)) / freq);
}
}  // namespace

AudioClip AudioClip::Load(std::string_view name) {
  // Find logs the one line for a missing clip or a path that leaves the resources.
  auto file = Resources::Find("Sounds/" + std::string(name), {".ogg", ".wav"});
  return file ? LoadFile(*file) : AudioClip();
}

AudioClip AudioClip::LoadFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string key = std::filesystem::absolute(file, ec).lexically_normal().string();
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto live = it->second.lock()) return AudioClip(std::static_pointer_cast<const Data>(live));
    cache.erase(it);
  }

  auto data = std::make_shared<Data>();
  data->name = file.stem().string();
  data->file = file;
  const bool isWav = file.extension() == ".wav";
  float length = isWav ? WavLength(file) : -1;
  if (length >= 0) {
    // Decoded when first played.
  } else if (AudioDevice::Open()) {
    // Only the decoded samples tell this one's length.
    if (!data->Decode()) return {};
    length = ChunkLength(data->chunk);
  } else {
    Debug::LogError("Cannot read the sound clip {}: no audio device to decode it", file.string());
    return {};
  }
  data->length = length;
  cache[key] = std::static_pointer_cast<const void>(std::shared_ptr<const Data>(data));
  return AudioClip(std::move(data));
}

const std::string& AudioClip::name() const {
  static const std::string none;
  return data_ ? data_->name : none;
}
float AudioClip::length() const { return data_ ? data_->length : 0; }
AudioSamples* AudioClip::samples() const { return data_ ? ToSamples(data_->Decode()) : nullptr; }

}  // namespace engine
