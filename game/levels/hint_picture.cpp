/*
 * Turns a recorded solution into the dashed line that a level's hint shows. A replay's frames
 * become strokes in world points, the strokes are moved into the hint's own frame and stamped disc
 * by disc into a pixel buffer, and the buffer is encoded as PNG and written to the level's file.
 * HintOver stands beside this path and supplies a placement centred on the strokes. Failures
 * travel up as results, and nothing is written unless the drawing succeeded.
 */
#include "game/levels/hint_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/texture.h"
#include "game/content/content.h"

namespace nimbrel {

using engine::Vector2;

namespace {

constexpr int kMaxSide = 4096;
constexpr float kPad = 0.15f;  // world units around the strokes

// The game's camera: 10 units high over 1920 pixels, centred on the origin.
Vector2 ScreenToWorld(Vector2 s) { return {(s.x - 540.0f) / 192.0f, (s.y - 960.0f) / 192.0f}; }

// Stamps a soft disc into an RGBA canvas (bottom-left origin), keeping the stronger alpha.
void Stamp(std::vector<uint8_t>& px, int w, int h, float cx, float cy, float r, engine::Color c) {
  for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      // Distance is taken from the pixel's centre, and the edge fades over one pixel: for a radius
      // of 5, coverage is full up to 4.5, half at 5 and zero from 5.5.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f) * c.a;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      const auto na = static_cast<uint8_t>(a * 255);
      // Neighbouring stamps overlap heavily. Blending them would darken the line towards opaque;
      // taking the maximum holds it at the ink's own alpha.
      if (na <= p[3]) continue;
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = na;
    }
}

}  // namespace

Strokes StrokesOf(const Replay& r) {
  Strokes strokes;
  bool drawing = false;
  for (const ReplayFrame& f : r.frames) {
    // The press only opens a stroke: its position is not recorded, and points come from the held
    // frames after it. Held frames before any press are ignored.
    if (f.flags & ReplayFrame::kPressed) {
      strokes.emplace_back();
      drawing = true;
      continue;
    }
    if (drawing && (f.flags & ReplayFrame::kHeld)) {
      const Vector2 w = ScreenToWorld(f.position);
      // A pointer at rest repeats its position; dropping repeats avoids segments of no length.
      if (strokes.back().empty() || !(strokes.back().back() == w)) strokes.back().push_back(w);
    }
    if (f.flags & ReplayFrame::kReleased) drawing = false;
  }
  // A single point has no segment to draw.
  std::erase_if(strokes, [](auto& s) { return s.size() < 2; });
  return strokes;
}

HintData HintOver(const Strokes& strokes) {
  Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const auto& s : strokes)
    for (Vector2 p : s) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  HintData hint;
  // Without strokes the box is still inside out, so the position keeps its default.
  if (!strokes.empty()) hint.position = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
  hint.rotation = engine::Quaternion::identity();
  hint.scale = {1, 1};
  return hint;
}

Result<std::vector<uint8_t>> DrawHintPicture(const Strokes& world, const HintData& hint) {
  if (world.empty()) return Fail("the solution draws no stroke");
  // The strokes in the hint's own frame, where the picture's centre is its origin.
  const engine::Quaternion undo = hint.rotation.Inverse();
  Strokes strokes;
  Vector2 half{0, 0};
  for (const auto& s : world) {
    auto& local = strokes.emplace_back();
    for (Vector2 p : s) {
      // Undoes the placement in reverse order: offset, rotation, then scale. A point 3 units to
      // the right of an unrotated hint with scale 2 lands at 1.5.
      const engine::Vector3 r = undo * engine::Vector3(p - hint.position);
      const Vector2 l{r.x / hint.scale.x, r.y / hint.scale.y};
      // The extent is kept symmetrical about the hint's origin, even for lopsided strokes, so that
      // the picture's centre stays on it. Local x from -1 to 3 gives a half width of 3, not 2.
      half = {std::max(half.x, std::abs(l.x)), std::max(half.y, std::abs(l.y))};
      local.push_back(l);
    }
  }
  half = half + Vector2{kPad, kPad};
  const float ppu = content::kPixelsPerUnit;
  // Computed as doubles and checked before the casts and the allocation, so a tiny scale ends in
  // an error instead of an integer overflow.
  const double wd = std::ceil(2 * half.x * ppu), hd = std::ceil(2 * half.y * ppu);
  if (wd > kMaxSide || hd > kMaxSide)
    return Fail("the hint's placement makes its picture " + std::to_string(static_cast<long long>(wd)) + " x " +
                std::to_string(static_cast<long long>(hd)) + " pixels, more than " + std::to_string(kMaxSide));
  const int w = static_cast<int>(wd), h = static_cast<int>(hd);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  const engine::Color ink = engine::Color::FromBytes(255, 128, 48, 235);
  // A dashed line with a slight wobble and a pen that thickens and thins, as if drawn.
  for (auto& s : strokes) {
    // Length runs on across the segments of a stroke, so dashes and wobble don't restart at every
    // sampled point.
    float along = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      const Vector2 a = s[i - 1], b = s[i];
      const float len = (b - a).Magnitude();
      const Vector2 dir = (b - a).Normalized();
      const Vector2 normal{-dir.y, dir.x};
      for (float t = 0; t < len; t += 0.004f) {
        const float u = along + t;
        // Each 0.2 units holds 0.12 of ink and 0.08 of gap: 0.25 along is inked, 0.35 is not.
        if (std::fmod(u, 0.2f) > 0.12f) continue;
        const float wobble = 0.012f * std::sin(u * 23.0f) + 0.006f * std::sin(u * 61.0f);
        const Vector2 p = a + dir * t + normal * wobble;
        // The widest pen, 0.032, and the largest wobble, 0.018, reach 0.05 from the stroke, well
        // inside the padding of 0.15. Raising either needs that margin checked.
        const float radius = (0.026f + 0.006f * std::sin(u * 11.0f)) * ppu;
        Stamp(px, w, h, (p.x + half.x) * ppu, (p.y + half.y) * ppu, radius, ink);
      }
      along += len;
    }
  }
  engine::Texture2D tex(w, h);
  tex.SetPixels32(px);
  tex.Apply();
  std::vector<uint8_t> png = tex.EncodeToPNG();
  if (png.empty()) return Fail("the picture could not be encoded");
  return png;
}

std::filesystem::path HintPictureFile(int level) {
  return engine::Resources::root() / ("Hints/hint" + std::to_string(level) + ".png");
}

Result<Vector2> WriteHintPicture(const Replay& replay, const HintData& hint, int level) {
  auto png = DrawHintPicture(StrokesOf(replay), hint);
  if (!png) return Fail(png.error());
  const auto file = HintPictureFile(level);
  // The code is not read: if the folder is missing, the write below fails and reports it.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (!engine::WriteFileAtomically(file, {reinterpret_cast<const char*>(png->data()), png->size()}, &error))
    return Fail(error);
  // The picture's size, from its header.
  auto be = [&](size_t at) {
    return static_cast<float>((uint32_t((*png)[at]) << 24) | (uint32_t((*png)[at + 1]) << 16) |
                              (uint32_t((*png)[at + 2]) << 8) | uint32_t((*png)[at + 3]));
  };
  // A PNG begins with an 8-byte signature, then a 4-byte length and a 4-byte type, so the width is
  // at byte 16 and the height at 20.
  return Vector2{be(16), be(20)};
}

}  // namespace nimbrel
