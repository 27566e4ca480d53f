// The week file as the week editor writes and opens it: the new week's twelve keys in the
// tab-indented text form, read back by the game's own week reader; opened files taken over
// whole (unknown keys and song icons kept) or refused when they are not weeks; the dialogs'
// cancel and failure outcomes leaving the week as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "game/GameTree.hpp"
#include "platform/FileReference.hpp"
#include "runtime/Json.hpp"
#include "source/WeekData.hpp"
#include "source/editors/WeekEditorState.hpp"

using editors::WeekEditorState;
using platform::FileDialogAnswer;
using platform::FileDialogKind;
using platform::FileDialogRequest;
using platform::FileReference;
using runtime::Dynamic;

namespace {

class WeekFiles : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        WeekEditorState::weekFileName = "week1";
        WeekEditorState::loadedWeek = Dynamic();
        WeekEditorState::loadError = false;
    }
    void TearDown() override {
        FileReference::setAnswerProvider(nullptr);
        WeekEditorState::_file = nullptr;
        WeekEditorState::loadedWeek = Dynamic();
        GameTree::TearDown();
    }
    // Every dialog answered with `answer`; what each asked is kept.
    void answer(FileDialogAnswer a) {
        FileReference::setAnswerProvider([this, a](const FileDialogRequest& r) {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(r);
            return a;
        });
    }
    void chooseFile(const std::string& rel) { answer(FileDialogAnswer::chosen((root / rel).string())); }
    // Lets the open dialog end and delivers its outcome, as the frame step would.
    void settle() {
        ASSERT_TRUE(FileReference::waitForDialogs());
        FileReference::dispatchPending();
        EXPECT_FALSE(WeekEditorState::_file) << "the outcome handler lets go of the dialog";
    }
    std::vector<FileDialogRequest> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    std::string read(const std::string& rel) {
        std::ifstream in(root / rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }

private:
    std::mutex mutex_;
    std::vector<FileDialogRequest> requests_;
};

const char* const kNewWeekText =
    "{\n"
    "\t\"songs\": [\n"
    "\t\t[\n\t\t\t\"Ruzizod\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t146,\n\t\t\t\t113,\n\t\t\t\t253\n\t\t\t]\n\t\t],\n"
    "\t\t[\n\t\t\t\"Fresh\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t146,\n\t\t\t\t113,\n\t\t\t\t253\n\t\t\t]\n\t\t],\n"
    "\t\t[\n\t\t\t\"Rad Ivedad\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t146,\n\t\t\t\t113,\n\t\t\t\t253\n\t\t\t]\n\t\t]\n"
    "\t],\n"
    "\t\"weekCharacters\": [\n\t\t\"dad\",\n\t\t\"bf\",\n\t\t\"gf\"\n\t],\n"
    "\t\"weekBackground\": \"stage\",\n"
    "\t\"weekBefore\": \"tutorial\",\n"
    "\t\"storyName\": \"Your New Week\",\n"
    "\t\"weekName\": \"Custom Week\",\n"
    "\t\"freeplayColor\": [\n\t\t146,\n\t\t113,\n\t\t253\n\t],\n"
    "\t\"startUnlocked\": true,\n"
    "\t\"hiddenUntilUnlocked\": false,\n"
    "\t\"hideStoryMode\": false,\n"
    "\t\"hideFreeplay\": false,\n"
    "\t\"difficulties\": \"\"\n"
    "}";

// The new week saved untouched: proposed as week1.json, written in the text form with the
// twelve keys and their defaults, and read back by the game's reader as the same week.
TEST_F(WeekFiles, NewWeekIsSavedAsTheTwelveDefaultKeysInTheTextForm) {
    chooseFile("out/week1.json");
    std::filesystem::create_directories(root / "out");
    WeekEditorState::saveWeek(WeekData::createWeekFile());
    ASSERT_TRUE(WeekEditorState::_file);
    settle();
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].kind, FileDialogKind::Save);
    EXPECT_EQ(requests()[0].defaultFileName, "week1.json");
    EXPECT_EQ(read("out/week1.json"), kNewWeekText);

    const Dynamic back = WeekData::getWeekFile((root / "out/week1.json").string());
    ASSERT_TRUE(back.isRecord());
    EXPECT_EQ(back.rec().fields.size(), 12u);
    auto week = runtime::make<WeekData>(back, "week1");
    EXPECT_EQ(week->difficulties, Dynamic(""));
    EXPECT_TRUE(week->startUnlocked);
    EXPECT_FALSE(week->hideFreeplay);
    EXPECT_EQ(week->weekName, Dynamic("Custom Week"));
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
}

TEST_F(WeekFiles, EmptyListsAreWrittenOnOneLine) {
    Dynamic w = WeekData::createWeekFile();
    w.rec().set("songs", Dynamic::array({}));
    EXPECT_NE(WeekEditorState::weekFileText(w).find("\t\"songs\": [],\n"), std::string::npos);
    EXPECT_EQ(WeekEditorState::weekFileText(w).back(), '}');
}

// An opened week is taken over whole: its name becomes the file name, keys no reader knows
// and the songs' icons and colours survive a save, and a missing key stays missing.
TEST_F(WeekFiles, AnOpenedWeekIsKeptWholeThroughASave) {
    write("weeks/week3.json",
          R"({"weekName":"Third","weekCharacters":["spooky","bf",""],"storyName":"Spooky Night",)"
          R"("songs":[["Rizavu","spooky",[10,20,30]]],"modNote":{"by":"someone","n":[1,2]}})");
    chooseFile("weeks/week3.json");
    WeekEditorState::loadWeek();
    settle();
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].kind, FileDialogKind::Open);
    ASSERT_EQ(requests()[0].filters.size(), 1u);
    EXPECT_EQ(requests()[0].filters[0].description, "JSON");
    EXPECT_EQ(requests()[0].filters[0].extension, "json");

    EXPECT_FALSE(WeekEditorState::loadError);
    EXPECT_EQ(WeekEditorState::weekFileName, "week3");
    EXPECT_TRUE(traced("Successfully loaded file: week3"));
    const Dynamic loaded = WeekEditorState::loadedWeek;
    ASSERT_TRUE(loaded.isRecord());

    chooseFile("saved.json");
    WeekEditorState::saveWeek(loaded);
    settle();
    EXPECT_EQ(requests().back().defaultFileName, "week3.json");
    const Dynamic saved = runtime::parseJson(read("saved.json"), "saved.json");
    EXPECT_EQ(runtime::stringifyJson(saved.rec().get("modNote")), R"({"by":"someone","n":[1,2]})");
    EXPECT_FALSE(saved.rec().has("difficulties"));
    EXPECT_EQ(runtime::stringifyJson(saved.rec().get("songs")), R"([["Rizavu","spooky",[10,20,30]]])");
    EXPECT_EQ(saved.rec().fields.size(), 5u);
}

// Files that are not weeks are refused silently: nothing is taken, the file name stays.
TEST_F(WeekFiles, FilesThatAreNotWeeksAreRefused) {
    // A file of another kind is refused without a word; one that cannot be read is traced with
    // its path and the reason.
    const struct {
        const char* what;
        const char* text;
        const char* reason;  // null: no trace
    } cases[] = {
        {"no weekName", R"({"weekCharacters":["dad","bf","gf"],"songs":[],"storyName":"x"})", nullptr},
        {"null weekName", R"({"weekCharacters":["dad","bf","gf"],"weekName":null})", nullptr},
        {"a menu character", R"({"image":"Menu_Dad","scale":1,"position":[0,0],"idle_anim":"idle"})", nullptr},
        {"not JSON", R"({"weekCharacters":["dad")", "Invalid JSON at position 24"},
        {"an empty file", "", "the file is empty"},
        {"a list", R"([{"weekCharacters":[],"weekName":"x"}])", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        traces.clear();
        WeekEditorState::loadedWeek = Dynamic("earlier");
        WeekEditorState::loadError = false;
        write("other.json", c.text);
        chooseFile("other.json");
        WeekEditorState::loadWeek();
        settle();
        EXPECT_TRUE(WeekEditorState::loadError);
        EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
        EXPECT_EQ(WeekEditorState::weekFileName, "week1");
        EXPECT_EQ(traced("[ERROR] week file"), c.reason != nullptr);
        if (c.reason) EXPECT_TRUE(traced("[ERROR] week file " + (root / "other.json").string() + ": " + c.reason));
    }
    EXPECT_FALSE(traced("Successfully loaded file"));
}

// Cancelled and failed dialogs leave the week and its name alone and write nothing.
TEST_F(WeekFiles, CancelledOrFailedDialogsChangeNothing) {
    answer(FileDialogAnswer::cancelled());
    WeekEditorState::loadWeek();
    settle();
    EXPECT_TRUE(traced("Cancelled file loading."));
    EXPECT_FALSE(WeekEditorState::loadError);

    answer(FileDialogAnswer::failed("no chooser"));
    WeekEditorState::loadWeek();
    settle();
    EXPECT_TRUE(traced("Problem loading file"));
    EXPECT_FALSE(WeekEditorState::loadError);
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());

    answer(FileDialogAnswer::cancelled());
    WeekEditorState::weekFileName = "week7";
    WeekEditorState::saveWeek(WeekData::createWeekFile());
    settle();
    EXPECT_EQ(WeekEditorState::weekFileName, "week7");
    EXPECT_EQ(requests().back().defaultFileName, "week7.json");
    EXPECT_TRUE(std::filesystem::is_empty(root));
}

}  // namespace
