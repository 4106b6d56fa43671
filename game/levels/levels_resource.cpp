#include "game/levels/levels_resource.h"

#include <optional>

#include "engine/core/game_thread.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"

namespace nimbrel::LevelsResource {

namespace {

// Game-thread state like the rest of the game's. Tests and tools point the resources at
// other folders, so the records remember which root they were read from.
struct Kept {
  std::filesystem::path root;
  std::vector<LevelData> levels;
};
std::optional<Kept> kept;

}  // namespace

std::string LoadText() { return engine::Resources::LoadText(kPath).value_or(std::string()); }

const std::vector<LevelData>& Levels() {
  ENGINE_ASSERT_GAME_THREAD();
  if (!kept || kept->root != engine::Resources::root())
    kept = Kept{engine::Resources::root(), LevelRecords::ReadAll(LoadText())};
  return kept->levels;
}

const LevelData* Find(int levelNumber) {
  for (const LevelData& level : Levels())
    if (level.levelNumber == levelNumber) return &level;
  return nullptr;
}

void Invalidate() {
  ENGINE_ASSERT_GAME_THREAD();
  kept.reset();
}

std::filesystem::path File() { return engine::Resources::root() / (std::string(kPath) + ".json"); }

Result<void> Write(const std::filesystem::path& file, const std::vector<LevelData>& levels) {
  auto text = LevelRecords::ToText(levels);
  if (!text) return Fail(text.error());
  std::string error;
  const bool written = engine::WriteFileAtomically(file, *text, &error, /*durable=*/true);
  Invalidate();
  if (!written) return Fail(error);
  return {};
}

}  // namespace nimbrel::LevelsResource
