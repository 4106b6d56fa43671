// Typing into an input field: focus by a press, text and composed text through the input
// system's text sink (the event system), caret moves, submit and cancel.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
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

// The order of the bases matters. EditLog is built before EngineTest and destroyed after it, so
// the subscribed lambdas can still append to both vectors while the engine base shuts down. As
// plain members of this class, the vectors would be gone by then.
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
    // Presses and releases at the field's centre. The third frame lets the release settle before
    // the test types anything.
    driver->SetScript({{true, {540, 960}}, {false, {540, 960}}});
    Frames(3);
  }
  EventSystem& es() { return *EventSystem::current(); }
  // Where an input source delivers text.
  TextSink& sink() { return *engineInstance->GetOrAddSystem<InputSystem>()->textSink(); }

  InputField* field;
  Text* shown;
};

TEST_F(InputFieldTest, TextGoesOnlyToAFocusedField) {
  EXPECT_FALSE(sink().WantsText());
  sink().OnTextInput("lost");
  EXPECT_EQ(field->text, "");
  Focus();
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(sink().WantsText());
  EXPECT_EQ(es().currentSelectedGameObject(), field->gameObject());
  sink().OnTextInput("ab");
  sink().OnTextInput("你好");
  EXPECT_EQ(field->text, "ab你好");
  // The field's own text changes at once, but the label is only checked after a frame has passed.
  Frame();
  EXPECT_EQ(shown->text, "ab你好");
}

TEST_F(InputFieldTest, KeysEditByCharacterNotByByte) {
  Focus();
  sink().OnTextInput("a你b");
  struct Case {
    EditKey key;
    std::string text;
    size_t caret;
  };
  // The rows run in order on one field, each starting from the text and caret the last one left.
  // The caret is a byte offset: "a你b" is 1 + 3 + 1 bytes, so Left goes from 5 to 4, and Backspace
  // then takes all three bytes of the middle character and lands on 1. The last row shows that
  // Backspace on empty text changes nothing.
  const Case cases[] = {
      {EditKey::Left, "a你b", 4},      {EditKey::Backspace, "ab", 1}, {EditKey::Right, "ab", 2},
      {EditKey::Backspace, "a", 1},    {EditKey::Home, "a", 0},       {EditKey::Delete, "", 0},
      {EditKey::Backspace, "", 0},
  };
  for (const auto& c : cases) {
    sink().OnEditKey(c.key);
    EXPECT_EQ(field->text, c.text);
    EXPECT_EQ(field->caretPosition(), c.caret);
  }
}

TEST_F(InputFieldTest, ComposedTextShowsAtTheCaretUntilCommitted) {
  Focus();
  sink().OnTextInput("ID:");
  sink().OnComposition("ni", 2);
  Frame();
  EXPECT_EQ(field->text, "ID:");
  EXPECT_EQ(shown->text, "ID:ni");
  sink().OnComposition("nih", 3);
  // The commit has to replace the pending "nih". If the composition stayed behind, the label would
  // show it next to the committed character.
  sink().OnTextInput("你");  // the input method commits
  Frame();
  EXPECT_EQ(field->text, "ID:你");
  EXPECT_EQ(shown->text, "ID:你");
  EXPECT_TRUE(field->composition().empty());
}

TEST_F(InputFieldTest, SubmitCancelAndPressingElsewhereEndTheEdit) {
  Focus();
  sink().OnTextInput("CODE");
  sink().OnEditKey(EditKey::Return);
  EXPECT_EQ(submitted, (std::vector<std::string>{"CODE"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"CODE"}));
  EXPECT_FALSE(field->isFocused());

  Focus();
  // Focusing again keeps the earlier text with the caret at its end, so the field holds "CODE-X"
  // until Escape puts back what it held when this edit began.
  sink().OnTextInput("-X");
  sink().OnEditKey(EditKey::Escape);
  EXPECT_EQ(field->text, "CODE");
  EXPECT_EQ(ended.back(), "CODE");

  Focus();
  sink().OnTextInput("1");
  // The field covers x 240..840 and y 910..1010, so this press lands outside it. Losing focus this
  // way keeps the typed text and reports an end of edit, but no submit.
  driver->SetScript({{true, {100, 100}}, {false, {100, 100}}});
  Frames(3);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.back(), "CODE1");
  EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(InputFieldTest, CharacterLimitCountsCharacters) {
  field->characterLimit = 4;
  Focus();
  // Five characters in 11 bytes. Input over the limit is cut to what still fits, not refused
  // whole, and a full field then drops further text.
  sink().OnTextInput("兑换码AB");
  EXPECT_EQ(field->text, "兑换码A");
  sink().OnTextInput("C");
  EXPECT_EQ(field->text, "兑换码A");
}

}  // namespace
