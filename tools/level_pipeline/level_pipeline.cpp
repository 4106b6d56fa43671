// The level pipeline:
//   level_pipeline solutions   sketches.json -> Editor/Solutions/levelNN.json (replays)
//   level_pipeline hints       each solution's strokes -> Resources/Hints/hintN.png, and the
//                              level record's hintData placed over them
//   level_pipeline check [N]   plays every solution (or level N's) and a bare tap, and says
//                              how each ended
//   level_pipeline shot N S F  the screen after S seconds of level N's solution, as PNG F
//   level_pipeline thumbnails  every level of the levels file, built and at rest, as the
//                              main camera shows it -> Resources/Screenshots/N.png
// Paths are those of the source tree; run it from anywhere.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/content/content.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_thumbnails.h"
#include "game/levels/levels_resource.h"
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

Vector2 ScreenToWorld(Vector2 s) { return {(s.x - 540.0f) / 192.0f, (s.y - 960.0f) / 192.0f}; }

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

// The drawn strokes of a replay, in world points, as the drawing step samples them.
std::vector<std::vector<Vector2>> StrokesOf(const Replay& r) {
  std::vector<std::vector<Vector2>> strokes;
  bool drawing = false;
  for (const ReplayFrame& f : r.frames) {
    if (f.flags & ReplayFrame::kPressed) {
      strokes.emplace_back();
      drawing = true;
      continue;
    }
    if (drawing && (f.flags & ReplayFrame::kHeld)) {
      Vector2 w = ScreenToWorld(f.position);
      if (strokes.back().empty() || !(strokes.back().back() == w)) strokes.back().push_back(w);
    }
    if (f.flags & ReplayFrame::kReleased) drawing = false;
  }
  std::erase_if(strokes, [](auto& s) { return s.size() < 2; });
  return strokes;
}

// Stamps a soft disc into an RGBA canvas (bottom-left origin), keeping the stronger alpha.
void Stamp(std::vector<uint8_t>& px, int w, int h, float cx, float cy, float r, engine::Color c) {
  for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f) * c.a;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      uint8_t na = static_cast<uint8_t>(a * 255);
      if (na <= p[3]) continue;
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = na;
    }
}

int Hints() {
  std::vector<LevelData> levels = LevelsResource::Levels();
  fs::create_directories(kResources / "Hints");
  engine::Engine engine;  // textures encode PNG through the engine's renderer
  engine.AddSystem(engine::RenderSystem::CreateHeadless());
  for (LevelData& level : levels) {
    auto replay = Replay::Load(SolutionFile(level.levelNumber).string());
    if (!replay) {
      std::fprintf(stderr, "level %d: no solution (%s)\n", level.levelNumber, replay.error().c_str());
      continue;
    }
    auto strokes = StrokesOf(*replay);
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (auto& s : strokes)
      for (Vector2 p : s) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
    if (strokes.empty()) continue;
    const float ppu = content::kPixelsPerUnit;
    const float pad = 0.15f;
    const int w = static_cast<int>(std::ceil((hi.x - lo.x + 2 * pad) * ppu));
    const int h = static_cast<int>(std::ceil((hi.y - lo.y + 2 * pad) * ppu));
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    const engine::Color ink = engine::Color::FromBytes(255, 128, 48, 235);
    // A dashed line with a slight wobble and a pen that thickens and thins, as if drawn.
    for (auto& s : strokes) {
      float along = 0;
      for (size_t i = 1; i < s.size(); ++i) {
        Vector2 a = s[i - 1], b = s[i];
        float len = (b - a).Magnitude();
        Vector2 dir = (b - a).Normalized();
        Vector2 normal{-dir.y, dir.x};
        for (float t = 0; t < len; t += 0.004f) {
          float u = along + t;
          if (std::fmod(u, 0.2f) > 0.12f) continue;
          float wobble = 0.012f * std::sin(u * 23.0f) + 0.006f * std::sin(u * 61.0f);
          Vector2 p = a + dir * t + normal * wobble;
          float radius = (0.026f + 0.006f * std::sin(u * 11.0f)) * ppu;
          Stamp(px, w, h, (p.x - lo.x + pad) * ppu, (p.y - lo.y + pad) * ppu, radius, ink);
        }
        along += len;
      }
    }
    engine::Texture2D tex(w, h);
    std::vector<uint8_t> bottomUp(px);
    tex.SetPixels32(bottomUp);
    tex.Apply();
    auto png = tex.EncodeToPNG();
    std::ofstream out(kResources / ("Hints/hint" + std::to_string(level.levelNumber) + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    level.hintData.position = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    level.hintData.rotation = engine::Quaternion::identity();
    level.hintData.scale = {1, 1};
    std::printf("level %d: hint %d x %d at (%.2f, %.2f)\n", level.levelNumber, w, h,
                level.hintData.position.x, level.hintData.position.y);
  }
  if (auto written = LevelsResource::Write(LevelsResource::File(), levels); !written) {
    std::fprintf(stderr, "%s\n", written.error().c_str());
    return 1;
  }
  return 0;
}

const char* OutcomeName(PlayResult::Outcome o) {
  return o == PlayResult::Outcome::Won ? "won" : o == PlayResult::Outcome::Lost ? "lost" : "unfinished";
}

int Check(int only) {
  const std::vector<LevelData> levels = LevelsResource::Levels();
  int failures = 0;
  for (const LevelData& level : levels) {
    if (only && level.levelNumber != only) continue;
    // Every check starts from an empty store.
    fs::path data = fs::temp_directory_path() / ("nimbrel-pipeline-" + std::to_string(level.levelNumber));
    fs::remove_all(data);
    engine::Application::SetDataFolder(data);
    auto replay = Replay::Load(SolutionFile(level.levelNumber).string());
    PlayResult solved;
    if (replay) solved = PlayReplay(*replay, {15, nullptr, ""});
    Replay tap;
    tap.level = level.levelNumber;
    for (int i = 0; i < 20; ++i) tap.frames.push_back({0, {540, 200}});
    tap.frames.push_back({ReplayFrame::kPressed | ReplayFrame::kHeld, {540, 200}});
    tap.frames.push_back({ReplayFrame::kReleased, {540, 200}});
    PlayResult tapped = PlayReplay(tap, {15, nullptr, ""});
    bool ok = replay && solved.outcome == PlayResult::Outcome::Won &&
              tapped.outcome != PlayResult::Outcome::Won;
    failures += !ok;
    std::printf("level %2d: solution %s in %.2f s, tap %s%s\n", level.levelNumber,
                replay ? OutcomeName(solved.outcome) : "missing", solved.gameTime, OutcomeName(tapped.outcome),
                ok ? "" : "   <-- FIX");
    fs::remove_all(data);
  }
  return failures ? 1 : 0;
}

// The screen after `seconds` of level `level`'s solution (or the end, if sooner).
int Shot(int level, float seconds, const std::string& out) {
  auto replay = Replay::Load(SolutionFile(level).string());
  if (!replay) {
    std::fprintf(stderr, "level %d: %s\n", level, replay.error().c_str());
    return 1;
  }
  fs::path data = fs::temp_directory_path() / "nimbrel-pipeline-shot";
  fs::remove_all(data);
  engine::Application::SetDataFolder(data);
  PlayResult r = PlayReplay(*replay, {seconds, nullptr, out});
  std::printf("level %d: %s at %.2f s\n", level, OutcomeName(r.outcome), r.gameTime);
  return 0;
}

int Thumbnails() {
  const std::vector<LevelData> levels = LevelsResource::Levels();
  if (levels.empty()) {
    std::fprintf(stderr, "%s: no levels\n", LevelsResource::File().c_str());
    return 1;
  }
  LevelManager::projectFolder = kSource;
  fs::path data = fs::temp_directory_path() / "nimbrel-pipeline-thumbnails";
  int failures = 0;
  for (const LevelData& level : levels) {
    fs::remove_all(data);
    engine::Application::SetDataFolder(data);
    if (auto baked = BakeThumbnail(level.levelNumber); !baked) {
      std::fprintf(stderr, "%s\n", baked.error().c_str());
      ++failures;
      continue;
    }
    std::printf("level %d: %s\n", level.levelNumber, LevelManager::ScreenshotPath(level.levelNumber).c_str());
  }
  fs::remove_all(data);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetStderrLevel(engine::LogLevel::Warning);
  engine::AudioDevice::UseSilentDriver();
  engine::Resources::SetRoot(kResources);
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "solutions") return Solutions();
  if (cmd == "hints") return Hints();
  if (cmd == "shot" && argc > 4) return Shot(std::atoi(argv[2]), std::strtof(argv[3], nullptr), argv[4]);
  if (cmd == "thumbnails") return Thumbnails();
  if (cmd == "check") return Check(argc > 2 ? std::atoi(argv[2]) : 0);
  std::fprintf(stderr, "usage: level_pipeline solutions | hints | thumbnails | check [level] | shot N S F\n");
  return 2;
}
