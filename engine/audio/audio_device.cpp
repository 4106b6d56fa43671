#include "engine/audio/audio_device.h"

#include <SDL.h>

#if NIMBREL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/audio/detail/audio_backend.h"
#include "engine/audio/detail/mixer.h"
#include "engine/core/log.h"

namespace engine {

namespace {
enum class DeviceState { Untried, Open, Failed };
DeviceState state = DeviceState::Untried;
std::string driver;
int deviceFrequency = 0;
std::array<uint64_t, AudioDevice::kChannels> channelTickets{};
uint64_t nextTicket = 1;

// tools/make_sounds writes every clip at this rate. The mixer runs at it too, so a clip
// loads without resampling (SDL would resample one of another rate, once, as it loads);
// SDL converts the mixed stream to whatever the card wants as it plays.
constexpr int kClipRate = 22050;

// Whether this machine has anything to play sound on: a sound server's socket or an ALSA
// playback device. Without one, SDL's ALSA driver starts but cannot open a device, and
// backing out of it costs a tenth of a second; the silent driver is then the right one
// from the start. Elsewhere than on a Linux desktop the platform's own driver is trusted.
bool SoundHardwarePresent() {
#if defined(__linux__) && !defined(__ANDROID__)
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const fs::path dir = runtime;
    if (fs::exists(dir / "pulse/native", ec) || fs::exists(dir / "pipewire-0", ec)) return true;
  }
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;
  }
  return false;
#else
  return true;
#endif
}

#if NIMBREL_HAVE_ALSA
// ALSA prints its errors straight to stderr, several for a machine without a sound card;
// they go to the log instead, and the fallback below says once that sound is off.
void LogAlsaError(const char*, int, const char*, int err, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (err) Debug::Log("ALSA: {}: {}", text, snd_strerror(err));
  else Debug::Log("ALSA: {}", text);
}
#endif

void RouteDriverErrorsToTheLog() {
#if NIMBREL_HAVE_ALSA
  snd_lib_error_set_handler(LogAlsaError);
#endif
}

bool TryOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No changes allowed: the mixer keeps the clips' rate whatever the device runs at.
  if (mixer::Get().OpenAudioDevice(kClipRate, AUDIO_S16SYS, 2, 512, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

int ToMixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool Valid(AudioDevice::Voice v) {
  return state == DeviceState::Open && v.channel >= 0 && v.channel < AudioDevice::kChannels &&
         channelTickets[static_cast<size_t>(v.channel)] == v.ticket;
}
}  // namespace

bool AudioDevice::Open() {
  if (state != DeviceState::Untried) return state == DeviceState::Open;
  if (!mixer::Load()) {
    Debug::LogError("Sound is off: the sound mixer (SDL_mixer) cannot be loaded: {}", SDL_GetError());
    state = DeviceState::Failed;
    return false;
  }
  RouteDriverErrorsToTheLog();
  // A driver named by the environment (SDL_AUDIODRIVER) or by UseSilentDriver is tried as it
  // is; otherwise a machine with nothing to play on gets the silent driver at once.
  const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if ((!asked || !*asked) && !SoundHardwarePresent()) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    Debug::LogWarning("Sound is off: no sound device (no sound server nor playback device found)");
  }
  if (!TryOpen()) {
    std::string firstError = SDL_GetError();
    // The environment's choice would win over a normal hint; the fallback must not lose.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!TryOpen()) {
      Debug::LogError("Cannot open an audio device ({}), nor the silent one: {}", firstError,
                      SDL_GetError());
      state = DeviceState::Failed;
      return false;
    }
    Debug::LogWarning("Sound is off: no sound device ({})", firstError);
  }
  const mixer::Api& mix = mixer::Get();
  mix.Init(MIX_INIT_OGG);
  mix.AllocateChannels(kChannels);
  Uint16 format = 0;
  int channels = 0;
  mix.QuerySpec(&deviceFrequency, &format, &channels);
  const char* name = SDL_GetCurrentAudioDriver();
  driver = name ? name : "";
  state = DeviceState::Open;
  return true;
}

void AudioDevice::UseSilentDriver() {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (state == DeviceState::Open && driver != "dummy")
    Debug::LogWarning("The audio device is already open on {}; it stays audible", driver);
}

bool AudioDevice::isOpen() { return state == DeviceState::Open; }
const std::string& AudioDevice::driverName() { return driver; }
int AudioDevice::frequency() { return deviceFrequency; }

AudioDevice::Voice AudioDevice::Play(AudioSamples* samples, bool loop, float volume) {
  Mix_Chunk* chunk = ToMix(samples);
  if (!chunk || !Open()) return {};
  const int channel = mixer::Get().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
  if (channel < 0 || channel >= kChannels) return {};
  mixer::Get().Volume(channel, ToMixVolume(volume));
  const uint64_t ticket = nextTicket++;
  channelTickets[static_cast<size_t>(channel)] = ticket;
  return {channel, ticket};
}

void AudioDevice::SetVolume(Voice v, float volume) {
  if (Valid(v)) mixer::Get().Volume(v.channel, ToMixVolume(volume));
}
void AudioDevice::Pause(Voice v) {
  if (Valid(v)) mixer::Get().Pause(v.channel);
}
void AudioDevice::Resume(Voice v) {
  if (Valid(v)) mixer::Get().Resume(v.channel);
}
void AudioDevice::Halt(Voice v) {
  if (Valid(v)) mixer::Get().HaltChannel(v.channel);
}
void AudioDevice::HaltAll() {
  if (state == DeviceState::Open) mixer::Get().HaltChannel(-1);
}

}  // namespace engine
