/*
 * Turns game events into printed lines: the constructor connects one handler to each event, and
 * they all print through Line, which adds the frame number. The handlers capture `this`, so their
 * subscriptions are kept in subs_ beside the data they use.
 */
#include "game/replay/trace_printer.h"

#include <string>

#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/support/trace.h"

namespace nimbrel {

namespace {

// A value outside the listed states falls out of the switch and prints as "?".
const char* StateName(GameState s) {
  switch (s) {
    case GameState::Prepare: return "Prepare";
    case GameState::Playing: return "Playing";
    case GameState::Paused: return "Paused";
    case GameState::PreGameOver: return "PreGameOver";
    case GameState::GameOver: return "GameOver";
  }
  return "?";
}

}  // namespace

TracePrinter::TracePrinter(std::FILE* out, std::function<int64_t()> frame) : out_(out), frame_(std::move(frame)) {
  // Without an output nothing is connected, so the events cost no formatting.
  if (!out_) return;
  // The event passes the new state first, while the line prints the old one first.
  subs_.push_back(GameManager::GameStateChanged.Connect([this](GameState now, GameState old) {
    Line("GameStateChanged %s -> %s", StateName(old), StateName(now));
  }));
  subs_.push_back(GameManager::GameEnded.Connect([this](bool isWin, bool isFirstWin) {
    Line("GameEnded isWin=%s isFirstWin=%s", isWin ? "true" : "false", isFirstWin ? "true" : "false");
  }));
  subs_.push_back(GameManager::StrokeFinished.Connect([this](const char* how, int points, int segments) {
    Line("stroke finished: %s, %d points, %d segments", how, points, segments);
  }));
  subs_.push_back(GameManager::BallsReleased.Connect([this] { Line("balls released"); }));
  subs_.push_back(GameManager::ScreenshotWritten.Connect([this](const std::string& name, int w, int h) {
    Line("end picture written: %s, %d x %d", name.c_str(), w, h);
  }));
  subs_.push_back(CoinsManager::CoinsUpdated.Connect([this](int v) { Line("coins: %d", v); }));
  subs_.push_back(Corbel::CoinManager::CoinsUpdated.Connect([this](int v) { Line("hearts: %d", v); }));
  // c_str() picks the plain-text overload of Line, which prints through "%s", so a percent sign in
  // a trace line is not read as a format.
  subs_.push_back(Trace::Line.Connect([this](const std::string& l) { Line(l.c_str()); }));
}

}  // namespace nimbrel
