// Typing into an input field: focus by a press, text and composed text through the event
// system, caret moves, submit and cancel.

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Outlives the engine, whose teardown ends the edit of a focused field.
struct EditLog {
  std::vector<std::string> submitted, ended;
};

class InputFieldTest : public EditLog, public nimbrel::testing::EngineTest {
 protected:
  InputFieldTest() {
    Canvas* c = Canvas::Create("Canvas");
    GameObject* obj = Canvas::CreateChild(*c->gameObject(), "Field", {600, 100});  // centre (540, 960)
    obj->AddComponent<Image>();
    field = obj->AddComponent<InputField>();
    GameObject* label = Canvas::CreateChild(*obj, "Text", {560, 100});
    shown = label->AddComponent<Text>();
    field->textComponent = shown;
    field->onSubmit.Subscribe([this](const std::string& s) { submitted.push_back(s); });
    field->onEndEdit.Subscribe([this](const std::string& s) { ended.push_back(s); });
  }
  void Focus() {
    driver->SetScript({{true, {540, 960}}, {false, {540, 960}}});
    Frames(3);
  }
  EventSystem& es() { return *EventSystem::current(); }

  InputField* field;
  Text* shown;
};

TEST_F(InputFieldTest, TextGoesOnlyToAFocusedField) {
  es().SendTextInput("lost");
  EXPECT_EQ(field->text, "");
  Focus();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(es().currentSelectedGameObject(), field->gameObject());
  es().SendTextInput("ab");
  es().SendTextInput("你好");
  EXPECT_EQ(field->text, "ab你好");
  Frame();
  EXPECT_EQ(shown->text, "ab你好");
}

TEST_F(InputFieldTest, KeysEditByCharacterNotByByte) {
  Focus();
  es().SendTextInput("a你b");
  struct Case {
    UIKey key;
    std::string text;
    size_t caret;
  };
  const Case cases[] = {
      {UIKey::Left, "a你b", 4},      {UIKey::Backspace, "ab", 1}, {UIKey::Right, "ab", 2},
      {UIKey::Backspace, "a", 1},    {UIKey::Home, "a", 0},       {UIKey::Delete, "", 0},
      {UIKey::Backspace, "", 0},
  };
  for (const auto& c : cases) {
    es().SendKey(c.key);
    EXPECT_EQ(field->text, c.text);
    EXPECT_EQ(field->caretPosition(), c.caret);
  }
}

TEST_F(InputFieldTest, ComposedTextShowsAtTheCaretUntilCommitted) {
  Focus();
  es().SendTextInput("ID:");
  es().SendComposition("ni", 2);
  Frame();
  EXPECT_EQ(field->text, "ID:");
  EXPECT_EQ(shown->text, "ID:ni");
  es().SendComposition("nih", 3);
  es().SendTextInput("你");  // the input method commits
  Frame();
  EXPECT_EQ(field->text, "ID:你");
  EXPECT_EQ(shown->text, "ID:你");
  EXPECT_TRUE(field->composition().empty());
}

TEST_F(InputFieldTest, SdlEventsReachTheField) {
  Focus();
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "码", sizeof(e.text.text));
  EXPECT_TRUE(es().HandleSdlEvent(e));
  e = SDL_Event{};
  e.type = SDL_TEXTEDITING;
  SDL_strlcpy(e.edit.text, "ma", sizeof(e.edit.text));
  EXPECT_TRUE(es().HandleSdlEvent(e));
  EXPECT_EQ(field->composition(), "ma");
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RETURN;
  EXPECT_TRUE(es().HandleSdlEvent(e));
  EXPECT_EQ(submitted, (std::vector<std::string>{"码"}));
  EXPECT_FALSE(es().HandleSdlEvent(e));  // no field has the focus now

  // Escape cancels the edit, and its release does not go on to be the back key.
  Focus();
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  EXPECT_TRUE(es().HandleSdlEvent(e));
  e.type = SDL_KEYUP;
  EXPECT_TRUE(es().HandleSdlEvent(e));
  EXPECT_FALSE(es().HandleSdlEvent(e));  // a later Escape is the game's again
}

TEST_F(InputFieldTest, SubmitCancelAndPressingElsewhereEndTheEdit) {
  Focus();
  es().SendTextInput("CODE");
  es().SendKey(UIKey::Return);
  EXPECT_EQ(submitted, (std::vector<std::string>{"CODE"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"CODE"}));
  EXPECT_FALSE(field->isFocused());

  Focus();
  es().SendTextInput("-X");
  es().SendKey(UIKey::Escape);
  EXPECT_EQ(field->text, "CODE");
  EXPECT_EQ(ended.back(), "CODE");

  Focus();
  es().SendTextInput("1");
  driver->SetScript({{true, {100, 100}}, {false, {100, 100}}});
  Frames(3);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "CODE1");
  EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(InputFieldTest, CharacterLimitCountsCharacters) {
  field->characterLimit = 4;
  Focus();
  es().SendTextInput("兑换码AB");
  EXPECT_EQ(field->text, "兑换码A");
  es().SendTextInput("C");
  EXPECT_EQ(field->text, "兑换码A");
}

}  // namespace
