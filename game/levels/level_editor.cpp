/*
 * Edits one level as live scene objects held still, and turns the result into a saved record, a
 * recorded solution and a hint picture. Update drives it each frame: it collects the result of a
 * background check, then waits for a try to start, records a running try, or handles keys, pointer
 * and overlay. Edits finish in Commit, which captures the scene as a snapshot in history_; Undo
 * and Redo move at_ along these snapshots and rebuild the scene from one. A try swaps the scene
 * for a played copy of tryLayout_ and Stop puts that layout back. A won try stays in wonTry_ until
 * SaveSolution writes it, and the saved solution feeds both RegenerateHint and the child process
 * of CheckSolution.
 */
#include "game/levels/level_editor.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/textures.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/ads/test_ads.h"
#include "game/content/content.h"
#include "game/gameplay/ball_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/moving_parts.h"
#include "game/levels/hint_picture.h"
#include "game/version.h"

// POSIX leaves this declaration to the program; CheckSolution passes it on so that the child gets
// the editor's environment.
extern char** environ;

namespace nimbrel {

using namespace engine;

namespace {

constexpr float kHandleReach = 0.22f;  // world units around a handle that take a press
constexpr float kTurnHandleGap = 0.45f;
// The outline draws at this order and the handles one above it, so a handle on the outline's
// corner is not crossed by the line.
constexpr int kOverlayOrder = 1000;

Vector2 XY(Vector3 v) { return {v.x, v.y}; }

// Empty when there is no main camera; HandlePointer then skips the frame.
std::optional<Vector2> PointerWorld() {
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  return XY(cam->ScreenToWorldPoint(Input::mousePosition()));
}

// Every sprite of the piece, with its corners in world space.
template <typename F> void EachSpriteBox(const GameObject& piece, F f) {
  for (SpriteRenderer* sr : piece.GetComponentsInChildren<SpriteRenderer>()) {
    if (!sr->sprite) continue;
    const Vector2 size = sr->sprite->bounds();
    const Vector2 pivot = sr->sprite->pivot;
    // The two corners are in the sprite's own frame, measured from its pivot: a 2 x 1 sprite with
    // its pivot at (0.5, 0.5) gives (-1, -0.5) and (1, 0.5). Covers brings the point into this
    // frame, and UpdateOverlay takes the corners out of it.
    f(*sr, Vector2{-pivot.x * size.x, -pivot.y * size.y}, Vector2{(1 - pivot.x) * size.x, (1 - pivot.y) * size.y});
  }
}

bool Covers(const GameObject& piece, Vector2 world) {
  bool hit = false;
  EachSpriteBox(piece, [&](SpriteRenderer& sr, Vector2 lo, Vector2 hi) {
    // Moving the point into the sprite's frame lets a plain rectangle test serve turned and scaled
    // sprites. The whole rectangle counts, transparent pixels too, and a piece without a sprite
    // covers nothing.
    const Vector3 l = sr.transform().InverseTransformPoint(Vector3(world));
    if (l.x >= lo.x && l.x <= hi.x && l.y >= lo.y && l.y <= hi.y) hit = true;
  });
  return hit;
}

// A small picture made in code: a disc or a square with a dark rim.
SpritePtr HandlePicture(bool round, Color fill) {
  constexpr int n = 32;
  auto t = std::make_shared<Texture2D>(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The half pixel measures from pixel centres, which keeps the picture symmetric about its
      // middle.
      const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
      // Straight distance gives a disc, the larger axis distance a square. With n = 32 the fill
      // reaches to 12 pixels from the centre, the rim to 15, and the rest is transparent.
      const float r = round ? std::hypot(dx, dy) : std::max(std::abs(dx), std::abs(dy));
      Color c = r < n / 2.0f - 4 ? fill : r < n / 2.0f - 1 ? Color::FromBytes(60, 50, 70) : Color{0, 0, 0, 0};
      t->SetPixel(x, y, c);
    }
  t->Apply();
  // 32 pixels at 32 / 0.3 pixels per unit make the handle 0.3 world units wide.
  return Sprite::Create(t, {0, 0, n, n}, {0.5f, 0.5f}, n / 0.3f);
}

// The nearest multiple of step, halves going away from zero: 0.37 with step 0.25 is 1.48 steps, so
// 0.25; 0.375 is 1.5 steps, so 0.5. The step must not be 0.
float Round(float v, float step) { return std::round(v / step) * step; }

// Reads the file afresh on each call, so a level written a moment ago is seen. Empty when the file
// can't be opened, which is not the same as an empty text.
std::optional<std::string> ReadLevelsText() {
  std::ifstream in(LevelManager::projectFolder / LevelManager::JsonPath(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file that can't be opened counts as not holding the level, so Save goes on and Overwrite
// refuses.
bool FileHasLevel(int level) {
  auto text = ReadLevelsText();
  return text && LevelRecords::Find(*text, level).has_value();
}

// Floats compare exactly here, so even the smallest move counts as a new layout for Commit.
bool SameLayout(const LevelManager::SceneLayout& a, const LevelManager::SceneLayout& b) {
  return a.level == b.level && a.hasPinkBall == b.hasPinkBall && a.hasBlueBall == b.hasBlueBall &&
         a.hasHint == b.hasHint;
}

// For an obstacle the pointer leads into the entry's own name, so it holds only while the entry
// lives; use it at once.
const char* PaletteName(const LevelEditor::PaletteEntry& e) {
  using K = LevelEditor::PaletteEntry::Kind;
  switch (e.kind) {
    case K::PinkBall: return "the pink ball";
    case K::BlueBall: return "the blue ball";
    case K::Hint: return "the hint";
    default: return e.prefab.name.c_str();
  }
}

}  // namespace

SpritePtr LevelEditor::HintPlaceholder() {
  // A dashed frame, one unit square.
  static SpritePtr sprite = [] {
    constexpr int n = 64;
    auto t = std::make_shared<Texture2D>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const bool edge = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
        // Stripes six diagonals wide: x + y from 0 to 5 is bright, 6 to 11 faint, and so on.
        // Inside the three-pixel edge everything is faint, which leaves the pieces under the hint
        // visible.
        const bool dash = ((x + y) / 6) % 2 == 0;
        t->SetPixel(x, y, edge && dash ? Color::FromBytes(255, 128, 48, 235) : Color::FromBytes(255, 128, 48, 40));
      }
    t->Apply();
    return Sprite::Create(t, {0, 0, n, n}, {0.5f, 0.5f}, n);
  }();
  return sprite;
}

void LevelEditor::Start() {
  GameObject* overlay = GameObject::Create("Selection");
  auto* line = overlay->AddComponent<LineRenderer>();
  line->useWorldSpace = true;
  line->startWidth = line->endWidth = 0.035f;
  line->startColor = line->endColor = Color::FromBytes(40, 150, 255);
  line->sortingOrder = kOverlayOrder;
  // No points means no line, until UpdateOverlay finds a selection.
  line->SetPositionCount(0);
  outline_ = line;
  auto handle = [&](const char* name, bool round, Color fill) {
    GameObject* h = GameObject::Create(name);
    auto* sr = h->AddComponent<SpriteRenderer>();
    sr->sprite = HandlePicture(round, fill);
    sr->sortingOrder = kOverlayOrder + 1;
    h->SetActive(false);
    return h;
  };
  turnHandle_ = handle("TurnHandle", true, Color::FromBytes(255, 214, 92));
  scaleHandle_ = handle("ScaleHandle", false, Color::FromBytes(120, 220, 140));
  if (LevelManager* lm = levelManager.Get()) {
    lm->snapShotTaken.Subscribe(this, [this](int level, bool written) {
      // WriteLevel hides the outline for the thumbnail and leaves it hidden on success; this is
      // where it comes back, whether or not the picture was written.
      if (outline_) outline_->SetEnabled(true);
      if (!written) Say("WARNING: level " + std::to_string(level) + " saved, but its thumbnail could not be written");
    });
    // A negative number means the field holds nothing usable, so the next number after the count
    // of levels is offered; a number already there stays.
    if (LevelNumber() < 0) SetLevelNumber(lm->GetTotalLevelNumber() + 1);
  }
  PoseForEditing();
  // Makes the starting scene the first snapshot, the one Undo can't go behind.
  ResetHistory();
  Say("Pick a piece from the palette, then click in the field to place it");
}

void LevelEditor::OnDestroy() {
  if (checkPid_ > 0) {
    kill(checkPid_, SIGTERM);
    // The wait reaps the child, which would otherwise stay behind as a zombie.
    waitpid(checkPid_, nullptr, 0);
    checkPid_ = -1;
  }
}

void LevelEditor::Say(std::string text) {
  status_ = std::move(text);
  Debug::Log("Editor: {}", status_);
  // The edit panels and the try panel replace each other, so both labels get the text and
  // whichever is visible is current.
  for (const Ref<Text>& label : {statusText, tryStatusText})
    if (Text* t = label.Get()) t->text = status_;
}

// -1 stands for no usable number: no field, no text, more than six characters or anything but
// digits. Six digits reach 999999 at most, so the sum can't overflow an int; "007" reads as 7.
int LevelEditor::LevelNumber() const {
  const InputField* field = levelField.Get();
  if (!field || field->text.empty() || field->text.size() > 6) return -1;
  int n = 0;
  for (char c : field->text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

void LevelEditor::SetLevelNumber(int level) {
  if (InputField* field = levelField.Get()) field->text = std::to_string(level);
}

LevelManager::SceneLayout LevelEditor::Capture() const {
  LevelManager* lm = levelManager.Get();
  // Without a manager the layout is empty and has no balls, which Try and WriteLevel refuse.
  return lm ? lm->CaptureLayout(LevelNumber()) : LevelManager::SceneLayout{};
}

void LevelEditor::Commit() {
  LevelManager::SceneLayout now = Capture();
  // The level number is not part of the layout.
  now.level.levelNumber = 0;
  // Commands call this without checking whether they changed anything; an unchanged layout adds no
  // undo step and keeps the redo steps.
  if (!history_.empty() && SameLayout(history_[at_], now)) return;
  // A new edit after an undo drops the undone steps: with five snapshots and at_ at 2, three stay,
  // the new one becomes the fourth and at_ is 3.
  if (!history_.empty()) history_.resize(at_ + 1);
  history_.push_back(std::move(now));
  at_ = history_.size() - 1;
}

void LevelEditor::ResetHistory() {
  history_.clear();
  at_ = 0;
  Commit();
}

bool LevelEditor::Undo() {
  if (trying_ || at_ == 0) return false;
  --at_;
  // The rebuild replaces the scene's objects, so the selection travels as an index into Pieces,
  // taken before they go.
  Rebuild(history_[at_], IndexOf(selected()));
  Say("Undone (" + std::to_string(at_) + " more to undo)");
  return true;
}

bool LevelEditor::Redo() {
  if (trying_ || at_ + 1 >= history_.size()) return false;
  ++at_;
  Rebuild(history_[at_], IndexOf(selected()));
  Say("Redone");
  return true;
}

void LevelEditor::Rebuild(const LevelManager::SceneLayout& layout, int selectedIndex) {
  LevelManager* lm = levelManager.Get();
  if (!lm) return;
  // The selection must be dropped before its object is destroyed by the clearing.
  Select(nullptr);
  lm->ClearScene();
  LevelManager::SceneLayout placed = layout;
  // Snapshots hold level number 0, so the number now in the field is put in, or 0 when it is
  // unusable.
  placed.level.levelNumber = std::max(LevelNumber(), 0);
  lm->PlaceLayout(placed);
  PoseForEditing();
  const std::vector<GameObject*> pieces = Pieces();
  // The restored layout may have fewer pieces than the one the index came from; an index past the
  // end leaves nothing selected.
  if (selectedIndex >= 0 && selectedIndex < static_cast<int>(pieces.size())) Select(pieces[selectedIndex]);
}

// The order is pink ball, blue ball, obstacles, hint. Undo and Redo carry the selection across a
// rebuild by this order, so it must stay the same for the same layout.
std::vector<GameObject*> LevelEditor::Pieces() const {
  std::vector<GameObject*> out;
  GameObject *pink = nullptr, *blue = nullptr;
  for (BallController* ball : FindObjectsOfType<BallController>()) {
    const std::string& name = ball->gameObject()->name;
    (name.substr(0, name.find('(')) == "PinkBall" ? pink : blue) = ball->gameObject();
  }
  if (pink) out.push_back(pink);
  if (blue) out.push_back(blue);
  for (GameObject* o : FindGameObjectsWithTag("Obstacle")) {
    bool part = false;
    // An obstacle inside another is part of the outer one, at whatever depth, and must not be
    // picked or counted by itself.
    for (const GameObject* p = o->parent(); p && !part; p = p->parent()) part = p->CompareTag("Obstacle");
    if (!part) out.push_back(o);
  }
  if (GameObject* hint = FindWithTag("Hint")) out.push_back(hint);
  return out;
}

int LevelEditor::IndexOf(const GameObject* piece) const {
  if (!piece) return -1;
  const auto pieces = Pieces();
  const auto it = std::find(pieces.begin(), pieces.end(), piece);
  return it == pieces.end() ? -1 : static_cast<int>(it - pieces.begin());
}

void LevelEditor::PoseForEditing() {
  // The pieces stand still while they are edited: nothing of theirs runs and no body moves.
  // A try builds them afresh, so what runs there starts as it does in the game.
  for (GameObject* piece : Pieces()) {
    for (Component* c : piece->GetComponentsInChildren<Component>(true)) {
      // Renderers and colliders are left as they are, so the piece stays visible. Running this
      // again over posed pieces changes nothing, which is why it simply follows each placing.
      if (auto* body = dynamic_cast<RigidBody2D*>(c)) body->SetKinematic(true);
      else if (auto* b = dynamic_cast<Behaviour*>(c);
               b && !dynamic_cast<Renderer2D*>(c) && !dynamic_cast<Collider2D*>(c))
        b->SetEnabled(false);
    }
    if (piece->CompareTag("Hint"))
      if (auto* sr = piece->GetComponent<SpriteRenderer>(); sr && !sr->sprite) sr->sprite = HintPlaceholder();
  }
}

GameObject* LevelEditor::PieceAt(Vector2 world) const {
  const std::vector<GameObject*> pieces = Pieces();
  // The balls first (they are small and sit on things), then the obstacles last placed
  // first, the hint (often large and over everything) last.
  for (GameObject* p : pieces)
    if (p->GetComponent<BallController>() && Covers(*p, world)) return p;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    if ((*it)->CompareTag("Obstacle") && Covers(**it, world)) return *it;
  for (GameObject* p : pieces)
    if (p->CompareTag("Hint") && Covers(*p, world)) return p;
  return nullptr;
}

void LevelEditor::Select(GameObject* piece) { selected_ = piece; }

Vector2 LevelEditor::Snap(Vector2 p) const {
  if (!grid_ || Input::GetKey(KeyCode::Shift)) return p;
  return {Round(p.x, kGridStep), Round(p.y, kGridStep)};
}

// Both limits are screen heights, and a press exactly on one still belongs to the field.
bool LevelEditor::OverPanels(Vector2 screen) const { return screen.y < panelBottom || screen.y > panelTop; }

void LevelEditor::Arm(int paletteIndex) {
  if (trying_ || paletteIndex < 0 || paletteIndex >= static_cast<int>(palette.size())) return;
  // Armed for one placing: the next press in the field takes it and clears it.
  armed_ = paletteIndex;
  Say(std::string("Click in the field to place ") + PaletteName(palette[paletteIndex]));
}

GameObject* LevelEditor::Place(int paletteIndex, Vector2 world) {
  if (trying_ || paletteIndex < 0 || paletteIndex >= static_cast<int>(palette.size())) return nullptr;
  const PaletteEntry& entry = palette[paletteIndex];
  GameManager* controller = FindObjectOfType<GameManager>();
  using K = PaletteEntry::Kind;
  // One pink ball, one blue ball and one hint: placing one again moves it.
  GameObject* piece = nullptr;
  if (entry.kind == K::Hint) piece = FindWithTag("Hint");
  if (entry.kind == K::PinkBall || entry.kind == K::BlueBall)
    for (BallController* ball : FindObjectsOfType<BallController>()) {
      const std::string& name = ball->gameObject()->name;
      // Two yes-or-no answers are compared: a ball named PinkBall matches a pink entry, and any
      // other ball matches a blue one.
      if ((name.substr(0, name.find('(')) == "PinkBall") == (entry.kind == K::PinkBall)) piece = ball->gameObject();
    }
  if (piece) {
    piece->transform.SetPosition(Vector3(world));
  } else {
    // An obstacle brings its own prefab; the balls and the hint come from the controller in the
    // scene. Without a controller or a template nothing is placed, and selection and history stay
    // as they were.
    const Prefab* t = entry.kind == K::Obstacle   ? &entry.prefab
                      : !controller               ? nullptr
                      : entry.kind == K::PinkBall ? &controller->pinkBallTemplate
                      : entry.kind == K::BlueBall ? &controller->blueBallTemplate
                                                  : &controller->hintTemplate;
    if (!t || !*t) return nullptr;
    piece = Instantiate(*t, Vector3(world), Quaternion::identity(), nullptr);
  }
  // Posed before anything else so that the new piece doesn't start to run or fall.
  PoseForEditing();
  Select(piece);
  Commit();
  Say(std::string("Placed ") + PaletteName(entry) + "; drag it to move it, Q/E turn it, +/- scale it");
  return piece;
}

void LevelEditor::MoveSelected(Vector2 world) {
  GameObject* piece = selected();
  if (!piece || trying_) return;
  piece->transform.SetPosition(Vector3(world));
  // Each call is an undo step of its own. A pointer drag therefore sets the position directly and
  // commits once, on release.
  Commit();
}

void LevelEditor::TurnSelected(float degrees) {
  GameObject* piece = selected();
  if (!piece || trying_) return;
  piece->transform.SetRotation(Quaternion::AngleZ(piece->transform.rotation().ZDegrees() + degrees));
  Commit();
}

void LevelEditor::ScaleSelected(float factor) {
  GameObject* piece = selected();
  if (!piece || trying_) return;
  const Vector3 s = piece->transform.localScale();
  // Limits the size but keeps the sign, so a mirrored piece stays mirrored: -0.06 halved is -0.03
  // and becomes -0.05. The limits lie inside the 0.001 to 1000 that a level record accepts.
  auto clamp = [](float v) { return std::copysign(std::clamp(std::abs(v), 0.05f, 20.0f), v); };
  piece->transform.SetLocalScale({clamp(s.x * factor), clamp(s.y * factor), s.z});
  Commit();
}

void LevelEditor::DeleteSelected() {
  GameObject* piece = selected();
  if (!piece || trying_) return;
  Select(nullptr);
  // Destroyed at once, because the Commit that follows captures the scene and must not find the
  // piece still there.
  DestroyImmediate(piece);
  Commit();
  Say("Removed; Ctrl+Z brings it back");
}

void LevelEditor::SetGrid(bool on) {
  grid_ = on;
  Say(on ? "Grid on: pieces snap to a quarter unit" : "Grid off");
}

void LevelEditor::FlipConveyor() {
  GameObject* piece = selected();
  auto* conveyor = piece ? piece->GetComponent<ConveyorController>() : nullptr;
  if (!conveyor || trying_) return;
  conveyor->rotateDirection =
      conveyor->rotateDirection == RotateDirection::Right ? RotateDirection::Left : RotateDirection::Right;
  Commit();
}

void LevelEditor::ChangeConveyorSpeed(float delta) {
  GameObject* piece = selected();
  auto* conveyor = piece ? piece->GetComponent<ConveyorController>() : nullptr;
  if (!conveyor || trying_) return;
  // The speed carries no sign, since the direction has its own field: 5 with a delta of -10 stops
  // at 0. The top is the highest speed a level record accepts.
  conveyor->rotateSpeed = std::clamp(conveyor->rotateSpeed + delta, 0.0f, 1000.0f);
  Commit();
}

void LevelEditor::Load() {
  LevelManager* lm = levelManager.Get();
  const int n = LevelNumber();
  if (!lm || trying_) return;
  if (n < 0) return Say("The level number is not a number");
  Select(nullptr);
  // Whatever scene a failed load leaves is posed and committed too, so Undo can return to the
  // layout from before it.
  if (!lm->LoadLevel(n)) {
    PoseForEditing();
    Commit();
    return Say("No level " + std::to_string(n) + " in the levels file; Ctrl+Z brings the layout back");
  }
  PoseForEditing();
  Commit();
  Say("Level " + std::to_string(n) + " loaded");
}

void LevelEditor::Save() { WriteLevel(false); }

void LevelEditor::Overwrite() { WriteLevel(true); }

void LevelEditor::WriteLevel(bool overwrite) {
  LevelManager* lm = levelManager.Get();
  const int n = LevelNumber();
  if (!lm || trying_) return;
  if (n < 0) return Say("The level number is not a number");
  const std::string level = "Level " + std::to_string(n);
  // A second record of a number is never read: the first one of it is the level.
  if (!overwrite && FileHasLevel(n)) return Say(level + " is in the levels file already; Overwrite replaces it");
  if (overwrite && !FileHasLevel(n)) return Say("No level " + std::to_string(n) + " in the levels file; Save appends it");
  const LevelManager::SceneLayout layout = Capture();
  if (!layout.hasPinkBall || !layout.hasBlueBall) return Say("A level needs both balls");
  // Out of the thumbnail.
  outline_->SetEnabled(false);
  turnHandle_->SetActive(false);
  scaleHandle_->SetActive(false);
  // On failure no thumbnail will report back, so the outline is shown again here. The handles need
  // no such step: UpdateOverlay switches them on again while a piece is selected.
  if (!(overwrite ? lm->OverwriteLevel(n) : lm->SaveLevel(n))) {
    outline_->SetEnabled(true);
    return Say(level + (overwrite ? " was not overwritten" : " was not saved") +
               "; the levels file is as it was (see the log)");
  }
  // Comes after the write, so that the child process plays the solution against the level as it
  // now stands in the file.
  CheckSolution(n);
}

void LevelEditor::Clear() {
  LevelManager* lm = levelManager.Get();
  if (!lm || trying_) return;
  Select(nullptr);
  lm->ClearScene();
  Commit();
  Say("Cleared; Ctrl+Z brings the layout back");
}

void LevelEditor::Try() {
  if (trying_ || tryPending_) return;
  // This one capture is both what the try plays and what Stop restores.
  tryLayout_ = Capture();
  if (!tryLayout_.hasPinkBall || !tryLayout_.hasBlueBall) return Say("A try needs both balls");
  Select(nullptr);
  // Update skips the overlay while a try is pending or running, so the outline and handles are
  // cleared here, after the selection is gone.
  UpdateOverlay();
  armed_ = -1;
  drag_ = Drag::None;
  // Only asks for the try; Update picks the frame on which it begins.
  tryPending_ = true;
  Say("Starting the try");
}

GameManager* LevelEditor::tryController() const { return trying_ ? FindObjectOfType<GameManager>() : nullptr; }

void LevelEditor::BeginTry() {
  LevelManager* lm = levelManager.Get();
  // Leaves before touching the scene, and Update has already cleared tryPending_, so editing
  // simply goes on.
  if (!lm || !makeController) return;
  lm->ClearScene();
  // The controller used while editing makes way for a live one; two at once would make
  // FindObjectOfType ambiguous.
  if (GameManager* old = FindObjectOfType<GameManager>()) DestroyImmediate(old->gameObject());
  // The controller first, then the balls and the obstacles in the record's order, all
  // before the frame's first physics step: the order and the moment in which the game
  // builds a level, so that the recorded try plays back there as it played here.
  makeController(true);
  LevelManager::SceneLayout play = tryLayout_;
  play.hasHint = false;  // the game shows it only when bought
  lm->PlaceLayout(play);
  trying_ = true;
  tryEnded_ = false;
  tryLevel_ = LevelNumber();
  recording_ = Replay{};
  recording_.gameVersion = GameVersion();
  recording_.dt = Time::deltaTime();
  recording_.ads = Tolva::Desktop::TestAds::mode();
  // The frame that builds the level is not recorded; the first recorded frame is the next one.
  recordFrom_ = Time::frameCount() + 1;
  if (GameObject* p = editPanels.Get()) p->SetActive(false);
  if (GameObject* p = tryPanel.Get()) p->SetActive(true);
  Say("Trying: draw to play; Stop goes back to the layout");
}

void LevelEditor::RecordTryFrame() {
  if (tryEnded_ || Time::frameCount() < recordFrom_) return;
  if (const InputSystem* in = Engine::Get().GetSystem<InputSystem>()) {
    uint8_t flags = 0;
    if (in->pointerPressed) flags |= ReplayFrame::kPressed;
    if (in->pointerHeld) flags |= ReplayFrame::kHeld;
    if (in->pointerReleased) flags |= ReplayFrame::kReleased;
    // Frames without any input are stored too, because a frame's place in the list is its time: 90
    // frames at 1/60 s are 1.50 s.
    recording_.frames.push_back({flags, in->pointerPosition});
  }
  GameManager* gm = tryController();
  if (!gm) return;
  const double seconds = static_cast<double>(recording_.frames.size()) * recording_.dt;
  char took[32];
  std::snprintf(took, sizeof took, "%.2f", seconds);
  // Looked at after the frame is stored, so the recording includes the frame on which the win
  // shows.
  if (gm->win) {
    tryEnded_ = true;
    // A copy of its own: it outlives Stop and later lost tries, and only another win replaces it.
    wonTry_ = recording_;
    wonTry_->level = std::max(tryLevel_, 1);
    Say(std::string("Won in ") + took + " s: Solution keeps this try as the level's solution");
  } else if (gm->gameOver) {
    tryEnded_ = true;
    Say(std::string("Lost after ") + took + " s: Stop goes back to the layout");
  }
}

void LevelEditor::Stop() {
  // A try still waiting for its frame has changed nothing in the scene, so dropping the request is
  // enough.
  if (tryPending_) {
    tryPending_ = false;
    return Say("Try called off");
  }
  if (!trying_) return;
  LevelManager* lm = levelManager.Get();
  if (GameManager* gm = FindObjectOfType<GameManager>()) {
    // The strokes and effects are found through the controller, so they have to go before it does.
    for (auto& stroke : gm->listLine)
      if (GameObject* s = stroke.Get()) DestroyImmediate(s);
    if (GameObject* s = gm->currentLine.Get()) DestroyImmediate(s);
    // The bursts of the win or the loss go with the try.
    for (const std::string& effect : {gm->winning.name, gm->explores.name})
      while (GameObject* fx = effect.empty() ? nullptr : Find(effect)) DestroyImmediate(fx);
    DestroyImmediate(gm->gameObject());
  }
  if (lm) lm->ClearScene();
  if (makeController) makeController(false);
  // History needs no step here: editing commands are refused during a try, so the current snapshot
  // still matches the layout being restored.
  if (lm) lm->PlaceLayout(tryLayout_);
  PoseForEditing();
  trying_ = false;
  tryEnded_ = true;
  if (GameObject* p = editPanels.Get()) p->SetActive(true);
  if (GameObject* p = tryPanel.Get()) p->SetActive(false);
  Say(wonTry_ ? "Back to the layout; Solution keeps the won try" : "Back to the layout");
}

bool LevelEditor::SaveSolution() {
  if (!wonTry_) {
    Say("No won try to keep: Try the level and win first");
    return false;
  }
  const int n = LevelNumber();
  if (n <= 0) {
    Say("Give the level a number first");
    return false;
  }
  // Works on a copy, so the same win can be kept again under another number.
  Replay r = *wonTry_;
  r.level = n;
  const auto file = SolutionFile(n);
  std::error_code ec;
  // The error is not read here: if the folder is missing, the save below fails and reports why.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (auto saved = r.Save(file.string()); !saved) {
    Say("The solution was not saved: " + saved.error());
    return false;
  }
  // With the level already in the file the solution can be checked now; otherwise the check comes
  // when the level is saved.
  if (FileHasLevel(n)) {
    CheckSolution(n);
  } else {
    Say("Solution of level " + std::to_string(n) + " saved; Save the level too");
  }
  return true;
}

bool LevelEditor::RegenerateHint() {
  const int n = LevelNumber();
  if (n <= 0 || trying_) {
    Say("Give the level a number first");
    return false;
  }
  // The solution, its strokes and the written picture all come before the scene is touched, so a
  // failure among them leaves the layout and the history alone.
  auto solution = Replay::Load(SolutionFile(n).string());
  if (!solution) {
    Say("Level " + std::to_string(n) + " has no saved solution to draw the hint from");
    return false;
  }
  const Strokes strokes = StrokesOf(*solution);
  if (strokes.empty()) {
    Say("Level " + std::to_string(n) + "'s solution draws no stroke");
    return false;
  }
  const HintData hint = HintOver(strokes);
  auto size = WriteHintPicture(*solution, hint, n);
  if (!size) {
    Say("The hint picture was not written: " + size.error());
    return false;
  }
  // A hint already in the scene is reused, which keeps it to one per level.
  GameObject* piece = FindWithTag("Hint");
  if (!piece) {
    GameManager* controller = FindObjectOfType<GameManager>();
    if (!controller || !controller->hintTemplate) return false;
    piece = Instantiate(controller->hintTemplate, Vector3(hint.position), hint.rotation, nullptr);
  }
  piece->transform.SetPositionAndRotation(Vector3(hint.position), hint.rotation);
  piece->transform.SetLocalScale({hint.scale.x, hint.scale.y, 0});
  // Shows the picture just written. If it can't be loaded the old sprite stays, and a hint with
  // none gets the placeholder from PoseForEditing.
  if (auto* sr = piece->GetComponent<SpriteRenderer>())
    if (TexturePtr picture = Textures::LoadFile(HintPictureFile(n)))
      sr->sprite = Sprite::Create(picture, {0, 0, float(picture->width()), float(picture->height())}, {0.5f, 0.5f},
                                  content::kPixelsPerUnit);
  PoseForEditing();
  // The snapshot holds the hint's place, not the picture, so Undo moves the hint back but leaves
  // the new picture file.
  Commit();
  Say("Hint picture of level " + std::to_string(n) + " drawn (" + std::to_string(int(size->x)) + " x " +
      std::to_string(int(size->y)) + "); Save or Overwrite keeps the hint's place");
  return true;
}

void LevelEditor::CheckSolution(int level) {
  const std::string saved = "Level " + std::to_string(level) + " saved";
  const auto file = SolutionFile(level);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Say("WARNING: " + saved + ", but it has no solution: Try it, win, and keep the solution");
    return;
  }
  if (checkProgram.empty()) {
    Say(saved + "; its solution is not checked here (the level pipeline checks it)");
    return;
  }
  // One check at a time. The earlier child is stopped and reaped first; otherwise its result could
  // no longer be collected once checkPid_ is replaced.
  if (checkPid_ > 0) {
    kill(checkPid_, SIGTERM);
    waitpid(checkPid_, nullptr, 0);
    checkPid_ = -1;
  }
  // The game itself plays the solution, in a process of its own: what the game and the
  // pipeline will see, not what this scene's physics remembers.
  const std::string program = checkProgram.string(), solution = file.string(), seconds = "15";
  // posix_spawn takes non-const pointers, hence the casts, and finds the end of the arguments by
  // the closing null.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--replay"),
                          const_cast<char*>(solution.c_str()), const_cast<char*>("--seconds"),
                          const_cast<char*>(seconds.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns the error number itself and doesn't promise to set errno, so rc goes to
  // strerror. The path is used as given, without a search through PATH.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Say(saved + "; its solution could not be checked: " + std::strerror(rc));
    return;
  }
  checkPid_ = pid;
  checkLevel_ = level;
  Say(saved + "; checking its solution");
}

void LevelEditor::PollCheck() {
  if (checkPid_ <= 0) return;
  int status = 0;
  const pid_t done = waitpid(checkPid_, &status, WNOHANG);
  // With WNOHANG, 0 means the child is still running; ask again next frame.
  if (done == 0) return;
  // Once reaped, the process id may be given to another process, so it is forgotten before
  // anything could signal it.
  checkPid_ = -1;
  const std::string level = "level " + std::to_string(checkLevel_);
  // A child ended by a signal has no exit code to read and counts as unfinished.
  if (done < 0 || !WIFEXITED(status)) return Say("WARNING: the check of " + level + "'s solution did not finish");
  // The child's exit code is the verdict. The 15 s in the text for code 2 repeats the limit
  // CheckSolution passes, so the two have to change together.
  switch (WEXITSTATUS(status)) {
    case 0: return Say("Level " + std::to_string(checkLevel_) + " saved; its solution wins");
    case 1: return Say("WARNING: " + level + " saved, but its solution no longer wins: it loses");
    case 2: return Say("WARNING: " + level + " saved, but its solution no longer wins within 15 s");
    default: return Say("WARNING: " + level + " saved, but its solution could not be played");
  }
}

void LevelEditor::Update() {
  PollCheck();
  if (tryPending_) {
    // The game builds a level on the first frame of its scene, when no time waits for a
    // physics step yet; the try starts on a frame like it, so that the recorded strokes
    // meet the same steps when they play back.
    const double fixed = Time::fixedDeltaTime();
    const double t = Time::timeAsDouble();
    // The time left over since the last whole physics step: at t = 0.05 with steps of 0.02, two
    // steps fit and 0.01 is left. The small addition keeps a quotient such as 2.9999999 from
    // losing a step.
    const double waiting = t - std::floor(t / fixed + 1e-6) * fixed;
    // Accepts a leftover within a quarter of a frame of a step, on either side. At 1/60 s a frame
    // that is about 0.004: a leftover of 0.01 waits for a later frame, 0.001 or 0.019 starts the
    // try.
    if (waiting < 0.25 * Time::deltaTime() || waiting > fixed - 0.25 * Time::deltaTime()) {
      tryPending_ = false;
      // The posted call holds a Ref rather than a bare pointer, so it does nothing if the editor
      // is gone by the time it runs.
      Ref<LevelEditor> self = this;
      Engine::Post([self] {
        if (LevelEditor* e = self.Get()) e->BeginTry();
      });
    }
    return;
  }
  if (trying_) {
    RecordTryFrame();
    if (Input::GetKeyUp(KeyCode::Escape)) Stop();
    return;
  }
  HandleKeys();
  HandlePointer();
  // Last, so the outline and handles match what keys and pointer have just changed.
  UpdateOverlay();
}

void LevelEditor::HandleKeys() {
  // While the number is being typed, Backspace and the letters belong to the field and must not
  // delete or turn a piece.
  if (const InputField* field = levelField.Get(); field && field->isFocused()) return;
  const bool shift = Input::GetKey(KeyCode::Shift);
  if (Input::GetKey(KeyCode::Control)) {
    if (Input::GetKeyDown(KeyCode::Z)) shift ? Redo() : Undo();
    if (Input::GetKeyDown(KeyCode::Y)) Redo();
    // Ends here so that a key held with Control doesn't also work as a plain shortcut.
    return;
  }
  if (Input::GetKeyUp(KeyCode::Escape)) {
    armed_ = -1;
    Select(nullptr);
  }
  if (Input::GetKeyDown(KeyCode::G)) SetGrid(!grid_);
  if (!selected()) return;
  // Returns because the selection is gone, and the lines below would work on it.
  if (Input::GetKeyDown(KeyCode::Delete) || Input::GetKeyDown(KeyCode::Backspace)) return DeleteSelected();
  const float turn = shift ? 1 : kTurnStep;
  if (Input::GetKeyDown(KeyCode::Q)) TurnSelected(turn);
  if (Input::GetKeyDown(KeyCode::E)) TurnSelected(-turn);
  const float scale = shift ? 1.01f : kScaleStep;
  if (Input::GetKeyDown(KeyCode::Plus)) ScaleSelected(scale);
  // The inverse factor, so that Minus takes back one Plus, apart from rounding and the size
  // limits.
  if (Input::GetKeyDown(KeyCode::Minus)) ScaleSelected(1 / scale);
  const float step = shift ? 0.01f : grid_ ? kGridStep : 0.05f;
  Vector2 nudge{0, 0};
  if (Input::GetKeyDown(KeyCode::Left)) nudge.x -= step;
  if (Input::GetKeyDown(KeyCode::Right)) nudge.x += step;
  if (Input::GetKeyDown(KeyCode::Up)) nudge.y += step;
  if (Input::GetKeyDown(KeyCode::Down)) nudge.y -= step;
  // Moves by the step without snapping, so a piece off the grid keeps its offset. Opposite keys in
  // one frame cancel out and add no undo step.
  if (nudge.x != 0 || nudge.y != 0) MoveSelected(XY(selected()->transform.position()) + nudge);
}

void LevelEditor::HandlePointer() {
  auto world = PointerWorld();
  if (!world) return;
  const Vector2 w = *world;
  if (Input::GetMouseButtonDown(0)) {
    // A new press first forgets the last drag, so the early returns below leave nothing being
    // dragged while the button stays down.
    drag_ = Drag::None;
    dragged_ = false;
    if (EventSystem* events = EventSystem::current(); events && events->IsPointerOverControl()) return;
    if (OverPanels(XY(Input::mousePosition()))) return;
    if (armed_ >= 0) {
      const int entry = armed_;
      // Disarmed before placing, so one arming gives one attempt even when Place fails.
      armed_ = -1;
      Place(entry, Snap(w));
      return;
    }
    GameObject* piece = selected();
    auto near = [&](const Ref<GameObject>& h) {
      return h && h->activeSelf() && (XY(h->transform.position()) - w).Magnitude() <= kHandleReach;
    };
    // The handles are tried before the pieces, because the scale handle sits on the selection's
    // corner, where a piece would take the press.
    if (piece && near(turnHandle_)) {
      drag_ = Drag::Turn;
    } else if (piece && near(scaleHandle_)) {
      drag_ = Drag::Scale;
      scaleStart_ = piece->transform.localScale();
    } else {
      piece = PieceAt(w);
      // A press on empty ground selects nothing, which is how a click clears the selection.
      Select(piece);
      if (!piece) return;
      drag_ = Drag::Move;
    }
    // Drags are worked out from these starting values each frame, not from the last frame, so
    // rounding doesn't add up.
    dragStart_ = w;
    pieceStart_ = XY(piece->transform.position());
    return;
  }
  GameObject* piece = selected();
  // The selection can vanish in mid-drag, for example through the Delete key; the drag ends with
  // it.
  if (!piece) {
    drag_ = Drag::None;
    return;
  }
  if (Input::GetMouseButton(0) && drag_ != Drag::None) {
    const bool free = Input::GetKey(KeyCode::Shift);
    switch (drag_) {
      case Drag::Move: {
        // With a grid of 0.25, a piece at x = 1 pressed at 1.2 and pulled to 1.7 has moved 0.5 and
        // lands on 1.5. Keeping the offset stops it from jumping to the pointer.
        const Vector2 to = Snap(pieceStart_ + (w - dragStart_));
        if (!(to == XY(piece->transform.position()))) {
          piece->transform.SetPosition(Vector3(to));
          dragged_ = true;
        }
        break;
      }
      case Drag::Turn: {
        const Vector2 d = w - pieceStart_;
        // This close to the centre a tiny movement swings the angle wildly, so the rotation is
        // left alone.
        if (d.Magnitude() < 0.05f) break;
        // The turn handle stands above the piece, so straight up has to mean no rotation: atan2
        // gives 90 there, less 90 is 0. A pointer to the right gives -90.
        float degrees = std::atan2(d.y, d.x) * 180.0f / 3.14159265f - 90.0f;
        if (!free) degrees = Round(degrees, kTurnStep);
        piece->transform.SetRotation(Quaternion::AngleZ(degrees));
        dragged_ = true;
        break;
      }
      case Drag::Scale: {
        // The scale is the pointer's distance from the centre over its distance at the press; the
        // lower limit prevents a division by zero. Pressed at 1 and pulled to 1.52 gives 1.52,
        // rounded to 1.5.
        const float from = std::max((dragStart_ - pieceStart_).Magnitude(), 0.05f);
        float f = (w - pieceStart_).Magnitude() / from;
        // Rounding could reach 0 near the centre, so the factor stops at 0.05.
        if (!free) f = std::max(Round(f, 0.05f), 0.05f);
        auto clamp = [](float v) { return std::copysign(std::clamp(std::abs(v), 0.05f, 20.0f), v); };
        piece->transform.SetLocalScale({clamp(scaleStart_.x * f), clamp(scaleStart_.y * f), scaleStart_.z});
        dragged_ = true;
        break;
      }
      case Drag::None: break;
    }
    return;
  }
  if (Input::GetMouseButtonUp(0) && drag_ != Drag::None) {
    drag_ = Drag::None;
    // One commit for the whole drag makes it one undo step; a click that only selects adds none.
    if (dragged_) Commit();
  }
}

void LevelEditor::UpdateOverlay() {
  GameObject* piece = selected();
  LineRenderer* line = outline_.Get();
  if (!line) return;
  auto* conveyor = piece ? piece->GetComponent<ConveyorController>() : nullptr;
  if (GameObject* panel = conveyorPanel.Get()) panel->SetActive(conveyor != nullptr);
  if (conveyor)
    if (Text* t = conveyorText.Get()) {
      char text[80];
      std::snprintf(text, sizeof text, "Conveyor: %s, %.0f°/s",
                    conveyor->rotateDirection == RotateDirection::Right ? "right" : "left", conveyor->rotateSpeed);
      t->text = text;
    }
  if (!piece) {
    line->SetPositionCount(0);
    turnHandle_->SetActive(false);
    scaleHandle_->SetActive(false);
    return;
  }
  // The selection's box in its own frame, around all its pictures.
  Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  EachSpriteBox(*piece, [&](SpriteRenderer& sr, Vector2 a, Vector2 b) {
    for (Vector2 c : {a, b, Vector2{a.x, b.y}, Vector2{b.x, a.y}}) {
      // From the sprite's frame to the world and into the piece's frame, so the box turns with the
      // piece. All four corners are needed because a child sprite may itself be turned.
      const Vector3 l = piece->transform.InverseTransformPoint(sr.transform().TransformPoint(Vector3(c)));
      lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
      hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
    }
  });
  if (lo.x > hi.x) lo = {-0.25f, -0.25f}, hi = {0.25f, 0.25f};
  boxMin_ = lo;
  boxMax_ = hi;
  const Transform& t = piece->transform;
  // The fifth point repeats the first to close the outline.
  const Vector3 corners[5] = {t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({hi.x, lo.y, 0}),
                              t.TransformPoint({hi.x, hi.y, 0}), t.TransformPoint({lo.x, hi.y, 0}),
                              t.TransformPoint({lo.x, lo.y, 0})};
  line->SetPositionCount(5);
  for (int i = 0; i < 5; ++i) line->SetPosition(i, corners[i]);
  const Vector3 top = t.TransformPoint({(lo.x + hi.x) / 2, hi.y, 0});
  turnHandle_->SetActive(true);
  // Along the piece's own up axis, so the handle turns with it and matches the angle a Turn drag
  // works out.
  turnHandle_->transform.SetPosition(top + t.up() * kTurnHandleGap);
  scaleHandle_->SetActive(true);
  scaleHandle_->transform.SetPosition(corners[1]);
}

}  // namespace nimbrel
