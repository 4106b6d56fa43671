#pragma once

// A play as a file: where it starts, the frame time and the pointer input frame by frame.
// With the fixed frame time and physics step, the same file plays the same way every time,
// which makes plays into bug reports and shared solutions.
//
// The file is JSON:
//   {"format": "nimbrel-replay", "version": 2, "gameVersion": "0.1.0", "start": "level",
//    "level": 3, "dt": 0.016666668, "ads": "quiet",
//    "frames": [[0, 540, 960], [3, 540, 960], [2, 560, 940], [4, 560, 940], ...]}
// Each frame is [flags, x, y]: flags 1 = pressed this frame, 2 = held, 4 = released this
// frame (0: pointer up and still), 8 = the back key released this frame; x, y in screen
// pixels of the 1080 × 1920 screen, origin at the bottom left. "ads" is what the desktop's
// test ads did while it was recorded (the --ads mode), so it plays back under the same ads;
// a file without it was made with "ready".
//
// "start" is "level" (straight into "level", its first frame loading the level) or "first
// scene" (a whole session from the splash on). A session also keeps the language it was
// played in ("lang", a localisation table's name) and the wall-clock time it began
// ("wallClock", milliseconds since 1970 UTC), which moves on with the game time as it plays.
// Version 1 files (levels only, no back key) still play.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/ads/test_ads.h"
#include "game/support/result.h"

namespace nimbrel {

struct ReplayFrame {
  static constexpr uint8_t kPressed = 1, kHeld = 2, kReleased = 4, kBack = 8;
  uint8_t flags = 0;
  engine::Vector2 position;
  bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
  enum class Start { Level, FirstScene };
  int level = 0;  // the level a Level replay plays
  float dt = 1.0f / 60.0f;
  std::string gameVersion;
  std::vector<ReplayFrame> frames;
  Tolva::Desktop::TestAdsMode ads = Tolva::Desktop::TestAdsMode::Ready;
  Start start = Start::Level;
  std::string language = {};   // a session's; empty for a level replay
  int64_t wallClockStart = 0;  // a session's, in milliseconds since 1970 UTC

  // A file longer than this is refused rather than allocated: an hour at 60 frames a second.
  static constexpr size_t kMaxFrames = 60 * 60 * 60;
  // Room for that many frames as written (under 40 bytes each), and no more.
  static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

  std::string ToJson() const;
  // Fails with the reason for anything that is not a well-formed replay.
  static Result<Replay> Parse(std::string_view text);
  static Result<Replay> Load(const std::string& path);
  // Written to a temporary file beside `path`, then renamed into place.
  Result<void> Save(const std::string& path) const;
};

// The recorded solution of `level`: Editor/Solutions/levelNN.json beside the resources.
std::filesystem::path SolutionFile(int level);

}  // namespace nimbrel
