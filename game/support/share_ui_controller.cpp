/*
 * Builds the share panel and runs its preview, format choice and saving. CreateSharePanel makes
 * the objects under a sleeping root and fills in the controller's references; when the root is
 * woken, Awake sets the starting state of the parts and OnEnable shows the preview for the current
 * format. ImgTex has to be set before that, because it is looked at only when the panel is
 * enabled, when the format returns to PNG and when sharing. Share checks the picture and hands it
 * to SavePicture, which names the file through SharedFileFor.
 */
#include "game/support/share_ui_controller.h"

#include <ctime>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/wall_clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builders.h"
#include "game/gameplay/game_manager.h"
#include "game/screens/screen_calls.h"
#include "game/screens/screen_look.h"
#include "game/sdk/toast.h"
#include "game/support/localization.h"
#include "game/support/trace.h"

namespace nimbrel {

using namespace engine;
using screen::ButtonSound;
using screen::SetActive;

void ShareUIController::Awake() {
  if (Button* b = gifButton.Get()) gifImage_ = b->GetComponent<Image>();
  if (Button* b = pngButton.Get()) pngImage_ = b->GetComponent<Image>();
  if (GameObject* c = container.Get()) {
    containerRT = &RectTransform::Of(*c);
    const Vector2 size = containerRT->sizeDelta();
    // The still and the clip start at the container's size; LoadStillImage takes its first scale
    // from this box.
    if (Image* still = staticImage.Get()) still->rectTransform().SetSizeDelta(size);
    if (GameObject* clip = clipPlayer.Get()) RectTransform::Of(*clip).SetSizeDelta(size);
  }
  for (const Ref<GameObject>* part : {&modal, &noImageMsg, &noClipMsg, &statusbar, &giphyPanel}) SetActive(*part, false);
  SetActive(toolbar, true);
}

// Runs at each showing, so a picture handed in since the last one is picked up. The format is not
// reset: a panel closed on GIF opens on GIF.
void ShareUIController::OnEnable() {
  if (_imageType == ImageFormat::PNG) LoadStillImage();
  else StartCoroutine(CRLoadClipView());
}

// The colours are derived from the format every frame, so SwitchFormat has no need to touch the
// buttons.
void ShareUIController::Update() {
  const bool gif = _imageType == ImageFormat::GIF;
  if (Image* g = gifImage_.Get()) g->color = gif ? buttonEnableColor : buttonDisableColor;
  if (Image* p = pngImage_.Get()) p->color = gif ? buttonDisableColor : buttonEnableColor;
}

void ShareUIController::LoadStillImage() {
  Image* still = staticImage.Get();
  if (ImgTex && still) {
    SetActive(noImageMsg, false);
    const float w = static_cast<float>(ImgTex->width()), h = static_cast<float>(ImgTex->height());
    SpritePtr picture = Sprite::Create(ImgTex, Rect{0, 0, w, h}, {0.5f, 0.5f});
    // The box must be read before SetNativeSize changes it. With AutoHeight, a box 560 wide and a
    // picture 1120 wide give ratio 0.5, and the scale becomes 0.5. On a second load the box is
    // already 1120 wide, so the ratio is 1 and the scale stays. That is why the ratio multiplies
    // the old scale instead of replacing it.
    const Rect box = still->rectTransform().rect();
    const float ratio = scaleMode == ScaleMode::AutoHeight ? box.width / w : box.height / h;
    still->sprite = picture;
    still->SetNativeSize();
    still->transform().SetLocalScale(still->transform().localScale() * ratio);
    if (RectTransform* frame = containerRT.Get()) {
      // One side of the frame is kept and the other follows the picture, so repeated loads do not
      // drift. For 1080 x 1920 the aspect is 0.5625, and with AutoHeight a frame 560 wide becomes
      // about 995.6 high.
      const float aspect = w / h;
      const Vector2 size = frame->sizeDelta();
      frame->SetSizeDelta(scaleMode == ScaleMode::AutoHeight ? Vector2{size.x, size.x / aspect}
                                                             : Vector2{size.y * aspect, size.y});
    }
  } else {
    SetActive(noImageMsg, true);
  }
  SetActive(clipPlayer, false);
  if (still) still->gameObject()->SetActive(true);
}

// Loads nothing: the clip's area takes the still's place, and a frame later the message says there
// is no clip.
Routine ShareUIController::CRLoadClipView() {
  if (Image* still = staticImage.Get()) still->gameObject()->SetActive(false);
  SetActive(clipPlayer, true);
  co_await NextFrame{};
  SetActive(noClipMsg, true);
}

void ShareUIController::SwitchFormat() {
  _imageType = _imageType == ImageFormat::GIF ? ImageFormat::PNG : ImageFormat::GIF;
  if (_imageType == ImageFormat::GIF) {
    StartCoroutine(CRLoadClipView());
  } else {
    // LoadStillImage leaves this message alone, so it has to be hidden here.
    SetActive(noClipMsg, false);
    LoadStillImage();
  }
}

void ShareUIController::Share() {
  // SavePicture uses ImgTex without a check of its own and relies on this one.
  if (_imageType == ImageFormat::PNG && !ImgTex) {
    Debug::Log("SharePNG failed: no captured screenshot.");
    return;
  }
  Debug::Log("Sharing needs the platform's sharing plugin, which this build does not have: nothing was sent");
  if (_imageType == ImageFormat::PNG && Application::platform() != RuntimePlatform::Android) SavePicture();
}

void ShareUIController::ShowToolbar() { SetActive(toolbar, true); }

std::filesystem::path ShareUIController::SharedFileFor(int level, int64_t localMillis) {
  // Whole seconds only: 1000 and 1999 ms both give second 1. Two pictures of one level can
  // therefore get the same stem, which the numbering below resolves.
  const std::time_t seconds = static_cast<std::time_t>(localMillis / 1000);
  std::tm t{};
  gmtime_r(&seconds, &t);  // the millis are local already
  // std::tm counts years from 1900 and months from 0.
  const std::string stem = fmt::format("level{}_{:04}{:02}{:02}-{:02}{:02}{:02}", level, t.tm_year + 1900, t.tm_mon + 1,
                                       t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  const std::filesystem::path folder = Application::persistentDataPath() / kSharedFolder;
  std::filesystem::path file = folder / (stem + ".png");
  for (int n = 2; std::filesystem::exists(file); ++n) file = folder / fmt::format("{}_{}.png", stem, n);
  return file;
}

void ShareUIController::SavePicture() {
  const std::filesystem::path file = SharedFileFor(GameManager::levelLoaded, WallClock::LocalMillis());
  const std::vector<uint8_t> png = ImgTex->EncodeToPNG();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error = ec ? ec.message() : std::string();
  // Tested in order, so the write is tried only with PNG bytes and a folder in place. The text
  // logged is the folder's error or the write's; with neither, an empty encoding is reported as
  // "no PNG". A folder that already exists is no error.
  if (png.empty() || ec ||
      !WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error)) {
    Debug::LogError("The shared picture {} could not be saved: {}", file.string(), error.empty() ? "no PNG" : error);
    return;
  }
  const std::string name = file.filename().string();
  Trace::Write("shared picture saved: {}/{}", kSharedFolder, name);
  Tolva::Utils::Toast::ShowMessage(LF("ShareSaved", name));
}

namespace {

Text* CreateMessage(GameObject& parent, const std::string& name, const std::string& text, Vector2 size) {
  TextDef def = DefaultTextDef();
  def.name = name;
  def.text = text;
  def.fontSize = 48;
  def.color = look::kInk;
  def.rect.size = size;
  return CreateText(parent, def);
}

}  // namespace

ShareUIController* CreateSharePanel(GameObject& canvas) {
  constexpr Vector2 kCard{860, 1440};
  // Close to the shape of a 1080 x 1920 picture, whose frame therefore hardly changes when it
  // loads.
  constexpr Vector2 kPreview{560, 995};
  GameObject& root = *Canvas::CreateChild(canvas, "ShareUI");
  RectTransform::Of(root).Stretch();
  // Put to sleep before the controller is added, because Awake and OnEnable read references that
  // are filled in only further down.
  root.SetActive(false);
  auto* share = root.AddComponent<ShareUIController>();
  share->scaleMode = ShareUIController::ScaleMode::AutoHeight;
  // Made before the card so that it lies behind it; Modal, made after the card, lies over it.
  CreateShield(root, look::kShade);

  PanelDef cardDef = DefaultPanelDef();
  cardDef.name = "Card";
  cardDef.rect = RectDef::At({0.5f, 0.5f}, {0, 60}, kCard);
  cardDef.sprite = look::Sprite("panel");
  cardDef.border = RectOffset::All(72);
  GameObject& card = *CreatePanel(root, cardDef)->gameObject();

  TextDef title = DefaultTextDef();
  title.name = "Title";
  title.text = L("ShareTitle");
  title.fontSize = 64;
  title.color = look::kInk;
  title.rect = RectDef::At({0.5f, 1}, {0, -48}, {640, 96});
  CreateText(card, title);

  // The preview: a frame that takes a tap (it brings the toolbar back), the still picture,
  // the clip's area and the two messages.
  ButtonDef frameDef = DefaultButtonDef();
  frameDef.name = "Container";
  frameDef.rect = RectDef::At({0.5f, 1}, {0, -160}, kPreview);
  frameDef.label = "";
  frameDef.color = Color::white();
  frameDef.sprite = look::Sprite("picture_frame");
  frameDef.border = RectOffset::All(36);
  // White leaves the frame untinted while it is pressed.
  frameDef.colors.pressedColor = Color::white();
  Button* frame = CreateButton(card, frameDef);
  ButtonLabel(*frame)->gameObject()->SetActive(false);
  GameObject& container = *frame->gameObject();
  frame->onClick.Subscribe(share, [share] { share->ShowToolbar(); });
  share->container = &container;
  ImageDef still = DefaultImageDef();
  still.name = "StaticImage";
  still.rect = RectDef::At({0.5f, 0.5f}, {0, 0}, kPreview);
  // Lets a tap on the picture reach the frame's button beneath. The clip's definition is copied
  // from this one and so does the same.
  still.raycastTarget = false;
  share->staticImage = CreateImage(container, still);
  ImageDef clip = still;
  clip.name = "ClipPlayer";
  clip.color = look::kInk;
  share->clipPlayer = CreateImage(container, clip)->gameObject();
  share->noImageMsg = CreateMessage(container, "NoImageMsg", L("ShareNoImage"), {480, 300})->gameObject();
  Text* noClip = CreateMessage(container, "NoClipMsg", L("ShareNoClip"), {480, 300});
  // CreateMessage writes in kInk, which is also the fill of the clip's area, so the text would
  // vanish there.
  noClip->color = Color::white();
  share->noClipMsg = noClip->gameObject();

  // The parts the panel keeps asleep: the wait over everything, the status line and the
  // clip search.
  PanelDef part = DefaultPanelDef();
  part.sprite = look::Sprite("pill");
  part.border = RectOffset::All(60);
  part.raycastTarget = false;
  part.name = "Statusbar";
  part.rect = RectDef::At({0.5f, 1}, {0, -40}, {560, 110});
  share->statusbar = CreatePanel(card, part)->gameObject();
  part.name = "GiphyPanel";
  part.rect = RectDef::At({0.5f, 0.5f}, {0, 0}, {600, 400});
  share->giphyPanel = CreatePanel(card, part)->gameObject();
  share->modal = CreateShield(root, look::kShade, "Modal")->gameObject();

  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 18;
  rowDef.childAlignment = TextAnchor::MiddleCenter;
  // The row is 860 - 80 = 780 wide. Its buttons take 140 + 140 + 280 + 130 = 690 and the three
  // gaps of 18 add 54, so 744 is used; a wider button has 36 to spare.
  GameObject& toolbar = *CreateRow(card, rowDef, RectDef::At({0.5f, 0}, {0, 64}, {kCard.x - 80, 140}))->gameObject();
  toolbar.name = "Toolbar";
  share->toolbar = &toolbar;
  auto button = [&](const char* name, look::Tone tone, const char* icon, const std::string& label, float width) {
    look::IconButtonDef def;
    def.name = name;
    def.tone = tone;
    def.icon = icon;
    def.iconSize = 64;
    def.label = label;
    def.fontSize = 48;
    def.rect.size = {width, 130};
    def.layout.preferredSize = {width, 130};
    return look::CreateIconButton(toolbar, def);
  };
  // Each format button chooses its own format; the one in use stays as it is.
  using Format = ShareUIController::ImageFormat;
  share->gifButton = button("GifButton", look::Tone::Cream, "", "GIF", 140);
  // The handlers outlive this function, so they capture the pointer by value.
  share->gifButton->onClick.Subscribe(share, [share] {
    ButtonSound();
    // SwitchFormat only flips between the two, so without the check a second tap on GIF would go
    // back to PNG.
    if (share->imageType() != Format::GIF) share->SwitchFormat();
  });
  share->pngButton = button("PngButton", look::Tone::Cream, "", "PNG", 140);
  share->pngButton->onClick.Subscribe(share, [share] {
    ButtonSound();
    if (share->imageType() != Format::PNG) share->SwitchFormat();
  });
  button("SharePictureButton", look::Tone::Pink, "icon_share", L("Share"), 280)->onClick.Subscribe(share, [share] {
    ButtonSound();
    share->Share();
  });
  button("CloseShareButton", look::Tone::Blue, "icon_close", "", 130)->onClick.Subscribe(share, [share] {
    ButtonSound();
    // Only puts the panel to sleep; the same objects serve the next showing, where OnEnable loads
    // the preview again.
    share->gameObject()->SetActive(false);
  });
  return share;
}

}  // namespace nimbrel
