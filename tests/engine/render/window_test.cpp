// The window's letterbox and SDL events turned into engine input; one run under Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/detail/sdl_input_source.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_builders.h"
#include "tests/support/engine_fixture.h"

#include <fstream>
#include <iterator>

namespace {

using namespace engine;

TEST(LetterboxTest, TheScreenFitsTheWindowCentred) {
  struct Case {
    int w, h;
    float scale, offsetX, offsetY;
    Vector2 window, screen;
  };
  const Case cases[] = {
      {540, 960, 0.5f, 0, 0, {270, 480}, {540, 960}},
      {540, 960, 0.5f, 0, 0, {0, 0}, {0, 1920}},
      {1000, 960, 0.5f, 230, 0, {230, 960}, {0, 0}},      // bars left and right
      {540, 1200, 0.5f, 0, 120, {540, 120}, {1080, 1920}},  // bars above and below
      {1080, 1920, 1, 0, 0, {100, 1820}, {100, 100}},
  };
  for (const auto& c : cases) {
    Letterbox lb = Letterbox::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(lb.scale, c.scale) << c.w << " × " << c.h;
    EXPECT_FLOAT_EQ(lb.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(lb.offsetY, c.offsetY);
    Vector2 s = lb.ToScreen(c.window.x, c.window.y);
    EXPECT_FLOAT_EQ(s.x, c.screen.x);
    EXPECT_FLOAT_EQ(s.y, c.screen.y);
  }
  const PixelRect dst = Letterbox::Fit(1000, 960).Destination();
  EXPECT_EQ(dst.x, 230);
  EXPECT_EQ(dst.width, 540);
  EXPECT_EQ(dst.height, 960);
}

class PauseListener : public Behaviour {
 public:
  std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

class SdlInputTest : public nimbrel::testing::EngineTest {
 protected:
  SdlInputTest() { listener = GameObject::Create("Listener")->AddComponent<PauseListener>(); }
  ~SdlInputTest() override { Application::ClearQuitRequest(); }

  void Send(SDL_Event e) { source.Handle(e, *engineInstance->GetOrAddSystem<InputSystem>()); }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT, e.button.which = which;
    }
    return e;
  }
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x, e.tfinger.y = y, e.tfinger.fingerId = id;
    return e;
  }
  static SDL_Event Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  // No window: coordinates are taken as a 1080 × 1920 window, so only the flip shows.
  SdlInputSource source{nullptr};
  PauseListener* listener = nullptr;
};

TEST_F(SdlInputTest, MouseIsThePointerWithTheOriginAtTheBottomLeft) {
  Frame();
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 1820));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition(), (Vector3{100, 100, 0}));
  Send(Mouse(SDL_MOUSEMOTION, 300, 920));
  Frame();
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), (Vector3{300, 1000, 0}));
  Send(Mouse(SDL_MOUSEBUTTONUP, 300, 920));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
}

TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndMouseCopiesOfTouchesAreIgnored) {
  Frame();
  Send(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_TOUCH_MOUSEID));
  Send(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8));  // a second finger changes nothing
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition(), (Vector3{540, 1440, 0}));
  Send(Finger(SDL_FINGERUP, 0.9f, 0.9f, 8));
  Frame();
  EXPECT_TRUE(Input::GetMouseButton());
  Send(Finger(SDL_FINGERUP, 0.5f, 0.5f, 7));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_EQ(Input::mousePosition(), (Vector3{540, 960, 0}));
}

TEST_F(SdlInputTest, BackKeysQuitAndPauseEvents) {
  Frame();
  struct Case {
    SDL_Keycode key;
    bool back;
  };
  for (const Case& c : {Case{SDLK_ESCAPE, true}, Case{SDLK_AC_BACK, true}, Case{SDLK_SPACE, false}}) {
    Send(Key(c.key));
    Frame();
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), c.back) << c.key;
  }

  Send(Window(SDL_WINDOWEVENT_MINIMIZED));
  Send(Window(SDL_WINDOWEVENT_MINIMIZED));
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(Window(SDL_WINDOWEVENT_RESTORED));
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Send(bg);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  Send(bg);
  EXPECT_EQ(listener->pauses, (std::vector<bool>{true, false, true, false}));

  EXPECT_FALSE(Application::quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Send(quit);
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(SdlInputTest, TypingGoesToTheFocusedFieldAndEscapeThatCancelsIsNoBackKey) {
  Canvas* canvas = Canvas::Create("Canvas");
  InputField* field = CreateInputField(*canvas->gameObject(), DefaultInputFieldDef());  // at the centre
  std::vector<std::string> submitted;
  field->onSubmit.Subscribe([&](const std::string& s) { submitted.push_back(s); });
  auto text = [](Uint32 type, const char* utf8) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT) SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    else SDL_strlcpy(e.edit.text, utf8, sizeof(e.edit.text));
    return e;
  };
  auto key = [](Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
  };
  auto focus = [&] {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 960));
    Frame();
    Send(Mouse(SDL_MOUSEBUTTONUP, 540, 960));
    Frame();
  };

  Frame();
  Send(text(SDL_TEXTINPUT, "lost"));  // no field has the focus
  EXPECT_EQ(field->text, "");
  focus();
  ASSERT_TRUE(field->isFocused());
  Send(text(SDL_TEXTINPUT, "码"));
  Send(text(SDL_TEXTEDITING, "ma"));
  EXPECT_EQ(field->text, "码");
  EXPECT_EQ(field->composition(), "ma");
  Send(key(SDL_KEYDOWN, SDLK_RETURN));
  EXPECT_EQ(submitted, (std::vector<std::string>{"码"}));
  EXPECT_FALSE(field->isFocused());

  // Escape cancels the edit, and its release does not go on to be the back key; a later
  // Escape is the game's again.
  focus();
  Send(text(SDL_TEXTINPUT, "X"));
  Send(key(SDL_KEYDOWN, SDLK_ESCAPE));
  Send(key(SDL_KEYUP, SDLK_ESCAPE));
  Frame();
  EXPECT_EQ(field->text, "码");
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Send(key(SDL_KEYUP, SDLK_ESCAPE));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST(WindowRendererTest, OpenGlDriversThatDrawOnTheCpuAreKnownByName) {
  struct Case {
    const char* name;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"GDI Generic", true},
      // A GPU whose driver is built with LLVM too.
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.name), c.software) << c.name;
}

// A window drawn by the software renderer, on SDL's offscreen video driver so that no
// display is needed: the window's pixels are XRGB, not the headless screen's ARGB, and the
// engine's own line drawing must reach them; pictures drawn scaled are filtered, as on a GPU.
class SoftwareWindowTest : public nimbrel::testing::EngineTest {
 protected:
  SoftwareWindowTest() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WindowOptions options;
    options.renderer = WindowRenderer::Software;
    opened = OpenWindow(*engineInstance, options);
  }
  ~SoftwareWindowTest() override {
    driver.reset();
    engineInstance.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  }
  // The main camera, on a black background.
  static Camera* AddCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform.SetLocalPosition({0, 0, -10});
    Camera* camera = go->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    return camera;
  }
  bool opened = false;
};

TEST_F(SoftwareWindowTest, LinesReachTheWindowsPixelsAndScaledPicturesAreFiltered) {
  ASSERT_TRUE(opened);
  RenderSystem& rs = *engineInstance->GetSystem<RenderSystem>();
  ASSERT_TRUE(rs.software());
  // Drawn at the window's size: 540 wide, or less on a small display.
  const int width = rs.screenPixels().width;
  ASSERT_GT(width, 0);
  ASSERT_LE(width, 540);
  const float k = static_cast<float>(width) / RenderSystem::kScreenWidth;

  Camera* camera = AddCamera();

  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->SetPositions({{-2, -2, 0}, {2, -2, 0}});
  line->startWidth = line->endWidth = 0.3f;
  line->startColor = line->endColor = {0, 1, 0, 1};

  // One-texel black and white columns, two or more texels to a window pixel.
  auto stripes = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) stripes->SetPixel(x, y, x % 2 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
  stripes->Apply();
  GameObject* picture = GameObject::Create("Stripes");
  picture->transform.SetLocalPosition({0, 2, 0});
  picture->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(stripes, {0, 0, 64, 64}, {0.5f, 0.5f}, 192);

  Frames(2);
  TexturePtr shot = rs.CaptureScreen();
  ASSERT_TRUE(shot);
  auto at = [&](Vector2 world) {
    const Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
    return shot->GetPixel(static_cast<int>(s.x * k), static_cast<int>(s.y * k));
  };
  const Color onLine = at({0, -2}), offLine = at({0, -1.5f});
  // Across the picture's middle, filtering mixes the columns into greys; unfiltered, every
  // pixel is one column's black or white.
  int greys = 0;
  for (int i = -5; i < 5; ++i) {
    const float r = at({i * 0.02f, 2}).r;
    if (r > 0.05f && r < 0.95f) ++greys;
  }
  EXPECT_GT(onLine.g, 0.9f);
  EXPECT_LT(onLine.r + onLine.b, 0.1f);
  EXPECT_LT(offLine.g, 0.05f);
  EXPECT_GE(greys, 5) << "an unfiltered picture shows its columns in black and white";
}

// Two pictures meeting at a fraction of a pixel, as the pieces of a sliced panel do, meet
// in the software window too: its renderer cuts places and sizes to whole pixels apart,
// which left a pixel's gap of the background between them.
class MeetingPictures : public RenderOverlay {
 public:
  explicit MeetingPictures(float a, float b, float c) : edges_{a, b, c} {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) white_.SetPixel(x, y, {1, 1, 1, 1});
    white_.Apply();
  }
  void OnRenderOverlay(RenderSystem& rs) override {
    for (int i = 0; i < 2; ++i) {
      const Vector2 corners[4] = {{edges_[i], 100}, {edges_[i + 1], 100}, {edges_[i + 1], 300}, {edges_[i], 300}};
      rs.DrawTexture(white_, {0, 0, 4, 4}, corners, {1, 1, 1, 1});
    }
  }

 private:
  float edges_[3];
  Texture2D white_{4, 4, TextureFormat::RGBA32};
};

TEST_F(SoftwareWindowTest, PicturesMeetingAtAFractionOfAPixelLeaveNoGap) {
  ASSERT_TRUE(opened);
  RenderSystem& rs = *engineInstance->GetSystem<RenderSystem>();
  const PixelRect place = rs.screenPixels();
  const float k = static_cast<float>(place.width) / RenderSystem::kScreenWidth;
  // In the window's pixels: 50.6 to 100.3 and 100.3 to 150.2.
  MeetingPictures pictures(50.6f / k, 100.3f / k, 150.2f / k);
  rs.AddOverlay(&pictures);
  Frames(2);
  TexturePtr shot = rs.CaptureScreen();
  rs.RemoveOverlay(&pictures);
  ASSERT_TRUE(shot);
  const int row = shot->height() - static_cast<int>(200 * k);  // GetPixel counts rows from the bottom
  for (int x = 52; x < 149; ++x) EXPECT_EQ(shot->GetPixel(x, row), Color(1, 1, 1, 1)) << "x " << x;
}

// A picture drawn at the same size frame after frame is kept at that size by the software
// renderer: the kept copy looks exactly as the picture scaled on the spot, and a change to
// the picture's pixels shows at once.
TEST_F(SoftwareWindowTest, APictureKeptAtItsDrawnSizeLooksAsScaledAndFollowsItsPixels) {
  ASSERT_TRUE(opened);
  RenderSystem& rs = *engineInstance->GetSystem<RenderSystem>();
  AddCamera();
  auto picture = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      picture->SetPixel(x, y, Color::FromBytes(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 90, 200));
  picture->Apply();
  GameObject* go = GameObject::Create("Picture");
  go->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(picture, {0, 0, 64, 64}, {0.5f, 0.5f}, 64);

  auto capture = [&] {
    Frame();
    return rs.CaptureScreen();
  };
  const TexturePtr scaledOnTheSpot = capture();
  capture();  // the second frame at that size keeps a copy
  const TexturePtr fromTheCopy = capture();
  ASSERT_TRUE(scaledOnTheSpot && fromTheCopy);
  const int cx = scaledOnTheSpot->width() / 2, cy = scaledOnTheSpot->height() / 2;
  int compared = 0;
  for (int y = cy - 30; y < cy + 30; ++y)
    for (int x = cx - 30; x < cx + 30; ++x, ++compared)
      ASSERT_EQ(fromTheCopy->GetPixel(x, y), scaledOnTheSpot->GetPixel(x, y)) << x << ", " << y;
  EXPECT_NE(scaledOnTheSpot->GetPixel(cx, cy), Color(0, 0, 0, 1));

  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture->SetPixel(x, y, {1, 0, 0, 1});
  picture->Apply();
  EXPECT_EQ(capture()->GetPixel(cx, cy), Color(1, 0, 0, 1));
}

// A big picture not yet uploaded is scaled from its own pixels on its first draw (a
// full-screen background would otherwise make an 8 MB texture to show 2 MB of it): its
// colours land where they belong, and a change to its pixels shows at once.
TEST_F(SoftwareWindowTest, ABigPictureIsScaledFromItsOwnPixelsOnItsFirstDraw) {
  ASSERT_TRUE(opened);
  RenderSystem& rs = *engineInstance->GetSystem<RenderSystem>();
  AddCamera();
  const Color left = Color::FromBytes(200, 30, 60), right = Color::FromBytes(20, 90, 220);
  auto picture = std::make_shared<Texture2D>(1024, 1024, TextureFormat::RGBA32);
  auto paint = [&](Color a, Color b) {
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x) picture->SetPixel(x, y, x < 512 ? a : b);
    picture->Apply();
  };
  paint(left, right);
  // 4 units across the screen's 5.6: drawn well under its own size in any window.
  GameObject* go = GameObject::Create("Picture");
  go->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(picture, {0, 0, 1024, 1024}, {0.5f, 0.5f}, 256);
  Frame();
  TexturePtr shot = rs.CaptureScreen();
  ASSERT_TRUE(shot);
  const int cx = shot->width() / 2, cy = shot->height() / 2, quarter = shot->width() / 6;
  EXPECT_EQ(shot->GetPixel(cx - quarter, cy), left);
  EXPECT_EQ(shot->GetPixel(cx + quarter, cy), right);
  paint(right, left);
  Frame();
  shot = rs.CaptureScreen();
  EXPECT_EQ(shot->GetPixel(cx - quarter, cy), right);
  EXPECT_EQ(shot->GetPixel(cx + quarter, cy), left);
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(WindowSmokeTest, TheProgramOpensItsWindowUnderXvfbShowsFramesAndCloses) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  nimbrel::testing::TempDir dir;
  const auto shot = dir.path() / "window.png";
  // Leaks inside the X11, GL and D-Bus libraries are theirs; do not fail the run on them.
  const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 NIMBREL_DATA_DIR='") + dir.path().string() +
                          "' xvfb-run -a -s '-screen 0 1280x1024x24' '" + NIMBREL_SCENES_BINARY +
                          "' --scene RenderTestScene --frames 20 --screenshot '" + shot.string() + "' > '" +
                          (dir.path() / "log.txt").string() + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream logFile(dir.path() / "log.txt");
  std::string log((std::istreambuf_iterator<char>(logFile)), {});
  ASSERT_EQ(rc, 0) << log;
  std::ifstream in(shot, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), {});
  Texture2D picture(2, 2);
  ASSERT_TRUE(picture.LoadImage(png)) << log;
  // The frame as the window shows it: the screen drawn at the window's own size (540 × 960
  // unless the display is too small for that), not a 1080 × 1920 picture scaled down.
  ASSERT_GT(picture.width(), 0);
  EXPECT_LE(picture.width(), 540);
  EXPECT_NEAR(static_cast<double>(picture.height()) / picture.width(), 1920.0 / 1080.0, 0.01);
  // The render test scene's background over most of the picture, not the black of an empty
  // frame. Its particles fly by wall-clock time, so on a loaded machine any one pixel may be
  // under one of them: the test counts a grid of them.
  int background = 0, samples = 0;
  for (int y = 10; y < picture.height(); y += 20)
    for (int x = 10; x < picture.width(); x += 20, ++samples)
      if (picture.GetPixel(x, y) == Color::FromBytes(28, 32, 48)) ++background;
  EXPECT_GT(background, samples * 2 / 3) << background << " of " << samples << " samples are the background";
}

// The keys a desktop tool reads: down on the frame they go down (repeats too), held until
// they come up; the others are not keys of the game.
TEST_F(SdlInputTest, ToolKeysGoDownAreHeldAndComeUp) {
  Frame();
  auto key = [](Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
  };
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  };
  const Case cases[] = {{SDLK_z, KeyCode::Z},           {SDLK_y, KeyCode::Y},          {SDLK_DELETE, KeyCode::Delete},
                        {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_RSHIFT, KeyCode::Shift}, {SDLK_LCTRL, KeyCode::Control},
                        {SDLK_EQUALS, KeyCode::Plus},   {SDLK_KP_MINUS, KeyCode::Minus}, {SDLK_q, KeyCode::Q},
                        {SDLK_LEFT, KeyCode::Left}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    Send(key(SDL_KEYDOWN, c.sym));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(c.key));
    EXPECT_TRUE(Input::GetKey(c.key));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(c.key));
    EXPECT_TRUE(Input::GetKey(c.key));
    Send(key(SDL_KEYUP, c.sym));
    Frame();
    EXPECT_FALSE(Input::GetKey(c.key));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  }
  Send(key(SDL_KEYDOWN, SDLK_SPACE));
  Frame();
  EXPECT_EQ(engineInstance->GetSystem<InputSystem>()->keysPressed, 0u);
}

}  // namespace
