/*
 * Bakes each level's pictures and proves its recorded solution by playing it. For every level in
 * turn it makes the thumbnail, draws the hint picture and replays the solution, collecting faults
 * instead of stopping, so one broken level doesn't hide the state of the others. The steps share
 * only the scratch data folder, which is emptied before the thumbnail and again before the play,
 * and each engine made here ends before the next step starts.
 */
#include "game/levels/level_bake.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "game/levels/hint_picture.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_thumbnails.h"
#include "game/levels/levels_resource.h"
#include "game/replay/play_session.h"

namespace nimbrel {

namespace fs = std::filesystem;

namespace {

// A play or a bake touches the player state of the current data folder: each gets a
// fresh one, and the folder goes at the end.
struct ScratchFolder {
  // The process id keeps bakes that run at the same time out of each other's folder.
  fs::path path = fs::temp_directory_path() / ("nimbrel-bake-" + std::to_string(::getpid()));
  ScratchFolder() { Fresh(); }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  void Fresh() {
    std::error_code ec;
    // The overload with an error code doesn't throw, which matters because this also runs from a
    // constructor.
    fs::remove_all(path, ec);
    engine::Application::SetDataFolder(path);
  }
};

const char* OutcomeName(PlayResult::Outcome o) {
  return o == PlayResult::Outcome::Won ? "wins" : o == PlayResult::Outcome::Lost ? "loses" : "does not finish";
}

}  // namespace

int BakeLevels(std::FILE* out) {
  // The thumbnails go where the game finds them: the project folder holds the resources.
  LevelManager::projectFolder = engine::Resources::root().parent_path().parent_path().parent_path();
  const std::vector<LevelData> levels = [] {
    // Scoped to the lambda, so this engine is gone before the loop's steps start their own.
    engine::Engine reader;  // the records are game-thread state
    return LevelsResource::Levels();
  }();
  if (levels.empty()) {
    std::fprintf(out, "bake: no levels in %s\n", LevelsResource::File().c_str());
    return 1;
  }
  ScratchFolder scratch;
  int faulty = 0;
  std::vector<int> unsolved;
  for (const LevelData& level : levels) {
    const int n = level.levelNumber;
    std::vector<std::string> faults;
    std::string done;
    bool wins = false;

    scratch.Fresh();
    if (auto baked = BakeThumbnail(n); !baked) faults.push_back("thumbnail: " + baked.error());
    else done += "thumbnail";

    auto solution = Replay::Load(SolutionFile(n).string());
    if (!solution) {
      faults.push_back("no solution (" + solution.error() + ")");
    } else {
      {
        engine::Engine painter;  // the renderer encodes the picture
        painter.AddSystem(engine::RenderSystem::CreateHeadless());
        if (auto hint = WriteHintPicture(*solution, level.hintData, n); !hint)
          faults.push_back("hint picture: " + hint.error());
        else
          done += fmt::format(", hint {} x {}", static_cast<int>(hint->x), static_cast<int>(hint->y));
      }
      // The painter's block has closed by now, and the emptied folder keeps whatever the thumbnail
      // step stored from affecting the play.
      scratch.Fresh();
      Replay play = *solution;
      // The copy is played on the level whose file it came from, whatever number the recording
      // carries.
      play.level = n;
      const PlayResult r = PlayReplay(play, {15, nullptr, ""});
      wins = r.outcome == PlayResult::Outcome::Won;
      if (!wins)
        faults.push_back(fmt::format("the solution {} within 15 s", OutcomeName(r.outcome)));
      else
        done += fmt::format(", solution wins in {:.2f} s", r.gameTime);
    }
    // Adds one for the level, however many faults it has.
    faulty += !faults.empty();
    // Includes levels whose solution could not be loaded, since wins is then still false.
    if (!wins) unsolved.push_back(n);
    std::string line = fmt::format("level {}: {}", n, done.empty() ? "nothing baked" : done);
    for (const std::string& f : faults) line += fmt::format("; FAULT: {}", f);
    std::fprintf(out, "%s\n", line.c_str());
    // Flushed per level, so a long bake shows its progress.
    std::fflush(out);
  }
  std::string summary = fmt::format("bake: {} levels, {} with faults", levels.size(), faulty);
  if (!unsolved.empty()) {
    summary += "; without a winning solution:";
    for (int n : unsolved) summary += fmt::format(" {}", n);
  }
  std::fprintf(out, "%s\n", summary.c_str());
  return faulty ? 1 : 0;
}

}  // namespace nimbrel
