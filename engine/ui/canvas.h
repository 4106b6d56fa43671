#pragma once

// A canvas is the root of a tree of UI objects. Every canvas works in the 1080 × 1920
// reference space and is shown scaled to the window by the renderer, so layout never depends
// on the window's size. Canvases draw in ascending sortingOrder; at equal order, those of
// the persistent scene (the dialogs and the loading overlay) draw above the scene's own.
// A canvas inside another canvas's tree draws and takes hits as part of that tree. The
// engine's CanvasRoot keeps the registry, the drawing order and the layout pass.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class RectTransform;

class Canvas : public Behaviour {
 public:
  static constexpr Vector2 kReferenceResolution{1080, 1920};
  // Dialogs and overlays that must cover every scene canvas use this order or above.
  static constexpr int kOverlaySortingOrder = 100;

  int sortingOrder = 0;

  // A root object with a RectTransform and a Canvas (and the UI layer), in the scene being
  // built or the active one.
  static Canvas* Create(std::string name, int sortingOrder = 0);
  // A UI object under `parent` with a RectTransform of `size` at the parent's centre.
  static GameObject* CreateChild(GameObject& parent, std::string name, Vector2 size = {100, 100});

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isRootCanvas() const;
  RectTransform& rectTransform() const;
  // The nearest canvas that holds `obj` (itself included), or nullptr.
  static Canvas* Of(const GameObject& obj);

  // A root canvas that survives scene loads and covers the scenes' canvases: the home of
  // dialogs and the loading overlay.
  static Canvas* CreatePersistentOverlay(std::string name, int sortingOrder = kOverlaySortingOrder);

  // Lays out every canvas now, for code that reads rectangles before the frame's pass.
  static void ForceUpdateCanvases();

  // A root canvas covers the reference space exactly, whatever was set on it.
  void FitToReference();
  uint64_t serial() const { return serial_; }  // creation order, the last tie-break of drawing order

 private:
  uint64_t serial_ = 0;
};

// Fades and locks a whole subtree: alpha multiplies everything drawn below, and with
// interactable or blocksRaycasts off the subtree takes no pointer events.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Product of the alphas of active groups on `obj` and its parents.
  static float AlphaOf(const GameObject& obj);
  static bool AllowsInteraction(const GameObject& obj);
  static bool BlocksRaycasts(const GameObject& obj);
};

// Clips drawing and pointer hits of its children to its own rectangle (the scroll view's
// viewport, a picture frame).
class RectMask2D : public Behaviour {
 public:
  // False when some active mask above `obj` does not contain `p`.
  static bool PassesMasks(const GameObject& obj, Vector2 p);
};

// The same rectangular clip under the name scenes often use for picture frames; it does not
// cut to the shape of a sprite.
class Mask : public RectMask2D {};

}  // namespace engine
