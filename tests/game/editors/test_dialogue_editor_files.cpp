// Dialogue files through the dialogue editor's dialogs: the layout it writes, what its loader
// takes and refuses, keys it does not know kept on a round trip, every dialogue file at hand
// loaded and saved unchanged, and a dialogue written in the editor played by the song's own
// dialogue box.

#include "game/editors/DialogueEditorFixture.hpp"

#include "lumen/LumCamera.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"

using namespace dlgedit;

namespace {

class DialogueFiles : public DialogueEditorWindow {
protected:
    static std::string textOf(const DialogueEditorState* ed) { return DialogueEditorState::dialogueFileText(ed->dialogueFile); }
    fs::path here() const { return fs::current_path(); }
};

TEST_F(DialogueFiles, TheStartingDialogueSavesInTheFileLayout) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    const std::string saved = save(ed, here() / "out.json");
    EXPECT_EQ(proposed, "dialogue.json");
    EXPECT_EQ(saved,
              "{\n"
              "\t\"dialogue\": [\n"
              "\t\t{\n"
              "\t\t\t\"sound\": \"\",\n"
              "\t\t\t\"speed\": 0.05,\n"
              "\t\t\t\"portrait\": \"bf\",\n"
              "\t\t\t\"boxState\": \"normal\",\n"
              "\t\t\t\"expression\": \"talk\",\n"
              "\t\t\t\"text\": \"coolswag\"\n"
              "\t\t}\n"
              "\t]\n"
              "}");
    // A cancelled save writes nothing and keeps the dialogue.
    answerWith({});
    ed->saveDialogue();
    ASSERT_TRUE(dialogEnds(ed));
    EXPECT_EQ(lineCount(ed), 1);
}

TEST_F(DialogueFiles, FilesWithoutLinesOrNotJsonAreTracedAndTheDialogueIsKept) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    tap("P");
    const std::string before = textOf(ed);
    const struct {
        const char* name;
        const char* body;
    } refused[] = {{"broken.json", "{\"dialogue\": ["},
                   {"nolines.json", R"({"lines": [{"text": "x"}]})"},
                   {"empty.json", R"({"dialogue": []})"},
                   {"notalist.json", R"({"dialogue": "hello"})"},
                   {"list.json", R"([{"dialogue": [{"text": "x"}]}])"},
                   {"numbers.json", R"({"dialogue": [{"text": "x"}, 7]})"},
                   {"blank.json", ""}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        put(here() / r.name, r.body);
        traces.clear();
        load(ed, here() / r.name);
        EXPECT_EQ(textOf(ed), before);
        EXPECT_EQ(ed->curSelected, 1);
        EXPECT_TRUE(traced("[ERROR] dialogue file"));
        EXPECT_FALSE(traced("Successfully loaded"));
    }
    traces.clear();
    load(ed, here() / "missing.json");
    EXPECT_EQ(textOf(ed), before);
    EXPECT_TRUE(traced("[ERROR] dialogue file"));

    traces.clear();
    load(ed, {});
    EXPECT_TRUE(traced("Cancelled file loading."));
    EXPECT_EQ(textOf(ed), before);
}

TEST_F(DialogueFiles, ALoadedFileKeepsWhatTheEditorDoesNotKnow) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    // Six lines so that line 5 can be selected.
    for (int i = 0; i < 5; ++i) tap("P");
    ASSERT_EQ(ed->curSelected, 5);
    tap("A");
    ASSERT_EQ(ed->curSelected, 4);

    const std::string file = R"({"mood": "grim", "dialogue": [
        {"portrait": "dad", "expression": "talk", "text": "one", "speed": 0.8, "extra": [1, 2]},
        {"portrait": "bf", "expression": "calm", "text": "two\\nrows", "boxState": "angry", "speed": 0},
        {"portrait": "bf", "text": "three"},
        {"portrait": "gf", "expression": "talk", "text": "four", "speed": 0.05, "sound": "pop"},
        {"portrait": "bf", "expression": "shout", "text": "five", "speed": 0.1},
        {"portrait": "bf", "expression": "talk", "text": "six", "speed": 0.05}]})";
    put(here() / "long.json", file);
    traces.clear();
    load(ed, here() / "long.json");
    EXPECT_TRUE(traced("Successfully loaded file: long"));
    // Line 5 of the new dialogue is shown.
    EXPECT_EQ(ed->curSelected, 4);
    EXPECT_EQ(ed->lineInputText->text, "five");
    EXPECT_EQ(ed->curAnim, 2);
    EXPECT_EQ(ed->selectedText->text, "Line: (5 / 6) - Press A or D to scroll");

    // The first line: its speed shows as the stepper's most, previewed at it, kept as it was.
    tap("D");
    tap("D");
    ASSERT_EQ(ed->curSelected, 0);
    EXPECT_DOUBLE_EQ(ed->speedStepper->value, 0.5);
    EXPECT_DOUBLE_EQ(ed->daText->delay, 0.5);
    EXPECT_DOUBLE_EQ(ed->character->animation->get_curAnim()->frameRate, 12);
    // The second: two rows, angry bubble, stepper at 0.
    tap("D");
    EXPECT_TRUE(ed->angryCheckbox->checked);
    EXPECT_EQ(ed->lineInputText->text, "two\\nrows");
    EXPECT_EQ(ed->daText->rows, 2);
    EXPECT_EQ(ed->curAnim, 1);

    const Dynamic saved = runtime::parseJson(save(ed, here() / "again.json"));
    EXPECT_EQ(runtime::Reflect::field(saved, "mood"), Dynamic("grim"));
    const Dynamic savedLines = runtime::Reflect::field(saved, "dialogue");
    ASSERT_EQ(savedLines.arr().length(), 6);
    const Dynamic first = savedLines.arr().get(0);
    EXPECT_EQ(runtime::stringifyJson(key(first, "extra")), "[1,2]");
    EXPECT_DOUBLE_EQ(key(first, "speed").toFloat(), 0.8);
    EXPECT_EQ(key(savedLines.arr().get(1), "text"), Dynamic("two\\nrows"));
    // Lines that were shown carry a sound; line 3 never was.
    const struct {
        int line;
        bool hasSound;
    } sounds[] = {{0, true}, {1, true}, {2, false}, {3, true}, {4, true}, {5, true}};
    for (const auto& s : sounds) EXPECT_EQ(savedLines.arr().get(s.line).rec().has("sound"), s.hasSound) << s.line;
    EXPECT_EQ(key(savedLines.arr().get(3), "sound"), Dynamic("pop"));
    EXPECT_EQ(key(savedLines.arr().get(0), "sound"), Dynamic(""));
    // A backslash-n stays two characters in the file.
    EXPECT_NE(runtime::readWholeFile((here() / "again.json").string()).find(R"("two\\nrows")"), std::string::npos);

    // A shorter dialogue loaded while line 2 is selected shows its first line.
    put(here() / "short.json", R"({"dialogue": [{"portrait": "dad", "text": "only"}]})");
    load(ed, here() / "short.json");
    EXPECT_EQ(ed->curSelected, 0);
    EXPECT_EQ(ed->lineInputText->text, "only");
    EXPECT_EQ(ed->characterInputText->text, "dad");
}

TEST_F(DialogueFiles, EveryDialogueFileAtHandLoadsAndSavesUnchanged) {
    // The game's own (its assets and mods) and the dialogue files of the test fixtures.
    std::vector<fs::path> files;
    for (const char* root : {"assets", "mods"}) {
        const fs::path dir = fs::path(BM_SOURCE_DIR) / root;
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename() == "dialogue.json") files.push_back(e.path());
    }
    files.push_back(fs::path(BM_FIXTURES) / "dlg/dialogue.json");
    files.push_back(fs::path(BM_SOURCE_DIR) / "tests/fuzz/seeds/dialogue/dialogue.json");

    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        traces.clear();
        load(ed, file);
        ASSERT_TRUE(traced("Successfully loaded file: dialogue"));
        const fs::path out = here() / "roundtrip.json";
        const std::string text = save(ed, out);
        // What the game reads back is the file as it was; the line on show also got the
        // empty sound that the box reads as its default.
        Dynamic expected = DialogueBoxVireo::parseDialogue(file.string());
        Dynamic shown = runtime::Reflect::field(expected, "dialogue").arr().get(ed->curSelected);
        if (!shown.rec().has("sound")) shown.rec().set("sound", Dynamic(""));
        EXPECT_EQ(runtime::stringifyJson(DialogueBoxVireo::parseDialogue(out.string())),
                  runtime::stringifyJson(expected));
        // And a second trip gives the same text.
        load(ed, out);
        EXPECT_EQ(save(ed, out), text);
    }
}

TEST_F(DialogueFiles, ADialogueWrittenHerePlaysInTheSong) {
    DialogueEditorState* ed = openDialogueEditor();
    ASSERT_TRUE(ed);
    // Line 1: bf, calm, slower.
    tap("S");
    retype(*ed->lineInputText, "hello there");
    clickAt(600, 650);
    clickWidget(*ed->speedStepper->button_plus);
    // Line 2: dad, angry.
    tap("P");
    retype(*ed->characterInputText, "dad");
    tap("Return");
    retype(*ed->lineInputText, "get out");
    clickAt(600, 650);
    clickBox(*ed->angryCheckbox);
    // Line 3: bf, shouting, faster.
    tap("P");
    tap("W");
    retype(*ed->lineInputText, "fine");
    clickAt(600, 650);
    clickWidget(*ed->speedStepper->button_minus);
    clickWidget(*ed->speedStepper->button_minus);

    // A mod's song (the built-in ones run a show of their own over the HUD).
    const fs::path songFolder = here() / "mods/data/chat";
    fs::create_directories(songFolder);
    save(ed, songFolder / "dialogue.json");
    EXPECT_EQ(proposed, "dialogue.json");
    const Dynamic written = DialogueBoxVireo::parseDialogue((songFolder / "dialogue.json").string());
    const Dynamic lines = runtime::Reflect::field(written, "dialogue");
    ASSERT_EQ(lines.arr().length(), 3);
    const struct {
        const char *portrait, *expression, *text, *box, *speed;
    } want[] = {{"bf", "calm", "hello there", "normal", "0.055"},
                {"dad", "talk", "get out", "angry", "0.05"},
                {"bf", "shout", "fine", "normal", "0.04"}};
    for (int i = 0; i < 3; ++i) {
        const Dynamic l = lines.arr().get(i);
        EXPECT_EQ(key(l, "portrait").toString(), want[i].portrait) << i;
        EXPECT_EQ(key(l, "expression").toString(), want[i].expression) << i;
        EXPECT_EQ(key(l, "text").toString(), want[i].text) << i;
        EXPECT_EQ(key(l, "boxState").toString(), want[i].box) << i;
        EXPECT_EQ(runtime::stringifyJson(key(l, "speed")), want[i].speed) << i;
    }

    // The song's script opens the dialogue before the countdown, as a song with one does.
    put(songFolder / "script.lua", R"(local shown = false
function onStartCountdown()
  if not shown then shown = true; startDialogue('dialogue'); return Function_Stop end
  return Function_Continue
end
)");
    lumen::LumTransitionableState::skipNextTransIn = true;
    lumen::LumTransitionableState::skipNextTransOut = true;
    fs::create_directories(here() / "mods/songs/chat");
    for (const char* track : {"Inst.ogg", "Voices.ogg"})
        fs::copy_file(fs::path(BM_SOURCE_DIR) / "assets/songs/rizavu" / track, here() / "mods/songs/chat" / track);
    PlayState::SONG = Song::loadFromJson("rizavu", "rizavu");
    PlayState::SONG.rec().set("song", Dynamic("Chat"));
    LumG::switchState(runtime::make<PlayState>().get());
    PlayState* play = nullptr;
    for (int i = 0; i < 200 && !(play && play->vireoDialogue); ++i) {
        frame();
        play = dynamic_cast<PlayState*>(game->_state.get());
    }
    ASSERT_TRUE(play && play->vireoDialogue);
    DialogueBoxVireo* box = play->vireoDialogue.get();
    ASSERT_EQ(box->arrayCharacters.size(), 2u);
    const auto typedOut = [&] {
        for (int i = 0; i < 200 && !(box->daText && box->daText->finishedText); ++i) frame();
        settle(30);  // the portrait slides and fades in
        return box->daText && box->daText->finishedText;
    };
    // Letters on show: every letter of the words, the space being none.
    const auto shown = [&] {
        size_t n = 0;
        for (const auto& l : box->daText->letters) n += l && l->visible;
        return n;
    };
    ASSERT_TRUE(typedOut());
    EXPECT_EQ(box->daText->text, "hello there");
    EXPECT_EQ(shown(), 10u);
    DialogueCharacter* bf = box->arrayCharacters[0].get();
    EXPECT_EQ(bf->curCharacter, "bf");
    EXPECT_EQ(anim(*bf), "calm-IDLE");
    runtime::Ref<platform::BitmapData> shot = keepEditorShot("dialogue_in_song_bf");
    EXPECT_EQ(shot->getPixel32(1000, 300) & 0xFFFFFF, kBf & 0xFFFFFF) << "bf speaks from the right";
    EXPECT_EQ(shot->getPixel32(100, 530) & 0xFFFFFF, kBubble & 0xFFFFFF) << "the bubble";

    tap("Return");
    ASSERT_TRUE(typedOut());
    EXPECT_EQ(box->daText->text, "get out");
    EXPECT_EQ(shown(), 6u);
    EXPECT_EQ(anim(*box->box).rfind("angry", 0), 0u) << anim(*box->box);
    EXPECT_TRUE(box->box->flipX) << "dad speaks from the left";
    shot = keepEditorShot("dialogue_in_song_dad");
    EXPECT_EQ(shot->getPixel32(100, 200) & 0xFFFFFF, kDad & 0xFFFFFF) << "dad at the left";

    tap("Return");
    ASSERT_TRUE(typedOut());
    EXPECT_EQ(box->daText->text, "fine");
    EXPECT_EQ(anim(*bf), "shout-IDLE");
    EXPECT_DOUBLE_EQ(box->daText->delay, 0.05) << "the box types every line at its own pace";
}

}  // namespace
