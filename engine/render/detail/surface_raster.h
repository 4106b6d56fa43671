#pragma once

// Triangles drawn straight into a 32-bit ARGB surface, for the headless screen. SDL's
// software renderer snaps every vertex to a whole pixel and draws each blended triangle
// through a temporary surface of its own; a line's feathered edge and glow are thousands
// of thin blended triangles, which that makes both jagged and slow. Here edges keep their
// sub-pixel place, colours are interpolated across each triangle, and blending is done in
// place. Adjoining triangles share their edges exactly once (the top-left rule), so
// translucent bands meet without seams or double cover.

#include <SDL.h>

#include <span>

namespace engine {

// `clip` in the surface's pixels; `blend`: source-over with the vertex alpha, else the
// colour replaces what is there. The surface must be ARGB8888.
void RasterizeTriangles(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices, bool blend);

}  // namespace engine
