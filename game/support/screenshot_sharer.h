#pragma once

// Captures the screen at the end of every level into one picture kept in memory, for the
// share panel to preview. One persistent instance. The capture is the main camera's view at
// the screen's size, in a 24-bit texture made on the first capture and reused by every later
// one; a screen of another size gets a texture of its own.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"

namespace nimbrel {

class ScreenshotSharer : public engine::Behaviour {
 public:
  enum class SharedImageType : int { PNG = 0, GIF = 1, Both = 2 };

  static inline engine::Ref<ScreenshotSharer> Instance;
  // A capture is complete: the texture it went into, and whether it was made for it.
  static inline engine::Event<const engine::Texture2D&, bool> Captured;

  // Set in the scene: no capture, and no share panel.
  bool disableSharing = false;
  SharedImageType sharedImageFormat = SharedImageType::Both;
  engine::TexturePtr CapturedScreenshot;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Starts a capture when the premium features are on, sharing is not disabled and the
  // format takes still pictures; both outcomes of a level call it.
  void OnGameEnded(bool isWin, bool isFirstWin);
  engine::Routine CRCapture();

 private:
  engine::Subscription endSub_;
};

}  // namespace nimbrel
