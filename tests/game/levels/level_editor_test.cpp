// The level editor's controls, driven as a designer drives them: taps on the palette and
// the buttons, presses and drags in the field, keys.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/texture.h"
#include "engine/platform/prefs.h"
#include "game/gameplay/ball_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/moving_parts.h"
#include "game/levels/levels_resource.h"
#include "game/support/sound_manager.h"
#include "game/replay/play_session.h"
#include "game/replay/solution_sketch.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/program.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::EditorTest;

namespace {

class LevelEditorTest : public EditorTest {
 protected:
  LevelEditorTest() { Open(); }

  LevelManager::SceneLayout Layout() { return levels().CaptureLayout(0); }
  // Arms the palette entry by its button and places it with a tap in the field.
  GameObject* PlaceWithTaps(const std::string& entry, Vector2 at) {
    Tap("Palette" + std::to_string(PaletteIndex(entry)));
    EXPECT_EQ(editor()->armed(), PaletteIndex(entry));
    TapWorld(at);
    return editor()->selected();
  }
  // The balls stacked above a platform: released, the pink one falls onto the blue one.
  void BuildStack() {
    PlaceWithTaps("PinkBall", {0, 1});
    PlaceWithTaps("BlueBall", {0, -1});
    PlaceWithTaps("PlatformLong", {0, -1.5f});
  }
  void StartTry() {
    Tap("Try");
    driver->RunUntil([&] { return editor()->trying(); }, 8);
    ASSERT_TRUE(editor()->trying());
    Frame();  // references to what the try made answer from the next frame
  }
  void WinTry() {
    StartTry();
    TapWorld({-2, -3});  // any press lets the balls go
    driver->RunUntil([&] { return editor()->wonTry().has_value(); }, 300);
    ASSERT_TRUE(editor()->wonTry().has_value()) << editor()->status();
  }
  // The check runs in a process of its own, in its own time.
  void WaitForCheck() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (editor()->checking() && std::chrono::steady_clock::now() < until) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(editor()->checking());
  }
};

// Every template shows in its palette button, the strips laid out from tiles among them.
TEST_F(LevelEditorTest, EveryPaletteEntryHasAPictureOfItsTemplate) {
  Frames(2);
  for (size_t i = 0; i < editor()->palette.size(); ++i) {
    const LevelEditor::PaletteEntry& entry = editor()->palette[i];
    if (!entry.prefab) continue;
    ASSERT_TRUE(entry.picture && entry.picture->texture) << "entry " << i;
    const Texture2D& t = *entry.picture->texture;
    const Color corner = t.GetPixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < t.height(); y += 4)
      for (int x = 0; x < t.width(); x += 4) {
        const Color c = t.GetPixel(x, y);
        drawn += std::abs(c.r - corner.r) + std::abs(c.g - corner.g) + std::abs(c.b - corner.b) > 0.1f;
      }
    EXPECT_GT(drawn, 8) << "entry " << i << " is blank";
  }
}

TEST_F(LevelEditorTest, PlaceMoveTurnAndScaleAndUndoRedoEveryStep) {
  GameObject* ramp = PlaceWithTaps("Ramp", {0.1f, -1.1f});
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->name, "Ramp");
  EXPECT_EQ(Vector2(ramp->transform.position()), (Vector2{0, -1}));  // on the grid

  Drag({0, -1}, {0.6f, -1.4f});
  EXPECT_EQ(Vector2(ramp->transform.position()), (Vector2{0.5f, -1.5f}));

  Key(KeyCode::Q);
  EXPECT_NEAR(ramp->transform.rotation().ZDegrees(), 15, 1e-3);
  Key(KeyCode::E, {KeyCode::Shift});
  EXPECT_NEAR(ramp->transform.rotation().ZDegrees(), 14, 1e-3);
  Key(KeyCode::Plus);
  EXPECT_NEAR(ramp->transform.localScale().x, 1.1f, 1e-5);

  // The turn handle: dragged to the right of the piece, the piece's top points there;
  // in steps of 15° unless Shift is held.
  Frame();
  GameObject* handle = Find("TurnHandle");
  ASSERT_NE(handle, nullptr);
  const Vector2 centre{0.5f, -1.5f};
  const Vector2 grip = Vector2(handle->transform.position());
  Drag(grip, centre + Vector2{1.5f, 0.1f});
  EXPECT_NEAR(ramp->transform.rotation().ZDegrees(), -90, 1e-3);
  // The scale handle, dragged twice as far from the centre.
  Frame();
  GameObject* corner = Find("ScaleHandle");
  ASSERT_NE(corner, nullptr);
  const Vector2 c0 = Vector2(corner->transform.position());
  Drag(c0, centre + (c0 - centre) * 2);
  EXPECT_NEAR(ramp->transform.localScale().x, 2.2f, 1e-4);

  // Six edits: place, move, two turns, scale, handle turn, handle scale.
  const std::vector<float> scales = {2.2f, 1.1f, 1.1f, 1, 1, 1, 1};
  EXPECT_EQ(editor()->historySize(), 8u);
  for (size_t i = 1; i < 7; ++i) {
    Key(KeyCode::Z, {KeyCode::Control});
    GameObject* now = editor()->selected();
    ASSERT_NE(now, nullptr) << i;
    EXPECT_NEAR(now->transform.localScale().x, scales[i], 1e-4) << i;
  }
  EXPECT_EQ(Vector2(editor()->selected()->transform.position()), (Vector2{0, -1}));
  Key(KeyCode::Z, {KeyCode::Control});
  EXPECT_TRUE(Layout().level.listObstacleData.empty());  // before the ramp
  for (int i = 0; i < 7; ++i) Key(KeyCode::Y, {KeyCode::Control});
  ASSERT_EQ(Layout().level.listObstacleData.size(), 1u);
  const ObstacleData redone = Layout().level.listObstacleData[0];
  EXPECT_EQ(redone.position, (Vector2{0.5f, -1.5f}));
  EXPECT_NEAR(redone.rotation.ZDegrees(), -90, 1e-3);
  EXPECT_NEAR(redone.scale.x, 2.2f, 1e-4);
}

TEST_F(LevelEditorTest, DeleteRemovesTheSelectionAndUndoBringsItBack) {
  PlaceWithTaps("Block", {1, 1});
  PlaceWithTaps("Spikes", {-1, 0});
  TapWorld({1, 1});  // selects the block
  ASSERT_NE(editor()->selected(), nullptr);
  EXPECT_EQ(editor()->selected()->name, "Block");
  Key(KeyCode::Delete);
  ASSERT_EQ(Layout().level.listObstacleData.size(), 1u);
  EXPECT_EQ(Layout().level.listObstacleData[0].id, "Spikes");
  Key(KeyCode::Z, {KeyCode::Control});
  EXPECT_EQ(Layout().level.listObstacleData.size(), 2u);
  // A tap on nothing clears the selection; the grid can be switched off.
  TapWorld({-2, 3});
  EXPECT_EQ(editor()->selected(), nullptr);
  Key(KeyCode::G);
  EXPECT_FALSE(editor()->grid());
  GameObject* free = PlaceWithTaps("Box", {0.13f, 0.37f});
  EXPECT_NEAR(free->transform.position().x, 0.13f, 1e-5);  // off the grid, as far as pixels go
  EXPECT_NEAR(free->transform.position().y, 0.37f, 1e-5);
}

TEST_F(LevelEditorTest, AConveyorsDirectionAndSpeedAreEdited) {
  GameObject* belt = PlaceWithTaps("Conveyor", {0, 0});
  ASSERT_NE(belt, nullptr);
  Frame();
  ASSERT_NE(Find("ConveyorPanel"), nullptr);
  Tap("Flip");
  Tap("Faster");
  Tap("Faster");
  auto* conveyor = belt->GetComponent<ConveyorController>();
  EXPECT_EQ(conveyor->rotateDirection, RotateDirection::Left);
  EXPECT_EQ(conveyor->rotateSpeed, 20);
  const ObstacleData saved = Layout().level.listObstacleData.at(0);
  EXPECT_EQ(saved.rotateDirection, RotateDirection::Left);
  EXPECT_EQ(saved.rotatingSpeed, 20);
}

TEST_F(LevelEditorTest, ATryPlaysTheLayoutAndStopPutsItBackAsItWas) {
  PlaceWithTaps("PinkBall", {-1, 2});
  PlaceWithTaps("BlueBall", {1, 2});
  PlaceWithTaps("Box", {0, 1});
  PlaceWithTaps("PlatformLong", {0, -2});
  const LevelManager::SceneLayout before = Layout();
  const size_t history = editor()->historySize();

  StartTry();
  GameManager* gm = editor()->tryController();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->mode, Mode::LevelEditorMode);
  EXPECT_EQ(gm->levelManager.Get(), &levels());
  ASSERT_NE(gm->pinkBallRigid.Get(), nullptr);
  EXPECT_EQ(gm->pinkBallRigid->gameObject()->name, "PinkBall");
  EXPECT_TRUE(gm->pinkBallRigid->isKinematic());  // held until the first stroke
  // A stroke: it hands its points to the editor, lets the balls go, and they fall.
  driver->SetScript(Stroke({{-2, 0}, {-1.5f, -0.2f}, {-1, -0.3f}, {-0.5f, -0.3f}}));
  Frames(40);
  ASSERT_EQ(gm->listLine.size(), 1u);
  EXPECT_EQ(levels().listLineRendererPos(), &gm->listPoint);
  EXPECT_FALSE(gm->pinkBallRigid->isKinematic());
  EXPECT_FALSE(Layout().level.pinkBallPosition == before.level.pinkBallPosition);

  Tap("Stop");
  EXPECT_FALSE(editor()->trying());
  const LevelManager::SceneLayout after = Layout();
  EXPECT_EQ(after.level, before.level);
  EXPECT_TRUE(after.hasPinkBall && after.hasBlueBall && after.hasHint == before.hasHint);
  EXPECT_EQ(Find("Line"), nullptr);  // the strokes are gone
  EXPECT_EQ(editor()->historySize(), history);
  // Back to editing: the controller sleeps, so a press is an edit again.
  EXPECT_FALSE(FindObjectOfType<GameManager>()->enabled());
  Frames(30);
  EXPECT_EQ(Layout().level, before.level);  // nothing falls while it is edited
}

TEST_F(LevelEditorTest, AWonTryIsKeptAsTheSolutionThatTheGameReplaysToAWin) {
  BuildStack();
  PlaceWithTaps("Hint", {1.5f, 3});
  editor()->SetLevelNumber(1);
  Tap("Save");
  Frames(2);
  EXPECT_NE(editor()->status().find("no solution"), std::string::npos) << editor()->status();
  Tap("Save");  // a second record of the number would never be read
  EXPECT_NE(editor()->status().find("already"), std::string::npos) << editor()->status();
  EXPECT_EQ(levels().GetTotalLevelNumber(), 1);

  WinTry();
  GameManager* gm = editor()->tryController();
  EXPECT_TRUE(gm->win);
  auto* sounds = Corbel::SoundManager::Instance.Get();
  ASSERT_NE(sounds, nullptr);
  EXPECT_EQ(sounds->GetComponent<AudioSource>()->PlayingOneShotCount(sounds->win.clip), 1);
  Frames(30);
  // The bodies stand frozen; no end picture, no coins, no progress in the editor.
  EXPECT_TRUE(gm->pinkBallRigid->isKinematic());
  EXPECT_TRUE(gm->blueBallRigid->isKinematic());
  EXPECT_FALSE(std::filesystem::exists(dataDir.path() / "1.png"));
  EXPECT_FALSE(Prefs::HasKey("Coins"));
  EXPECT_FALSE(Prefs::HasKey(LevelManager::LEVELS_SOLVED_PPK));
  Tap("KeepSolution");
  ASSERT_TRUE(std::filesystem::exists(SolutionFile(1))) << editor()->status();
  Tap("Stop");
  EXPECT_EQ(Layout().level.pinkBallPosition, (Vector2{0, 1}));

  // The game plays the level from the file, with the recorded try.
  auto solution = Replay::Load(SolutionFile(1).string());
  ASSERT_TRUE(solution) << solution.error();
  EXPECT_EQ(solution->level, 1);
  engineInstance.reset();
  const PlayResult r = PlayReplay(*solution, {5, nullptr, ""});
  EXPECT_EQ(r.outcome, PlayResult::Outcome::Won);
  engineInstance = std::make_unique<Engine>();
}

TEST_F(LevelEditorTest, SavingALevelWhoseSolutionNoLongerWinsWarns) {
  // The game program checks, over this test's project.
  LevelEditor::checkProgram = nimbrel::testing::ProgramWithResources(dataDir.path() / "program", resources);
  BuildStack();
  editor()->SetLevelNumber(1);
  WinTry();
  Tap("KeepSolution");
  Tap("Stop");
  Tap("Save");
  WaitForCheck();
  EXPECT_NE(editor()->status().find("its solution wins"), std::string::npos) << editor()->status();

  // The pink ball moved beyond the platform: the same try lets it fall off the field.
  TapWorld({0, 1});
  Drag({0, 1}, {-2.25f, 1});
  Tap("Overwrite");
  WaitForCheck();
  EXPECT_NE(editor()->status().find("WARNING"), std::string::npos) << editor()->status();
  EXPECT_NE(editor()->status().find("no longer wins"), std::string::npos) << editor()->status();
}

}  // namespace
