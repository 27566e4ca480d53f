/*
 * Runs the save store and the LumSave object on top of it against real files, and checks the exact
 * paths, the file text, the flush status and the trace lines. The path tests call the static
 * functions directly, while the others open a slot, change its data, flush it and read the file
 * back from disk. A slot is read once per process and then shared, so tests that need a fresh read
 * use a new slot name, put the file in place before opening, or open the slot in a forked child.
 * The failure tests break the disk, the target, a link or the writing process, and then check that
 * the last whole save survives.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "test_save_fixture.hpp"

using lumen::LumSave;
using lumen::LumSharedObject;
using lumen::LumSharedObjectError;
using FlushStatus = lumen::LumSharedObjectFlushStatus;
using runtime::Dynamic;
namespace fs = std::filesystem;

namespace {

// An empty class that exists to be found by its registered name, openfl.test.Thing, when a save
// file names it under an older package.
class OpenflThing : public runtime::Object {
    RT_CLASS(OpenflThing)
};

}  // namespace

RT_REFLECT(OpenflThing, "openfl.test.Thing", void) {}

namespace {

// Turns a refusal into its message so that tables can compare text. Only the store's own error
// type is caught, so another exception escapes and fails the test, and the fixed return text
// matches none of the expected messages when a call wrongly succeeds.
std::string storeError(const std::function<void()>& f) {
    try {
        f();
    } catch (const LumSharedObjectError& e) {
        return e.what();
    }
    return "(no store error)";
}

}  // namespace

// ---- where files go ----

TEST_F(SaveFolder, SlotFolderTakesThePlaceOfTheStorageFoldersLastTwoFolders) {
    // The storage folder ends in a separator and in the two folders Co and App. Both are dropped
    // and localPath takes their place: with "sub" and "slot" this gives .../Roaming/sub/slot.sol.
    const std::string win = "C:\\Users\\u\\AppData\\Roaming\\Co\\App\\";
    LumSharedObject::setApplicationMeta("Co", "App");
    struct Case {
        std::string storage, localPath, name, expected;
    };
    // Folders inside a slot name get a "#" in front, and the last segment becomes the file, so
    // "a/b/c" gives #a/#b/c.sol. Empty segments vanish, which is why "/a/" is just a.sol. A ".."
    // turned into "#.." is an ordinary folder name that no longer climbs.
    const Case cases[] = {
        {win, "sub", "slot", "C:/Users/u/AppData/Roaming/sub/slot.sol"},
        {win, "", "slot", "C:/Users/u/AppData/Roaming/Co/slot.sol"},  // the company name by default
        {win, "sub", "a/b/c", "C:/Users/u/AppData/Roaming/sub/#a/#b/c.sol"},
        {win, "sub", "/a/", "C:/Users/u/AppData/Roaming/sub/a.sol"},
        {win, "sub", "a//b", "C:/Users/u/AppData/Roaming/sub/#a/b.sol"},
        {win, "a/./b", "s", "C:/Users/u/AppData/Roaming/a/b/s.sol"},
        {win, "a\\b", "s", "C:/Users/u/AppData/Roaming/a/b/s.sol"},
        {win, "/abs", "s", "C:/Users/u/AppData/Roaming/abs/s.sol"},
        // A backslash in a name makes "#" folders too, so it can never climb out on Windows.
        {win, "sub", "..\\..\\x", "C:/Users/u/AppData/Roaming/sub/#../#../x.sol"},
        {"/home/u/.local/share/Co/App/", "saltmarsh42", "tamble", "/home/u/.local/share/saltmarsh42/tamble.sol"},
        {"/home/u/.local/share/Co/App/", "vireoenginemods", "x", "/home/u/.local/share/vireoenginemods/x.sol"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LumSharedObject::getPathIn(c.storage, c.localPath, c.name), c.expected)
            << c.localPath << " | " << c.name;
}

// Folding is purely textual. A ".." cancels the segment before it, but a leading one has nothing
// to cancel and stays: in "../../x/.." only x disappears, leaving "../..". The double slash after
// a colon is kept, so a URL passes unchanged.
TEST_F(SaveFolder, NormalizeFoldsSegmentsAndSlashes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"/", "/"},          {"a/b/../c", "a/c"},    {"../x", "../x"},          {"../../x/..", "../.."},
        {"a//b/", "a/b"},    {"./a/./b", "a/b"},     {"C:\\x\\y\\", "C:/x/y"},  {"/a//b", "/a/b"},
        {"http://x/y", "http://x/y"},                {"a/b/c/../../../..", ".."},
    };
    for (const Case& c : cases) EXPECT_EQ(LumSharedObject::normalize(c.in), c.out) << c.in;
}

TEST_F(SaveFolder, StorageFolderComesFromTheEnvironment) {
    EXPECT_EQ(LumSharedObject::storageDirectory(), root + "/Kestrelworks/Brightmorrow/");
    EXPECT_EQ(LumSharedObject::getPath("saltmarsh42", "tamble"), root + "/saltmarsh42/tamble.sol");
    EXPECT_EQ(LumSharedObject::getPath("", "controls_v2"), root + "/Kestrelworks/controls_v2.sol");
    // The older location keeps both the company and the file folder and adds a slash to a folder
    // that already ends in one. The doubled slash is part of the expected text because the strings
    // are compared without normalizing.
    EXPECT_EQ(LumSharedObject::getLegacyPath("saltmarsh42", "tamble"),
              root + "/Kestrelworks/Brightmorrow//saltmarsh42/tamble.sol");

    // The override has to go first, since it wins over the other variables while it is set.
    saveEnv("BRIGHTMORROW_SAVE_DIR", nullptr);
    saveEnv("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(LumSharedObject::storageDirectory(), "/x/data/Kestrelworks/Brightmorrow/");
    // A relative XDG_DATA_HOME is passed over and HOME is used. This is the second saveEnv for the
    // same name, and it recorded "/x/data" as the old value; TearDown restores in reverse order,
    // so the value from before the test is put back last.
    saveEnv("XDG_DATA_HOME", "relative/ignored");
    saveEnv("HOME", "/home/u");
    EXPECT_EQ(LumSharedObject::storageDirectory(), "/home/u/.local/share/Kestrelworks/Brightmorrow/");
    EXPECT_EQ(LumSharedObject::getPath("saltmarsh42", "tamble"), "/home/u/.local/share/saltmarsh42/tamble.sol");

    // Without a company the engine's name stands in, for the folder and the default path.
    LumSharedObject::setApplicationMeta("", "");
    EXPECT_EQ(LumSharedObject::storageDirectory(), "/home/u/.local/share/Lumen/Lumen/");
    EXPECT_EQ(LumSharedObject::getDefaultLocalPath(), "Lumen");
    // The company name becomes a folder name, so the space and the colon are each replaced by a
    // hyphen.
    LumSharedObject::setApplicationMeta("My Co:Ltd", "");
    EXPECT_EQ(LumSharedObject::getDefaultLocalPath(), "My-Co-Ltd");
}

// ---- names and paths from callers ----

TEST_F(SaveFolder, RefusesNamesAndPathsThatCannotNameASlot) {
    // An absent name and an empty one are different inputs with different messages. An absent path
    // is valid and means the default one, so those rows test the name alone.
    struct Case {
        std::optional<std::string> name, path;
        std::string error;
    };
    const Case cases[] = {
        {"", std::nullopt, "Error: Invalid name:\"\"."},
        {std::nullopt, std::nullopt, "Error: Invalid name:\"null\"."},
        {"a\nb", std::nullopt, "Error: Invalid name:\"a\nb\"."},
        {"ok", "a\tb", "Error: Invalid localPath:\"a\tb\"."},
        {"ok", "../x", "../ not allowed in localPath"},
        {"ok", "a/../../x", "../ not allowed in localPath"},
        {"ok", "..\\x", "../ not allowed in localPath"},
        {"ok", "..", "../ not allowed in localPath"},
        {"ok", "x/..", "../ not allowed in localPath"},
        {"ok", "a/.../b", "../ not allowed in localPath"},  // Windows strips trailing dots
        {"ok", ".. ", "../ not allowed in localPath"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storeError([&] { LumSharedObject::getLocal(c.name, c.path); }), c.error)
            << c.name.value_or("null") << " | " << c.path.value_or("null");
    // The explicit lengths keep the zero byte and what follows it inside the string. Built from a
    // plain literal, the name would end at "a" and be accepted.
    EXPECT_THROW(LumSharedObject::getLocal(std::string("a\0b", 3)), LumSharedObjectError);
    EXPECT_THROW(LumSharedObject::getLocal("ok", std::string("a\0/../../b", 10)), LumSharedObjectError);
    // Dots are refused only when they make up a whole segment, trailing spaces aside. As part of a
    // longer name they are ordinary characters.
    for (const char* fine : {"a..b", "x/..y", ".hidden", "..x"})
        EXPECT_NO_THROW(LumSharedObject::getLocal("ok", std::string(fine))) << fine;

    // Reading a slot's text and asking whether its file is there refuse the same paths: a
    // file where "../x" leads, beside the save folder, is neither read nor found.
    writeFile(base() + "/outer/x/ok.sol", "oy1:ai1g");
    // The results are thrown away because only the refusal matters here. The slot name is fixed to
    // "ok", so an error can come only from the path.
    const std::pair<const char*, std::function<void(const std::string&)>> statics[] = {
        {"getData", [](const std::string& p) { LumSharedObject::getData("ok", p); }},
        {"exists", [](const std::string& p) { LumSharedObject::exists("ok", p); }},
        {"newExists", [](const std::string& p) { LumSharedObject::newExists("ok", p); }},
        {"legacyExists", [](const std::string& p) { LumSharedObject::legacyExists("ok", p); }},
    };
    for (const auto& [what, call] : statics) {
        for (const Case& c : cases) {
            // Rows without a path test the name, which these calls do not take from the table.
            if (!c.path) continue;
            EXPECT_EQ(storeError([&] { call(*c.path); }), c.error) << what << " | " << *c.path;
        }
    }
    for (const char* fine : {"a..b", "x/..y"}) {
        EXPECT_NO_THROW(LumSharedObject::getData("ok", fine)) << fine;
        EXPECT_NO_THROW(LumSharedObject::exists("ok", fine)) << fine;
    }
}

TEST_F(SaveFolder, NoNameOrPathFromACallerEscapesTheSaveFolder) {
    struct Case {
        const char* name;
        const char* path;  // null: none
    };
    const Case cases[] = {
        {"../../evil", nullptr},        {"..\\..\\evil", nullptr},      {"/etc/passwd", nullptr},
        {"a/../../b", nullptr},         {"C:\\evil", nullptr},          {"~/x", nullptr},
        {"x/..", nullptr},              {"..", nullptr},                {"...", nullptr},
        {"%2e%2e/evil", nullptr},       {"a\\..\\..\\..\\b", nullptr},  {"s", "/abs"},
        {"s", "C:\\abs"},               {"s", "."},                     {"s", "./."},
        {"s", "\\\\server\\share"},     {"s", "..\\..\\x"},             {"s", "~"},
        {"../up", "../up"},             {"s", "a/b/c/../../../../.."},  {"s", "/"},
    };
    // Counts the successful flushes. Without it the test would also pass if every input were
    // refused and nothing reached the disk.
    int written = 0;
    for (const Case& c : cases) {
        std::optional<std::string> path = c.path ? std::optional<std::string>(c.path) : std::nullopt;
        // Through a save (names validated) and straight through the store, as scripts can.
        auto save = runtime::make<LumSave>();
        // A bind that returns false is an accepted outcome, as is the store error caught below.
        // What must not happen is a write that lands outside the save folder.
        if (save->bind(std::string(c.name), path)) {
            save->data.rec().set("v", 1);
            EXPECT_TRUE(save->flush()) << c.name;
            ++written;
        }
        try {
            auto so = LumSharedObject::getLocal(std::string(c.name), path);
            so->data.rec().set("v", 1);
            EXPECT_EQ(so->flush(), FlushStatus::FLUSHED) << c.name;
            // Normalized first, because a path such as root/../x would otherwise start with root
            // and pass the prefix check below.
            fs::path file = fs::path(so->filePath()).lexically_normal();
            // With start position 0, rfind can match only at the beginning, so a result of 0 means
            // that the path starts with the save folder. The added slash keeps a sibling such as
            // "saves2" from matching.
            EXPECT_EQ(file.string().rfind(root + "/", 0), 0u) << c.name << " -> " << file;
            EXPECT_TRUE(fs::exists(file)) << file;
            ++written;
        } catch (const LumSharedObjectError&) {
        }
    }
    // The 21 rows are tried in two ways, which makes 42 attempts. Three rows have a ".." segment
    // in their path and are refused by getLocal, so at most 36 can write.
    EXPECT_GT(written, 30);
    // Nothing appeared beside the save folder or above it.
    std::vector<std::string> outer, top;
    for (auto& e : fs::directory_iterator(base() + "/outer")) outer.push_back(e.path().filename().string());
    for (auto& e : fs::directory_iterator(base())) top.push_back(e.path().filename().string());
    EXPECT_EQ(outer, std::vector<std::string>{"saves"});
    EXPECT_EQ(top, std::vector<std::string>{"outer"});
}

// ---- reading ----

TEST_F(SaveFolder, ASlotIsReadOncePerRunAndSharedByEverySpellingOfItsFile) {
    writeFile(slotFile("Kestrelworks", "slot"), "oy1:xi1g");
    auto first = LumSharedObject::getLocal("slot");
    EXPECT_EQ(first->data.rec().get("x").toInt(), 1);
    EXPECT_EQ(first->localPath, "Kestrelworks");
    EXPECT_EQ(first->name, "slot");

    writeFile(slotFile("Kestrelworks", "slot"), "oy1:xi2g");  // changed behind the store's back
    // Compares the object pointers, not the contents: callers of one slot share one object and see
    // each other's changes.
    EXPECT_EQ(LumSharedObject::getLocal("slot").get(), first.get());
    EXPECT_EQ(LumSharedObject::getLocal("slot", std::string("Kestrelworks")).get(), first.get());
    // This spelling normalizes to the same file, so the open slot is found by where its file lies
    // and not by the text the caller passed. Two objects for one file would overwrite each other's
    // data.
    EXPECT_EQ(LumSharedObject::getLocal("slot", std::string("./Kestrelworks/")).get(), first.get());
    EXPECT_EQ(first->data.rec().get("x").toInt(), 1);
}

// Covers a float, two string maps and an array from one stored file, and requires that a good read
// traces nothing.
TEST_F(SaveFolder, AGoodFileReadsIntoTheSlotsData) {
    writeFile(slotFile("saltmarsh42", "tamble"), fixture("main.sol"));
    auto so = LumSharedObject::getLocal("tamble", std::string("saltmarsh42"));
    const runtime::RecordData& d = so->data.rec();
    EXPECT_DOUBLE_EQ(d.get("volume").toFloat(), 0.7);
    EXPECT_TRUE(d.get("weekCompleted").smap().items.at("week1").toBool());
    EXPECT_EQ(d.get("songScores").smap().items.at("tutorial-hard").toInt(), 51230);
    EXPECT_EQ(d.get("arrowHSV").arr().length(), 2);
    EXPECT_TRUE(traces.empty());
    EXPECT_TRUE(LumSharedObject::exists("tamble", "saltmarsh42"));
    EXPECT_TRUE(LumSharedObject::newExists("tamble", "saltmarsh42"));
    EXPECT_FALSE(LumSharedObject::legacyExists("tamble", "saltmarsh42"));
}

// Reading falls back to the older location when the current one has no file, while flushing writes
// only to the current one. After the flush both files exist.
TEST_F(SaveFolder, AFileAtTheOlderLocationIsReadAndWrittenToTheCurrentOne) {
    std::string legacy = LumSharedObject::getLegacyPath("saltmarsh42", "tamble");
    writeFile(legacy, fixture("legacy.sol"));
    EXPECT_TRUE(LumSharedObject::exists("tamble", "saltmarsh42"));
    EXPECT_FALSE(LumSharedObject::newExists("tamble", "saltmarsh42"));
    ASSERT_EQ(LumSharedObject::getData("tamble", "saltmarsh42"), fixture("legacy.sol"));

    auto so = LumSharedObject::getLocal("tamble", std::string("saltmarsh42"));
    EXPECT_DOUBLE_EQ(so->data.rec().get("volume").toFloat(), 0.3);
    EXPECT_EQ(so->flush(), FlushStatus::FLUSHED);
    // The fixture must come back byte for byte, so it has to stay in the exact form and field
    // order that the serializer writes.
    EXPECT_EQ(readFile(slotFile("saltmarsh42", "tamble")), fixture("legacy.sol"));
    EXPECT_EQ(readFile(legacy), fixture("legacy.sol"));  // neither moved nor deleted
}

// Follows one slot through its whole life: an unreadable file opens as empty data with one trace,
// a flush without fields leaves it alone, and the first flush with data copies the old bytes to
// ".bad" before replacing them.
TEST_F(SaveFolder, ADamagedFileIsReportedKeptAndBackedUpBeforeItIsReplaced) {
    struct Case {
        const char* fixture;
        const char* reason;
    };
    // The reasons are matched as parts of the trace line. The bytes in the last one are the UTF-8
    // form of U+FFFD, the replacement character.
    const Case cases[] = {
        {"truncated.sol", "Invalid object"},
        {"unknown_tag.sol", "Invalid char Q at position 21"},
        {"not_a_record.sol", "it holds Array, not a data object"},
        {"empty.sol", "the file is empty"},
        {"garbage.sol", "Invalid char \xEF\xBF\xBD at position 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        traces.clear();
        // A slot name per row is needed because an open slot is not read again. The fixture's own
        // extension stays in the name, so the first row uses bad_truncated.sol.sol and the backup
        // bad_truncated.sol.sol.bad.
        std::string name = std::string("bad_") + c.fixture;
        std::string file = slotFile("Kestrelworks", name);
        std::string original = fixture(c.fixture);
        writeFile(file, original);

        auto save = runtime::make<LumSave>();
        ASSERT_TRUE(save->bind(name));
        EXPECT_TRUE(save->isEmpty());
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_NE(traces[0].find(file), std::string::npos) << traces[0];
        EXPECT_NE(traces[0].find(c.reason), std::string::npos) << traces[0];
        EXPECT_NE(traces[0].find("the file is kept"), std::string::npos) << traces[0];

        EXPECT_TRUE(save->flush());  // nothing to write: the damaged file stays as it is
        EXPECT_EQ(readFile(file), original);

        save->data.rec().set("volume", 0.5);
        EXPECT_TRUE(save->flush());
        EXPECT_EQ(readFile(file), "oy6:volumed0.5g");
        EXPECT_EQ(readFile(file + ".bad"), original);  // the player can still get it back
        save->data.rec().set("volume", 0.25);
        EXPECT_TRUE(save->flush());
        EXPECT_EQ(readFile(file + ".bad"), original);  // backed up once, not with good data
    }
}

// Erasing counts as replacing: unreadable text is kept under the ".bad" name before the slot's
// file disappears, and the call still reports success.
TEST_F(SaveFolder, ErasingADamagedSlotKeepsTheFileAsItsBackup) {
    std::string file = slotFile("Kestrelworks", "broken");
    writeFile(file, fixture("truncated.sol"));
    auto save = runtime::make<LumSave>();
    ASSERT_TRUE(save->bind("broken"));
    EXPECT_TRUE(save->erase());
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readFile(file + ".bad"), fixture("truncated.sol"));
}

TEST_F(SaveFolder, ClassNamesOfOlderPlatformLayersMapOntoOpenfl) {
    // The number before each colon is the length of the name after it: 16 for flash.test.Thing and
    // 25 for openfl._legacy.test.Thing. It alone separates "Thing" from the "y" of the next field,
    // so a changed name needs a changed number.
    writeFile(slotFile("Kestrelworks", "classes"),
              "oy1:aAy16:flash.test.Thingy1:bAy16:neash.test.Thingy1:cAy25:openfl._legacy.test.Thingg");
    auto so = LumSharedObject::getLocal("classes");
    const runtime::ClassInfo* thing = runtime::Type::resolveClass("openfl.test.Thing");
    // Stops here if the class is not registered. Otherwise a null on both sides of the comparison
    // below could pass as a match.
    ASSERT_NE(thing, nullptr);
    for (const char* field : {"a", "b", "c"}) EXPECT_EQ(so->data.rec().get(field).classInfo(), thing) << field;

    // A class that cannot be resolved fails the whole read: the record comes back without fields,
    // not just without "a", and the trace names the class.
    writeFile(slotFile("Kestrelworks", "classes2"), "oy1:aAy16:other.test.Thingg");
    EXPECT_TRUE(LumSharedObject::getLocal("classes2")->data.rec().fields.empty());
    EXPECT_TRUE(traced("Class not found other.test.Thing"));
}

// ---- writing ----

TEST_F(SaveFolder, DataWithoutFieldsIsNeverWritten) {
    // FLUSHED means that nothing failed, not that a file exists. A slot without fields reports it
    // without touching the disk.
    auto so = LumSharedObject::getLocal("nothing");
    EXPECT_EQ(so->flush(), FlushStatus::FLUSHED);
    EXPECT_FALSE(exists(slotFile("Kestrelworks", "nothing")));

    writeFile(slotFile("Kestrelworks", "kept"), "oy1:ai1g");
    auto kept = LumSharedObject::getLocal("kept");
    // Assigning an empty record does not wipe the save, so the old file stays as it was. Removing
    // it takes clear or erase.
    kept->data = Dynamic::record();
    EXPECT_EQ(kept->flush(), FlushStatus::FLUSHED);
    EXPECT_EQ(readFile(slotFile("Kestrelworks", "kept")), "oy1:ai1g");
}

TEST_F(SaveFolder, FlushWritesTheTextAndLeavesNoTemporaryFile) {
    auto so = LumSharedObject::getLocal("a/b/deep", std::string("sub"));
    so->data.rec().set("a", 1);
    so->data.rec().set("b", "a b");
    EXPECT_EQ(so->flush(), FlushStatus::FLUSHED);
    std::string file = root + "/sub/#a/#b/deep.sol";
    // The text is stored percent-encoded and its length counts the encoded form: "a b" becomes
    // "a%20b", which is 5 characters.
    EXPECT_EQ(readFile(file), "oy1:ai1y1:by5:a%20bg");
    // Lists the whole folder instead of looking for ".tmp", so a leftover under any name would
    // show.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(root + "/sub/#a/#b")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"deep.sol"});
}

// Each row starts from a good file on disk, breaks the next flush, and then requires PENDING, one
// trace line, no temporary file and the new value still in memory, so that a later flush can try
// again.
TEST_F(SaveFolder, AFailedWriteKeepsThePreviousFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> breakIt;
    };
    const Case cases[] = {
        // The disk fills up in the middle of the write.
        {"full disk", [this](const std::string&) { fillDisk(); }},
        // The new file cannot take the old one's place.
        {"target is a folder",
         [](const std::string& file) {
             // A regular file cannot be renamed over a folder, so here the text is written in full
             // and only the last step fails.
             fs::remove(file);
             fs::create_directories(file + "/inside");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traces.clear();
        // The loop variable is a reference into the array, so the pointer difference is the row's
        // index: fail_0, then fail_1. A copy would make the subtraction meaningless.
        std::string name = std::string("fail_") + std::to_string(&c - cases);
        std::string file = slotFile("Kestrelworks", name);
        auto so = LumSharedObject::getLocal(name);
        so->data.rec().set("score", 100);
        ASSERT_EQ(so->flush(), FlushStatus::FLUSHED);
        std::string before = readFile(file);

        c.breakIt(file);
        so->data.rec().set("score", 200);
        EXPECT_EQ(so->flush(), FlushStatus::PENDING);
        // Lifted before the checks, because the size limit applies to the whole process and would
        // also stop a test log that goes to a file.
        freeDisk();
        // False for the second row, where breakIt has put a folder at this path and no previous
        // file is left to compare.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(readFile(file), before);
        }
        EXPECT_EQ(temporaryFiles(root + "/Kestrelworks"), std::vector<std::string>{});  // cleaned up
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_NE(traces[0].find("the previous file is kept"), std::string::npos) << traces[0];
        EXPECT_EQ(so->data.rec().get("score").toInt(), 200);  // still in memory
    }
}

// In both rows the link points to a file outside the save folder. A writer that opened the
// predictable name and wrote through it would overwrite that file, so the victim's text is the
// main check.
TEST_F(SaveFolder, ALinkPlantedBesideTheSaveIsNotFollowed) {
    // At the old temporary name, for any flush; at the backup's name, for the first flush of a
    // slot whose file could not be read (that file is kept aside as ".bad").
    const struct {
        const char* suffix;
        bool damaged;
    } cases[] = {{".tmp", false}, {".bad", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        // Adding 1 skips the dot of the suffix, which gives planted_tmp and planted_bad.
        const std::string name = std::string("planted_") + (c.suffix + 1);
        const std::string file = slotFile("Kestrelworks", name);
        // Must come before getLocal, since the slot is read when it is opened and only a failed
        // read leads to a backup.
        if (c.damaged) writeFile(file, fixture("truncated.sol"));
        auto so = LumSharedObject::getLocal(name);
        // The damaged row gets no early flush: its backup is made by the first one, which has to
        // meet the link.
        if (!c.damaged) {
            so->data.rec().set("score", 1);
            ASSERT_EQ(so->flush(), FlushStatus::FLUSHED);
        }
        const std::string victim = base() + "/victim" + c.suffix;
        writeFile(victim, "not a save");
        fs::create_symlink(victim, file + c.suffix);

        so->data.rec().set("score", 2);
        EXPECT_EQ(so->flush(), FlushStatus::FLUSHED);
        EXPECT_EQ(readFile(victim), "not a save");
        // symlink_status looks at the entry itself. A plain is_regular_file(file) would follow a
        // link and accept it when its target is a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));  // not the link renamed over the save
        EXPECT_EQ(readSaved(file).rec().get("score").toInt(), 2);
        if (c.damaged) {
            // The link at the backup's name has been replaced by a real file, not written through.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file + ".bad")));
            EXPECT_EQ(readFile(file + ".bad"), fixture("truncated.sol"));
        } else {
            EXPECT_TRUE(fs::is_symlink(file + ".tmp"));  // left as it was
        }
    }
}

// The slot is opened before the fork, so each process has its own copy of the object while both
// write to the same file.
TEST_F(SaveFolder, TwoProcessesFlushingOneSlotBothSucceed) {
    auto so = LumSharedObject::getLocal("shared");
    so->data.rec().set("score", 1);
    ASSERT_EQ(so->flush(), FlushStatus::FLUSHED);
    const std::string file = slotFile("Kestrelworks", "shared");
    // Each write describes itself, so a mixture of two writes can be told from a whole one. The
    // score 2037 means writer 2 and step 37; 37 % 7 is 2, so its pad must be 1000 times the letter
    // c. Steps stay below 1000 and so never run into the writer's digit.
    auto hammer = [&](int who) {
        int failed = 0;
        for (int i = 0; i < 200; ++i) {
            so->data.rec().set("score", who * 1000 + i);
            so->data.rec().set("pad", std::string(size_t(i % 7) * 500, char('a' + who)));
            if (so->flush() != FlushStatus::FLUSHED) ++failed;
        }
        return failed;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // An exit status carries only 8 bits, so the count is capped well below the point where it
    // would wrap round to 0 and look like success.
    if (child == 0) _exit(std::min(hammer(2), 100));  // no exit hooks: only its own flushes
    // Runs before waitpid so that the two loops overlap. Waiting first would turn the test into
    // two runs in sequence.
    const int failedHere = hammer(1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(failedHere, 0);
    // WEXITSTATUS has a meaning only for a process that exited by itself, so a child ended by a
    // signal must fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "flushes that failed in the other process";

    // The file is one whole write of one of them, and nothing is left behind.
    runtime::Dynamic saved = readSaved(file);
    const int score = saved.rec().get("score").toInt();
    const int who = score / 1000;
    ASSERT_TRUE(who == 1 || who == 2) << score;
    EXPECT_EQ(saved.rec().get("pad").str(), std::string(size_t(score % 1000 % 7) * 500, char('a' + who)));
    EXPECT_EQ(temporaryFiles(root + "/Kestrelworks"), std::vector<std::string>{});
}

// A regular file stands where the localPath folder has to be, so creating the folder fails before
// any save text is written. The blocking file must not be removed to make room.
TEST_F(SaveFolder, AFolderThatCannotBeMadeLeavesTheFlushPending) {
    writeFile(root + "/blocked", "a file where the folder should be");
    auto so = LumSharedObject::getLocal("s", std::string("blocked"));
    so->data.rec().set("x", 1);
    EXPECT_EQ(so->flush(), FlushStatus::PENDING);
    EXPECT_TRUE(traced("cannot make the folder"));
    EXPECT_EQ(readFile(root + "/blocked"), "a file where the folder should be");
}

// A value the file cannot hold costs only itself: it is left out with a warning naming it, and
// the rest is written. A slot of nothing but such values keeps its file as it was.
TEST_F(SaveFolder, ValuesThatCannotBeWrittenAreLeftOutAndTheRestIsWritten) {
    const Dynamic fn = Dynamic::function([](runtime::Args) { return Dynamic(); });
    auto so = LumSharedObject::getLocal("fn");
    so->data.rec().set("f", fn);
    EXPECT_EQ(so->flush(), FlushStatus::FLUSHED);
    // With its only field left out the record is empty, and an empty record is not written, so no
    // file appears.
    EXPECT_FALSE(exists(slotFile("Kestrelworks", "fn")));
    EXPECT_TRUE(traced("fn.sol: f left out (Cannot serialize function); the rest is written."));

    Dynamic hsv = Dynamic::array({Dynamic::array({0, 0, 0}), Dynamic::array({1, 2, 3})});
    // The first row already holds three zeros, so the function lands at index 3 and the warning
    // names arrowHSV[0][3].
    hsv.arr().items[0].arr().items.push_back(fn);
    so->data.rec().set("arrowHSV", hsv);
    so->data.rec().set("score", 4321);
    // Cleared so that the second flush has to give its warnings again and not match the line left
    // by the first.
    traces.clear();
    EXPECT_EQ(so->flush(), FlushStatus::FLUSHED);
    EXPECT_TRUE(traced("fn.sol: f left out (Cannot serialize function)"));
    EXPECT_TRUE(traced("fn.sol: arrowHSV[0][3] left out (Cannot serialize function)"));
    const Dynamic saved = readSaved(slotFile("Kestrelworks", "fn"));
    EXPECT_TRUE(saved.rec().get("f").isNull());
    // Inside an array the dropped value becomes null and keeps its place, whereas a dropped field
    // reads back as missing.
    EXPECT_EQ(saved.rec().get("arrowHSV").toString(), "[[0,0,0,null],[1,2,3]]");
    EXPECT_EQ(saved.rec().get("score").toInt(), 4321);
    EXPECT_EQ(so->data.rec().get("f").kind(), runtime::Kind::Function) << "the data in memory stays";
}

TEST_F(SaveFolder, ClearEmptiesTheDataAndDeletesOnlyTheCurrentFile) {
    std::string legacy = LumSharedObject::getLegacyPath("p", "c");
    writeFile(legacy, "oy1:ai1g");
    auto so = LumSharedObject::getLocal("c", std::string("p"));
    // Data read from the older file is flushed first, so that a current file exists for clear to
    // delete.
    ASSERT_EQ(so->flush(), FlushStatus::FLUSHED);
    ASSERT_TRUE(exists(slotFile("p", "c")));
    Dynamic old = so->data;
    so->clear();
    // clear gives the slot a record with a new identity, so a reference taken to the old data no
    // longer leads to what the slot will write.
    EXPECT_NE(so->data.identity(), old.identity());
    EXPECT_TRUE(so->data.rec().fields.empty());
    EXPECT_FALSE(exists(slotFile("p", "c")));
    EXPECT_TRUE(exists(legacy));
}

// Takes the way scripts use: class, methods and fields are looked up by their names, and arguments
// travel as Dynamic values. Renaming any of them on the C++ side would break this without a
// compile error.
TEST_F(SaveFolder, TheStoreIsReachableByName) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.util.LumSharedObject");
    ASSERT_NE(c, nullptr);
    Dynamic cls = Dynamic::classValue(c);
    Dynamic args[] = {Dynamic("scripted"), Dynamic("vireoenginemods")};
    Dynamic so = runtime::Reflect::callMethod(cls, "getLocal", runtime::Args(args, 2));
    ASSERT_TRUE(so.isInstance());
    // Works because the field lookup hands out the slot's own record: the x set here is what the
    // flush writes to the file.
    runtime::Reflect::setField(runtime::Reflect::field(so, "data"), "x", 3);
    EXPECT_EQ(runtime::Reflect::callMethod(so, "flush", {}).toInt(), 0);  // FLUSHED
    EXPECT_EQ(runtime::Reflect::field(so, "__localPath").toString(), "vireoenginemods");
    EXPECT_EQ(readFile(slotFile("vireoenginemods", "scripted")), "oy1:xi3g");
    Dynamic bad[] = {Dynamic("x"), Dynamic("../../etc")};
    // The path rules hold on this way too, and the refusal reaches the caller as the runtime's
    // exception type.
    EXPECT_THROW(runtime::Reflect::callMethod(cls, "getLocal", runtime::Args(bad, 2)), runtime::Exception);
}

// ---- what a flush that never finished leaves ----

// A flush killed between making its temporary file and renaming it leaves that file; the
// slot's next opening and its next flush remove what is the slot's own and leave the rest.
TEST_F(SaveFolder, ASlotSweepsItsOwnStaleTemporaryFiles) {
    const std::string folder = root + "/Kestrelworks";
    const std::string file = slotFile("Kestrelworks", "swept");
    writeFile(file, "oy1:ai1g");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // A temporary name is the slot's file name, ".bad" if it belongs to a backup, twelve lowercase
    // hex digits and ".tmp". The rejected names below differ by one detail each, such as 11 or 13
    // digits or an upper-case AB.
    const std::vector<std::string> stale = {
        "swept.sol.0123456789ab.tmp",      // part of a text written
        "swept.sol.bad.00000000ffff.tmp",  // the backup of an unreadable file, half written
        "swept.sol.aaaaaaaaaaaa.tmp",      // empty, and an hour old
    };
    for (const std::string& name : stale) writeFile(folder + "/" + name, name == stale[2] ? "" : "oy1:ai");
    // Set after the file is written, since writing would bring its time back to now. Age decides
    // only for empty files: the two with text are new and still go.
    fs::last_write_time(folder + "/" + stale[2], hourAgo);
    std::vector<std::string> kept = {
        "swept.sol",
        "swept.sol.bbbbbbbbbbbb.tmp",  // empty and new: a writer may not have locked it yet
        "swept.sol.cccccccccccc.tmp",  // a writer holds it
        "swept.sol.dddddddddddd.tmp",  // a link, which no writer makes
        // Other slots' files and names that are not the writer's.
        "other.sol.0123456789ab.tmp", "swept.sol.tmp", "swept.sol.0123456789AB.tmp", "swept.sol.0123456789a.tmp",
        "swept.sol.0123456789abc.tmp", "swept.sol.0123456789ab.tmp.keep", "swept.solx.0123456789ab.tmp",
        "swept.sol.bad", "xswept.sol.0123456789ab.tmp", "notes.txt",
    };
    // The slot's own file already exists and the fourth entry must be a link, so both are skipped.
    // The rest get text and no lock, so their names alone must protect them.
    for (const std::string& name : kept)
        if (name != "swept.sol" && name != kept[3]) writeFile(folder + "/" + name, name == kept[1] ? "" : "x");
    const std::string victim = base() + "/victim.txt";
    writeFile(victim, "not a save");
    fs::create_symlink(victim, folder + "/" + kept[3]);
    // Plays the part of a running writer. A flock belongs to the opening of the file, not to the
    // process, so the store's own attempt to lock it conflicts even though both are in this
    // process.
    const int held = ::open((folder + "/" + kept[2]).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const auto names = [&] {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The entries above are picked by position, so the list may be sorted only after the last use
    // of kept[1] to kept[3]. Sorting is needed because a directory is listed in no fixed order.
    std::sort(kept.begin(), kept.end());
    auto so = LumSharedObject::getLocal("swept");
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(so->data.rec().get("a").toInt(), 1);
    EXPECT_EQ(readFile(victim), "not a save");

    // The next flush sweeps too; a writer that let go leaves its file to the sweep.
    ::close(held);
    // Created after the slot was opened, so only the sweep done by the flush can remove it.
    writeFile(folder + "/swept.sol.111111111111.tmp", "oy1:a");
    so->data.rec().set("a", 2);
    ASSERT_EQ(so->flush(), FlushStatus::FLUSHED);
    // Only the released file leaves the list. The empty one is still too new to be judged
    // abandoned, and the link is never the slot's own.
    kept.erase(std::find(kept.begin(), kept.end(), "swept.sol.cccccccccccc.tmp"));
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(readSaved(file).rec().get("a").toInt(), 2);
    EXPECT_FALSE(traced("could not be removed"));
}

// Real flushes killed part-way, each in a process of its own: what they leave is the slot's
// own, and the slot's next opening takes it away while the last whole save stays.
TEST_F(SaveFolder, WhatAKilledFlushLeavesIsSweptAtTheNextOpening) {
    const std::string folder = root + "/Kestrelworks";
    // A run that saves a few megabytes, whole once and then again and again until it is killed.
    const auto run = [](int round, bool killed) {
        // The parent returns at once with the process id, or -1 if the fork failed; the child
        // stays below and never returns to the test. The parent must not open this slot itself
        // before the end, or its last getLocal would return the open object and neither read nor
        // sweep.
        const pid_t child = fork();
        if (child != 0) return child;
        auto so = LumSharedObject::getLocal("killed");
        so->data.rec().set("round", round);
        // 6 << 20 is 6291456 bytes, enough for a write to last until the parent sees it under way.
        so->data.rec().set("pad", std::string(size_t(6) << 20, 'a'));
        do so->flush();
        while (killed);
        _exit(0);
    };
    int status = 0;
    // Puts one whole save on disk before any process is killed, so that there is something to
    // survive.
    const pid_t saver = run(-1, false);
    ASSERT_GT(saver, 0);
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_EQ(status, 0);
    size_t left = 0;
    // A kill can still fall between two flushes and leave nothing, so it is tried up to 20 times
    // and stops at the first leftover.
    for (int round = 0; round < 20 && left == 0; ++round) {
        const pid_t child = run(round, true);
        ASSERT_GT(child, 0);
        // Killed as soon as a temporary file has some of its text: in the middle of a write.
        const auto writing = [&] {
            for (const std::string& name : temporaryFiles(folder)) {
                std::error_code ec;
                // The file may be renamed between the listing and this call, so errors must not
                // throw. On failure file_size returns the largest value, which is above 0, and
                // only the check of ec keeps that from counting as a write.
                if (fs::file_size(folder + "/" + name, ec) > 0 && !ec) return true;
            }
            return false;
        };
        // The limit keeps the test from hanging if no write is ever seen. The child is killed
        // either way, and the count of leftovers decides.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!writing() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        kill(child, SIGKILL);
        // Waits until the child is gone, so that it can no longer rename the file and its locks
        // are released before the folder is counted.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        left = temporaryFiles(folder).size();
    }
    ASSERT_GT(left, 0u) << "no killed flush left a temporary file";

    auto so = LumSharedObject::getLocal("killed");
    EXPECT_EQ(temporaryFiles(folder), std::vector<std::string>{});
    // Which round was saved last depends on timing, so only the presence of the field is checked.
    // The full pad length below shows that the save was not cut short.
    EXPECT_TRUE(so->data.rec().has("round")) << "the last whole save did not read";
    EXPECT_EQ(so->data.rec().get("pad").str().size(), size_t(6) << 20);
}
