// Pictures from outside: what a hostile file costs before it is refused, and what the
// costliest picture within the limits costs to decode.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A PNG of 100 bytes whose header claims 65535 × 65535 pixels (16 GB as RGBA).
std::vector<uint8_t> ClaimingPng() {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                            0,    0,   0xff, 0xff, 0, 0, 0xff, 0xff, 8, 6, 0, 0, 0};
  b.resize(100, 0);
  return b;
}

std::string Svg(const std::string& size, const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' " + size + ">" + body + "</svg>";
}

// A path zigzagging from top to bottom across the whole canvas `points` times.
std::string Zigzag(int points, int width, int height, const std::string& style) {
  std::string d = "M0 0";
  for (int i = 1; i < points; ++i)
    d += " L" + std::to_string(i * width / points) + " " + std::to_string(i % 2 ? height : 0);
  return "<path d='" + d + "' " + style + "/>";
}

void Load(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  Debug::SetStderrLevel(LogLevel::Error);
  for (auto _ : state) {
    Texture2D t(1, 1);
    if (!t.LoadImage(bytes)) state.SkipWithError("the picture was refused");
  }
}

// The header check alone: LoadImage adds the one log line of its refusal.
void Refuse(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  PictureHeader header;
  std::string reason;
  for (auto _ : state)
    if (ReadPictureHeader(bytes, PictureLimits{}, header, reason)) state.SkipWithError("the picture was taken");
  state.SetLabel(reason);
}

void BM_RefusedPngClaiming65535Square(benchmark::State& state) { Refuse(state, ClaimingPng()); }
BENCHMARK(BM_RefusedPngClaiming65535Square);

void BM_RefusedSvg100000Square(benchmark::State& state) {
  Refuse(state, Bytes(Svg("width='100000' height='100000'", "<rect width='10' height='10'/>")));
}
BENCHMARK(BM_RefusedSvg100000Square);

void BM_RefusedSvgOfAMillionPoints(benchmark::State& state) {
  Refuse(state, Bytes(Svg("width='512' height='512'", Zigzag(1000000, 512, 512, "fill='red'"))));
}
BENCHMARK(BM_RefusedSvgOfAMillionPoints);

// Within the limits: the most pixels, and as many numbers as allowed (two a point) in a
// zigzag that crosses every row of the canvas many times, filled or stroked; against a
// plain canvas of the same size.
void BM_CostliestAcceptedSvg(benchmark::State& state) {
  const PictureLimits limits;
  const int side = static_cast<int>(state.range(0));
  const int height = static_cast<int>(limits.maxSvgPixels / side);
  const int points = static_cast<int>(state.range(2));
  // 1: stroked; 2: stroked with the shortest dashes the limits allow on this path.
  const std::string style = state.range(1) == 0   ? "fill='red'"
                            : state.range(1) == 1 ? "fill='none' stroke='blue' stroke-width='40'"
                                                  : "fill='none' stroke='blue' stroke-width='4' stroke-dasharray='140 140'";
  Load(state, Bytes(Svg("width='" + std::to_string(side) + "' height='" + std::to_string(height) + "'",
                        Zigzag(points, side, height, style))));
}
BENCHMARK(BM_CostliestAcceptedSvg)
    ->Args({2048, 0, 2})
    ->Args({2048, 0, PictureLimits{}.maxSvgNumbers / 2 - 20})
    ->Args({2048, 1, PictureLimits{}.maxSvgNumbers / 2 - 20})
    ->Args({2048, 2, PictureLimits{}.maxSvgNumbers / 2 - 20})
    ->Args({8192, 0, PictureLimits{}.maxSvgNumbers / 2 - 20})
    ->Unit(benchmark::kMillisecond);

}  // namespace
