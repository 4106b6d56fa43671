// Presses, clicks, drags and the selection, driven by scripted pointer frames through the
// real frame loop.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/shield.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builders.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::EventSystem;
using engine::GameObject;
using engine::Image;
using engine::PointerEventData;
using engine::PointerFrame;
using engine::RectTransform;
using engine::Vector2;

// Writes every pointer event its object hears into a shared log.
struct Recorder : engine::Behaviour {
  std::vector<std::string>* log = nullptr;
  std::vector<PointerEventData>* events = nullptr;
  void Note(const char* what, const PointerEventData& e) {
    if (log) log->push_back(name() + ":" + what);
    if (events) events->push_back(e);
  }
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(const PointerEventData& e) override { Note("begin", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Note("end", e); }
};

// Asks the event system, in Update, what the drawing step would ask on each frame.
struct SelectionProbe : engine::Behaviour {
  std::vector<std::string> seen;  // per frame with a press: the selected object's name or "-"
  void Update() override {
    if (!engine::Input::GetMouseButtonDown()) return;
    GameObject* s = EventSystem::current()->currentSelectedGameObject();
    seen.push_back(s ? s->name : "-");
    overControl.push_back(EventSystem::current()->IsPointerOverControl());
  }
  std::vector<bool> overControl;
};

class EventSystemTest : public nimbrel::testing::EngineTest {
 protected:
  EventSystemTest() {
    canvas = Canvas::Create("Canvas");
    // Two buttons side by side and a third one overlapping the first, drawn after it.
    a = MakeButton("A", {300, 800}, {200, 100});
    b = MakeButton("B", {700, 800}, {200, 100});
  }

  Button* MakeButton(const std::string& n, Vector2 centre, Vector2 size, GameObject* parent = nullptr) {
    GameObject* obj = Canvas::CreateChild(parent ? *parent : *canvas->gameObject(), n, size);
    RectTransform::Of(*obj).Set({0, 0}, {0.5f, 0.5f}, centre, size);
    obj->AddComponent<Image>();
    auto* btn = obj->AddComponent<Button>();
    auto* rec = obj->AddComponent<Recorder>();
    rec->log = &log;
    btn->onClick.Subscribe([this, n] { clicks.push_back(n); });
    return btn;
  }

  // A press at `from`, held for `hold` frames, released at `to`.
  void Tap(Vector2 from, Vector2 to, int hold = 2) {
    std::vector<PointerFrame> s;
    for (int i = 0; i < hold; ++i) s.push_back({true, i == 0 ? from : to});
    s.push_back({false, to});
    driver->SetScript(s);
    Frames(hold + 2);
  }

  Canvas* canvas;
  Button* a;
  Button* b;
  std::vector<std::string> log;
  std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, ClickGoesOnlyToTheButtonThatWasPressedAndReleasedOn) {
  struct Case {
    const char* name;
    Vector2 press, release;
    std::vector<std::string> clicks;
  };
  const Case cases[] = {
      {"press and release on A", {300, 800}, {310, 790}, {"A"}},
      {"press on A, release on B", {300, 800}, {700, 800}, {}},
      {"press on B, release on A", {700, 800}, {300, 800}, {}},
      {"press on nothing, release on B", {500, 300}, {700, 800}, {}},
      {"press on B, leave and come back", {700, 800}, {705, 805}, {"B"}},
      {"press and release on nothing", {500, 300}, {500, 300}, {}},
  };
  for (const auto& c : cases) {
    clicks.clear();
    Tap(c.press, c.release);
    EXPECT_EQ(clicks, c.clicks) << c.name;
  }
}

TEST_F(EventSystemTest, HiddenDisabledAndNonInteractableControlsTakeNothing) {
  // C lies over A and is drawn after it, so it is the topmost control there.
  Button* c = MakeButton("C", {300, 800}, {200, 100});
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::vector<std::string> clicks;
    std::string selected;
  };
  const Case cases[] = {
      {"topmost wins", [] {}, {"C"}, "C"},
      {"hidden control lets the one below take it", [&] { c->gameObject()->SetActive(false); }, {"A"}, "A"},
      {"disabled button component takes nothing",
       [&] { c->SetEnabled(false); }, {}, "-"},
      {"non-interactable button takes no click and no selection", [&] { c->interactable = false; }, {}, "-"},
      {"graphic that takes no hits is passed through",
       [&] { c->GetComponent<Image>()->raycastTarget = false; }, {"A"}, "A"},
  };
  for (const auto& k : cases) {
    c->gameObject()->SetActive(true);
    c->SetEnabled(true);
    c->interactable = true;
    c->GetComponent<Image>()->raycastTarget = true;
    k.setUp();
    clicks.clear();
    Tap({300, 800}, {300, 800});
    EXPECT_EQ(clicks, k.clicks) << k.name;
    GameObject* s = EventSystem::current()->currentSelectedGameObject();
    EXPECT_EQ(s ? s->name : "-", k.selected) << k.name;
  }
}

TEST_F(EventSystemTest, AControlHiddenWhilePressedIsNotClicked) {
  driver->SetScript({{true, {300, 800}}, {true, {300, 800}}, {false, {300, 800}}});
  Frame();
  a->gameObject()->SetActive(false);
  Frames(3);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, SelectionIsReportedOnTheFrameOfThePress) {
  auto* probe = GameObject::Create("Probe")->AddComponent<SelectionProbe>();
  // Press A, press nothing, press B: each press sees its own answer on its own frame.
  driver->SetScript({{true, {300, 800}}, {false, {300, 800}}, {true, {500, 300}}, {false, {500, 300}},
                     {true, {700, 800}}, {false, {700, 800}}});
  Frames(6);
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"A", "-", "B"}));
  EXPECT_EQ(probe->overControl, (std::vector<bool>{true, false, true}));
}

TEST_F(EventSystemTest, OverlayCanvasCoversTheSceneCanvas) {
  Canvas* overlay = Canvas::CreatePersistentOverlay("Overlay");
  MakeButton("Dialog", {300, 800}, {400, 400}, overlay->gameObject());
  // Created after the overlay, the scene canvas still draws below it.
  Canvas* later = Canvas::Create("Later");
  MakeButton("Under", {300, 800}, {200, 100}, later->gameObject());
  Tap({300, 800}, {300, 800});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Dialog"}));
}

TEST_F(EventSystemTest, PressedLookLastsWhileHeldOverTheButton) {
  b->interactable = false;
  const engine::Color pressed = a->colors.pressedColor, normal = a->colors.normalColor;
  driver->SetScript({{true, {300, 800}}, {true, {300, 800}}, {true, {700, 800}}, {true, {310, 800}},
                     {false, {310, 800}}});
  std::vector<engine::Color> tints;
  for (int i = 0; i < 6; ++i) {
    Frame();
    tints.push_back(a->GetComponent<Image>()->tint());
  }
  EXPECT_EQ(tints, (std::vector<engine::Color>{pressed, pressed, normal, pressed, normal, normal}));
  EXPECT_EQ(b->GetComponent<Image>()->tint(), b->colors.disabledColor);
}

TEST_F(EventSystemTest, PointerOverAGraphicIsAskedOnDemand) {
  driver->SetScript({{false, {300, 800}}, {false, {500, 300}}});
  Frame();
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
  Frame();
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, PersistentOverlayOutlivesASceneLoad) {
  Canvas* overlay = Canvas::CreatePersistentOverlay("Overlay");
  MakeButton("Dialog", {540, 1500}, {400, 200}, overlay->gameObject());
  engine::SceneManager::RegisterScene("NextUI", [this](engine::Scene&) {
    Canvas* c = Canvas::Create("NextCanvas");
    MakeButton("Fresh", {540, 1500}, {800, 400}, c->gameObject());
    MakeButton("Other", {540, 500}, {200, 100}, c->gameObject());
  });
  engine::SceneManager::LoadScene("NextUI");
  Frame();
  Tap({540, 1500}, {540, 1500});
  Tap({300, 800}, {300, 800});  // A went with the old scene
  Tap({540, 500}, {540, 500});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Dialog", "Other"}));
}

TEST_F(EventSystemTest, AnOpenDialogStopsPressesReachingWhatLiesBelow) {
  engine::DialogDef def = engine::DefaultDialogDef();
  def.title = "Quit?";
  engine::Dialog dialog = engine::CreateDialog(*canvas->gameObject(), def);
  engine::ButtonDef yes = engine::DefaultButtonDef();
  yes.label = "Yes";
  Button* inDialog = engine::CreateButton(*dialog.panel->gameObject(), yes);
  inDialog->onClick.Subscribe([this] { clicks.push_back("Yes"); });
  dialog.shield->onClick.Subscribe([this] { clicks.push_back("beside"); });
  auto* probe = GameObject::Create("Probe")->AddComponent<SelectionProbe>();
  Canvas::ForceUpdateCanvases();
  const Vector2 yesAt = RectTransform::Of(*inDialog->gameObject()).worldRect().center();
  struct Case {
    const char* name;
    bool open;
    Vector2 at;
    std::vector<std::string> clicks;
    bool overControl;  // as the game sees the press: not its own to draw with
  };
  const Case cases[] = {
      {"open: the button under the shield takes nothing", true, {300, 800}, {"beside"}, true},
      {"open: nor does the empty screen", true, {540, 300}, {"beside"}, true},
      {"open: the dialog's own button works", true, yesAt, {"Yes"}, true},
      {"closed: the button below works again", false, {300, 800}, {"A"}, true},
      {"closed: the empty screen is the game's", false, {540, 300}, {}, false},
  };
  for (const auto& c : cases) {
    dialog.root->SetActive(c.open);
    clicks.clear();
    probe->overControl.clear();
    Tap(c.at, c.at);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(probe->overControl, std::vector<bool>{c.overControl}) << c.name;
  }
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndShowsItsMark) {
  engine::ToggleDef def = engine::DefaultToggleDef();
  def.label = "Music";
  def.rect = engine::RectDef::At({0, 0}, {100, 300}, {500, 80});
  engine::Toggle* toggle = engine::CreateToggle(*canvas->gameObject(), def);
  std::vector<bool> heard;
  toggle->onValueChanged.Subscribe([&](bool on) { heard.push_back(on); });
  engine::Graphic* mark = toggle->graphic.Get();
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->enabled());
  Canvas::ForceUpdateCanvases();
  const Vector2 box = RectTransform::Of(*mark->gameObject()).worldRect().center();
  const Vector2 label = RectTransform::Of(*toggle->GetComponentInChildren<engine::Text>()->gameObject()).worldRect().center();
  Tap(box, box);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->enabled());
  Tap(label, label);  // the words take the click too
  EXPECT_FALSE(toggle->isOn());
  toggle->SetIsOn(true, false);  // a stored setting shown: nobody hears it
  toggle->interactable = false;
  Tap(box, box);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(EventSystemTest, EventsArriveInOrderForATap) {
  Tap({300, 800}, {300, 800});
  EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:up", "A:click"}));
}

// A horizontal scroll view with a grid of buttons as content.
class ScrollTest : public EventSystemTest {
 protected:
  ScrollTest() {
    GameObject* view = Canvas::CreateChild(*canvas->gameObject(), "View", {1000, 400});
    RectTransform::Of(*view).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {1000, 400});  // centre (540, 560)
    view->AddComponent<Image>();
    view->AddComponent<engine::RectMask2D>();
    scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    auto* rec = view->AddComponent<Recorder>();
    rec->log = &log;
    rec->events = &events;
    GameObject* content = Canvas::CreateChild(*view, "Content", {1000, 400});
    RectTransform::Of(*content).Set({0, 0.5f}, {0, 0.5f}, {0, 0}, {1000, 400});
    RectTransform::Of(*content).SetPivot({0, 0.5f});
    grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {300, 300};
    grid->spacing = {50, 0};
    for (int i = 0; i < 5; ++i) MakeButton("Item" + std::to_string(i), {0, 0}, {10, 10}, content);
    scroll->content = &RectTransform::Of(*content);
  }
  engine::ScrollRect* scroll;
  engine::GridLayoutGroup* grid;
  std::vector<PointerEventData> events;
};

TEST_F(ScrollTest, GridPlacesChildrenInOneRowInOrder) {
  Frame();
  // The content's left edge is the view's left edge, x = 40.
  GameObject* content = scroll->content->gameObject();
  for (int k = 0; k < 5; ++k) {
    engine::Rect r = RectTransform::Of(*content->children()[k]).worldRect();
    EXPECT_FLOAT_EQ(r.x, 40 + k * 350.0f) << "child " << k;
    EXPECT_FLOAT_EQ(r.width, 300) << "child " << k;
    EXPECT_FLOAT_EQ(r.y + r.height, 760) << "child " << k;  // hangs from the content's top
  }
  // An inactive child leaves no gap: the ones after it move up.
  content->children()[1]->SetActive(false);
  Frame();
  EXPECT_FLOAT_EQ(RectTransform::Of(*content->children()[2]).worldRect().x, 40 + 350.0f);
}

TEST_F(ScrollTest, DragBeginAndEndCarryPressAndCurrentPositions) {
  // Press on item 0 (centre 190, 560), slide left in steps, release.
  std::vector<PointerFrame> s = {{true, {200, 560}}, {true, {195, 560}}, {true, {150, 560}},
                                 {true, {100, 565}}, {true, {60, 570}},  {false, {60, 570}}};
  driver->SetScript(s);
  Frames(7);
  std::vector<std::string> dragLog;
  for (auto& l : log)
    if (l.rfind("View:", 0) == 0) dragLog.push_back(l);
  EXPECT_EQ(dragLog, (std::vector<std::string>{"View:begin", "View:drag", "View:drag", "View:drag", "View:end"}));
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events.front().pressPosition, (Vector2{200, 560}));
  EXPECT_EQ(events.front().position, (Vector2{150, 560}));  // 5 units is under the threshold
  EXPECT_EQ(events.back().pressPosition, (Vector2{200, 560}));
  EXPECT_EQ(events.back().position, (Vector2{60, 570}));
  // Horizontal only, following the pointer from where the drag began.
  EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().x, -90);
  EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().y, 0);
  // The drag cancelled the press on the item: no click.
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollTest, NormalisedPositionFollowsTheContentAndMovesIt) {
  // The grid sizes the content: 5 cells of 300, 50 apart, make 1700 in a view 1000 wide.
  auto* fit = scroll->content->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fit->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  Frame();
  ASSERT_FLOAT_EQ(scroll->content->rect().width, 1700);
  std::vector<Vector2> heard;
  scroll->onValueChanged.Subscribe([&](Vector2 v) { heard.push_back(v); });
  struct Case {
    float x;           // the content's anchored position
    float normalised;  // 0 at its left end, 1 at its right end
  };
  const Case cases[] = {{0, 0}, {-350, 0.5f}, {-700, 1}, {-175, 0.25f}, {70, -0.1f}};
  for (const auto& c : cases) {
    scroll->SetContentPosition({c.x, 0});
    EXPECT_NEAR(scroll->normalizedPosition().x, c.normalised, 1e-4f) << c.x;
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0) << "the content fits the view's height";
  }
  for (const auto& c : cases) {
    scroll->SetNormalizedPosition({c.normalised, 0.7f});
    EXPECT_NEAR(scroll->content->anchoredPosition().x, c.x, 1e-2f) << c.normalised;
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().y, 0) << "the view does not scroll vertically";
  }
  // Every move was heard, with where it led; a move to where the content is already (the
  // first, to 0) is not.
  ASSERT_EQ(heard.size(), 9u);
  EXPECT_NEAR(heard[0].x, 0.5f, 1e-4f);
  EXPECT_NEAR(heard[3].x, -0.1f, 1e-4f);
  scroll->SetContentPosition(scroll->content->anchoredPosition());
  EXPECT_EQ(heard.size(), 9u);
  // A drag is heard as the content follows the pointer.
  heard.clear();
  driver->SetScript({{true, {800, 560}}, {true, {700, 560}}, {true, {600, 560}}, {false, {600, 560}}});
  Frames(5);
  ASSERT_FALSE(heard.empty());
  EXPECT_NEAR(heard.back().x, scroll->normalizedPosition().x, 1e-5f);
}

TEST_F(ScrollTest, ItemsOutsideTheViewportTakeNoPress) {
  // Item 3 lies at x 1090..1390, beyond the view's right edge at 1040.
  scroll->content->SetAnchoredPosition({-60, 0});  // now 1030..1330: only its first 10 units show
  Tap({1035, 560}, {1035, 560});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Item3"}));
  clicks.clear();
  Tap({1045, 560}, {1045, 560});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollTest, MovementTypesAndInertia) {
  using MT = engine::ScrollRect::MovementType;
  // The content is dragged 350 to the right (from where the drag began), past its start.
  struct Case {
    const char* name;
    MT type;
    bool inertia;
    float afterRelease;  // content x right after the release
    float settled;       // and two seconds later
  };
  const Case cases[] = {
      {"unrestricted stays where dropped", MT::Unrestricted, false, 350, 350},
      {"clamped never passes the edge", MT::Clamped, false, 0, 0},
      {"elastic springs back to the edge", MT::Elastic, false, -1, 0},
  };
  for (const auto& c : cases) {
    scroll->movementType = c.type;
    scroll->inertia = c.inertia;
    scroll->content->SetAnchoredPosition({0, 0});
    std::vector<PointerFrame> s;
    for (int i = 0; i <= 8; ++i) s.push_back({true, {300.0f + 50 * i, 560}});
    s.push_back({false, {700, 560}});
    driver->SetScript(s);
    Frames(10);
    float x = scroll->content->anchoredPosition().x;
    if (c.afterRelease >= 0) EXPECT_NEAR(x, c.afterRelease, 1e-3f) << c.name;
    else EXPECT_GT(x, 0) << c.name;  // past the edge, held back by the rubber band
    Frames(120);
    EXPECT_NEAR(scroll->content->anchoredPosition().x, c.settled, 0.5f) << c.name;
  }
  // With inertia a quick flick keeps going after the release and slows to a stop.
  scroll->movementType = MT::Unrestricted;
  scroll->inertia = true;
  scroll->content->SetAnchoredPosition({0, 0});
  driver->SetScript({{true, {900, 560}}, {true, {850, 560}}, {true, {800, 560}}, {true, {750, 560}},
                     {false, {750, 560}}});
  Frames(5);
  float released = scroll->content->anchoredPosition().x;
  Frames(30);
  float later = scroll->content->anchoredPosition().x;
  EXPECT_LT(later, released - 100);
  Frames(300);
  float stopped = scroll->content->anchoredPosition().x;
  Frame();
  EXPECT_EQ(scroll->content->anchoredPosition().x, stopped);
}

}  // namespace
