#pragma once

// One play of a level driven from a replay, headless, under the test ads it was recorded
// with: the persistent components as the first scene makes them, "GameScene" with the
// replay's level, then the replay's input frame by frame until the level ends (and its end
// picture is written) or the time runs out, and on from there as the options say.

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/replay/replay.h"

namespace nimbrel {

struct PlayOptions {
  // Game time before the play counts as unfinished; at most kMaxSeconds.
  double seconds = 20;
  static constexpr double kMaxSeconds = 24 * 60 * 60;
  std::FILE* trace = nullptr;    // one line per game event when set
  std::string screenshotPath;    // the last frame as a PNG, when set
  // What a level's play does once the level has ended and its picture is written (the
  // outcome and the bodies hash are taken then): stop, or go on (the end panel opens, the
  // ads run) to the replay's last frame, or until `seconds` of game time. A session always
  // plays to its last frame.
  enum class RunOn { No, ToLastFrame, ToSeconds };
  RunOn runOn = RunOn::No;
};

struct PlayResult {
  enum class Outcome { Won, Lost, Unfinished };
  Outcome outcome = Outcome::Unfinished;
  int64_t frames = 0;      // frames of play, to the end (not those run on after it)
  double gameTime = 0;     // seconds of game time until the level ended (or ran out)
  uint64_t hash = 0;       // of every body's position and angle once the end picture is written
  std::string picture;     // the end picture's file name in the data folder
  bool levelFound = false;
  bool interrupted = false;  // a quit request (a signal) stopped the play before its end
};

// Runs in an engine of its own; no other engine may be running.
PlayResult PlayReplay(const Replay& replay, const PlayOptions& options = {});

// Makes the components that live for the whole run (stores, sound) and loads the gameplay
// scene for `level`; the scene is live after the next frame.
void StartPlay(int level);

// FNV-1a over the exact bits of every body's position and rotation, in creation order.
uint64_t HashBodies();

}  // namespace nimbrel
