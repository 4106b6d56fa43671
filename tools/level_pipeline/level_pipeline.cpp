// The level pipeline:
//   level_pipeline solutions   sketches.json -> Editor/Solutions/levelNN.json (replays)
//   level_pipeline check [N] [--markdown]
//                              plays every solution (or level N's) and the blind tries (a tap,
//                              three lines across, a scribble) and the solution drawn a
//                              little differently (its margin), and reports a row a level
//   level_pipeline shot P S F  the screen after S seconds of play P (level N's solution "N",
//                              a blind try "N:tap", "N:line50", ..., or a variant of the
//                              solution "N:finer", "N:coarser", "N:right", "N:up-left"), as PNG F
//   level_pipeline sheet P F S1 S2 ...
//                              quarter-size screens of play P at S1, S2, ... seconds, side by
//                              side, as PNG F
// The hint pictures and the thumbnails are baked by the game: nimbrel --bake.
// Paths are those of the source tree; run it from anywhere.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <functional>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/content/content.h"
#include "game/levels/level_manager.h"
#include "game/levels/hint_picture.h"
#include "game/levels/levels_resource.h"
#include "game/replay/blind_tries.h"
#include "game/replay/play_session.h"
#include "game/replay/replay.h"
#include "game/replay/solution_sketch.h"

namespace fs = std::filesystem;
using namespace nimbrel;
using engine::Vector2;

namespace {

const fs::path kSource = NIMBREL_SOURCE_DIR;
const fs::path kResources = kSource / "Assets/_NimbrelGame/Resources";
const fs::path kSketches = kSource / "tools/level_pipeline/sketches.json";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}


int Solutions() {
  auto sketches = ParseSketches(ReadFile(kSketches));
  if (!sketches) {
    std::fprintf(stderr, "%s: %s\n", kSketches.c_str(), sketches.error().c_str());
    return 1;
  }
  fs::create_directories(SolutionFile(0).parent_path());
  for (const SolutionSketch& s : *sketches) {
    Replay r = s.ToReplay();
    if (auto saved = r.Save(SolutionFile(s.level).string()); !saved) {
      std::fprintf(stderr, "level %d: %s\n", s.level, saved.error().c_str());
      return 1;
    }
    std::printf("level %d: %zu frames\n", s.level, r.frames.size());
  }
  return 0;
}

const char* OutcomeName(PlayResult::Outcome o) {
  return o == PlayResult::Outcome::Won ? "won" : o == PlayResult::Outcome::Lost ? "lost" : "unfinished";
}

// What the designer wrote beside a level's sketch: its idea, its solution in words, and
// whether a straight line across the screen is meant to solve it.
struct Note {
  std::string idea, solution;
  bool straightLine = false;
};

std::map<int, Note> ReadNotes() {
  std::map<int, Note> notes;
  auto j = nlohmann::json::parse(ReadFile(kSketches), nullptr, false);
  if (!j.is_array()) return notes;
  for (const auto& e : j) {
    if (!e.is_object() || !e.contains("level") || !e["level"].is_number_integer()) continue;
    Note& n = notes[e["level"].get<int>()];
    if (auto it = e.find("idea"); it != e.end() && it->is_string()) n.idea = it->get<std::string>();
    if (auto it = e.find("solution"); it != e.end() && it->is_string()) n.solution = it->get<std::string>();
    if (auto it = e.find("straightLine"); it != e.end() && it->is_boolean()) n.straightLine = it->get<bool>();
  }
  return notes;
}

// Two levels are one layout when their obstacles pair off one to one, each with one of the
// same template no more than half a unit away.
bool SameLayout(const LevelData& a, const LevelData& b) {
  const auto& oa = a.listObstacleData;
  const auto& ob = b.listObstacleData;
  if (oa.size() != ob.size()) return false;
  const size_t n = oa.size();
  auto close = [&](size_t i, size_t j) {
    return oa[i].id == ob[j].id && (oa[i].position - ob[j].position).Magnitude() <= 0.5f;
  };
  // Bipartite matching by augmenting paths; levels hold a handful of obstacles.
  std::vector<int> owner(n, -1);
  for (size_t i = 0; i < n; ++i) {
    std::vector<bool> seen(n, false);
    std::function<bool(size_t)> augment = [&](size_t u) {
      for (size_t v = 0; v < n; ++v) {
        if (seen[v] || !close(u, v)) continue;
        seen[v] = true;
        if (owner[v] < 0 || augment(static_cast<size_t>(owner[v]))) {
          owner[v] = static_cast<int>(u);
          return true;
        }
      }
      return false;
    };
    if (!augment(i)) return false;
  }
  return true;
}

float InkOf(const std::vector<std::vector<Vector2>>& strokes) {
  float ink = 0;
  for (const auto& s : strokes)
    for (size_t i = 1; i < s.size(); ++i) ink += (s[i] - s[i - 1]).Magnitude();
  return ink;
}

std::string TemplatesOf(const LevelData& level) {
  std::map<std::string, int> count;
  for (const ObstacleData& o : level.listObstacleData) ++count[o.id];
  std::string out;
  for (const auto& [id, n] : count) {
    if (!out.empty()) out += ", ";
    out += n > 1 ? id + " x" + std::to_string(n) : id;
  }
  return out;
}

// The solution drawn a little differently: finer and coarser sampling, and shifted by a few
// hundredths of a unit. A solution that only wins exactly as sketched is a bad one.
std::vector<std::pair<const char*, SolutionSketch>> Variants(const SolutionSketch& s) {
  std::vector<std::pair<const char*, SolutionSketch>> out;
  auto with = [&](const char* name, auto change) {
    SolutionSketch v = s;
    for (SketchStroke& st : v.strokes) change(st);
    out.emplace_back(name, std::move(v));
  };
  with("finer", [](SketchStroke& st) { st.step = 0.09f; });
  with("coarser", [](SketchStroke& st) { st.step = 0.15f; });
  with("right", [](SketchStroke& st) {
    for (Vector2& p : st.points) p = p + Vector2{0.03f, 0};
  });
  with("up-left", [](SketchStroke& st) {
    for (Vector2& p : st.points) p = p + Vector2{-0.03f, 0.03f};
  });
  return out;
}

PlayResult PlayFresh(const Replay& r, int level) {
  // Every play starts from an empty store.
  fs::path data = fs::temp_directory_path() / ("nimbrel-pipeline-" + std::to_string(level));
  fs::remove_all(data);
  engine::Application::SetDataFolder(data);
  PlayResult result = PlayReplay(r, {15, nullptr, ""});
  fs::remove_all(data);
  return result;
}

// Plays every solution (or level `only`'s) and the blind tries, and prints one row a level:
// markdown when `markdown`, else plain lines. Fails on a solution that does not win within
// 15 s, a level won by a tap, a level won by a straight line that its note does not name as
// the solution (only levels 1 to 3 may), and two levels of the same layout.
int Check(int only, bool markdown) {
  const std::vector<LevelData> levels = LevelsResource::Levels();
  const std::map<int, Note> notes = ReadNotes();
  std::map<int, SolutionSketch> sketches;
  if (auto parsed = ParseSketches(ReadFile(kSketches)))
    for (const SolutionSketch& s : *parsed) sketches[s.level] = s;
  int failures = 0;
  if (markdown)
    std::printf("| level | idea | strokes | ink | templates | tap | line 25%% | line 50%% | line 75%% | scribble | margin |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const LevelData& level : levels) {
    if (only && level.levelNumber != only) continue;
    const Note note = notes.count(level.levelNumber) ? notes.at(level.levelNumber) : Note{};
    std::vector<std::string> faults;
    auto replay = Replay::Load(SolutionFile(level.levelNumber).string());
    PlayResult solved;
    std::vector<std::vector<Vector2>> strokes;
    if (replay) {
      solved = PlayFresh(*replay, level.levelNumber);
      strokes = StrokesOf(*replay);
      if (solved.outcome != PlayResult::Outcome::Won) faults.push_back(std::string("solution ") + OutcomeName(solved.outcome));
    } else {
      faults.push_back("no solution");
    }
    if (note.straightLine && level.levelNumber > 3) faults.push_back("only levels 1-3 may be solved by a straight line");
    std::string tries;
    std::vector<std::string> cells;
    for (const BlindTry& t : BlindTries(level.levelNumber)) {
      PlayResult r = PlayFresh(t.replay, level.levelNumber);
      const bool won = r.outcome == PlayResult::Outcome::Won;
      if (won && t.name == "tap") faults.push_back("won by a tap");
      if (won && t.straightLine && !note.straightLine) faults.push_back("won by " + t.name);
      cells.push_back(OutcomeName(r.outcome));
      tries += " " + t.name + " " + OutcomeName(r.outcome) + ",";
    }
    int variantsWon = 0, variants = 0;
    std::string missed;
    if (auto it = sketches.find(level.levelNumber); it != sketches.end())
      for (const auto& [name, v] : Variants(it->second)) {
        ++variants;
        const bool won = PlayFresh(v.ToReplay(), level.levelNumber).outcome == PlayResult::Outcome::Won;
        variantsWon += won;
        if (!won) missed += std::string(missed.empty() ? " (not " : ", ") + name;
      }
    const std::string margin =
        std::to_string(variantsWon) + "/" + std::to_string(variants) + (missed.empty() ? "" : missed + ")");
    for (const LevelData& other : levels)
      if (other.levelNumber != level.levelNumber && SameLayout(level, other))
        faults.push_back("same layout as level " + std::to_string(other.levelNumber));
    failures += !faults.empty();
    std::string verdict;
    for (const std::string& f : faults) verdict += (verdict.empty() ? "" : "; ") + f;
    if (markdown) {
      std::printf("| %d | %s | %zu | %.1f | %s |", level.levelNumber, note.idea.c_str(), strokes.size(), InkOf(strokes),
                  TemplatesOf(level).c_str());
      for (const std::string& c : cells) std::printf(" %s |", c.c_str());
      std::printf(" %s |", margin.c_str());
      std::printf("%s\n", verdict.empty() ? "" : ("  <-- " + verdict).c_str());
    } else {
      tries.pop_back();
      std::printf("level %2d: solution %s in %.2f s, %zu strokes, ink %.1f; [%s];%s; margin %s%s\n", level.levelNumber,
                  replay ? OutcomeName(solved.outcome) : "missing", solved.gameTime, strokes.size(), InkOf(strokes),
                  TemplatesOf(level).c_str(), tries.c_str(), margin.c_str(), verdict.empty() ? "" : ("   <-- FIX: " + verdict).c_str());
    }
    std::fflush(stdout);
  }
  return failures ? 1 : 0;
}

// The replay that `what` names: "N" is level N's solution, "N:tap" (or another blind try's
// name) that try on level N.
Result<Replay> ReplayNamed(const std::string& what) {
  const int level = std::atoi(what.c_str());
  const size_t colon = what.find(':');
  if (colon == std::string::npos) return Replay::Load(SolutionFile(level).string());
  const std::string name = what.substr(colon + 1);
  for (BlindTry& t : BlindTries(level))
    if (t.name == name) return std::move(t.replay);
  if (auto parsed = ParseSketches(ReadFile(kSketches)))
    for (const SolutionSketch& s : *parsed)
      if (s.level == level)
        for (const auto& [variant, v] : Variants(s))
          if (name == variant) return v.ToReplay();
  return Fail("no blind try or variant named " + name);
}

PlayResult ShotOf(const Replay& r, float seconds, const std::string& out) {
  fs::path data = fs::temp_directory_path() / "nimbrel-pipeline-shot";
  fs::remove_all(data);
  engine::Application::SetDataFolder(data);
  return PlayReplay(r, {seconds, nullptr, out});
}

// The screen after `seconds` of level `level`'s solution (or the end, if sooner).
int Shot(const std::string& what, float seconds, const std::string& out) {
  auto replay = ReplayNamed(what);
  if (!replay) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), replay.error().c_str());
    return 1;
  }
  PlayResult r = ShotOf(*replay, seconds, out);
  std::printf("%s: %s at %.2f s\n", what.c_str(), OutcomeName(r.outcome), r.gameTime);
  return 0;
}

// A strip of quarter-size screens of one play, at each of `times`, side by side: a quick
// look at how a level plays out.
int Sheet(const std::string& what, const std::string& out, const std::vector<float>& times) {
  auto replay = ReplayNamed(what);
  if (!replay) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), replay.error().c_str());
    return 1;
  }
  std::vector<fs::path> frames;
  for (size_t i = 0; i < times.size(); ++i) {
    frames.push_back(fs::temp_directory_path() / ("nimbrel-sheet-" + std::to_string(i) + ".png"));
    PlayResult r = ShotOf(*replay, times[i], frames.back().string());
    std::printf("%s at %.2f s: %s at %.2f s\n", what.c_str(), times[i], OutcomeName(r.outcome), r.gameTime);
  }
  engine::Engine engine;
  engine.AddSystem(engine::RenderSystem::CreateHeadless());
  constexpr int kShrink = 4, kW = 1080 / kShrink, kH = 1920 / kShrink, kGap = 6;
  const int width = static_cast<int>(frames.size()) * (kW + kGap) - kGap;
  std::vector<uint8_t> px(static_cast<size_t>(width) * kH * 4, 255);
  for (size_t i = 0; i < frames.size(); ++i) {
    std::string bytes = ReadFile(frames[i]);
    engine::Texture2D shot(1, 1);
    if (!shot.LoadImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) continue;
    const auto& src = shot.rawTopDown();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < kShrink; ++dy)
            for (int dx = 0; dx < kShrink; ++dx) {
              const int sx = std::min(x * kShrink + dx, shot.width() - 1);
              const int sy = std::min(y * kShrink + dy, shot.height() - 1);
              sum += src[(static_cast<size_t>(sy) * shot.width() + sx) * 4 + c];
            }
          // Bottom row first for the texture.
          const size_t at = (static_cast<size_t>(kH - 1 - y) * width + i * (kW + kGap) + x) * 4 + c;
          px[at] = static_cast<uint8_t>(sum / (kShrink * kShrink));
        }
    fs::remove(frames[i]);
  }
  engine::Texture2D sheet(width, kH);
  sheet.SetPixels32(px);
  sheet.Apply();
  auto png = sheet.EncodeToPNG();
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return png.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetStderrLevel(engine::LogLevel::Warning);
  engine::AudioDevice::UseSilentDriver();
  engine::Resources::SetRoot(kResources);
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "solutions") return Solutions();
  if (cmd == "shot" && argc > 4) return Shot(argv[2], std::strtof(argv[3], nullptr), argv[4]);
  if (cmd == "sheet" && argc > 4) {
    std::vector<float> times;
    for (int i = 4; i < argc; ++i) times.push_back(std::strtof(argv[i], nullptr));
    return Sheet(argv[2], argv[3], times);
  }
  if (cmd == "hints" || cmd == "thumbnails") {
    std::fprintf(stderr, "level_pipeline %s: the pictures are baked by the game now: nimbrel --bake\n", cmd.c_str());
    return 2;
  }
  if (cmd == "check") {
    bool markdown = false;
    int only = 0;
    for (int i = 2; i < argc; ++i) {
      if (std::string(argv[i]) == "--markdown") markdown = true;
      else only = std::atoi(argv[i]);
    }
    return Check(only, markdown);
  }
  std::fprintf(stderr,
               "usage: level_pipeline solutions | check [level] [--markdown] | shot PLAY S F.png |"
               " sheet PLAY F.png S1 [S2 ...]\n  PLAY: N (level N's solution) or N:tap, N:line25, N:line50,"
               " N:line75, N:scribble, N:finer, N:coarser, N:right, N:up-left\n");
  return 2;
}
