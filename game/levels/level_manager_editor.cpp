// LevelManager's level-editor operations: capturing the scene as a level record, writing
// the levels file, and placing a record's objects back in the scene.

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/platform/application.h"
#include "engine/platform/resources.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/textures.h"
#include "game/content/content.h"
#include "game/gameplay/ball_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/moving_parts.h"
#include "game/levels/level_data.h"
#include "game/levels/level_manager.h"
#include "game/levels/levels_resource.h"
#include "game/levels/obstacle_manager.h"
#include "game/support/semicolon_list.h"

namespace nimbrel {

using namespace engine;

namespace {

// The result is a view into the caller's text and lives no longer than that text does. Blank text
// gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

// A copy's name up to its '(' suffix ("Ramp (2)" is a copy of "Ramp").
std::string_view BareName(std::string_view name) { return name.substr(0, name.find('(')); }

std::filesystem::path LevelsFile() { return LevelManager::projectFolder / LevelManager::JsonPath(); }

// The file's text; nullopt when it does not exist, and when it cannot be read (logged).
std::optional<std::string> ReadLevelsFile(bool* missing = nullptr) {
  const auto file = LevelsFile();
  std::error_code ec;
  if (missing) *missing = !std::filesystem::exists(file, ec);
  // A caller that must tell an absent file from an unreadable one passes `missing`; both give
  // nullopt, but only the absent one may be started anew.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Debug::LogError("Cannot read the levels file {}", file.string());
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Appending and overwriting both end here, so the kept records are dropped after every attempt to
// write, a failed one included.
bool WriteLevelsFile(const std::string& text) {
  const auto file = LevelsFile();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  const bool written = WriteFileAtomically(file, text, &error, /*durable=*/true);
  if (!written) Debug::LogError("The levels file was not written, the old one is kept as it was: {}", error);
  // The game's kept records may come from this file.
  LevelsResource::Invalidate();
  return written;
}

Vector2 XY(Vector3 v) { return {v.x, v.y}; }

// Parts of a template's copy carry its tag too (a gate's flap); the copy is the obstacle.
bool IsPartOfAnother(const GameObject& o) {
  // The walk starts at the parent, so the object's own tag does not count, and it goes up to the
  // root, so a part nested several levels deep is recognised too.
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->CompareTag("Obstacle")) return true;
  return false;
}

}  // namespace

std::string LevelManager::JsonPath() { return "Assets/_NimbrelGame/Resources/Json/LevelsData.json"; }

LevelManager::SceneLayout LevelManager::CaptureLayout(int currentLevel) {
  SceneLayout layout;
  // The flags default to true for records read from the file; a capture has to clear them and set
  // each one only when its object is found.
  layout.hasPinkBall = layout.hasBlueBall = layout.hasHint = false;
  LevelData& level = layout.level;
  level.levelNumber = currentLevel;
  for (BallController* ball : FindObjectsOfType<BallController>()) {
    const Vector2 at = XY(ball->transform().position());
    // "PinkBall (2)" is cut to "PinkBall " and trimmed to "PinkBall". A ball with any other name
    // is taken as the blue one.
    if (Trim(BareName(ball->gameObject()->name)) == "PinkBall") {
      level.pinkBallPosition = at;
      layout.hasPinkBall = true;
    } else {
      level.blueBallPosition = at;
      layout.hasBlueBall = true;
    }
  }
  for (GameObject* o : FindGameObjectsWithTag("Obstacle")) {
    if (IsPartOfAnother(*o)) continue;
    ObstacleData od;
    // The id is the object's name without its copy suffix, and PlaceLayout looks the template up
    // by it. A piece renamed in the scene would no longer find its template when loaded.
    od.id = std::string(Trim(BareName(o->name)));
    od.position = XY(o->transform.position());
    od.rotation = o->transform.rotation();
    // Position and rotation are read in world space but the scale is local. The two agree because
    // PlaceLayout puts its pieces at the top level, with no parent to scale them.
    od.scale = XY(o->transform.localScale());
    if (auto* conveyor = o->GetComponent<ConveyorController>()) {
      od.rotateDirection = conveyor->rotateDirection;
      od.rotatingSpeed = conveyor->rotateSpeed;
    } else {
      // Pieces without a conveyor get fixed values, so these fields are filled in for every
      // obstacle.
      od.rotateDirection = RotateDirection::Right;
      od.rotatingSpeed = 0;
    }
    level.listObstacleData.push_back(std::move(od));
  }
  if (GameObject* hint = FindWithTag("Hint")) {
    level.hintData.position = XY(hint->transform.position());
    level.hintData.rotation = hint->transform.rotation();
    level.hintData.scale = XY(hint->transform.localScale());
    layout.hasHint = true;
  }
  return layout;
}

// An empty result is the failure signal: SaveLevel and OverwriteLevel both stop on it before the
// file is touched.
std::string LevelManager::GetLevelData(int currentLevel) {
  const LevelData level = CaptureLayout(currentLevel).level;
  auto json = LevelRecords::ToJson(level);
  if (!json) {
    Debug::LogError("Level {} cannot be written: {}", currentLevel, json.error());
    return {};
  }
  return *json;
}

bool LevelManager::SaveLevel(int currentLevel) {
  if (currentLevel < 0 || FindObjectsOfType<BallController>().size() < 2) return false;
  const std::string data = GetLevelData(currentLevel);
  if (data.empty() || !AddDataForJson(data)) return false;
  // The thumbnail is started only once the record is in the file, so a failed save leaves the
  // earlier picture alone.
  TakeScreenshot(currentLevel);
  return true;
}

bool LevelManager::AddDataForJson(const std::string& data) {
  bool missing = false;
  std::optional<std::string> text = ReadLevelsFile(&missing);
  // A file that exists but cannot be read stops the save here. Going on would write this one
  // record in place of everything the file holds.
  if (!text && !missing) return false;
  return WriteLevelsFile(text ? *text + ";\n" + data : data);
}

bool LevelManager::OverwriteLevel(int levelNumber) {
  std::optional<std::string> text = ReadLevelsFile();
  if (!text) {
    Debug::LogError("Level {} not overwritten: there is no levels file at {}", levelNumber, LevelsFile().string());
    return false;
  }
  std::vector<std::string> pieces;
  // The pieces are copied out of the text as strings, so one can be replaced while the others go
  // back as they were read.
  for (std::string_view piece : SplitSemicolons(*text)) pieces.emplace_back(piece);
  for (std::string& piece : pieces) {
    auto record = LevelRecords::Parse(piece);
    // A piece that does not parse is passed over, not dropped: it stays in the list and is written
    // back unchanged.
    if (!record || record->levelNumber != levelNumber) continue;
    const std::string data = GetLevelData(levelNumber);
    if (data.empty()) return false;
    // Puts back the line feed that AddDataForJson writes after ';'. Since "A;\nB" splits into "A"
    // and "\nB", the line feed belongs to the piece being replaced.
    piece = "\n" + data;
    break;
  }
  if (!OverrideJsonFile(pieces)) return false;
  TakeScreenshot(levelNumber);
  return true;
}

bool LevelManager::OverrideJsonFile(const std::vector<std::string>& data) {
  std::string text;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) text += ';';
    text += data[i];
  }
  return WriteLevelsFile(text);
}

bool LevelManager::LoadLevel(int levelNumber) {
  // The scene is cleared before the file is read, so a load that fails leaves it empty, not with
  // the earlier level.
  ClearScene();
  std::optional<std::string> text = ReadLevelsFile();
  if (!text) return false;
  std::optional<LevelData> level = LevelRecords::Find(*text, levelNumber);
  if (!level) return false;
  // Only the record is given, so the three flags keep their default of true and both balls and the
  // hint are placed.
  return PlaceLayout({*level});
}

bool LevelManager::PlaceLayout(const SceneLayout& layout) {
  const LevelData& level = layout.level;
  GameManager* controller = FindObjectOfType<GameManager>();
  if (!controller) {
    Debug::LogError("Level {} not placed: the scene has no GameManager", level.levelNumber);
    return false;
  }
  // An unset template gives null instead of a copy. The null parent puts the copy at the top
  // level.
  auto place = [](const Prefab& t, Vector2 at, Quaternion rotation) -> GameObject* {
    return t ? Instantiate(t, Vector3(at), rotation, nullptr) : nullptr;
  };
  // A record holds no rotation for the balls, so they are placed unturned.
  if (layout.hasPinkBall) place(controller->pinkBallTemplate, level.pinkBallPosition, Quaternion::identity());
  if (layout.hasBlueBall) place(controller->blueBallTemplate, level.blueBallPosition, Quaternion::identity());

  const HintData& h = level.hintData;
  if (GameObject* hint = layout.hasHint ? place(controller->hintTemplate, h.position, h.rotation) : nullptr) {
    // Records keep only x and y of a scale. CaptureLayout reads only those two back, so the 0
    // given to z never reaches a later record.
    hint->transform.SetLocalScale({h.scale.x, h.scale.y, 0});
    // Read from the file, not the picture cache: the editor draws hint pictures anew.
    const std::string resource = "Hints/hint" + std::to_string(level.levelNumber);
    // Level 12 looks for "Hints/hint12" as a .png. If the file, the renderer or the picture is not
    // there, the hint keeps the sprite its template came with. The pivot of one half each way
    // centres the picture on the hint's position.
    if (auto file = Resources::Find(resource, {".png"}, false))
      if (auto* sprite = hint->GetComponent<SpriteRenderer>())
        if (TexturePtr picture = Textures::LoadFile(*file))
          sprite->sprite = Sprite::Create(picture, {0, 0, float(picture->width()), float(picture->height())},
                                          {0.5f, 0.5f}, content::kPixelsPerUnit);
  }

  // Without an obstacle manager there is no catalogue: the balls and the hint are still placed,
  // every obstacle is skipped, and the result is still true.
  const std::vector<Prefab>* catalogue =
      controller->obstacleManager ? &controller->obstacleManager->obstacles : nullptr;
  for (const ObstacleData& od : level.listObstacleData) {
    const Prefab* t = nullptr;
    // The first template whose trimmed name equals the trimmed id is used, so catalogue order
    // decides between equal names.
    if (catalogue)
      for (const Prefab& p : *catalogue)
        if (Trim(p.name) == Trim(od.id)) {
          t = &p;
          break;
        }
    // An id the catalogue does not know skips that one obstacle and the rest are still placed. A
    // capture made afterwards will not contain it.
    if (!t) continue;
    GameObject* o = place(*t, od.position, od.rotation);
    o->transform.SetLocalScale({od.scale.x, od.scale.y, 0});
    // Direction and speed are applied only when the copy has a conveyor; for other pieces the
    // record's values are ignored.
    if (auto* conveyor = o->GetComponent<ConveyorController>()) {
      conveyor->rotateDirection = od.rotateDirection;
      conveyor->rotateSpeed = od.rotatingSpeed;
    }
  }
  return true;
}

void LevelManager::ClearScene() {
  // A template's parts carry its tag too: they go with their copy, and must not be
  // destroyed a second time.
  std::vector<Ref<GameObject>> doomed;
  // Everything is gathered before anything is destroyed, so the searches run on a scene that is
  // not changing under them.
  for (GameObject* o : FindGameObjectsWithTag("Obstacle")) doomed.emplace_back(o);
  for (BallController* ball : FindObjectsOfType<BallController>()) doomed.emplace_back(ball->gameObject());
  for (GameObject* o : FindGameObjectsWithTag("Hint")) doomed.emplace_back(o);
  // Destroying an obstacle takes its parts with it, and their Refs then give null and are passed
  // over. Destruction is immediate because LoadLevel places new pieces straight afterwards, and a
  // capture must not find old ones beside them.
  for (Ref<GameObject>& o : doomed)
    if (GameObject* alive = o.Get()) DestroyImmediate(alive);
}

// Counts pieces without parsing them, so one that is not a valid record counts as well. A file
// that cannot be read also gives 0.
int LevelManager::GetTotalLevelNumber() {
  std::optional<std::string> text = ReadLevelsFile();
  return text ? static_cast<int>(SplitSemicolons(*text).size()) : 0;
}

// The list belongs to the controller, so the pointer is good only while that controller lives. Ask
// again instead of keeping it: the result is null before the first SetLineRendererPos and once the
// controller is gone.
const StrokePoints* LevelManager::listLineRendererPos() const {
  const GameManager* owner = lineOwner_.Get();
  return owner ? &owner->listPoint : nullptr;
}

void LevelManager::SetLineRendererPos(GameManager& controller) { lineOwner_ = &controller; }

}  // namespace nimbrel
