#pragma once

// The level editor's controls, in the editor scene: a palette of the catalogue's templates,
// the two balls and the hint; placing, moving, turning and scaling the pieces with the
// mouse and the keys; undo and redo of every edit; a grid to snap to; the level number
// with Load, Save, Overwrite and Clear (LevelManager's operations); trying the level in the
// game controller's editor mode, with the try recorded, and a won try kept as the level's
// solution.
//
// Mouse: a palette entry arms it and a click in the field places it there; a press on a
// piece selects it and a drag moves it; the round handle above the selection turns it
// (15° steps, Shift turns freely), the square one at its corner scales it.
// Keys: Q and E turn by 15° (1° with Shift), + and - scale, the arrows nudge, Delete or
// Backspace removes, Ctrl+Z undoes, Ctrl+Y (or Ctrl+Shift+Z) redoes, G switches the grid.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/render/texture.h"
#include "game/levels/level_manager.h"
#include "game/replay/replay.h"

namespace engine {
class Camera;
class InputField;
class LineRenderer;
class Text;
}  // namespace engine

namespace nimbrel {

class GameManager;

class LevelEditor : public engine::Behaviour {
 public:
  static constexpr float kGridStep = 0.25f;  // world units
  static constexpr float kTurnStep = 15;     // degrees
  static constexpr float kScaleStep = 1.1f;
  static constexpr float kSpeedStep = 10;    // conveyor degrees per second
  static constexpr double kSolutionSeconds = 15;

  // The program that checks a saved level's solution by playing it (`--replay`), as the
  // level pipeline does; none: solutions are not checked.
  static inline std::filesystem::path checkProgram;

  struct PaletteEntry {
    enum class Kind { Obstacle, PinkBall, BlueBall, Hint };
    Kind kind = Kind::Obstacle;
    engine::Prefab prefab;
    engine::SpritePtr picture;  // drawn by the scene from the template
  };

  // Set in the scene.
  engine::Ref<LevelManager> levelManager;
  std::vector<PaletteEntry> palette;
  // Makes the scene's GameManager object anew: asleep for editing, awake for a try.
  std::function<GameManager*(bool playing)> makeController;
  engine::Ref<engine::InputField> levelField;
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Text> tryStatusText;  // the same, over the field while trying
  engine::Ref<engine::Text> conveyorText;
  engine::Ref<engine::GameObject> editPanels;     // shown while editing
  engine::Ref<engine::GameObject> tryPanel;       // shown while trying
  engine::Ref<engine::GameObject> conveyorPanel;  // shown while a conveyor is selected
  // Screen bands (1080 × 1920 pixels, from the bottom) the panels cover while editing:
  // presses there are the panels'.
  float panelBottom = 0, panelTop = 1920;

  // What the hint shows before it has a picture of its own.
  static engine::SpritePtr HintPlaceholder();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The level number in the field; -1 when it is not one.
  int LevelNumber() const;
  void SetLevelNumber(int level);

  // Editing. Each change is one step of the undo history.
  void Arm(int paletteIndex);
  int armed() const { return armed_; }
  engine::GameObject* Place(int paletteIndex, engine::Vector2 world);
  engine::GameObject* selected() const { return selected_.Get(); }
  void Select(engine::GameObject* piece);
  void MoveSelected(engine::Vector2 world);
  void TurnSelected(float degrees);
  void ScaleSelected(float factor);
  void DeleteSelected();
  void SetGrid(bool on);
  bool grid() const { return grid_; }
  void FlipConveyor();
  void ChangeConveyorSpeed(float delta);
  bool Undo();
  bool Redo();
  size_t historySize() const { return history_.size(); }

  // The level number's record.
  void Load();
  void Save();
  void Overwrite();
  void Clear();

  // Trying: the layout goes into play under the game controller in its editor mode, at
  // the moment the game's own start would; Stop puts the layout back as it was.
  void Try();
  void Stop();
  bool trying() const { return trying_; }
  bool tryPending() const { return tryPending_; }
  GameManager* tryController() const;
  // The last won try, as a replay of the level, once there is one.
  const std::optional<Replay>& wonTry() const { return wonTry_; }
  // Writes the won try as the level number's solution, then checks it when the level is
  // in the levels file.
  bool SaveSolution();
  // Centres the hint on the saved solution's strokes and draws its picture anew.
  bool RegenerateHint();

  const std::string& status() const { return status_; }
  // A solution check still running.
  bool checking() const { return checkPid_ > 0; }

 private:
  void Say(std::string text);
  void WriteLevel(bool overwrite);
  LevelManager::SceneLayout Capture() const;
  void Commit();
  void Rebuild(const LevelManager::SceneLayout& layout, int selectedIndex);
  void ResetHistory();
  void PoseForEditing();
  std::vector<engine::GameObject*> Pieces() const;  // in capture order: balls, obstacles, hint
  int IndexOf(const engine::GameObject* piece) const;
  engine::GameObject* PieceAt(engine::Vector2 world) const;
  void HandlePointer();
  void HandleKeys();
  void UpdateOverlay();
  void BeginTry();
  void RecordTryFrame();
  void EndTry(bool keepRecording);
  void CheckSolution(int level);
  void PollCheck();
  engine::Vector2 Snap(engine::Vector2 p) const;
  bool OverPanels(engine::Vector2 screen) const;

  std::vector<LevelManager::SceneLayout> history_;
  size_t at_ = 0;
  engine::Ref<engine::GameObject> selected_;
  int armed_ = -1;
  bool grid_ = true;

  enum class Drag { None, Move, Turn, Scale };
  Drag drag_ = Drag::None;
  engine::Vector2 dragStart_, pieceStart_;
  engine::Vector3 scaleStart_;
  bool dragged_ = false;

  engine::Ref<engine::LineRenderer> outline_;
  engine::Ref<engine::GameObject> turnHandle_, scaleHandle_;
  engine::Vector2 boxMin_, boxMax_;  // the selection's box in its own frame

  bool tryPending_ = false;
  bool trying_ = false;
  bool tryEnded_ = false;
  int tryLevel_ = 0;
  int recordFrom_ = 0;
  LevelManager::SceneLayout tryLayout_;
  Replay recording_;
  std::optional<Replay> wonTry_;

  pid_t checkPid_ = -1;
  int checkLevel_ = 0;
  std::string status_;
};

}  // namespace nimbrel
