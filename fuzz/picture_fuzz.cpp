// Pictures come from the resources and from the data folder, where anything may be put:
// whatever the bytes, the header check must end in a size or a reason, and nothing may be
// decoded past it. The limits are smaller than the game's so that each input stays cheap;
// the checks are the same at any limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/render/picture_header.h"
#include "engine/render/texture.h"

namespace {

const engine::PictureLimits kLimits{.maxSide = 512,
                                    .maxPixels = 256 * 256,
                                    .maxBytes = 64 * 1024,
                                    .maxSvgPixels = 128 * 128,
                                    .maxSvgBytes = 16 * 1024,
                                    .maxSvgNumbers = 1000,
                                    .maxSvgDashes = 20000};

}  // namespace

// SDL keeps its error text in a buffer it makes on the first error and keeps: made during an
// input, the fuzzer would take it for a leak. A PNG that passes the header check and then
// fails to decode makes it here, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const uint8_t kBrokenPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0,    0,   0,   1,   0,    0,    0,    1,    8, 6, 0, 0, 0};
  engine::Texture2D(1, 1).LoadImage(kBrokenPng, kLimits);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  engine::PictureHeader header;
  std::string reason;
  const bool accepted = engine::ReadPictureHeader(bytes, kLimits, header, reason);
  if (accepted == !reason.empty()) std::abort();  // a reason exactly when refused
  if (accepted && (header.width < 1 || header.height < 1 || header.width > kLimits.maxSide ||
                   header.height > kLimits.maxSide))
    std::abort();

  engine::Texture2D texture(1, 1);
  const bool loaded = texture.LoadImage(bytes, kLimits);
  if (loaded && !accepted) std::abort();
  // A PNG decodes to its header's size; an SVG to that size or less (it keeps its aspect).
  if (loaded && (texture.width() > header.width || texture.height() > header.height)) std::abort();
  if (loaded && header.format == engine::PictureFormat::Png &&
      (texture.width() != header.width || texture.height() != header.height))
    std::abort();
  return 0;
}
