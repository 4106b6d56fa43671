#pragma once

// The level editor's scene on the real engine, headless, over a project folder of the
// test's own (its levels file, thumbnails, hint pictures and solutions; the game's sprites
// and sounds). Pointer input in world units or at a control, keys as the window gives them.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "game/levels/level_editor.h"
#include "tests/support/engine_fixture.h"

namespace nimbrel::testing {

class EditorTest : public EngineTest {
 protected:
  EditorTest();
  ~EditorTest() override;

  // Loads "EditorScene" and runs the frame that builds it and draws the palette.
  LevelEditor& Open();
  LevelEditor* editor() const;
  LevelManager& levels() const;

  void TapAt(engine::Vector2 screen);
  void TapWorld(engine::Vector2 world);
  // The control of that name, found among the active objects.
  void Tap(const std::string& name);
  // Press at the first world point, through the rest one frame each, release at the last.
  static std::vector<engine::PointerFrame> Stroke(const std::vector<engine::Vector2>& world);
  void Drag(engine::Vector2 fromWorld, engine::Vector2 toWorld, int steps = 6);
  // A key pressed and let go over one frame; `with` held around it.
  void Key(engine::KeyCode key, std::vector<engine::KeyCode> with = {});
  // The palette entry of that template (or ball, or hint).
  int PaletteIndex(const std::string& name) const;

  std::filesystem::path project, resources;
  std::filesystem::path LevelsFile() const { return resources / "Json/LevelsData.json"; }
  static std::string ReadText(const std::filesystem::path& file);
};

}  // namespace nimbrel::testing
