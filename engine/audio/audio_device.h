#pragma once

// The process-wide audio device (a mixer of shared channels), opened on first use and kept
// until the process ends: engines come and go (every test makes one), and reopening the
// device for each would cost more than keeping it. Without a sound card the ALSA backend
// starts but cannot open a device, so opening falls back to the "dummy" driver; playback is
// then silent, and the sources above still track what plays by game time.

#include <cstdint>
#include <string>

namespace engine {

struct AudioSamples;

class AudioDevice {
 public:
  // Opens the device if it is not open yet; true when a device (real or dummy) is open.
  // A device that cannot be opened at all logs one error and is not retried.
  static bool Open();
  // For headless runs, before anything plays: the silent driver whatever the machine has.
  static void UseSilentDriver();
  static bool isOpen();
  // The driver in use ("pulseaudio", "alsa", "dummy", ...), empty when closed.
  static const std::string& driverName();
  // Sample frames a second of the opened device.
  static int frequency();

  // Mixer channels are shared by every source. A play hands out a ticket; a source acts on
  // its channel only while its ticket is the channel's latest, so a channel that finished
  // and was taken by someone else is left alone.
  struct Voice {
    int channel = -1;
    uint64_t ticket = 0;
  };
  // Starts `samples` once or looping at `volume` (0..1). An invalid voice when the device is
  // closed or every channel is busy (the caller's tracking goes on regardless).
  static Voice Play(AudioSamples* samples, bool loop, float volume);
  static void SetVolume(Voice v, float volume);
  static void Pause(Voice v);
  static void Resume(Voice v);
  static void Halt(Voice v);
  // Stops every channel, whoever started it.
  static void HaltAll();

  static constexpr int kChannels = 32;
};

}  // namespace engine
