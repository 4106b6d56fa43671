/*
 * Builds the level editor's scene in code and wires its buttons to a LevelEditor. The builder
 * first makes the objects the editor works with, then fills the editor's palette, and only then
 * lays out the panels, because the palette decides how many cells there are. A palette index is
 * shared by three users: the entry, the cell that arms it, and the picture slot in the artist. The
 * artist runs later as a coroutine and fills in the pictures that the entries still lack. Panels
 * for editing and for trying are separate groups, and the scene opens with the editing group
 * showing.
 */
#include "game/levels/editor_scene.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/textures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builders.h"
#include "game/content/content.h"
#include "game/content/strip_art.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/level_editor.h"
#include "game/levels/level_manager.h"
#include "game/levels/obstacle_manager.h"
#include "game/scenes/scenes.h"
#include "game/support/sound_manager.h"

namespace nimbrel {

using namespace engine;

namespace {

// Measured from the top edge, while the editor's limits are measured from the bottom: the field
// left between the panels runs from 350 to 1920 - 330 = 1590.
constexpr float kTopPanel = 330;     // pixels of the 1920-high screen
constexpr float kPalettePanel = 350;
// Ten cells of 100 with nine gaps of 6 take 1054 pixels, close to the full width of a 1080-wide
// screen. Three rows take 312 of the palette's 350; a fourth would need 418, so more than 30
// entries call for a taller panel or smaller cells.
constexpr int kPaletteColumns = 10;
constexpr float kCell = 100;
const Color kField = Color::FromBytes(253, 246, 236);

// Draws each palette entry's template once, as a camera far from the field sees it, into
// the entry's picture and its button's image.
class PaletteArtist : public Behaviour {
 public:
  Ref<LevelEditor> editor;
  std::vector<Ref<Image>> images;

  void Start() override { StartCoroutine(Draw()); }

  Routine Draw() {
    // The editor is looked up after the wait, not before, since it may have been destroyed in the
    // meantime.
    co_await EndOfFrame{};
    LevelEditor* e = editor.Get();
    if (!e) co_return;
    constexpr int kSide = 96;
    // The game's camera sees 10 units of height around the origin, so a copy placed here stays out
    // of its view.
    const Vector3 away{0, 1000, 0};
    GameObject* camObject = GameObject::Create("PaletteCamera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->SetEnabled(false);  // drawn by hand, never on the screen
    cam->backgroundColor = kField;
    for (size_t i = 0; i < e->palette.size() && i < images.size(); ++i) {
      LevelEditor::PaletteEntry& entry = e->palette[i];
      // An entry that comes with its own picture is not drawn again, and one without a template
      // cannot be. Both still reach the assignment at the end of the loop, which is how the hint's
      // placeholder gets to its button.
      if (!entry.picture && entry.prefab) {
        GameObject* copy = Instantiate(entry.prefab, away, Quaternion::identity(), nullptr);
        // The copy is destroyed within this same pass, so its strip art can't wait for a later
        // frame: it must have its final sprites and sizes before they are measured below.
        for (StripArt* art : copy->GetComponentsInChildren<StripArt>()) art->LayOutNow();
        // The box starts inside out, so the first corner sets both ends. If no renderer has a
        // sprite, lo stays above hi, and the test after the loop skips the drawing.
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (SpriteRenderer* sr : copy->GetComponentsInChildren<SpriteRenderer>()) {
          if (!sr->sprite) continue;
          const Vector2 size = sr->sprite->bounds(), pivot = sr->sprite->pivot;
          // All four corners are needed, because under a rotation two opposite ones no longer
          // bound the sprite. With a pivot of (0.5, 0.5) and a size of 2 x 1 they are (-1, -0.5),
          // (1, 0.5), (-1, 0.5) and (1, -0.5) before the transform.
          for (Vector2 c : {Vector2{-pivot.x, -pivot.y}, Vector2{1 - pivot.x, 1 - pivot.y},
                            Vector2{-pivot.x, 1 - pivot.y}, Vector2{1 - pivot.x, -pivot.y}}) {
            const Vector3 w = sr->transform().TransformPoint({c.x * size.x, c.y * size.y, 0});
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
          }
        }
        if (lo.x <= hi.x) {
          camObject->transform.SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, -10});
          // This is half the view's height, and the target is square, so the larger side decides.
          // A template 2 units wide gives 1.16, a view of 2.32 units and a margin of 0.16 on
          // either side.
          cam->orthographicSize = std::max(hi.x - lo.x, hi.y - lo.y) * 0.58f;
          RenderTexture target(kSide, kSide, LevelManager::bitType);
          // The target lives only in this block. The camera and the active slot are both given
          // null again before it goes, so neither keeps a pointer to a dead texture.
          cam->targetTexture = &target;
          cam->Render();
          cam->targetTexture = nullptr;
          // ReadPixels copies from the active render texture, so the target has to be active
          // before the call.
          RenderTexture::active = &target;
          auto picture = std::make_shared<Texture2D>(kSide, kSide);
          picture->ReadPixels(Rect{0, 0, float(kSide), float(kSide)}, 0, 0);
          picture->Apply();
          RenderTexture::active = nullptr;
          entry.picture = Sprite::Create(picture, {0, 0, float(kSide), float(kSide)});
        }
        // Destroyed at once rather than at the end of the frame: the next entry's copy stands at
        // the same place and would be drawn together with this one.
        DestroyImmediate(copy);
      }
      if (Image* image = images[i].Get()) image->sprite = entry.picture;
    }
    DestroyImmediate(camObject);
  }
};

// Serves both the scene, which starts with a sleeping controller, and the editor, which receives
// this function to make controllers itself.
GameManager* MakeController(bool playing) {
  GameManager* gm = CreateGameController(Mode::LevelEditorMode);
  // Asleep while the layout is edited: a press there is an edit, not a stroke.
  gm->SetEnabled(playing);
  return gm;
}

Button* AddButton(GameObject& row, const char* name, const char* label, float width, Color color) {
  ButtonDef def = DefaultButtonDef();
  def.name = name;
  def.label = label;
  def.fontSize = 34;
  def.minFontSize = 18;
  def.color = color;
  def.layout.preferredSize = {width, 88};
  return CreateButton(row, def);
}

// The row sets its children's sizes from their preferred ones, so the widths passed to AddButton
// take effect here. The row names only its height; -1 leaves the width open.
GameObject& AddRow(GameObject& parent, float height, float spacing = 10) {
  GroupDef g = DefaultGroupDef();
  g.spacing = spacing;
  g.childAlignment = TextAnchor::MiddleCenter;
  g.controlWidth = g.controlHeight = true;
  return *CreateRow(parent, g, {}, {.preferredSize = {-1, height}})->gameObject();
}

void BuildEditorScene(Scene&) {
  CreateFieldView();

  // The win and loss sounds of a try.
  GameObject* sound = GameObject::Create("SoundManager");
  // Kept inactive until the audio source and the clips are in place, so that the sound manager
  // doesn't wake half built.
  sound->SetActive(false);
  sound->AddComponent<AudioSource>();
  sound->AddComponent<Corbel::SoundManager>()->LoadClips();
  sound->SetActive(true);

  MakeController(false);
  GameObject* managerObject = GameObject::Create("LevelManager");
  auto* levelManager = managerObject->AddComponent<LevelManager>();
  auto* editor = managerObject->AddComponent<LevelEditor>();
  editor->levelManager = levelManager;
  editor->makeController = MakeController;
  editor->panelBottom = kPalettePanel;
  editor->panelTop = 1920 - kTopPanel;

  using K = LevelEditor::PaletteEntry::Kind;
  // The pair holds the blue ball first and the pink one second, while the palette shows pink
  // first, hence the crossed indices.
  auto pair = content::DefaultBallPair();
  editor->palette.push_back({K::PinkBall, pair[1], nullptr});
  editor->palette.push_back({K::BlueBall, pair[0], nullptr});
  editor->palette.push_back({K::Hint, {}, LevelEditor::HintPlaceholder()});
  // Obstacles follow the two balls and the hint, so the first of the catalogue has palette index
  // 3.
  for (const Prefab& p : content::ObstacleCatalogue()) editor->palette.push_back({K::Obstacle, p, nullptr});

  GameObject& canvas = *Canvas::Create("EditorCanvas")->gameObject();
  const Color panelColor{1, 1, 1, 0.86f};
  const Color blue = Color::FromBytes(60, 140, 230), green = Color::FromBytes(60, 170, 100),
              orange = Color::FromBytes(235, 130, 50), grey = Color::FromBytes(120, 120, 135);
  // A transparent parent over the whole screen, which lets the editing panels be shown or hidden
  // as one. It must not take raycasts, or it would catch the presses meant for the field.
  ImageDef group = DefaultImageDef();
  group.name = "EditPanels";
  group.rect = RectDef::Stretch();
  group.color = {0, 0, 0, 0};
  group.raycastTarget = false;
  GameObject& edit = *CreateImage(canvas, group)->gameObject();
  editor->editPanels = &edit;

  PanelDef top = DefaultPanelDef();
  top.name = "TopPanel";
  // Anchored along the top edge with its pivot there, so it hangs down by its height; a width of 0
  // adds nothing to the stretched anchors. The two rows of 96, the status line of 84 and two gaps
  // of 8 take 292 of the 330, and the padding has to fit in the rest.
  top.rect = {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .position = {0, 0}, .size = {0, kTopPanel}};
  top.color = panelColor;
  top.group.direction = GroupDef::Direction::Vertical;
  top.group.padding = {16, 16, 14, 8};
  top.group.spacing = 8;
  GameObject& topPanel = *CreatePanel(edit, top)->gameObject();

  GameObject& row1 = AddRow(topPanel, 96);
  TextDef label = DefaultTextDef();
  label.text = "Level";
  label.fontSize = 38;
  label.layout.preferredSize = {110, 88};
  CreateText(row1, label);
  InputFieldDef field = DefaultInputFieldDef();
  field.name = "LevelNumber";
  field.fontSize = 40;
  field.characterLimit = 4;
  field.layout.preferredSize = {140, 88};
  field.color = Color::FromBytes(240, 236, 228);
  editor->levelField = CreateInputField(row1, field);
  Ref<LevelEditor> e = editor;
  // Each handler outlives this builder, so it copies the weak reference and the operation instead
  // of using the locals that bind itself captures by reference. The editor is looked up at every
  // press, and a press after its destruction does nothing.
  auto bind = [&](Button* b, std::function<void(LevelEditor&)> op) {
    b->onClick.Subscribe(editor, [e, op] {
      if (LevelEditor* ed = e.Get()) op(*ed);
    });
  };
  bind(AddButton(row1, "Load", "Load", 170, blue), [](LevelEditor& ed) { ed.Load(); });
  bind(AddButton(row1, "Save", "Save", 170, green), [](LevelEditor& ed) { ed.Save(); });
  bind(AddButton(row1, "Overwrite", "Overwrite", 200, orange), [](LevelEditor& ed) { ed.Overwrite(); });
  bind(AddButton(row1, "Clear", "Clear", 150, grey), [](LevelEditor& ed) { ed.Clear(); });

  GameObject& row2 = AddRow(topPanel, 96);
  bind(AddButton(row2, "Undo", "Undo", 165, grey), [](LevelEditor& ed) { ed.Undo(); });
  bind(AddButton(row2, "Redo", "Redo", 165, grey), [](LevelEditor& ed) { ed.Redo(); });
  // Subscribed by hand because it also rewrites its own label, from the state the editor reports
  // after the change. The starting text has to agree with the editor's starting grid state.
  Button* gridButton = AddButton(row2, "Grid", "Grid: on", 180, grey);
  Ref<Button> gridRef = gridButton;
  gridButton->onClick.Subscribe(editor, [e, gridRef] {
    LevelEditor* ed = e.Get();
    if (!ed) return;
    ed->SetGrid(!ed->grid());
    if (Button* b = gridRef.Get())
      if (Text* t = ButtonLabel(*b)) t->text = ed->grid() ? "Grid: on" : "Grid: off";
  });
  bind(AddButton(row2, "Try", "Try", 140, green), [](LevelEditor& ed) { ed.Try(); });
  bind(AddButton(row2, "Solution", "Solution", 190, orange), [](LevelEditor& ed) { ed.SaveSolution(); });
  bind(AddButton(row2, "Hint", "Hint", 130, orange), [](LevelEditor& ed) { ed.RegenerateHint(); });

  TextDef status = DefaultTextDef();
  status.name = "Status";
  status.fontSize = 30;
  status.minFontSize = 18;
  status.bestFit = true;
  status.color = Color::FromBytes(60, 50, 70);
  status.layout.preferredSize = {-1, 84};
  status.layout.flexibleSize = {1, -1};
  editor->statusText = CreateText(topPanel, status);

  PanelDef conveyor = DefaultPanelDef();
  conveyor.name = "ConveyorPanel";
  // Moved down by the top panel's height, so it sits directly beneath it and covers the field from
  // 1590 to 1480.
  conveyor.rect = {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .position = {0, -kTopPanel}, .size = {0, 110}};
  conveyor.color = panelColor;
  conveyor.group.direction = GroupDef::Direction::Horizontal;
  conveyor.group.padding = {16, 16, 10, 10};
  conveyor.group.spacing = 12;
  conveyor.group.childAlignment = TextAnchor::MiddleCenter;
  GameObject& conveyorPanel = *CreatePanel(edit, conveyor)->gameObject();
  TextDef conveyorText = DefaultTextDef();
  conveyorText.fontSize = 34;
  conveyorText.layout.preferredSize = {520, 88};
  conveyorText.color = Color::FromBytes(60, 50, 70);
  editor->conveyorText = CreateText(conveyorPanel, conveyorText);
  bind(AddButton(conveyorPanel, "Flip", "Flip", 150, blue), [](LevelEditor& ed) { ed.FlipConveyor(); });
  bind(AddButton(conveyorPanel, "Slower", "-", 110, blue),
       [](LevelEditor& ed) { ed.ChangeConveyorSpeed(-LevelEditor::kSpeedStep); });
  bind(AddButton(conveyorPanel, "Faster", "+", 110, blue),
       [](LevelEditor& ed) { ed.ChangeConveyorSpeed(LevelEditor::kSpeedStep); });
  editor->conveyorPanel = &conveyorPanel;
  conveyorPanel.SetActive(false);

  PanelDef bottom = DefaultPanelDef();
  bottom.name = "Palette";
  bottom.rect = {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .position = {0, 0}, .size = {0, kPalettePanel}};
  bottom.color = panelColor;
  bottom.group.direction = GroupDef::Direction::Vertical;
  bottom.group.padding = {10, 10, 12, 12};
  bottom.group.spacing = 6;
  bottom.group.childAlignment = TextAnchor::UpperCenter;
  GameObject& palette = *CreatePanel(edit, bottom)->gameObject();
  // The list of images is still empty here and is filled by the loop below; the artist reads it
  // only once its coroutine runs.
  auto* artist = managerObject->AddComponent<PaletteArtist>();
  artist->editor = editor;
  GameObject* row = nullptr;
  for (size_t i = 0; i < editor->palette.size(); ++i) {
    // Indices 0, 10, 20 and so on open a row, so entry 23 is the fourth cell of the third row.
    // Index 0 always opens one, which is why row is never null below.
    if (i % kPaletteColumns == 0) row = &AddRow(palette, kCell, 6);
    ButtonDef cell = DefaultButtonDef();
    cell.name = "Palette" + std::to_string(i);
    cell.label = "";
    cell.color = Color::FromBytes(236, 230, 220);
    cell.layout.preferredSize = {kCell, kCell};
    Button* b = CreateButton(*row, cell);
    const int index = static_cast<int>(i);
    bind(b, [index](LevelEditor& ed) { ed.Arm(index); });
    ImageDef picture = DefaultImageDef();
    picture.rect = RectDef::Stretch(RectOffset::All(6));
    picture.preserveAspect = true;
    // The picture lies over its button and must let the press through to it.
    picture.raycastTarget = false;
    picture.sprite = editor->palette[i].picture;
    // One image is added for each entry, in palette order; the artist relies on this to match
    // images[i] with palette[i].
    artist->images.emplace_back(CreateImage(*b->gameObject(), picture));
  }

  // While trying: Stop and Solution in the top corners, clear of the play (a press on a
  // button draws no stroke).
  ImageDef tryGroup = group;
  tryGroup.name = "TryPanel";
  GameObject& tryPanel = *CreateImage(canvas, tryGroup)->gameObject();
  ButtonDef stop = DefaultButtonDef();
  stop.name = "Stop";
  stop.label = "Stop";
  stop.fontSize = 44;
  stop.color = Color::FromBytes(220, 80, 80);
  stop.rect = RectDef::At({0, 1}, {170, -90}, {280, 120});
  bind(CreateButton(tryPanel, stop), [](LevelEditor& ed) { ed.Stop(); });
  ButtonDef keep = stop;
  keep.name = "KeepSolution";
  keep.label = "Solution";
  keep.color = orange;
  keep.rect = RectDef::At({1, 1}, {-170, -90}, {280, 120});
  bind(CreateButton(tryPanel, keep), [](LevelEditor& ed) { ed.SaveSolution(); });
  TextDef tryStatus = status;
  // Copied from the editing status line for its font and colour, but placed by its own rectangle,
  // as this panel has no layout group.
  tryStatus.name = "TryStatus";
  tryStatus.rect = RectDef::At({0.5f, 1}, {0, -220}, {1000, 80});
  editor->tryStatusText = CreateText(tryPanel, tryStatus);
  editor->tryPanel = &tryPanel;
  // Hidden at first, in step with the controller that was made asleep above.
  tryPanel.SetActive(false);
}

}  // namespace

void RegisterEditorScene() { SceneManager::RegisterScene(kEditorScene, BuildEditorScene); }

}  // namespace nimbrel
