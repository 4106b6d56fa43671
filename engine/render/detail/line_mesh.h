#pragma once

// Triangles for a thick polyline in pixel space: a centre vertex per point and an edge on
// each side, round joins on the outside of every turn, a mitre on the inside, round caps.
// A fading strip makes each segment of two halves meeting on the centre line, so at a join
// the halves of both segments share the centre and the inner mitre and only the outer wedge
// needs filling: nothing is covered twice, which keeps translucent glows even.
// With edgeAlpha 0 the colour fades from the centre line to the edges (the glow).

#include <SDL.h>

#include <span>
#include <vector>

#include "engine/render/line_renderer.h"

namespace engine {

void BuildLineMesh(std::span<const LinePoint> points, float edgeAlpha, std::vector<SDL_Vertex>& vertices,
                   std::vector<int>& indices);

}  // namespace engine
