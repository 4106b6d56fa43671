#include "engine/ui/toast.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
Ref<Toast> gInstance;
}

Toast* Toast::instance() { return gInstance.Get(); }

void Toast::ShowMessage(std::string text) {
  if (!Engine::Current()) {
    Debug::LogError("Toast: no engine to show \"{}\"", text);
    return;
  }
  Debug::Log("Toast: {}", text);
  Toast* t = gInstance.Get();
  if (!t) {
    Canvas* canvas = Canvas::CreatePersistentOverlay("Toast", kSortingOrder);
    // Made inside a scene builder, the object moved out of that scene before the builder
    // woke its roots; wake it now.
    if (GameObject* root = canvas->gameObject(); !root->activeInHierarchy()) {
      root->SetActive(false);
      root->SetActive(true);
    }
    GameObject* panel = Canvas::CreateChild(*canvas->gameObject(), "Panel", {900, 130});
    RectTransform::Of(*panel).Set({0.5f, 0}, {0.5f, 0}, {0, 260}, {900, 130});
    auto* bg = panel->AddComponent<Image>();
    bg->color = Color{0.12f, 0.12f, 0.12f, 0.85f};
    bg->raycastTarget = false;  // a toast never takes a touch
    GameObject* label = Canvas::CreateChild(*panel, "Text");
    RectTransform::Of(*label).Stretch(16);
    auto* txt = label->AddComponent<Text>();
    txt->fontSize = 44;
    txt->color = Color::white();
    panel->SetActive(false);
    t = canvas->gameObject()->AddComponent<Toast>();
    t->panel_ = panel;
    t->label_ = txt;
    gInstance = t;
  }
  t->queue_.push_back(std::move(text));
  if (t->current_.empty()) t->Next();
}

void Toast::Next() {
  GameObject* panel = panel_.Get();
  if (queue_.empty()) {
    current_.clear();
    if (panel) panel->SetActive(false);
    return;
  }
  current_ = std::move(queue_.front());
  queue_.pop_front();
  remaining_ = kDuration;
  if (Text* t = label_.Get()) t->text = current_;
  if (panel) panel->SetActive(true);
}

void Toast::Update() {
  if (current_.empty()) return;
  remaining_ -= Time::deltaTime();
  if (remaining_ <= 1e-4f) Next();  // float sums of dt fall just short of the duration
}

}  // namespace engine
