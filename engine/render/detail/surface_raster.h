#pragma once

// Triangles drawn straight into a 32-bit ARGB surface, for the headless screen. SDL's
// software renderer snaps every vertex to a whole pixel and draws each blended triangle
// through a temporary surface of its own; a line's feathered edge and glow are thousands
// of thin blended triangles, which that makes both jagged and slow. Here edges keep their
// sub-pixel place, colours are interpolated across each triangle, and blending is done in
// place. Adjoining triangles share their edges exactly once (the top-left rule), so
// translucent bands meet without seams or double cover.

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// `clip` in the target's pixels, of which the surface's first pixel is `origin`; `blend`:
// source-over with the vertex alpha, else the colour replaces what is there. The surface
// must be ARGB8888.
void RasterizeTriangles(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices, bool blend, SDL_Point origin = {0, 0});

// Triangles drawn once into a picture of their own, to be laid over the screen again
// while nothing about them changes: a finished line at rest. The picture holds
// premultiplied colour over transparent black (the blend above gives exactly that on it),
// so laying it over gives what drawing the triangles there gives, to a step of rounding.
struct SurfaceRaster {
  int x = 0, y = 0, width = 0, height = 0;  // where it lies in the target's pixels
  std::vector<uint32_t> pixels;
  std::vector<int> rowFirst, rowEnd;  // each row's covered pixels, as [first, end)

  void Clear() {
    width = height = 0;
    pixels.clear();
    rowFirst.clear();
    rowEnd.clear();
  }
  // Draws into a fresh picture covering `box` (target pixels, clipped by the caller): the
  // `blended` triangles first, blended, then the `opaque` ones.
  void Draw(const SDL_Rect& box, std::span<const SDL_Vertex> vertices, std::span<const int> blended,
            std::span<const int> opaque);
  // Lays the picture over `surface` (ARGB8888) inside `clip`.
  void Composite(SDL_Surface* surface, const SDL_Rect& clip) const;
};

}  // namespace engine
