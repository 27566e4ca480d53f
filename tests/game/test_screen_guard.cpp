// Screens reached by name from a script before they were created, or after they closed: each
// method the screen declares is a script error that names it, and the game goes on. A running
// screen's methods work as before, and building it again is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "source/MainMenuState.hpp"
#include "source/editors/MasterEditorMenu.hpp"

using runtime::Dynamic;

namespace {

class ScreenGuard : public menutest::MenuWindow {
protected:
    // What a script's call hands back: empty when it went through, else the error's text.
    static std::string callError(const Dynamic& on, const std::string& method, std::vector<Dynamic> args) {
        try {
            runtime::Reflect::callMethod(on, std::string_view(method), runtime::Args(args.data(), args.size()));
        } catch (const runtime::Exception& e) {
            return e.what();
        }
        return {};
    }
    static Dynamic made(const char* cls, const std::vector<Dynamic>& args = {}) {
        const runtime::ClassInfo* c = runtime::Type::resolveClass(cls);
        return c ? runtime::Type::createInstance(c, runtime::Args(args.data(), args.size())) : Dynamic();
    }
};

// Each of these ended the game before: what it stands on is built by create().
TEST_F(ScreenGuard, MethodsOfAScreenMadeByNewAreScriptErrorsNamingThem) {
    const struct {
        const char* cls;
        const char* method;
        std::vector<Dynamic> args;
        std::vector<Dynamic> made = {};  // what the screen is made with
    } cases[] = {
        {"editors.CharacterEditorState", "loadChar", {Dynamic(false)}},
        {"editors.CharacterEditorState", "reloadGhost", {}},
        {"editors.CharacterEditorState", "reloadBGs", {}},
        {"editors.ChartingState", "updateGrid", {}},
        {"editors.ChartingState", "resetSection", {}},
        {"editors.ChartingState", "changeNoteSustain", {Dynamic(1)}},
        {"editors.ChartingState", "updateZoom", {}},
        {"editors.DialogueCharacterEditorState", "reloadCharacter", {}},
        {"editors.DialogueEditorState", "reloadText", {Dynamic(0.05)}},
        {"editors.EditorPlayState", "startSong", {}},
        {"editors.EditorPlayState", "update", {Dynamic(0.016)}},
        {"editors.MasterEditorMenu", "changeDirectory", {Dynamic(1)}},
        {"editors.MenuCharacterEditorState", "updateOffset", {}},
        {"editors.WeekEditorFreeplayState", "changeSelection", {Dynamic(1)}},
        {"editors.WeekEditorState", "reloadAllShit", {}},
        {"PlayState", "addCharacterToList", {Dynamic("bf"), Dynamic(0)}},
        {"MainMenuState", "update", {Dynamic(0.016)}},
        {"StoryMenuState", "changeDifficulty", {Dynamic(1)}},
        {"CreditsState", "update", {Dynamic(0.016)}},
        {"FreeplayNew", "update", {Dynamic(0.016)}},
        {"LoadingState", "checkLoadSong", {Dynamic("x")}, {made("MainMenuState"), Dynamic(false)}},
        {"options.OptionsState", "changeSelection", {Dynamic(1)}},
        {"options.NoteOffsetState", "updateMode", {}},
        {"Prompt", "makeSelectorGraphic", {Dynamic(10), Dynamic(10), Dynamic(0xFF)}},
    };
    lumen::LumState* running = game->_state.get();
    for (const auto& c : cases) {
        const Dynamic screen = made(c.cls, c.made);
        ASSERT_FALSE(screen.isNull()) << c.cls;
        const std::string error = callError(screen, c.method, c.args);
        EXPECT_EQ(error.rfind(std::string(c.cls) + "." + c.method + ": the screen is not running", 0), 0u)
            << c.cls << "." << c.method << ": " << error;
    }
    settle(3);
    EXPECT_EQ(game->_state.get(), running) << "the game goes on on its own screen";
}

TEST_F(ScreenGuard, TheRunningScreenAnswersAndIsNotBuiltTwice) {
    auto* menu = open<editors::MasterEditorMenu>();
    ASSERT_NE(menu, nullptr);
    const Dynamic screen = Dynamic::instance(menu);
    const int32_t before = menu->curSelected;
    EXPECT_EQ(callError(screen, "changeSelection", {Dynamic(1)}), "");
    EXPECT_NE(menu->curSelected, before);
    EXPECT_EQ(callError(screen, "create", {}), "editors.MasterEditorMenu.create: the screen is already created");

    // Kept by a script past its end: closed, it refuses too.
    runtime::Ref<editors::MasterEditorMenu> kept(menu);
    auto* next = open<MainMenuState>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(callError(Dynamic::instance(kept.get()), "changeSelection", {Dynamic(1)}).rfind(
                  "editors.MasterEditorMenu.changeSelection: the screen is not running", 0),
              0u);
    settle(3);
    EXPECT_EQ(state<MainMenuState>(), next);
}

}  // namespace
