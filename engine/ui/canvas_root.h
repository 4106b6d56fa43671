#pragma once

// The engine's UI root: the registry of canvases, their drawing order, and the one layout
// pass of a frame. The pass runs after LateUpdate, just before the renderer draws, so what
// is drawn is laid out with everything the frame changed, and the presses of the next
// frame hit what was shown. A canvas made between frames (a test building its screen) is
// laid out once more before the next frame's presses, or it could not be hit yet.
//
// The first canvas to wake adds the root and the event system to its engine; the root
// joins the engine's renderer, if there is one, with its canvas renderer.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

class Canvas;
class CanvasRenderer;
class LayoutController;
class LayoutElement;
class RectTransform;

class CanvasRoot : public EngineSystem {
 public:
  // Before the event system (100) takes presses and before the renderer (100) draws.
  static constexpr int kOrder = 90;

  // The current engine's root, or nullptr when it has none (no canvas has woken yet).
  static CanvasRoot* Find();
  // The current engine's root, adding it and the event system first when it has none.
  static CanvasRoot& FindOrCreate();

  CanvasRoot();
  ~CanvasRoot() override;
  CanvasRoot(const CanvasRoot&) = delete;
  CanvasRoot& operator=(const CanvasRoot&) = delete;

  int order() const override { return kOrder; }
  void OnInput() override;
  void OnRender() override;

  // Canvases register themselves while enabled.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  uint64_t NextSerial() { return ++serial_; }

  // Active root canvases in drawing order (bottom first). The list is reused: valid until
  // the next call.
  const std::vector<Canvas*>& ActiveRootCanvases() const;
  // Fits the root canvases to the reference space and lays out every rectangle below them.
  void LayOut();

 private:
  struct Node {
    RectTransform* rect;
    uint32_t elements, elementsEnd, controllers, controllersEnd;
  };
  void Collect(GameObject& obj);

  std::vector<Ref<Canvas>> canvases_;
  mutable std::vector<Canvas*> order_;
  uint64_t serial_ = 0;
  bool pendingLayout_ = false;
  std::unique_ptr<CanvasRenderer> renderer_;
  // Scratch of the layout pass, kept so a frame allocates nothing.
  std::vector<Node> nodes_;
  std::vector<LayoutElement*> elements_;
  std::vector<LayoutController*> controllers_;
};

}  // namespace engine
