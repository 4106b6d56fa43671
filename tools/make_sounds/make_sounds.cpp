// Synthesises the game's eight sound clips as mono 16-bit WAV files at 22050 Hz, and measures
// clips already on disk. Run once; the results are committed under Resources/Sounds.
//
//   make_sounds [--out DIR]        write background, button, win, ping, gameOver, tick,
//                                  strokeBegin, strokeEnd
//   make_sounds --measure [DIR]    print length, level, pitch and end samples of each clip
//
// Everything is additive synthesis: a note is a sum of sine partials, each with its own
// exponential decay, under an attack/release envelope. The noise source is a fixed LCG so
// that every run writes byte-identical files.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Partial {
  double ratio;      // of the fundamental
  double amplitude;
  double decay;      // time constant in seconds; 0 = sustained
};

struct Voice {
  std::vector<Partial> partials;
  double attack = 0.005;   // seconds
  double release = 0.05;   // seconds, after the note's length
  double vibratoHz = 0;
  double vibratoCents = 0;
  double glideCents = 0;   // pitch drift over the note's length (negative droops)
};

// A buffer of float samples. A looping buffer wraps whatever rings past its end back to its
// start, so the music's last notes decay over its first bar and the seam is inaudible.
struct Track {
  std::vector<float> samples;
  bool wrap = false;

  explicit Track(double seconds, bool loop = false)
      : samples(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f), wrap(loop) {}

  void Add(size_t i, double v) {
    if (wrap) samples[i % samples.size()] += static_cast<float>(v);
    else if (i < samples.size()) samples[i] += static_cast<float>(v);
  }

  void Note(const Voice& voice, double start, double length, double hz, double gain) {
    const double total = length + voice.release;
    const size_t first = static_cast<size_t>(std::lround(start * kRate));
    const size_t count = static_cast<size_t>(std::lround(total * kRate));
    std::vector<double> phase(voice.partials.size(), 0.0);
    for (size_t n = 0; n < count; ++n) {
      const double t = static_cast<double>(n) / kRate;
      double env = std::min(1.0, t / voice.attack);
      if (t > length) env *= std::max(0.0, 1.0 - (t - length) / voice.release);
      double cents = voice.glideCents * std::min(1.0, t / length);
      if (voice.vibratoHz > 0)
        cents += voice.vibratoCents * std::sin(2 * kPi * voice.vibratoHz * t) * std::min(1.0, t / 0.3);
      const double f = hz * std::pow(2.0, cents / 1200.0);
      double v = 0;
      for (size_t k = 0; k < voice.partials.size(); ++k) {
        const Partial& p = voice.partials[k];
        const double pf = f * p.ratio;
        if (pf >= kRate / 2.0) continue;
        phase[k] += 2 * kPi * pf / kRate;
        const double d = p.decay > 0 ? std::exp(-t / p.decay) : 1.0;
        v += p.amplitude * d * std::sin(phase[k]);
      }
      Add(first + n, gain * env * v);
    }
  }

  // A burst of band-limited noise (a two-pole resonator over white noise).
  void Noise(double start, double length, double centreHz, double gain, double decay) {
    uint32_t seed = 0x2545F491u;
    const double r = 0.97;
    const double c = 2 * r * std::cos(2 * kPi * centreHz / kRate);
    double y1 = 0, y2 = 0;
    const size_t first = static_cast<size_t>(std::lround(start * kRate));
    const size_t count = static_cast<size_t>(std::lround(length * kRate));
    for (size_t n = 0; n < count; ++n) {
      seed = seed * 1664525u + 1013904223u;
      const double white = static_cast<double>(seed >> 8) / (1 << 24) * 2.0 - 1.0;
      const double y = white * (1 - r) + c * y1 - r * r * y2;
      y2 = y1;
      y1 = y;
      const double t = static_cast<double>(n) / kRate;
      Add(first + n, gain * y * 8.0 * std::exp(-t / decay));
    }
  }

  // Scales to `peak` and fades the last `fadeSeconds` to silence (effects only).
  void Finish(double peak, double fadeSeconds) {
    float top = 0;
    for (float s : samples) top = std::max(top, std::abs(s));
    if (top > 0)
      for (float& s : samples) s = static_cast<float>(s * peak / top);
    if (fadeSeconds > 0) {
      const size_t fade = std::min(samples.size(), static_cast<size_t>(fadeSeconds * kRate));
      for (size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
  }
};

// The voices the music and the clips are played on.
const Voice kBell{{{1, 1.0, 0.9}, {2, 0.35, 0.45}, {3, 0.12, 0.25}, {4.2, 0.06, 0.12}}, 0.004, 0.25};
const Voice kPluck{{{1, 1.0, 0.35}, {2, 0.3, 0.18}, {3, 0.12, 0.1}}, 0.003, 0.12};
const Voice kBass{{{1, 1.0, 0.8}, {2, 0.25, 0.4}, {3, 0.05, 0.2}}, 0.01, 0.15};
const Voice kPad{{{1, 1.0, 0}, {1.003, 0.6, 0}, {2, 0.2, 0}}, 0.35, 0.5, 4.5, 4};

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (float s : samples) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    u16(static_cast<uint16_t>(v));
  }
  return static_cast<bool>(out);
}

// The music: eight bars in C major at 90 beats a minute over I-V-vi-IV, I-V-IV-V; a bell
// melody, a plucked arpeggio, a soft pad and a bass. 21.3 s, looping seamlessly.
std::vector<float> Background() {
  constexpr double beat = 60.0 / 90.0;
  constexpr int bars = 8;
  Track music(bars * 4 * beat, true);

  // Chord roots (MIDI) and triads per bar.
  const std::array<std::array<int, 3>, bars> chords{{
      {60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
      {60, 64, 67}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62},
  }};
  struct N {
    int note;
    double at, len;  // in beats from the start of the piece
  };
  const std::vector<N> melody{
      {76, 0, 1},  {79, 1, 1},  {81, 2, 1},  {79, 3, 1},      // C
      {74, 4, 1},  {79, 5, 1},  {83, 6, 1},  {81, 7, 1},      // G
      {84, 8, 2},  {83, 10, 1}, {81, 11, 1},                  // Am
      {81, 12, 1}, {79, 13, 1}, {77, 14, 2},                  // F
      {76, 16, 1}, {79, 17, 1}, {84, 18, 1}, {79, 19, 1},     // C
      {83, 20, 1}, {86, 21, 1}, {83, 22, 1}, {79, 23, 1},     // G
      {81, 24, 1}, {84, 25, 1}, {81, 26, 1}, {77, 27, 1},     // F
      {79, 28, 2}, {77, 30, 1}, {74, 31, 1},                  // G, leading back to E
  };
  for (const N& n : melody) music.Note(kBell, n.at * beat, n.len * beat * 0.9, MidiToHz(n.note), 0.30);

  for (int bar = 0; bar < bars; ++bar) {
    const double t0 = bar * 4 * beat;
    const auto& ch = chords[bar];
    for (int note : ch) music.Note(kPad, t0, 4 * beat - 0.1, MidiToHz(note), 0.035);
    // Arpeggio in eighths: root, third, fifth, octave, fifth, third, root, third.
    const std::array<int, 8> arp{ch[0], ch[1], ch[2], ch[0] + 12, ch[2], ch[1], ch[0], ch[1]};
    for (int i = 0; i < 8; ++i) music.Note(kPluck, t0 + i * beat / 2, beat / 2, MidiToHz(arp[i]), 0.09);
    int root = ch[0];
    while (root > 51) root -= 12;  // the bass sits between E2 and D#3
    music.Note(kBass, t0, 1.8 * beat, MidiToHz(root), 0.22);
    music.Note(kBass, t0 + 2 * beat, 0.9 * beat, MidiToHz(root), 0.18);
    music.Note(kBass, t0 + 3 * beat, 0.9 * beat, MidiToHz(root + 7), 0.16);
  }
  music.Finish(0.6, 0);
  return music.samples;
}

// A soft pop for buttons: a short downward sweep.
std::vector<float> Button() {
  Track t(0.12);
  const Voice pop{{{1, 1.0, 0.03}, {2, 0.25, 0.015}}, 0.002, 0.01, 0, 0, -500};
  t.Note(pop, 0, 0.1, 880, 1.0);
  t.Noise(0, 0.01, 3000, 0.15, 0.003);
  t.Finish(0.55, 0.01);
  return t.samples;
}

// A dry wooden tick for the page snap.
std::vector<float> Tick() {
  Track t(0.06);
  const Voice wood{{{1, 1.0, 0.008}, {2.7, 0.4, 0.005}}, 0.0008, 0.005};
  t.Note(wood, 0, 0.05, 1800, 1.0);
  t.Noise(0, 0.015, 2500, 0.35, 0.004);
  t.Finish(0.5, 0.005);
  return t.samples;
}

// The pen touching down: a short note gliding up over a breath of high noise. Strokes are
// drawn all the time, so both stroke clips stay quieter than the buttons.
std::vector<float> StrokeBegin() {
  Track t(0.16);
  const Voice rise{{{1, 1.0, 0.06}, {2, 0.2, 0.03}}, 0.004, 0.03, 0, 0, 700};
  t.Note(rise, 0, 0.11, 620, 0.8);
  t.Noise(0, 0.08, 4200, 0.25, 0.03);
  t.Finish(0.4, 0.02);
  return t.samples;
}

// The line coming alive and dropping: a rounded wooden knock, G5 then D5.
std::vector<float> StrokeEnd() {
  Track t(0.3);
  const Voice knock{{{1, 1.0, 0.07}, {2.01, 0.35, 0.04}, {3.9, 0.1, 0.02}}, 0.002, 0.05};
  t.Note(knock, 0, 0.06, MidiToHz(79), 0.7);
  t.Note(knock, 0.06, 0.16, MidiToHz(74), 1.0);
  t.Finish(0.42, 0.03);
  return t.samples;
}

// A bright coin ping: B5 jumping to E6.
std::vector<float> Ping() {
  Track t(0.45);
  const Voice coin{{{1, 1.0, 0.15}, {2, 0.25, 0.07}, {3, 0.08, 0.04}}, 0.002, 0.05};
  t.Note(coin, 0, 0.07, MidiToHz(83), 0.7);
  t.Note(coin, 0.07, 0.3, MidiToHz(88), 1.0);
  t.Finish(0.5, 0.03);
  return t.samples;
}

// A rising C major arpeggio that lands on a ringing chord.
std::vector<float> Win() {
  Track t(1.7);
  const std::array<int, 4> steps{72, 76, 79, 84};
  for (size_t i = 0; i < steps.size(); ++i) t.Note(kBell, i * 0.11, 0.12, MidiToHz(steps[i]), 0.6);
  for (int note : {72, 76, 79, 84, 88}) t.Note(kBell, 0.45, 1.0, MidiToHz(note), 0.35);
  t.Finish(0.7, 0.15);
  return t.samples;
}

// Three falling notes in C minor, the last one sagging.
std::vector<float> GameOver() {
  Track t(1.5);
  Voice reed{{{1, 1.0, 0}, {3, 0.3, 0}, {5, 0.1, 0}, {2, 0.1, 0}}, 0.02, 0.12};
  t.Note(reed, 0.0, 0.22, MidiToHz(67), 0.8);
  t.Note(reed, 0.26, 0.22, MidiToHz(63), 0.8);
  reed.vibratoHz = 5.5;
  reed.vibratoCents = 18;
  reed.glideCents = -60;
  reed.partials = {{1, 1.0, 0.6}, {3, 0.3, 0.35}, {5, 0.1, 0.2}, {2, 0.1, 0.4}};
  t.Note(reed, 0.52, 0.8, MidiToHz(60), 0.9);
  t.Finish(0.6, 0.1);
  return t.samples;
}

// A clip read back for --measure: a 16-bit PCM WAV file mixed down to mono.
struct Wav {
  int rate = 0, channels = 0, bits = 0;
  std::vector<float> mono;
};

bool ReadWav(const std::filesystem::path& file, Wav& wav) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
    return false;
  auto rd = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = rd(at + 4, 4);
    const char* id = bytes.data() + at;
    if (!std::memcmp(id, "fmt ", 4) && size >= 16) {
      wav.channels = static_cast<int>(rd(at + 10, 2));
      wav.rate = static_cast<int>(rd(at + 12, 4));
      wav.bits = static_cast<int>(rd(at + 22, 2));
    } else if (!std::memcmp(id, "data", 4) && wav.bits == 16 && wav.channels > 0) {
      const size_t frames = std::min<size_t>(size, bytes.size() - at - 8) / 2 / wav.channels;
      for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < wav.channels; ++c)
          sum += static_cast<int16_t>(rd(at + 8 + (f * wav.channels + c) * 2, 2)) / 32768.0;
        wav.mono.push_back(static_cast<float>(sum / wav.channels));
      }
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

double Db(double v) { return v > 0 ? 20 * std::log10(v) : -120; }

// The strongest frequency of the loudest 0.1 s (or the whole of a shorter clip), by a DFT
// over 20 Hz steps.
double DominantHz(const std::vector<float>& s, int rate) {
  const size_t win = std::min(s.size(), static_cast<size_t>(rate / 10));
  if (win < 64) return 0;
  size_t best = 0;
  double bestEnergy = -1;
  for (size_t at = 0; at + win <= s.size(); at += win / 2) {
    double e = 0;
    for (size_t i = 0; i < win; ++i) e += s[at + i] * s[at + i];
    if (e > bestEnergy) bestEnergy = e, best = at;
  }
  double bestHz = 0, bestMag = -1;
  for (double hz = 60; hz < 5000; hz += 20) {
    double re = 0, im = 0;
    for (size_t i = 0; i < win; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / (win - 1));
      re += w * s[best + i] * std::cos(2 * kPi * hz * i / rate);
      im += w * s[best + i] * std::sin(2 * kPi * hz * i / rate);
    }
    const double mag = re * re + im * im;
    if (mag > bestMag) bestMag = mag, bestHz = hz;
  }
  return bestHz;
}

int Measure(const std::filesystem::path& dir) {
  int failures = 0;
  for (const char* name : {"background", "button", "win", "ping", "gameOver", "tick", "strokeBegin", "strokeEnd"}) {
    Wav wav;
    if (!ReadWav(dir / (std::string(name) + ".wav"), wav)) {
      std::printf("%-11s  unreadable\n", name);
      ++failures;
      continue;
    }
    double peak = 0, sq = 0;
    for (float v : wav.mono) peak = std::max(peak, static_cast<double>(std::abs(v))), sq += v * v;
    const double rms = std::sqrt(sq / std::max<size_t>(1, wav.mono.size()));
    std::printf("%-11s  %7.3f s  %d Hz %d ch %d bit  peak %6.1f dBFS  rms %6.1f dBFS  main %4.0f Hz  "
                "first %+.4f last %+.4f\n",
                name, static_cast<double>(wav.mono.size()) / wav.rate, wav.rate, wav.channels, wav.bits,
                Db(peak), Db(rms), DominantHz(wav.mono, wav.rate), wav.mono.front(), wav.mono.back());
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = NIMBREL_SOUNDS_DIR;
  bool measure = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--measure") measure = true;
    else if (a == "--out" && i + 1 < argc) dir = argv[++i];
    else if (measure && a.substr(0, 1) != "-") dir = a;
    else {
      std::fprintf(stderr, "usage: make_sounds [--out DIR] | --measure [DIR]\n");
      return 2;
    }
  }
  if (measure) return Measure(dir);

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct Clip {
    const char* name;
    std::vector<float> (*make)();
  };
  for (const Clip& c : {Clip{"background", Background}, Clip{"button", Button}, Clip{"win", Win},
                        Clip{"ping", Ping}, Clip{"gameOver", GameOver}, Clip{"tick", Tick},
                        Clip{"strokeBegin", StrokeBegin}, Clip{"strokeEnd", StrokeEnd}}) {
    const auto file = dir / (std::string(c.name) + ".wav");
    if (!WriteWav(file, c.make())) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("wrote %s\n", file.c_str());
  }
  return 0;
}
