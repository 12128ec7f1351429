/*
 * Checks text entry in an edit box, from the tap that opens the keyboard to the events sent on
 * closing, and what its label shows for placeholders and passwords. The box being edited and the
 * keyboard hook are static, shared by all boxes.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/EditBox.h"

namespace {

class EditBoxes : public uitest::UiTest {};

TEST_F(EditBoxes, ATapOpensTheKeyboardAndTypingRespectsTheLimitInCharacters) {
    auto box = eng::EditBox::create({300, 60});
    box->setPosition(200, 200);
    box->setMaxLength(4);
    scene->addChild(box);
    std::vector<std::string> events;
    box->setHandler([&](const std::string& e, eng::EditBox&) { events.push_back(e); });
    std::vector<bool> keyboard;
    eng::EditBox::setKeyboardHook([&](eng::EditBox&, bool open) { keyboard.push_back(open); });

    tap({200, 200});
    EXPECT_EQ(eng::EditBox::getEditing(), box.get());
    box->insertText("种地");
    box->insertText("收菜啦");
    // The limit counts characters, not UTF-8 bytes. Two are in, so only two of the next three fit.
    EXPECT_EQ(box->getText(), "种地收菜");
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "种地收");
    box->insertText("a\nb");
    EXPECT_EQ(box->getText(), "种地收a");
    box->closeKeyboard(true);
    EXPECT_EQ(eng::EditBox::getEditing(), nullptr);
    // One "changed" for each of the three insertions and the deletion.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "changed", "changed", "changed", "changed",
                                                "ended", "return"}));
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    // The hook is static and refers to a local vector, so it must be cleared before the test
    // returns.
    eng::EditBox::setKeyboardHook(nullptr);
}

TEST_F(EditBoxes, PasswordsAndPlaceholdersShowInTheirPlace) {
    auto box = eng::EditBox::create({300, 60});
    box->setPlaceHolder("请输入");
    EXPECT_EQ(box->getTextLabel()->getString(), "请输入");
    box->setInputFlag(eng::EditBox::InputFlag::PASSWORD);
    box->setText("ab种");
    // One mark per character, three in all, although the text takes five bytes. The real text
    // stays readable through getText.
    EXPECT_EQ(box->getTextLabel()->getString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    EXPECT_EQ(box->getText(), "ab种");
}

}  // namespace
