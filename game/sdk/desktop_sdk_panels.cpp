#include "game/sdk/desktop_sdk_panels.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Tolva::Desktop {

using namespace engine;

namespace {

const Color kShade{0, 0, 0, 0.55f};
const Color kPanel = Color::FromBytes(253, 246, 236);
const Color kTitle = Color::FromBytes(60, 52, 48);
const Color kYes = Color::FromBytes(236, 96, 120);
const Color kNo = Color::FromBytes(96, 150, 230);
const Color kField = Color::white();
constexpr Vector2 kButtonSize{320, 130};

Text* AddLabel(GameObject& parent, const char* name, const std::string& text, int size, Color color) {
  GameObject* obj = Canvas::CreateChild(parent, name);
  RectTransform::Of(*obj).Stretch(12);
  auto* t = obj->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  return t;
}

Button* AddButton(GameObject& parent, const char* name, const char* label, Vector2 position, Color color) {
  GameObject* obj = Canvas::CreateChild(parent, name, kButtonSize);
  RectTransform::Of(*obj).SetAnchoredPosition(position);
  obj->AddComponent<Image>()->color = color;
  auto* button = obj->AddComponent<Button>();
  AddLabel(*obj, "Label", label, 52, Color::white());
  return button;
}

// A full-screen shade that takes every press, with a panel of `size` in the middle.
GameObject* AddModal(const char* name, Vector2 size, GameObject** panel) {
  GameObject* root = Canvas::CreateChild(*OverlayCanvas().gameObject(), name);
  RectTransform::Of(*root).Stretch();
  root->AddComponent<Image>()->color = kShade;
  *panel = Canvas::CreateChild(*root, "Panel", size);
  (*panel)->AddComponent<Image>()->color = kPanel;
  return root;
}

void AddTitle(GameObject& panel, const char* text, float y) {
  GameObject* title = Canvas::CreateChild(panel, "Title", {800, 140});
  RectTransform::Of(*title).SetAnchoredPosition({0, y});
  auto* t = title->AddComponent<Text>();
  t->text = text;
  t->fontSize = 60;
  t->color = kTitle;
}

// Runs `answer` once with the result, then closes the dialog at the end of the frame.
template <typename T> std::function<void(T)> Once(GameObject* dialog, std::function<void(T)> answer) {
  auto pending = std::make_shared<std::function<void(T)>>(std::move(answer));
  Ref<GameObject> ref(dialog);
  return [pending, ref](T value) {
    if (!*pending) return;
    auto call = std::exchange(*pending, {});
    Destroy(ref);
    call(std::move(value));
  };
}

}  // namespace

Canvas& OverlayCanvas() {
  for (const auto& root : Engine::Get().persistentScene().rootObjects())
    if (auto* c = root->GetComponent<Canvas>(); c && c->sortingOrder == Canvas::kOverlaySortingOrder) return *c;
  Canvas* canvas = Canvas::CreatePersistentOverlay("Overlay Canvas");
  // Made while a scene was being built, the object left that scene before the builder woke
  // its roots; wake it now.
  if (GameObject* root = canvas->gameObject(); !root->activeInHierarchy()) {
    root->SetActive(false);
    root->SetActive(true);
  }
  return *canvas;
}

GameObject* ShowExitDialog(std::function<void(bool)> answer, const ExitDialogTexts& texts) {
  GameObject* panel = nullptr;
  GameObject* dialog = AddModal("DesktopSdkExitDialog", {860, 480}, &panel);
  AddTitle(*panel, texts.title, 90);
  auto reply = Once<bool>(dialog, std::move(answer));
  AddButton(*panel, "Yes", texts.yes, {-200, -110}, kYes)->onClick.Subscribe(dialog, [reply] { reply(true); });
  AddButton(*panel, "No", texts.no, {200, -110}, kNo)->onClick.Subscribe(dialog, [reply] { reply(false); });
  return dialog;
}

GameObject* ShowCodeDialog(std::function<void(std::optional<std::string>)> answer, const CodeDialogTexts& texts) {
  GameObject* panel = nullptr;
  GameObject* dialog = AddModal("DesktopSdkCodeDialog", {860, 620}, &panel);
  AddTitle(*panel, texts.title, 190);

  GameObject* fieldObj = Canvas::CreateChild(*panel, "Field", {720, 120});
  RectTransform::Of(*fieldObj).SetAnchoredPosition({0, 30});
  fieldObj->AddComponent<Image>()->color = kField;
  auto* field = fieldObj->AddComponent<InputField>();
  field->characterLimit = 64;
  Text* typed = AddLabel(*fieldObj, "Text", "", 48, kTitle);
  typed->alignment = TextAnchor::MiddleLeft;
  field->textComponent = typed;
  Text* hint = AddLabel(*fieldObj, "Placeholder", texts.placeholder, 44, Color::FromBytes(160, 150, 140));
  hint->alignment = TextAnchor::MiddleLeft;
  field->placeholder = hint;

  auto reply = Once<std::optional<std::string>>(dialog, std::move(answer));
  Ref<InputField> fieldRef(field);
  auto submit = [reply, fieldRef] {
    InputField* f = fieldRef.Get();
    reply(f ? f->text : std::string());
  };
  AddButton(*panel, "OK", texts.ok, {-200, -180}, kYes)->onClick.Subscribe(dialog, submit);
  AddButton(*panel, "Cancel", texts.cancel, {200, -180}, kNo)
      ->onClick.Subscribe(dialog, [reply] { reply(std::nullopt); });
  field->onSubmit.Subscribe(dialog, [submit](const std::string&) { submit(); });
  return dialog;
}

}  // namespace Tolva::Desktop
