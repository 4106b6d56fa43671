#pragma once

namespace nimbrel {

// "RenderTestScene": sprites, lines with and without emission, a particle burst and a
// label, for looking at the renderer (nimbrel_scenes --headless --scene RenderTestScene ...).
void RegisterRenderTestScene();

inline constexpr const char* kRenderTestScene = "RenderTestScene";

}  // namespace nimbrel
