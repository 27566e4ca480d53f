// The week registry over a game folder of its own: which week files register, in what order,
// from which folder, for which mode; broken files from players are reported and skipped.

#include <gtest/gtest.h>

#include "game/GameTree.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/PlayState.hpp"
#include "source/WeekData.hpp"
#include "support/TraceCapture.hpp"

using runtime::Dynamic;

namespace {

std::string week(const std::string& storyName, const std::string& extra = "") {
    return R"({"songs":[["Rizavu","dad",[1,2,3]]],"storyName":")" + storyName + "\"" + extra + "}";
}

class WeekRegistry : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        WeekData::staticInit();
        PlayState::isStoryMode = false;
        PlayState::storyWeek = 0;
    }
    void TearDown() override {
        WeekData::staticInit();
        PlayState::isStoryMode = false;
        GameTree::TearDown();
    }
    std::vector<std::string> names() const { return WeekData::weeksList; }
    std::string folderOf(const std::string& name) const {
        runtime::Ref<WeekData> w = WeekData::find(name);
        return w ? w->folder : "<none>";
    }
    std::string titleOf(const std::string& name) const {
        runtime::Ref<WeekData> w = WeekData::find(name);
        return w ? w->storyName.toString() : "<none>";
    }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }
};

TEST_F(WeekRegistry, BaseListFirstThenTheFolderListingAndTheFirstRegistrationWins) {
    write("assets/weeks/weekList.txt", "week2\nweek1\n");
    write("assets/weeks/week1.json", week("One"));
    write("assets/weeks/week2.json", week("Two"));
    write("assets/weeks/extra.json", week("Extra"));
    write("assets/weeks/UPPER.JSON", week("Upper"));
    write("assets/weeks/sub/inner.json", week("Inner"));
    // mods/ itself wins over assets/ for a base week; a mod's copy is ignored.
    write("mods/weeks/week1.json", week("One from mods"));
    write("mods/alpha/weeks/week2.json", week("Two from alpha"));
    // A base week whose only file is in a mod: taken there, in the base list's place.
    write("assets/weeks/weekList.txt", "week2\nweek1\nmodonly\n");
    write("mods/alpha/weeks/modonly.json", week("Mod only"));
    write("mods/alpha/weeks/alphaweek.json", week("Alpha"));
    write("mods/beta/weeks/alphaweek.json", week("Alpha from beta"));
    write("mods/beta/weeks/betaweek.json", week("Beta"));
    write("mods/gamma/weeks/gammaweek.json", week("Gamma"));
    // beta listed first, gamma disabled, alpha only found by the folder scan.
    write("modsList.txt", "beta|1\ngamma|0\n");

    WeekData::reloadWeekFiles(false);
    const std::vector<std::string> want = {"week2", "week1", "modonly", "extra", "alphaweek", "betaweek"};
    // The beta folder (listed) is searched before alpha (scanned): its alphaweek wins.
    EXPECT_EQ(names(), want);
    EXPECT_EQ(titleOf("week1"), "One from mods");
    EXPECT_EQ(folderOf("week1"), "");
    EXPECT_EQ(titleOf("week2"), "Two");
    EXPECT_EQ(folderOf("modonly"), "alpha");
    EXPECT_EQ(titleOf("alphaweek"), "Alpha from beta");
    EXPECT_EQ(folderOf("alphaweek"), "beta");
    EXPECT_EQ(folderOf("betaweek"), "beta");
    EXPECT_EQ(folderOf("gammaweek"), "<none>");  // disabled, though the scan finds its folder
    EXPECT_EQ(folderOf("UPPER"), "<none>");
    EXPECT_EQ(folderOf("inner"), "<none>");
}

TEST_F(WeekRegistry, AModListLineThatLeavesTheModsFolderIsNotSearched) {
    write("outside/weeks/escaped.json", week("Escaped"));
    write("mods/inside/weeks/kept.json", week("Kept"));
    write("modsList.txt", "../outside|1\n/" + (root / "outside").string() + "|1\ninside|1\n");
    WeekData::reloadWeekFiles(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(folderOf("kept"), "inside");
}

TEST_F(WeekRegistry, HiddenWeeksFollowTheMode) {
    write("assets/weeks/weekList.txt", "listed\n");
    write("assets/weeks/listed.json", week("Listed", R"(,"hideStoryMode":true)"));
    write("assets/weeks/scanned.json", week("Scanned", R"(,"hideFreeplay":1.7)"));
    const struct {
        std::optional<bool> story;
        bool playStoryMode;
        std::vector<std::string> want;
    } cases[] = {
        {true, true, {"scanned"}},
        {false, false, {"listed"}},
        {std::nullopt, false, {"listed"}},  // no argument filters as free play
    };
    for (const auto& c : cases) {
        PlayState::isStoryMode = c.playStoryMode;
        WeekData::reloadWeekFiles(c.story);
        EXPECT_EQ(names(), c.want) << (c.story ? (*c.story ? "story" : "free play") : "none");
    }
}

// Each file that gives no week, or a week the menus cannot list whole, is traced once per
// rebuild with its path and the reason, though the rebuild tries it on several passes.
TEST_F(WeekRegistry, BrokenFilesAreReportedOnceWithTheirReason) {
    write("assets/weeks/weekList.txt", "good\nbroken\nempty\nlist\nnumber\ntruncated\nbare\nfolder\nshapeless\nodd\n");
    write("assets/weeks/good.json", week("Good"));
    const struct {
        const char* name;
        const char* text;  // null: a folder in the file's place
        const char* reason;
        bool registered;
    } bad[] = {
        {"broken", "{\"songs\": [", "Invalid JSON at position 11 (line 1, column 12): Unexpected end of the document.; week skipped", false},
        {"empty", "", "the file is empty; week skipped", false},
        {"list", "[1, 2, 3]", "not a JSON object; week skipped", false},
        {"number", "42", "not a JSON object; week skipped", false},
        {"truncated", "{\"storyName\": \"x\"", "Invalid JSON at position 17 (line 1, column 18): Unexpected end of the document.; week skipped", false},
        {"folder", nullptr, "a folder, not a file; week skipped", false},
        {"scanned", nullptr, "a folder, not a file; week skipped", false},  // unlisted: found by the folder scan
        // The registry keeps a week of the wrong shape (the menus list what it has); the file is named.
        {"shapeless", R"({"songs": {"a": 1}, "storyName": "S"})", "\"songs\" is not a list; the week has no songs", true},
        {"odd", R"({"songs": [["Fine"], 5, [1, "x"], []]})",
         "song entries 1, 2, 3 are not lists starting with a song name; they are left out", true},
    };
    const auto fileOf = [](const char* name) { return std::string("assets/weeks/") + name + ".json"; };
    for (const auto& b : bad) {
        if (b.text) write(fileOf(b.name), b.text);
        else std::filesystem::create_directories(root / fileOf(b.name));
    }
    write("assets/weeks/bare.json", "{}");

    WeekData::reloadWeekFiles(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"good", "bare", "shapeless", "odd"}));
    for (const auto& b : bad) {
        const std::string line = "[ERROR] week file " + fileOf(b.name) + ": " + b.reason;
        size_t count = 0;
        for (const std::string& t : traces) count += t.find(line) != std::string::npos;
        EXPECT_EQ(count, 1u) << line;
        EXPECT_EQ(WeekData::find(b.name) != nullptr, b.registered) << b.name;
    }
    EXPECT_FALSE(traced("assets/weeks/good.json"));
    EXPECT_FALSE(traced("assets/weeks/bare.json"));  // missing keys are no fault

    // The next rebuild tells them again.
    traces.clear();
    WeekData::reloadWeekFiles(true);
    EXPECT_TRUE(traced("[ERROR] week file assets/weeks/empty.json: the file is empty; week skipped"));

    // "{}": every text and list null, every flag false.
    runtime::Ref<WeekData> bare = WeekData::find("bare");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->songs.isNull());
    EXPECT_TRUE(bare->storyName.isNull());
    EXPECT_TRUE(bare->difficulties.isNull());
    EXPECT_FALSE(bare->startUnlocked);
    EXPECT_FALSE(bare->hideFreeplay);
}

TEST_F(WeekRegistry, FieldsAreCopiedAsTheyAreTextsTakeTheTextForm) {
    write("assets/weeks/odd.json",
          R"({"storyName": 12, "weekName": true, "startUnlocked": 0.9, "hiddenUntilUnlocked": -2.5,
              "difficulties": "Easy,Hard", "extraKey": 1, "songs": [["A","dad",[0,0,0]]]})");
    WeekData::reloadWeekFiles(false);
    runtime::Ref<WeekData> odd = WeekData::find("odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->storyName, Dynamic("12"));
    EXPECT_EQ(odd->weekName, Dynamic("true"));
    EXPECT_FALSE(odd->startUnlocked);  // whole-number part 0
    EXPECT_TRUE(odd->hiddenUntilUnlocked);
    EXPECT_EQ(odd->difficulties, Dynamic("Easy,Hard"));
    EXPECT_EQ(odd->fileName, "odd");
    EXPECT_EQ(odd->folder, "");

    PlayState::storyWeek = 0;
    EXPECT_EQ(WeekData::getWeekFileName(), Dynamic("odd"));
    EXPECT_EQ(WeekData::getCurrentWeek().get(), odd.get());
    for (int32_t outside : {-1, 1}) {
        PlayState::storyWeek = outside;
        EXPECT_TRUE(WeekData::getWeekFileName().isNull());
        EXPECT_FALSE(WeekData::getCurrentWeek());
    }
}

TEST_F(WeekRegistry, TheCurrentModFolderComesFromTheModListOrAWeek) {
    std::filesystem::create_directories(root / "mods/first");
    const struct {
        const char* list;
        std::string want;
    } cases[] = {
        {"", ""},
        {"nobar\nfirst|1\nsecond|1\n", "first"},  // a line without "|" is never chosen
        {"first|0\nghost|1\n", "ghost"},          // not checked on disk
        {"first|2\n", ""},
    };
    for (const auto& c : cases) {
        write("modsList.txt", c.list);
        Paths::currentModDirectory = "stale";
        WeekData::loadTheFirstEnabledMod();
        EXPECT_EQ(Paths::currentModDirectory, c.want) << c.list;
    }

    auto modWeek = runtime::make<WeekData>(Dynamic::record(), "w");
    modWeek->folder = "first";
    WeekData::setDirectoryFromWeek(modWeek.get());
    EXPECT_EQ(Paths::currentModDirectory, "first");
    auto baseWeek = runtime::make<WeekData>(Dynamic::record(), "b");
    WeekData::setDirectoryFromWeek(baseWeek.get());
    EXPECT_EQ(Paths::currentModDirectory, "");
    Paths::currentModDirectory = "x";
    WeekData::setDirectoryFromWeek(nullptr);
    EXPECT_EQ(Paths::currentModDirectory, "");
}

TEST_F(WeekRegistry, TheTemplateAndTheScriptNames) {
    const Dynamic t = WeekData::createWeekFile();
    ASSERT_TRUE(t.isRecord());
    EXPECT_EQ(t.rec().get("weekBefore"), Dynamic("tutorial"));
    EXPECT_EQ(t.rec().get("songs").arr().items.size(), 3u);
    EXPECT_EQ(t.rec().get("songs").arr().items[2].arr().items[0], Dynamic("Rad Ivedad"));
    EXPECT_EQ(t.rec().get("startUnlocked"), Dynamic(true));
    EXPECT_EQ(t.rec().get("difficulties"), Dynamic(""));
    // A week made from the template reads the way the file would.
    auto fromTemplate = runtime::make<WeekData>(t, "tpl");
    EXPECT_TRUE(fromTemplate->startUnlocked);
    EXPECT_EQ(fromTemplate->storyName, Dynamic("Your New Week"));

    write("assets/weeks/week1.json", week("One"));
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("WeekData");
    ASSERT_NE(cls, nullptr);
    Dynamic klass = Dynamic::classValue(cls);
    runtime::Reflect::callMethod(klass, "reloadWeekFiles", {});
    const Dynamic list = runtime::Reflect::getProperty(klass, "weeksList");
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.arr().items.size(), 1u);
    EXPECT_EQ(list.arr().items[0], Dynamic("week1"));
}

}  // namespace
