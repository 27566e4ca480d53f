// Errors the editors recover from are shown on the editor, not only traced: "Reload JSON" on a
// chart that cannot be read (also through its button and the prompt that closes after OK),
// and a save of each of the six editors that fails (here a folder stands where the file would
// go); with the frame-rate counter up, the lines start below it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/ShownErrors.hpp"
#include "game/editors/ChartEditorFixture.hpp"
#include "platform/FileReference.hpp"
#include "source/editors/CharacterEditorState.hpp"
#include "source/editors/DialogueCharacterEditorState.hpp"
#include "source/editors/DialogueEditorState.hpp"
#include "source/editors/MenuCharacterEditorState.hpp"
#include "source/editors/WeekEditorState.hpp"
#include "source/Prompt.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"

namespace {

using charttest::ChartingState;
using lumen::LumG;
namespace fs = std::filesystem;

// Fixture for the recovered-error tests. A test provokes a failure, checks the trace for it, then
// checks that the same editor object is still current and shows the line.
class EditorErrorsShown : public shownerrors::ShownErrorsWindow<charttest::ChartEditorWindow> {
protected:
    // The answer provider is set through a static call, so it would outlast the test that set it.
    // It is dropped before the base fixture tears down.
    void TearDown() override {
        platform::FileReference::setAnswerProvider({});
        ShownErrorsWindow::TearDown();
    }
    // Switches to the given screen and returns the game's current state as T, or null if that
    // state is not a T, so callers assert on the result before using it.
    template <class T>
    T* openScreen(runtime::Ref<T> screen) {
        // Both transitions are skipped so that the single frame below is enough for the new screen
        // to become the current state.
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(screen.get());
        frame();
        return dynamic_cast<T*>(game->_state.get());
    }
    // The outcome of the dialog, delivered by the frame step.
    void deliverDialogs() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(platform::FileReference::waitForDialogs());
        frame();
    }
};

TEST_F(EditorErrorsShown, AChartThatCannotBeReloadedIsShownOnTheChartEditor) {
    fs::create_directories("mods/data/rizavu");
    // The comma after 120 is missing, so the file is found but does not parse. The temporary
    // stream closes at the end of this statement, so the text is on disk before the reload reads
    // it.
    std::ofstream("mods/data/rizavu/rizavu.json") << R"({"song":{"bpm":120 "notes":[]}})";
    PlayState::storyDifficulty = 1;
    ChartingState* ed = openEditor(charttest::smallChart());
    ASSERT_NE(ed, nullptr);
    settle(5);
    ed->loadJson("Rizavu");
    // The trailing colon and space require the trace to go on to a reason; the on-screen check
    // below leaves that part out.
    EXPECT_TRUE(traced("The chart was not reloaded: mods/data/rizavu/rizavu.json: "));
    settle(2);
    ASSERT_EQ(editor(), ed);
    expectShownThenGone(ed->onScreenTrace, "The chart was not reloaded: mods/data/rizavu/rizavu.json", "chart_editor_reload");
}

TEST_F(EditorErrorsShown, AChartThatCannotBeReloadedThroughItsButtonStaysShownOnTheEditor) {
    fs::create_directories("mods/data/dade-zaroze");
    std::ofstream("mods/data/dade-zaroze/dade-zaroze.json") << R"({"song":{"bpm":120 "notes":[]}})";
    PlayState::storyDifficulty = 1;
    const struct {
        bool ignoreWarnings;  // no prompt: the action goes ahead from inside it at once
        const char* png;
    } cases[] = {{false, "chart_editor_reload_prompt"}, {true, "chart_editor_reload_ignoring_warnings"}};
    showCounter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        ChartingState* ed = openEditor(charttest::smallChart());
        ASSERT_NE(ed, nullptr);
        settle(5);
        if (c.ignoreWarnings) {
            showTab("Charting");
            clickBox(*ed->check_warnings);
            ASSERT_TRUE(ed->ignoreWarnings);
        }
        showTab("Song");
        // The title is typed with a capital and a space, while the expected path uses
        // "dade-zaroze" for both folder and file.
        ed->UI_songTitle->set_text("Dade Zaroze");
        frame();
        // Both cases expect the same message, so a line left from the first pass would satisfy the
        // second.
        traces.clear();
        clickWidget(*button("Song", "Reload JSON"));
        if (!c.ignoreWarnings) {
            auto* prompt = dynamic_cast<Prompt*>(ed->subState.get());
            ASSERT_NE(prompt, nullptr);
            EXPECT_FALSE(traced("The chart was not reloaded")) << "nothing happens before OK";
            clickWidget(*prompt->buttonAccept);
        }
        EXPECT_TRUE(traced("The chart was not reloaded: mods/data/dade-zaroze/dade-zaroze.json: "));
        settle(30);  // half a second
        ASSERT_EQ(editor(), ed) << "the editor stays";
        EXPECT_EQ(ed->subState, nullptr);
        expectShownThenGone(ed->onScreenTrace, "The chart was not reloaded: mods/data/dade-zaroze/dade-zaroze.json",
                            c.png);
    }
}

TEST_F(EditorErrorsShown, AFailedSaveOfEveryEditorIsShownOnIt) {
    // Each save casts its screen statically to the concrete editor. That holds because the open
    // beside it yields that type or null, and null stops the test before save runs.
    const struct {
        const char* editor;
        std::function<MusicBeatState*()> open;
        std::function<void(MusicBeatState&)> save;
    } cases[] = {
        {"chart", [this] { return openEditor(charttest::smallChart()); },
         [](MusicBeatState& s) { static_cast<ChartingState&>(s).saveLevel(); }},
        {"character", [this] { return openScreen(runtime::make<editors::CharacterEditorState>("bf", false)); },
         [](MusicBeatState& s) { static_cast<editors::CharacterEditorState&>(s).saveCharacter(); }},
        {"week", [this] { return openScreen(runtime::make<editors::WeekEditorState>()); },
         [](MusicBeatState& s) { editors::WeekEditorState::saveWeek(static_cast<editors::WeekEditorState&>(s).weekFile); }},
        {"menu character", [this] { return openScreen(runtime::make<editors::MenuCharacterEditorState>()); },
         [](MusicBeatState& s) { static_cast<editors::MenuCharacterEditorState&>(s).saveCharacter(); }},
        {"dialogue", [this] { return openScreen(runtime::make<editors::DialogueEditorState>()); },
         [](MusicBeatState& s) { static_cast<editors::DialogueEditorState&>(s).saveDialogue(); }},
        {"portrait", [this] { return openScreen(runtime::make<editors::DialogueCharacterEditorState>()); },
         [](MusicBeatState& s) { static_cast<editors::DialogueCharacterEditorState&>(s).saveCharacter(); }},
    };
    showCounter();
    // A directory under the chosen name makes the write fail. The path is absolute because the
    // expected message begins with it.
    const fs::path folder = fs::absolute("a folder.json");
    fs::create_directories(folder);
    // One answer serves all the cases. The folder is captured by copy because the provider stays
    // set until TearDown, after this function's locals are gone.
    platform::FileReference::setAnswerProvider(
        [folder](const platform::FileDialogRequest&) { return platform::FileDialogAnswer::chosen(folder.string()); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        MusicBeatState* screen = c.open();
        ASSERT_NE(screen, nullptr);
        settle(3);
        // "was not written" is common to all cases, so earlier traces must go for the check to
        // speak for this editor.
        traces.clear();
        c.save(*screen);
        ASSERT_NO_FATAL_FAILURE(deliverDialogs());
        EXPECT_TRUE(traced("was not written")) << c.editor;
        ASSERT_EQ(game->_state.get(), screen);
        const std::string png = "failed_save_" + std::string(c.editor);
        expectShownThenGone(screen->onScreenTrace, folder.string() + " was not written", png.c_str());
        // The failed save must leave the directory in place, as the next case relies on it to fail
        // too.
        EXPECT_TRUE(fs::is_directory(folder));
    }
}

}  // namespace
