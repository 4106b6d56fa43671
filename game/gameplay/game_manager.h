#pragma once

// The controller of one play of a level: builds the level from its record, turns the
// player's strokes into rigid bodies, ends the level when a ball reports, and shows the
// hint on request. One lives in "GameScene" and is made anew with every load of it.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "game/gameplay/stroke_points.h"

namespace engine {
class BoxCollider2D;
class LineRenderer;
class RigidBody2D;
}  // namespace engine

namespace nimbrel {

class GameplayUIManager;
class LevelManager;
class ObstacleManager;
struct LevelData;

enum class GameState : int { Prepare = 0, Playing = 1, Paused = 2, PreGameOver = 3, GameOver = 4 };
enum class Mode : int { LevelEditorMode = 0, GameplayMode = 1 };

class GameManager : public engine::Behaviour {
 public:
  // Class-level: they carry the choice of level and the listeners across scene loads.
  static inline int levelLoaded = 0;
  static inline engine::ClassEvent<GameState, GameState> GameStateChanged;
  static inline engine::ClassEvent<bool, bool> GameEnded;
  // How each stroke ended ("released" or "blocked"), with its point and segment counts, and
  // when the balls were let go; read by the replay trace.
  static inline engine::Event<const char*, int, int> StrokeFinished;
  static inline engine::Event<> BallsReleased;
  // The end picture was written: its file name and size in pixels.
  static inline engine::Event<const std::string&, int, int> ScreenshotWritten;

  GameState gameState() const { return _gameState; }
  void SetGameState(GameState value);

  // Set in the scene.
  engine::Ref<ObstacleManager> obstacleManager;
  engine::Ref<GameplayUIManager> gameplayUIManager;
  engine::Prefab pinkBallTemplate, blueBallTemplate;  // replaced at start by the selected pair
  engine::Prefab hintTemplate;
  engine::Prefab explores;  // effect where a ball is lost
  engine::Prefab winning;   // effect where the balls meet
  Mode mode = Mode::GameplayMode;
  std::string failedScreenshotName = "failedLevel.png";
  engine::Color lineColor;
  engine::Material lineMaterial;
  int heartsPerHint = 1;
  engine::Ref<LevelManager> levelManager;  // the level editor's

  bool gameOver = false;
  bool win = false;

  // The play's state.
  std::vector<engine::Ref<engine::GameObject>> listLine;
  StrokePoints listPoint;
  engine::Ref<engine::GameObject> currentLine;
  engine::Ref<engine::GameObject> currentColliderObject;
  engine::Ref<engine::GameObject> hintTemp;
  engine::Ref<engine::BoxCollider2D> currentBoxCollider2D;
  engine::Ref<engine::LineRenderer> currentLineRenderer;
  engine::Ref<engine::RigidBody2D> pinkBallRigid, blueBallRigid;
  bool stopHolding = false;
  bool allowDrawing = true;
  std::vector<engine::Ref<engine::RigidBody2D>> listObstacleNonKinematic;
  std::vector<engine::Ref<engine::GameObject>> obstacles;

  void Start() override;
  void Update() override;

  void CreateLevel(const LevelData& levelData);
  // Loads the active scene again, directly.
  void Restart();
  void CreateLine(engine::Vector2 mousePosition);

  void Win();
  void GameOver();
  void StopAllPhysics();
  engine::Routine CRRewardCoins(int rewardValue);
  engine::Routine CRTakeScreenshot();

  bool ShowHint();

  static constexpr int kWinReward = 10;  // coins for every win, also of a level solved before
  static constexpr float kLineWidth = 0.07f;
  static constexpr float kColliderThickness = 0.1f;

 private:
  void DrawStep();
  void AddPoint(engine::Vector2 p);
  void FinishAfterBlockage();
  void FinishAfterRelease();
  void ReleaseBalls();
  void ReleaseHeldObstacles();
  void GiveStrokeABody(engine::GameObject& stroke);
  // The level editor's start of play and its hand-over of each finished stroke.
  void TakeEditorLayout();
  void HandStrokeToEditor();

  GameState _gameState = GameState::Prepare;
};

}  // namespace nimbrel
