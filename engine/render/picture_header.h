#pragma once

// What a picture file says about itself, read before anything is decoded. Decoding costs
// what the header claims, not what the file weighs: a 100-byte PNG can claim 65535 × 65535
// pixels (16 GB), and a small SVG can ask for a huge canvas or a path of a million points.
// So the header is read and checked against limits first, and only then is the picture
// decoded, at the size the header was checked for.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// The defaults leave room for any picture the game has or makes (the largest, the
// background, is 1080 × 1920 and a few hundred bytes) and keep the costliest picture they
// let through to a fraction of a second (bench/picture_bench.cpp).
struct PictureLimits {
  int maxSide = 8192;                  // pixels, either way
  int64_t maxPixels = 4096 * 4096;     // 64 MB as RGBA
  size_t maxBytes = 32 * 1024 * 1024;  // any picture file
  // An SVG is drawn as well as decoded, and its drawing costs per pixel and per point.
  int64_t maxSvgPixels = 2048 * 2048;
  size_t maxSvgBytes = 256 * 1024;
  int maxSvgNumbers = 4000;            // coordinates and every other number in the file
  int64_t maxSvgDashes = 250000;       // pieces its dashed strokes may be cut into
};

enum class PictureFormat { Png, Svg };

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0, height = 0;  // the size it decodes to
};

// The format and size of a PNG (from its IHDR chunk) or an SVG (the root element's width
// and height, or its viewBox), checked against `limits`. False with the reason in `reason`
// for anything else, for a size over the limits, and for an SVG that would cost too much to
// draw (too many numbers, or dashes so short against its paths that cutting them would
// take minutes).
bool ReadPictureHeader(std::span<const uint8_t> bytes, const PictureLimits& limits, PictureHeader& header,
                       std::string& reason);

}  // namespace engine
