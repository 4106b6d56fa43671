#pragma once

// A sound clip (WAV or OGG) decoded for the audio device, shared by every holder and freed
// with the last one. Clips come from Resources/Sounds by name: AudioClip::Load("win").

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Samples decoded for the audio device; opaque outside the audio backend.
struct AudioSamples;

class AudioClip {
 public:
  AudioClip() = default;

  // Resources/Sounds/<name>.ogg or .wav. Missing or unreadable: an empty clip and one
  // error line.
  static AudioClip Load(std::string_view name);
  static AudioClip LoadFile(const std::filesystem::path& file);

  bool empty() const { return !data_; }
  explicit operator bool() const { return data_ != nullptr; }
  const std::string& name() const;
  // Seconds; 0 for an empty clip.
  float length() const;
  // The decoded samples, decoded on the first call, or nullptr when the device is closed
  // or the samples cannot be read (the clip still has its length, so timing built on it
  // holds without sound).
  AudioSamples* samples() const;

  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

 private:
  struct Data;
  explicit AudioClip(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
  std::shared_ptr<const Data> data_;
};

}  // namespace engine
