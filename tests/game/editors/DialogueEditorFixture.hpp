/*
 * Lays a dialogue editor test on top of the chart editor's input fixture, whose window, clicks,
 * keys and frame stepping it reuses. The folder is filled first, then openDialogueEditor switches
 * to the editor, and the test works on the pointer it gets back. Loading and saving share one
 * path: answerWith installs the reply, the editor method opens its dialog, and dialogEnds steps
 * frames until the editor's _file is gone. The file name the editor proposes comes back to the
 * test through the proposed member.
 */
#pragma once
// The dialogue editor in a real window over the game's assets, with a scratch mods/ folder
// holding one-colour portrait sheets, the speech bubble, the portrait files of
// tests/fixtures/dlg and the typing sounds; the file dialogs are answered by the dialog hook.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/NoteAtlas.hpp"
#include "game/chars/CharFixture.hpp"
#include "game/editors/ChartInputFixture.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUINumericStepper.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/animation/LumAnimation.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "platform/FileReference.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"
#include "source/DialogueCharacter.hpp"
#include "source/TypedAlphabet.hpp"
#include "source/editors/DialogueEditorState.hpp"
#include "support/SoundTestSupport.hpp"

namespace dlgedit {

namespace fs = std::filesystem;
using editors::DialogueEditorState;
using lumen::LumG;
using platform::FileDialogAnswer;
using platform::FileDialogRequest;
using platform::FileReference;
using runtime::Dynamic;

// Opaque 0xAARRGGBB values, all four different, so a single pixel of a frame's picture tells whose
// art is drawn there.
inline constexpr uint32_t kBf = 0xFF0000FF;      // right
inline constexpr uint32_t kDad = 0xFFFF0000;     // left
inline constexpr uint32_t kGf = 0xFF00FF00;      // centre
inline constexpr uint32_t kBubble = 0xFFFFFF00;

// Makes the parent folders first, because an ofstream does not create them and would fail without
// a word. An existing file is replaced, and binary mode keeps the line ends as given.
inline void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class DialogueEditorWindow : public charttest::ChartInputWindow {
protected:
    void fillFolder() override {
        ChartInputWindow::fillFolder();
        // A subclass that returns false from withModArt gets the base folder alone: no portraits,
        // no bubble and no typing sounds in mods/.
        if (!withModArt()) return;
        const fs::path images = "mods/images";
        fs::create_directories(images / "dialogue");
        // copy_file without options throws when the target already exists, so this expects a fresh
        // folder.
        for (const char* name : {"bf", "dad", "gf", "bare"})
            fs::copy_file(fs::path(BM_FIXTURES) / "dlg/assets/images/dialogue" / (std::string(name) + ".json"),
                          images / "dialogue" / (std::string(name) + ".json"));
        using chartest::addFrames;
        // Big enough that each portrait shows clear of the tab box.
        std::vector<notetest::Frame> bf, dad, gf, bubble;
        addFrames(bf, "BF talk", 4, 400, 400);
        addFrames(bf, "BF idle", 2, 400, 400);
        notetest::writeSparrow(images / "dialogue", "bfSheet", bf, kBf);
        addFrames(dad, "DAD talk", 3, 300, 300);
        addFrames(dad, "DAD idle", 2, 300, 300);
        notetest::writeSparrow(images / "dialogue", "dadSheet", dad, kDad);
        addFrames(gf, "GF talk", 2, 300, 300);
        addFrames(gf, "GF idle", 2, 300, 300);
        notetest::writeSparrow(images / "dialogue", "gfSheet", gf, kGf);
        for (const char* p : {"speech bubble normal", "Speech Bubble Normal Open", "AHH speech bubble",
                              "speech bubble loud open", "speech bubble middle", "Speech Bubble Middle Open",
                              "AHH Speech Bubble middle", "speech bubble Middle loud open"})
            addFrames(bubble, p, 3, 400, 200);
        notetest::writeSparrow(images, "speech_bubble", bubble, kBubble);
        // ASSERT leaves this function at once, so after a tone that cannot be written the
        // remaining one is not tried.
        fs::create_directories("mods/sounds");
        for (const char* s : {"dialogue", "dialogueClose"})
            ASSERT_TRUE(soundtest::writeTone(std::string("mods/sounds/") + s + ".ogg", 440, 0.02));
    }
    // The portraits and bubble above in mods/, over the game's own.
    virtual bool withModArt() const { return true; }
    void TearDown() override {
        // The callback holds this fixture's address, so it is dropped before the base class takes
        // the window down.
        FileReference::setAnswerProvider(nullptr);
        ChartInputWindow::TearDown();
    }

    // Both fades are skipped before the switch so that one frame is enough to stand in the new
    // state. The pointer does not own the editor; the game's _state does.
    DialogueEditorState* openDialogueEditor() {
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<DialogueEditorState>().get());
        frame();
        return dialogueEditor();
    }
    // Null when the current state is some other one, which lets a test see that the editor was
    // left.
    DialogueEditorState* dialogueEditor() const { return dynamic_cast<DialogueEditorState*>(game->_state.get()); }

    // Looks the list up in dialogueFile at each call, so it follows a load that puts another file
    // there.
    static Dynamic lines(const DialogueEditorState* ed) { return runtime::Reflect::field(ed->dialogueFile, "dialogue"); }
    static int lineCount(const DialogueEditorState* ed) { return lines(ed).arr().length(); }
    static Dynamic lineAt(const DialogueEditorState* ed, int i) { return lines(ed).arr().get(i); }
    // A line that is not a record gives null here instead of a record access on the wrong kind of
    // value.
    static Dynamic key(const Dynamic& line, const char* name) {
        return line.isRecord() ? line.rec().get(name) : Dynamic();
    }
    static std::string anim(const lumen::LumSprite& s) { return chartest::playing(s); }

    // Gives the first button whose label matches exactly, or null when the tab, its sprites or the
    // label is not there.
    lumen::LumButton* panelButton(DialogueEditorState* ed, const std::string& label) const {
        lumen::LumUIGroup* g = ed->UI_box->getTabGroup(std::string("Dialogue Line"));
        if (!g || !g->_sprites) return nullptr;
        for (const auto& s : *g->_sprites)
            if (auto* b = dynamic_cast<lumen::LumButton*>(s.get()); b && b->get_text() == label) return b;
        return nullptr;
    }
    // A field cleared with Backspace (one change event each) and then typed into.
    void retype(lumen::LumUIInputText& field, const std::string& text) {
        clickWidget(field);
        // Backspace deletes to the left of the caret, and the click may have set it mid-text, so
        // the caret goes to the end first.
        tap("End");
        // The length is taken once, before the text shrinks. Read afresh each round, "abcd" would
        // stop at i = 2 with "ab" still in the field.
        for (size_t i = 0, n = field.text.size(); i < n; ++i) tap("Backspace");
        if (!text.empty()) {
            bmtest::pushText(text.c_str());
            frame();
        }
    }
    // The next dialog is answered with `path` (cancelled when empty); the proposed name is kept.
    void answerWith(const fs::path& path) {
        // The path is captured by value because the callback runs after this function has
        // returned.
        FileReference::setAnswerProvider([this, path](const FileDialogRequest& r) {
            proposed = r.defaultFileName;
            return path.empty() ? FileDialogAnswer::cancelled() : FileDialogAnswer::chosen(path.string());
        });
    }
    // Waits for at most 300 frames with 2 ms between them, so a dialog that never ends costs about
    // 0.6 s plus the frames. False means it is still open.
    bool dialogEnds(DialogueEditorState* ed) {
        for (int i = 0; i < 300 && ed->_file; ++i) {
            frame();
            if (ed->_file) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ed->_file;
    }
    void load(DialogueEditorState* ed, const fs::path& path) {
        answerWith(path);
        // The provider has to be in place before this call, which opens the dialog.
        ed->loadDialogue();
        ASSERT_TRUE(dialogEnds(ed)) << path;
    }
    // The editor's dialogue saved through the dialog to `path`; its text.
    std::string save(DialogueEditorState* ed, const fs::path& path) {
        answerWith(path);
        ed->saveDialogue();
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. After a failure
        // the file is still read.
        EXPECT_TRUE(dialogEnds(ed)) << path;
        return runtime::readWholeFile(path.string());
    }
    // Keeps the name from the latest dialog, and stays empty until one has been asked for.
    std::string proposed;
};

}  // namespace dlgedit
