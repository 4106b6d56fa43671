#include "game/levels/level_manager.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "game/support/semicolon_list.h"

namespace nimbrel {

namespace {

bool ContainsText(std::string_view solved, int levelNumber) {
  const std::string wanted = std::to_string(levelNumber);
  for (std::string_view piece : SplitSemicolons(solved))
    if (piece == wanted) return true;
  return false;
}

}  // namespace

bool LevelManager::IsLevelSolved(int levelNumber) {
  return ContainsText(engine::Prefs::GetString(LEVELS_SOLVED_PPK), levelNumber);
}

bool LevelManager::IsLevelPackSolved(int levelNumber) {
  if (levelNumber == 1) return true;
  std::string wanted[6];
  for (int k = 0; k < 6; ++k) wanted[k] = std::to_string(static_cast<long long>(levelNumber) + k);
  const std::string solved = engine::Prefs::GetString(LEVELS_SOLVED_PPK);
  for (std::string_view piece : SplitSemicolons(solved))
    for (const std::string& w : wanted)
      if (piece == w) return true;
  return false;
}

void LevelManager::MarkLevelAsSolved(int level) {
  const std::string solved = engine::Prefs::GetString(LEVELS_SOLVED_PPK);
  if (solved.empty()) {
    engine::Prefs::SetString(LEVELS_SOLVED_PPK, std::to_string(level));
    return;
  }
  // A piece that is not a number (a damaged store; the game never writes one) must neither
  // lose the progress nor block the win: it is kept as it is and left out of the comparison.
  int damaged = 0;
  std::string_view firstDamaged;
  for (std::string_view piece : SplitSemicolons(solved)) {
    int value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size()) {
      if (damaged++ == 0) firstDamaged = piece;
      continue;
    }
    if (value == level) return;
  }
  if (damaged)
    engine::Debug::LogError("LevelsSolved \"{}\": {} piece(s) not a level number (first: \"{}\"); kept as they are",
                            solved, damaged, firstDamaged);
  engine::Prefs::SetString(LEVELS_SOLVED_PPK, solved + ";" + std::to_string(level));
}

}  // namespace nimbrel
