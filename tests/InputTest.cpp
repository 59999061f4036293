// Input fields: typing within a limit of characters (not bytes), backspace, and the keyboard
// going to the field a touch lands on.

#include <gtest/gtest.h>

#include "runtime/Scheduler.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"

namespace gq {
namespace {

TEST(Input, TypingKeepsToTheLimitInCharactersAndBackspaceTakesOneCharacter) {
  TextField f;
  f.setEditable(true);
  f.maxChars = 6;
  EXPECT_TRUE(f.insertText("ab"));
  EXPECT_TRUE(f.insertText("çé中"));  // multi-byte characters count once each
  EXPECT_EQ(f.length(), 5u);
  EXPECT_TRUE(f.insertText("xyz"));  // only one more fits
  EXPECT_EQ(f.text(), "abçé中x");
  EXPECT_FALSE(f.insertText("q"));
  f.backspace();
  f.backspace();
  EXPECT_EQ(f.text(), "abçé");
  f.setText("");
  f.backspace();  // nothing to take
  EXPECT_EQ(f.text(), "");
  // A single-line field takes no line breaks or other control characters.
  TextField one;
  one.setEditable(true);
  one.insertText("a\nb\tc");
  EXPECT_EQ(one.text(), "abc");
}

TEST(Input, ATouchGivesTheKeyboardToTheFieldAndATouchElsewhereTakesItAway) {
  Scheduler s;
  Tweens t{s};
  Stage stage{s, t};
  std::vector<bool> keyboard;
  stage.onKeyboard = [&](bool wanted) { keyboard.push_back(wanted); };
  auto* name = stage.addChild(std::make_unique<TextField>("name"));
  name->setEditable(true);
  name->setBox(200, 40);
  auto* label = stage.addChild(std::make_unique<TextField>("label"));  // not an input field
  label->setBox(200, 40);
  label->y = 100;

  stage.tap({50, 20});
  ASSERT_EQ(stage.focus(), name);
  stage.textInput("Mary");
  stage.backspace();
  EXPECT_EQ(name->text(), "Mar");
  EXPECT_TRUE(name->caretShown);
  s.advance(Stage::kCaretMs);
  EXPECT_FALSE(name->caretShown) << "the caret blinks";
  stage.tap({50, 120});
  EXPECT_EQ(stage.focus(), nullptr);
  EXPECT_FALSE(name->caretShown);
  stage.textInput("x");
  EXPECT_EQ(name->text(), "Mar") << "no field has the keyboard";
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
  // A field that goes away takes the keyboard with it.
  stage.tap({50, 20});
  stage.removeChildren();
  EXPECT_EQ(stage.focus(), nullptr);
  stage.textInput("y");
}

}  // namespace
}  // namespace gq
