#pragma once

// The share panel of the in-game screen: a preview of the picture handed in (ImgTex), sized
// to the picture's aspect, with a choice of two formats, a still picture or an animated
// clip. There is never a clip, and sending anything to other apps is not part of the game:
// Share writes a note to the log. On the desktop a still picture is also saved as a PNG
// under the data folder's shared/, and a toast names the file.

#include <filesystem>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace nimbrel {

class ShareUIController : public engine::Behaviour {
 public:
  enum class ScaleMode : int { AutoHeight = 0, AutoWidth = 1 };
  enum class ImageFormat : int { GIF = 0, PNG = 1 };

  static constexpr const char* kSharedFolder = "shared";

  engine::TexturePtr ImgTex;

  // Set in the scene.
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::GameObject> modal, toolbar, statusbar, giphyPanel;
  engine::Ref<engine::Image> staticImage;
  engine::Ref<engine::GameObject> noImageMsg;
  engine::Ref<engine::GameObject> clipPlayer;
  engine::Ref<engine::GameObject> noClipMsg;
  engine::Ref<engine::Button> gifButton, pngButton;
  ScaleMode scaleMode = ScaleMode::AutoHeight;
  engine::Color buttonEnableColor = engine::Color::white();
  engine::Color buttonDisableColor = engine::Color::FromBytes(128, 128, 128);

  ImageFormat imageType() const { return _imageType; }

  void SwitchFormat();
  void Share();
  void ShowToolbar();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // The file a shared picture of `level` is saved to at the wall clock's local time
  // `localMillis`: shared/level<N>_<YYYYMMDD>-<HHMMSS>.png, with _2, _3, ... when taken.
  static std::filesystem::path SharedFileFor(int level, int64_t localMillis);

 private:
  void LoadStillImage();
  engine::Routine CRLoadClipView();
  void SavePicture();

  engine::Ref<engine::Image> gifImage_, pngImage_;
  engine::Ref<engine::RectTransform> containerRT;
  ImageFormat _imageType = ImageFormat::PNG;
};

// The panel on `canvas`, asleep: a shaded screen with the preview card and its toolbar (the
// two formats, share, close).
ShareUIController* CreateSharePanel(engine::GameObject& canvas);

}  // namespace nimbrel
