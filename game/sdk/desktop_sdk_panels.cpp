/*
 * Builds the two dialogs from the engine's UI builders and turns their controls into one callback
 * each. MakeDialog gives the common look and hangs the dialog on the canvas from OverlayCanvas,
 * AddButtonRow and AddButton add the answers below the content, and Once wraps the caller's
 * function. The order matters: the reply needs the dialog's root, and the buttons capture the
 * reply. A press then runs through the shared reply, which asks for the dialog's destruction and
 * hands the result over.
 */
#include "game/sdk/desktop_sdk_panels.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builders.h"

namespace Tolva::Desktop {

using namespace engine;

namespace {

const Color kShade{0, 0, 0, 0.55f};
const Color kPanel = Color::FromBytes(253, 246, 236);
const Color kTitle = Color::FromBytes(60, 52, 48);
const Color kYes = Color::FromBytes(236, 96, 120);
const Color kNo = Color::FromBytes(96, 150, 230);

Dialog MakeDialog(const char* name, const std::string& title) {
  DialogDef def = DefaultDialogDef();
  def.name = name;
  def.title = title;
  def.width = 860;
  def.shieldColor = kShade;
  def.color = kPanel;
  def.titleColor = kTitle;
  def.padding = RectOffset::All(56);
  def.spacing = 48;
  return CreateDialog(*OverlayCanvas().gameObject(), def);
}

// The answer buttons, side by side under the dialog's content.
Button* AddButton(GameObject& row, const char* name, const std::string& label, Color color) {
  ButtonDef def = DefaultButtonDef();
  def.name = name;
  def.label = label;
  def.rect.size = {320, 130};
  def.fontSize = 52;
  def.color = color;
  return CreateButton(row, def);
}

GameObject& AddButtonRow(Dialog& dialog) {
  GroupDef row = DefaultGroupDef();
  row.spacing = 80;
  row.childAlignment = TextAnchor::MiddleCenter;
  return *CreateRow(*dialog.panel->gameObject(), row)->gameObject();
}

// Runs `answer` once with the result, then closes the dialog at the end of the frame.
template <typename T> std::function<void(T)> Once(GameObject* dialog, std::function<void(T)> answer) {
  // Each handler holds its own copy of the returned lambda; the shared pointer gives all copies
  // one slot, so the first answer empties it for the others too.
  auto pending = std::make_shared<std::function<void(T)>>(std::move(answer));
  Ref<GameObject> ref(dialog);
  return [pending, ref](T value) {
    if (!*pending) return;
    // The slot is emptied before the call, so a second press in the same frame, or one raised from
    // inside the answer, stops at the check above.
    auto call = std::exchange(*pending, {});
    Destroy(ref);
    call(std::move(value));
  };
}

}  // namespace

Canvas& OverlayCanvas(int sortingOrder, const char* name) {
  // Only sortingOrder decides the match. A canvas found keeps its own name; the argument counts
  // only when one has to be made.
  for (const auto& root : Engine::Get().persistentScene().rootObjects())
    if (auto* c = root->GetComponent<Canvas>(); c && c->sortingOrder == sortingOrder) return *c;
  Canvas* canvas = Canvas::CreatePersistentOverlay(name, sortingOrder);
  // Made while a scene was being built, the object left that scene before the builder woke
  // its roots; wake it now.
  if (GameObject* root = canvas->gameObject(); !root->activeInHierarchy()) {
    // The object's own flag may already be on, so it is dropped first to make the second call a
    // real change of state.
    root->SetActive(false);
    root->SetActive(true);
  }
  return *canvas;
}

GameObject* ShowExitDialog(std::function<void(bool)> answer, const ExitDialogTexts& texts) {
  Dialog dialog = MakeDialog("DesktopSdkExitDialog", texts.title);
  auto reply = Once<bool>(dialog.root, std::move(answer));
  GameObject& buttons = AddButtonRow(dialog);
  AddButton(buttons, "Yes", texts.yes, kYes)->onClick.Subscribe(dialog.root, [reply] { reply(true); });
  AddButton(buttons, "No", texts.no, kNo)->onClick.Subscribe(dialog.root, [reply] { reply(false); });
  return dialog.root;
}

GameObject* ShowCodeDialog(std::function<void(std::optional<std::string>)> answer, const CodeDialogTexts& texts) {
  Dialog dialog = MakeDialog("DesktopSdkCodeDialog", texts.title);
  InputFieldDef fieldDef = DefaultInputFieldDef();
  fieldDef.name = "Code";
  fieldDef.placeholder = texts.placeholder;
  fieldDef.rect.size = {720, 120};
  fieldDef.fontSize = 48;
  fieldDef.textColor = kTitle;
  fieldDef.characterLimit = 64;
  InputField* field = CreateInputField(*dialog.panel->gameObject(), fieldDef);

  auto reply = Once<std::optional<std::string>>(dialog.root, std::move(answer));
  Ref<InputField> fieldRef(field);
  auto submit = [reply, fieldRef] {
    InputField* f = fieldRef.Get();
    // A field that no longer exists answers as empty text, which the caller can still tell from
    // Cancel's nullopt.
    reply(f ? f->text : std::string());
  };
  GameObject& buttons = AddButtonRow(dialog);
  AddButton(buttons, "OK", texts.ok, kYes)->onClick.Subscribe(dialog.root, submit);
  AddButton(buttons, "Cancel", texts.cancel, kNo)->onClick.Subscribe(dialog.root, [reply] { reply(std::nullopt); });
  // Return shares submit with OK, so using both gives one answer; the text is read from the field,
  // not from the event.
  field->onSubmit.Subscribe(dialog.root, [submit](const std::string&) { submit(); });
  return dialog.root;
}

}  // namespace Tolva::Desktop
