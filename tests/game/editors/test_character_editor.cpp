// The character editor: what it holds when made, and the clipboard join it offers by name.

#include <gtest/gtest.h>

#include <string>

#include "game/menus/MenuFixture.hpp"
#include "platform/System.hpp"
#include "runtime/Json.hpp"
#include "source/CharacterFile.hpp"
#include "source/editors/CharacterEditorState.hpp"
#include "support/ClipboardLock.hpp"

using editors::CharacterEditorState;

namespace {

// GoogleTest constructs the fixture before SetUp and destroys it after TearDown, so a lock held as
// a member spans both.
class CharacterEditorWindow : public menutest::MenuWindow {
protected:
    bmtest::ClipboardLock clipboardLock_;  // before the window opens, held to the end
};

}  // namespace

TEST_F(CharacterEditorWindow, AFreshEditorHoldsItsStartValues) {
    // The editor is constructed but never switched to, so its character list is still empty and
    // there is no figure yet.
    auto plain = runtime::make<CharacterEditorState>();
    EXPECT_EQ(plain->daAnim, "spooky");
    EXPECT_TRUE(plain->goToPlayState);
    EXPECT_EQ(plain->curAnim, 0);
    EXPECT_FALSE(plain->onPixelBG);
    EXPECT_EQ(plain->OFFSET_X, 300.0);
    EXPECT_TRUE(plain->characterList.empty());
    EXPECT_FALSE(plain->char_);
    EXPECT_EQ(plain->TemplateCharacter, characterfile::TEMPLATE);
    EXPECT_TRUE(runtime::parseJson(plain->TemplateCharacter, "template").isRecord());

    auto fromMenu = runtime::make<CharacterEditorState>("bf", false);
    EXPECT_EQ(fromMenu->daAnim, "bf");
    EXPECT_FALSE(fromMenu->goToPlayState);
}

TEST_F(CharacterEditorWindow, ClipboardAddJoinsThePrefixAndTheClipboardOnOneLine) {
    if (!game) GTEST_SKIP() << "no window";
    auto editor = runtime::make<CharacterEditorState>();
    // One v or V at the end of the prefix is dropped, as in "abv" + "x" giving "abx", while one
    // further in stays: "va" + "b" gives "vab". Line breaks in the clipboard text vanish, at its
    // end too.
    struct Case {
        const char* prefix;
        const char* clipboard;
        const char* result;
    } cases[] = {
        {"", "", ""},
        {"ab", "cd", "abcd"},
        {"abv", "x", "abx"},
        {"abV", "x", "abx"},
        {"v", "", ""},
        {"", "one\ntwo\n", "onetwo"},
        {"va", "b", "vab"},
    };
    for (const Case& c : cases) {
        // The clipboard is shared by the whole system, so each row sets its own text, the empty
        // one included.
        platform::setClipboardText(c.clipboard);
        EXPECT_EQ(editor->ClipboardAdd(c.prefix), c.result) << c.prefix << " + " << c.clipboard;
    }
}
