/*
 * Runs a round of play: it sets up the level, turns the pointer's movement into a drawn stroke and
 * sets the physics going when the stroke ends. Start creates or finds the balls and obstacles and
 * holds the movable ones kinematic. Update passes each frame to DrawStep, which opens a line on a
 * press, feeds it points while the button is held and finishes it on release. AddPoint may finish
 * it sooner, when a new segment runs into something. Either ending releases the balls and the held
 * obstacles and raises StrokeFinished.
 */
#include "game/gameplay/game_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/event_system.h"
#include "game/economy/coin_manager.h"
#include "game/gameplay/ball_controller.h"
#include "game/gameplay/moving_parts.h"
#include "game/levels/level_manager.h"
#include "game/levels/levels_resource.h"
#include "game/levels/obstacle_manager.h"
#include "game/screens/gameplay_ui_manager.h"
#include "game/support/sound_manager.h"

namespace nimbrel {

using namespace engine;

namespace {
void PlayStrokeSound(bool finished) {
  if (auto* sounds = Corbel::SoundManager::Instance.Get())
    sounds->PlaySound(finished ? sounds->strokeEnd : sounds->strokeBegin, true, 1.0f);
}
}  // namespace

void GameManager::SetGameState(GameState value) {
  // Setting the current state again raises nothing. The field is changed before the event, so a
  // listener that reads the state sees the new one.
  if (value == _gameState) return;
  GameState old = _gameState;
  _gameState = value;
  GameStateChanged.Raise(value, old);
}

void GameManager::Start() {
  // The selection has to be copied before CreateLevel, which instantiates these templates. Without
  // a store, the values already in the fields stay.
  if (auto* store = Corbel::CoinManager::Instance.Get()) {
    blueBallTemplate = store->selectedPair[0];
    pinkBallTemplate = store->selectedPair[1];
    lineColor = store->selectedColor;
  }
  lineMaterial.SetColor("_Color", lineColor);

  if (mode == Mode::GameplayMode) {
    // When no level record is found, the state stays at Prepare and never reaches Playing.
    SetGameState(GameState::Prepare);
    if (const LevelData* level = LevelsResource::Find(levelLoaded)) {
      CreateLevel(*level);
      SetGameState(GameState::Playing);
    } else {
      Debug::LogWarning("No level record with the number {}: nothing to play", levelLoaded);
    }
  } else {
    TakeEditorLayout();
  }

  // The search comes after the level is built, so that obstacles placed by CreateLevel are found
  // too.
  for (GameObject* o : FindGameObjectsWithTag("Obstacle")) {
    obstacles.push_back(o);
    // A body that is kinematic already is left out of the list, so ReleaseHeldObstacles does not
    // set it moving.
    if (auto* body = o->GetComponent<RigidBody2D>(); body && !body->isKinematic()) {
      listObstacleNonKinematic.push_back(body);
      body->SetKinematic(true);  // held still until the first stroke is finished
    }
  }
}

void GameManager::TakeEditorLayout() {
  // The designer's balls, told apart by name: "PinkBall", or a copy of it named with a '('
  // suffix, is the pink one; any other ball is the blue one.
  RigidBody2D *pink = nullptr, *blue = nullptr;
  for (BallController* ball : FindObjectsOfType<BallController>()) {
    // The name is cut at the first '(': "PinkBall(Clone)" gives "PinkBall". Without one, find
    // returns npos and substr keeps the whole name.
    const std::string& name = ball->gameObject()->name;
    (name.substr(0, name.find('(')) == "PinkBall" ? pink : blue) = ball->GetComponent<RigidBody2D>();
  }
  // Held still until the first stroke. (The references to bodies made this frame answer
  // only from the next one.)
  for (RigidBody2D* body : {pink, blue})
    if (body) body->SetKinematic(true);
  pinkBallRigid = pink;
  blueBallRigid = blue;
  levelManager = FindObjectOfType<LevelManager>();
}

void GameManager::HandStrokeToEditor() {
  if (mode != Mode::LevelEditorMode) return;
  if (LevelManager* editor = levelManager.Get()) editor->SetLineRendererPos(*this);
}

void GameManager::CreateLevel(const LevelData& levelData) {
  Transform* self = &transform();
  auto makeBall = [&](const Prefab& t, Vector2 at) -> RigidBody2D* {
    // An empty template gives a null body, which ReleaseBalls skips.
    if (!t) return nullptr;
    GameObject* ball = Instantiate(t, Vector3(at), Quaternion::identity(), self);
    auto* body = ball->GetComponent<RigidBody2D>();
    if (body) body->SetKinematic(true);  // the balls hang in place until the first stroke
    return body;
  };
  pinkBallRigid = makeBall(pinkBallTemplate, levelData.pinkBallPosition);
  blueBallRigid = makeBall(blueBallTemplate, levelData.blueBallPosition);

  for (const ObstacleData& od : levelData.listObstacleData) {
    // An obstacle whose id has no template is passed over, and the rest of the level is still
    // built.
    const Prefab* t = obstacleManager ? obstacleManager->Find(od.id) : nullptr;
    if (!t) continue;
    GameObject* o = Instantiate(*t, Vector3(od.position), od.rotation, self);
    o->transform.SetLocalScale({od.scale.x, od.scale.y, 0});
    if (auto* conveyor = o->GetComponent<ConveyorController>()) {
      conveyor->rotateDirection = od.rotateDirection;
      conveyor->rotateSpeed = od.rotatingSpeed;
    }
  }
}

void GameManager::Restart() {
  SceneManager::LoadScene(SceneManager::GetActiveScene().name, LoadSceneMode::Single);
}

void GameManager::Update() { DrawStep(); }

void GameManager::DrawStep() {
  if (gameOver || win) return;

  if (Input::GetMouseButtonDown(0)) {
    // A press that went to a button or another control draws nothing.
    if (EventSystem* events = EventSystem::current(); events && events->IsPointerOverControl()) {
      // A finished stroke can still be in `currentLine`, so without this a drag that starts on a
      // control would go on adding points to it.
      allowDrawing = false;
      return;
    }
    allowDrawing = true;
    if (mode == Mode::GameplayMode) {
      if (GameplayUIManager* ui = gameplayUIManager.Get())
        if (GameObject* button = ui->btnHint.Get(); button && button->activeSelf()) button->SetActive(false);
      if (GameObject* hint = hintTemp.Get()) Destroy(hint);
    }
    // Both are left over from the last stroke: `stopHolding` would block the new one, and the old
    // points would join its first segment to the old end.
    stopHolding = false;
    listPoint.Clear();
    CreateLine(Vector2(Input::mousePosition()));
    return;
  }

  // A touch that began before this play (or a stroke already gone) has nothing to draw on.
  if (!currentLine) return;

  // After a blockage `stopHolding` ends the stroke while the button is still down, and also keeps
  // the later release from finishing it a second time.
  if (Input::GetMouseButton(0) && !stopHolding && allowDrawing) {
    Camera* cam = Camera::main();
    if (!cam) return;
    Vector3 w = cam->ScreenToWorldPoint(Input::mousePosition());
    AddPoint({w.x, w.y});
  } else if (Input::GetMouseButtonUp(0) && !stopHolding && allowDrawing) {
    FinishAfterRelease();
  }
}

void GameManager::CreateLine(Vector2 /*mousePosition*/) {
  GameObject* line = GameObject::Create("Line");
  auto* lr = line->AddComponent<LineRenderer>();
  Material& m = lr->material();
  m = lineMaterial;  // each stroke works on its own copy
  m.EnableKeyword("_EMISSION");
  m.SetColor("_EmissionColor", lineColor);
  lr->startWidth = lr->endWidth = kLineWidth;
  lr->startColor = lr->endColor = lineColor;
  lr->SetPositionCount(0);
  currentLine = line;
  currentLineRenderer = lr;
}

void GameManager::AddPoint(Vector2 p) {
  // A point the list refuses changes nothing: no line point, no segment, no sound.
  if (!listPoint.Add(p)) return;
  LineRenderer* lr = currentLineRenderer.Get();
  const int n = static_cast<int>(listPoint.size());
  // The stroke begins with its first point: a tap takes none and stays silent.
  if (n == 1) PlayStrokeSound(false);
  lr->SetPositionCount(n);
  lr->SetPosition(n - 1, Vector3(p.x, p.y, 0));
  if (n < 2) return;

  const Vector2 a = listPoint[n - 2];
  const Vector2 b = p;
  GameObject* segment = GameObject::Create("Collider");
  // The box sits on the midpoint with its x axis along the segment and the segment's length as its
  // width: from (0, 0) to (3, 4) the centre is (1.5, 2) and the length 5.
  segment->transform.SetPosition(Vector3((a + b) / 2));
  segment->transform.SetRotation(Quaternion::FromToX(b - a));
  segment->transform.SetParent(&currentLine->transform, true);
  currentColliderObject = segment;
  const float length = (b - a).Magnitude();
  auto* box = segment->AddComponent<BoxCollider2D>();
  // The box stays off until the stroke is finished, so that a line still being drawn pushes
  // nothing.
  box->SetEnabled(false);
  box->SetSize({length, kColliderThickness});
  currentBoxCollider2D = box;

  // Three rays along the segment, from half a segment behind its start, on its centre line
  // and on both edges, as far as the pointer.
  const Vector2 P = Vector2(segment->transform.position());
  const Vector2 R = Vector2(segment->transform.right());
  const Vector2 U = Vector2(segment->transform.up());
  const Vector2 back = R * length;
  const Vector2 half = U * (kColliderThickness / 2);
  const Vector2 origins[3] = {P - back, P + half - back, P - half - back};
  const Vector2 m = p;
  // The reach is one and a half segment lengths: for a segment of 0.4, the origin lies 0.4 behind
  // the midpoint and the pointer 0.2 ahead of it, which makes 0.6. All three rays use it.
  const float d = (m - origins[0]).Magnitude();
  for (const Vector2& o : origins) {
    RaycastHit2D hit = Physics2D::Raycast(o, R, d);
    if (!hit) continue;
    GameObject* hitObject = hit.collider->gameObject();
    // The segment's parent is the current line, so a hit on another piece of the same stroke is no
    // blockage. The first ray that hits decides, and the loop must end after a blockage because
    // `segment` is destroyed by then.
    if (hitObject->parent() != segment->parent()) FinishAfterBlockage();
    return;
  }
}

void GameManager::FinishAfterBlockage() {
  GameObject* stroke = currentLine.Get();
  // The blocked segment goes now, before the stroke gets its body, so that it never becomes
  // a fixture inside whatever it ran into.
  DestroyImmediate(currentColliderObject.Get());
  // Points and segments must stay in step, n points for n - 1 segments: a stroke blocked at its
  // fifth point keeps four points and three segments.
  listPoint.RemoveLast();
  currentLineRenderer->SetPositionCount(static_cast<int>(listPoint.size()));
  ReleaseBalls();
  for (auto& child : stroke->children())
    if (auto* box = child->GetComponent<BoxCollider2D>()) box->SetEnabled(true);
  // The blocked point is already gone from `listPoint` when the editor is handed this manager.
  HandStrokeToEditor();
  listLine.push_back(stroke);
  GiveStrokeABody(*stroke);
  PlayStrokeSound(true);
  ReleaseHeldObstacles();
  stopHolding = true;
  StrokeFinished.Raise("blocked", static_cast<int>(listPoint.size()), stroke->transform.childCount());
}

void GameManager::FinishAfterRelease() {
  GameObject* stroke = currentLine.Get();
  ReleaseBalls();
  HandStrokeToEditor();
  // Both counts are taken before the stroke may be destroyed, because the event at the end reports
  // them.
  const int points = static_cast<int>(listPoint.size());
  const int segments = stroke->transform.childCount();
  // A tap leaves no segment, so its line is removed without a body or an end sound. The balls and
  // obstacles are released all the same.
  if (segments == 0) {
    Destroy(stroke);
    // Cleared at once, so that DrawStep finds no line until the next press.
    currentLine.Reset();
  } else {
    for (auto& child : stroke->children())
      if (auto* box = child->GetComponent<BoxCollider2D>()) box->SetEnabled(true);
    listLine.push_back(stroke);
    GiveStrokeABody(*stroke);
    PlayStrokeSound(true);
  }
  ReleaseHeldObstacles();
  StrokeFinished.Raise("released", points, segments);
}

// Call it after the boxes are enabled, since automatic mass is worked out from the body's
// colliders.
void GameManager::GiveStrokeABody(GameObject& stroke) {
  auto* body = stroke.AddComponent<RigidBody2D>();
  body->SetUseAutoMass(true);
}

void GameManager::ReleaseBalls() {
  bool released = false;
  // A ball let go by an earlier stroke is no longer kinematic and is skipped, so BallsReleased is
  // raised only when this call frees at least one.
  for (auto* ref : {&pinkBallRigid, &blueBallRigid})
    if (RigidBody2D* body = ref->Get(); body && body->isKinematic()) {
      body->SetKinematic(false);
      released = true;
    }
  if (released) BallsReleased.Raise();
}

void GameManager::ReleaseHeldObstacles() {
  for (auto& ref : listObstacleNonKinematic)
    if (RigidBody2D* body = ref.Get()) body->SetKinematic(false);
}

}  // namespace nimbrel
