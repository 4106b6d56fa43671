/*
 * Shows queued text messages one at a time on an overlay built at the first request. ShowMessage
 * adds to the queue and starts it when nothing is on show; from then on Update counts the time
 * down and Next moves to the following message or hides the panel. The style is kept apart from
 * the overlay, so it can be set before one exists and is applied when it is built.
 */
#include "engine/ui/toast.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"

namespace engine {

namespace {
Ref<Toast> gInstance;
ToastStyle gStyle;
}  // namespace

Toast* Toast::instance() { return gInstance.Get(); }

const ToastStyle& Toast::style() { return gStyle; }

void Toast::SetStyle(ToastStyle style) {
  gStyle = std::move(style);
  if (Toast* t = gInstance.Get()) t->ApplyStyle();
}

void Toast::ShowMessage(std::string text) {
  // Checked before anything is built: without an engine the message is logged as an error and
  // dropped, not kept for later.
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
    PanelDef panel;
    panel.raycastTarget = false;  // a toast never takes a touch
    panel.group.direction = GroupDef::Direction::Vertical;
    panel.group.childAlignment = TextAnchor::MiddleCenter;
    panel.group.expandWidth = panel.group.expandHeight = true;
    panel.group.fitHeight = ContentSizeFitter::FitMode::PreferredSize;
    Image* bg = CreatePanel(*canvas->gameObject(), panel);
    bg->gameObject()->AddComponent<LayoutOverride>();  // the style's minimum height
    Text* label = CreateText(*bg->gameObject(), DefaultTextDef());
    bg->gameObject()->SetActive(false);
    // Sits on the canvas object, not on the panel, so that hiding the panel does not switch off
    // the component that has to show it again.
    t = canvas->gameObject()->AddComponent<Toast>();
    t->panel_ = bg;
    t->label_ = label;
    gInstance = t;
    t->ApplyStyle();
  }
  t->queue_.push_back(std::move(text));
  // A message already on show keeps its full time and the new one waits: of three sent together,
  // the third appears after about 2 + 2 = 4 seconds.
  if (t->current_.empty()) t->Next();
}

void Toast::ApplyStyle() {
  Image* bg = panel_.Get();
  Text* label = label_.Get();
  if (!bg || !label) return;
  const ToastStyle& s = gStyle;
  bg->color = s.background;
  bg->sprite = s.sprite;
  bg->border = s.border;
  // Both cases are written because the panel is reused: a style without a border has to undo the
  // slicing of the one before.
  bg->type = s.sprite && s.border != RectOffset{} ? Image::Type::Sliced : Image::Type::Simple;
  RectTransform::Of(*bg->gameObject()).Set(s.anchor, s.anchor, s.offset, {s.width, s.minHeight});
  if (auto* group = bg->GetComponent<VerticalLayoutGroup>()) group->padding = s.padding;
  if (auto* min = bg->GetComponent<LayoutOverride>()) min->minSize = {-1, s.minHeight};
  label->color = s.textColor;
  label->fontSize = s.fontSize;
}

void Toast::Next() {
  GameObject* panel = panel_ ? panel_->gameObject() : nullptr;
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
