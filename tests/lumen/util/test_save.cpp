#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "platform/Application.hpp"
#include "platform/DisplayRequired.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "support/ChildProcess.hpp"
#include "test_save_fixture.hpp"

using lumen::LumSave;
using lumen::LumSaveStatus;
using lumen::LumSharedObject;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

Ref<LumSave> bound(const std::string& name, std::optional<std::string> path = std::nullopt) {
    auto s = make<LumSave>();
    EXPECT_TRUE(s->bind(name, path)) << name;
    return s;
}

}  // namespace

TEST(SaveNames, ValidateReplacesEveryRunOfInvalidCharacters) {
    struct Case {
        std::optional<std::string> in, out;
    };
    const Case cases[] = {
        {"my save 2", "my-save-2"},
        {"a::b", "a-b"},
        {"plain_Name.v2", "plain_Name.v2"},
        {"  lead", "-lead"},
        {"a b:c", "a-b-c"},
        {"~%&\\;:\"',<>?#", "-"},
        {"C:\\Users\\x", "C-Users-x"},
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LumSave::validate(c.in), c.out) << c.in.value_or("null");
        EXPECT_EQ(LumSave::validateAndWarn(c.in, "name"), c.out);
        if (c.in) {
            EXPECT_EQ(LumSave::hasInvalidChars(*c.in), *c.in != *c.out);
        }
    }
}

TEST_F(SaveFolder, BindValidatesTheNameAndReportsItsSlot) {
    auto save = make<LumSave>();
    EXPECT_EQ(save->status.toString(), "LumSaveStatus.EMPTY");
    EXPECT_FALSE(save->isBound());
    EXPECT_TRUE(save->isEmpty());
    EXPECT_TRUE(save->data.isNull());

    ASSERT_TRUE(save->bind("my save?", std::nullopt));
    EXPECT_TRUE(save->isBound());
    EXPECT_EQ(save->get_name(), "my-save-");
    EXPECT_EQ(save->get_path(), std::nullopt);  // bound without a path
    EXPECT_EQ(save->status.toString(), "LumSaveStatus.BOUND");
    save->data.rec().set("x", 1);
    EXPECT_TRUE(save->flush());
    EXPECT_TRUE(exists(slotFile("Kestrelworks", "my-save-")));  // under the company's folder

    ASSERT_TRUE(save->bind("tamble", "salt marsh"));
    EXPECT_EQ(save->get_path(), "salt-marsh");
}

TEST_F(SaveFolder, RefusedBindsLeaveTheSaveUnbound) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> refused[] = {
        {"", std::nullopt}, {std::nullopt, std::nullopt}, {"ok", "../x"}, {"ok", "a/../.."}, {"ok", ".."}};
    for (const auto& [name, path] : refused) {
        auto save = bound("first");  // a failed bind unbinds what was bound before
        EXPECT_FALSE(save->bind(name, path)) << name.value_or("null") << " | " << path.value_or("null");
        EXPECT_FALSE(save->isBound());
        EXPECT_EQ(save->status.kind, LumSaveStatus::EMPTY);
        EXPECT_TRUE(save->data.isNull());
        EXPECT_EQ(save->_sharedObject.get(), nullptr);
    }
}

TEST_F(SaveFolder, SavesOfOneSlotShareTheDataKeptInMemoryForTheRun) {
    auto a = bound("shared");
    auto b = bound("shared");
    auto c = bound("shared", "Kestrelworks");  // the same file spelled with the default path
    EXPECT_EQ(a->data.identity(), b->data.identity());
    EXPECT_EQ(a->data.identity(), c->data.identity());
    a->data.rec().set("x", 1);
    EXPECT_TRUE(b->flush());

    writeFile(slotFile("Kestrelworks", "shared"), "oy1:xi99g");
    a->destroy();
    EXPECT_TRUE(a->data.isNull());
    ASSERT_TRUE(a->bind("shared"));
    EXPECT_EQ(a->data.rec().get("x").toInt(), 1);  // the data in memory, not the file
}

TEST_F(SaveFolder, FlushWritesAndEmptyDataWritesNothing) {
    auto save = bound("quiet");
    EXPECT_TRUE(save->flush());
    EXPECT_FALSE(exists(slotFile("Kestrelworks", "quiet")));

    save->data.rec().set("volume", 1.0);
    save->data.rec().set("mute", true);
    EXPECT_TRUE(save->flush());
    EXPECT_EQ(readFile(slotFile("Kestrelworks", "quiet")), "oy6:volumei1y4:mutetg");
    EXPECT_TRUE(save->close());
    EXPECT_FALSE(save->isBound());
    EXPECT_FALSE(save->flush());  // closed
}

TEST_F(SaveFolder, EraseDeletesTheFileAndLaterWritesAreStored) {
    auto save = bound("erased");
    save->data.rec().set("old", 1);
    ASSERT_TRUE(save->flush());
    Dynamic before = save->data;
    EXPECT_TRUE(save->erase());
    EXPECT_FALSE(exists(slotFile("Kestrelworks", "erased")));
    EXPECT_NE(save->data.identity(), before.identity());
    EXPECT_TRUE(save->isEmpty());
    EXPECT_TRUE(save->flush());  // no fields: still no file
    EXPECT_FALSE(exists(slotFile("Kestrelworks", "erased")));

    save->data.rec().set("fresh", 2);
    EXPECT_TRUE(save->flush());
    EXPECT_EQ(readFile(slotFile("Kestrelworks", "erased")), "oy5:freshi2g");
}

TEST_F(SaveFolder, MergeDataCopiesMissingFieldsAndFlushesWhenTheSourceHadAny) {
    auto save = bound("merge");
    save->data.rec().set("keep", 1);

    // Every field already there: nothing copied, but still flushed.
    EXPECT_TRUE(save->mergeData(Dynamic::record({{"keep", 5}})));
    EXPECT_EQ(save->data.rec().get("keep").toInt(), 1);
    EXPECT_EQ(readFile(slotFile("Kestrelworks", "merge")), "oy4:keepi1g");

    Dynamic shared = Dynamic::array({1});
    EXPECT_TRUE(save->mergeData(Dynamic::record({{"keep", 7}, {"list", shared}}), true));
    EXPECT_EQ(save->data.rec().get("keep").toInt(), 7);
    EXPECT_EQ(save->data.rec().get("list").identity(), shared.identity());  // the value itself

    // An empty source: true without flushing.
    save->data.rec().set("unsaved", 1);
    EXPECT_TRUE(save->mergeData(Dynamic::record()));
    EXPECT_EQ(readFile(slotFile("Kestrelworks", "merge")), "oy4:keepi7y4:listai1hg");

    auto unbound = make<LumSave>();
    EXPECT_FALSE(unbound->mergeData(Dynamic::record({{"a", 1}})));
    EXPECT_TRUE(unbound->mergeData(Dynamic::record()));
    EXPECT_TRUE(unbound->data.isNull());
}

TEST_F(SaveFolder, MergeDataFromCopiesAnotherSlotAndErasesItOnRequest) {
    auto old = bound("old", "legacyPath");
    old->data.rec().set("volume", 0.5);
    old->data.rec().set("keep", "old");
    ASSERT_TRUE(old->close());

    auto save = bound("new");
    save->data.rec().set("keep", "new");
    EXPECT_TRUE(save->mergeDataFrom("old", "legacyPath", false));
    EXPECT_DOUBLE_EQ(save->data.rec().get("volume").toFloat(), 0.5);
    EXPECT_EQ(save->data.rec().get("keep").toString(), "new");  // existing fields win
    EXPECT_TRUE(exists(slotFile("legacyPath", "old")));
    EXPECT_EQ(readFile(slotFile("Kestrelworks", "new")), "oy4:keepy3:newy6:volumed0.5g");

    EXPECT_TRUE(save->mergeDataFrom("old", "legacyPath"));  // erases by default
    EXPECT_FALSE(exists(slotFile("legacyPath", "old")));

    // A slot never saved: binds empty, copies nothing, deletes nothing.
    EXPECT_TRUE(save->mergeDataFrom("never", std::nullopt, true));
    EXPECT_FALSE(save->mergeDataFrom("", std::nullopt));
    EXPECT_FALSE(make<LumSave>()->mergeDataFrom("old", "legacyPath"));
}

TEST_F(SaveFolder, TheDefaultSlotTakesOverTheOlderDefaultSlotOnce) {
    // What the engine does at start for its own save object.
    auto older = bound("lumen");
    older->data.rec().set("volume", 0.4);
    older->data.rec().set("mute", true);
    ASSERT_TRUE(older->close());

    auto save = make<LumSave>();
    ASSERT_TRUE(save->bind(LumSave::validate(LumSharedObject::metaFile())));
    ASSERT_TRUE(save->isEmpty());
    EXPECT_TRUE(save->mergeDataFrom("lumen", std::nullopt, false));
    EXPECT_DOUBLE_EQ(save->data.rec().get("volume").toFloat(), 0.4);
    EXPECT_EQ(readFile(slotFile("Kestrelworks", "Brightmorrow")), "oy6:volumed0.4y4:mutetg");
    EXPECT_TRUE(exists(slotFile("Kestrelworks", "lumen")));  // left in place
}

TEST_F(SaveFolder, AFailedFlushPutsTheSaveInErrorUntilItIsBoundAgain) {
    auto save = bound("fragile");
    save->data.rec().set("score", 1);
    ASSERT_TRUE(save->flush());
    std::string file = slotFile("Kestrelworks", "fragile");
    fillDisk();

    save->data.rec().set("score", 2);
    EXPECT_FALSE(save->flush());
    freeDisk();
    EXPECT_EQ(save->status.kind, LumSaveStatus::ERROR);
    EXPECT_EQ(save->status.msg, "LumSave is requesting extra storage space.");
    EXPECT_EQ(save->status.toString(), "LumSaveStatus.ERROR");
    EXPECT_FALSE(save->isBound());
    EXPECT_EQ(save->get_name(), std::nullopt);
    EXPECT_EQ(save->get_path(), std::nullopt);
    EXPECT_EQ(save->data.rec().get("score").toInt(), 2);  // kept in memory
    EXPECT_EQ(readSaved(file).rec().get("score").toInt(), 1);  // the previous save survives

    EXPECT_FALSE(save->flush());  // refused until bound again
    EXPECT_FALSE(save->erase());
    EXPECT_FALSE(save->mergeDataFrom("other"));
    EXPECT_TRUE(exists(file));

    ASSERT_TRUE(save->bind("fragile"));  // the disk has room again
    EXPECT_EQ(save->data.rec().get("score").toInt(), 2);
    EXPECT_TRUE(save->flush());
    EXPECT_EQ(readSaved(file).rec().get("score").toInt(), 2);
}

TEST_F(SaveFolder, ScriptsReachSavesByName) {
    Dynamic save = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.util.LumSave"), {});
    ASSERT_TRUE(save.isInstance());
    Dynamic args[] = {Dynamic("modData"), Dynamic("vireoenginemods")};
    EXPECT_TRUE(runtime::Reflect::callMethod(save, "bind", runtime::Args(args, 2)).toBool());
    EXPECT_TRUE(runtime::Reflect::getProperty(save, "isBound").toBool());
    EXPECT_EQ(runtime::Reflect::getProperty(save, "path").toString(), "vireoenginemods");
    runtime::Reflect::setField(runtime::Reflect::field(save, "data"), "best", 3);
    EXPECT_TRUE(runtime::Reflect::callMethod(save, "flush", {}).toBool());
    EXPECT_EQ(readFile(slotFile("vireoenginemods", "modData")), "oy4:besti3g");

    Dynamic status = runtime::Reflect::field(save, "status");
    ASSERT_TRUE(status.isEnumValue());
    EXPECT_EQ(runtime::Type::enumConstructor(status), "BOUND");
    EXPECT_EQ(runtime::Type::enumParameters(status)[0].toString(), "modData");
    EXPECT_EQ(runtime::Type::enumIndex(status), 1);

    Dynamic noPath[] = {Dynamic("plain")};
    EXPECT_TRUE(runtime::Reflect::callMethod(save, "bind", runtime::Args(noPath, 1)).toBool());
    EXPECT_TRUE(runtime::Reflect::getProperty(save, "path").isNull());
    Dynamic bad[] = {Dynamic("x"), Dynamic("../../home")};
    EXPECT_FALSE(runtime::Reflect::callMethod(save, "bind", runtime::Args(bad, 2)).toBool());
    Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSave"));
    Dynamic text[] = {Dynamic("a b")};
    EXPECT_EQ(runtime::Reflect::callMethod(cls, "validate", runtime::Args(text, 1)).toString(), "a-b");
}

// ---- the game's slots against script code ----

// Slots the game's own code opened are the player's: script code (a mod's) cannot open, write,
// clear, erase or unbind them, by a save or straight through the store, and reads their data
// only as a copy, while its own slots work as before and the game's code outside scripts, the
// exit hook included, saves.
TEST_F(SaveFolder, ScriptCodeCannotTouchTheGamesSlotsButKeepsItsOwn) {
    auto game = bound("tamble", "saltmarsh42");
    game->data.rec().set("marker", "player");
    ASSERT_TRUE(game->flush());
    auto engine = bound("Brightmorrow");  // the engine's default slot
    const std::string mainFile = slotFile("saltmarsh42", "tamble");
    const std::string kept = readFile(mainFile);
    ASSERT_NE(kept, "");
    const Dynamic self(game);
    const Dynamic store = runtime::Reflect::field(self, "_sharedObject");
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumSharedObject"));
    auto call = [](const Dynamic& on, const char* method, std::vector<Dynamic> args = {}) {
        return runtime::Reflect::callMethod(on, method, runtime::Args(args.data(), args.size()));
    };
    const Dynamic modData = Dynamic::record({{"marker", Dynamic("mod")}});
    const Dynamic mainSlot[] = {Dynamic("tamble"), Dynamic("saltmarsh42")};

    struct Case {
        const char* what;  // the refused operation, as the warning names it
        std::function<bool()> refused;
    };
    const Case cases[] = {
        {"open", [] { return !make<LumSave>()->bind("tamble", "saltmarsh42"); }},
        {"open", [] { return !make<LumSave>()->bind("tamble", "saltmarsh42/"); }},
        {"open", [] { return !make<LumSave>()->bind("Brightmorrow"); }},
        {"open",
         [&] {
             try {
                 call(cls, "getLocal", {mainSlot[0], mainSlot[1]});
             } catch (const runtime::Exception&) {
                 return true;
             }
             return false;
         }},
        {"read", [&] { return call(cls, "getData", {mainSlot[0], mainSlot[1]}).isNull(); }},
        {"write",
         [&] {
             runtime::Reflect::setField(self, "data", modData);
             runtime::Reflect::setField(store, "data", modData);
             return true;
         }},
        {"write", [&] { return !call(self, "flush").toBool(); }},
        {"write", [&] { return !call(self, "mergeData", {modData, Dynamic(true)}).toBool(); }},
        {"write", [&] { return !call(self, "mergeDataFrom", {Dynamic("modSlot"), Dynamic("vireoenginemods")}).toBool(); }},
        {"write", [&] { return !call(self, "close").toBool(); }},
        {"write",
         [&] {
             call(cls, "onExit", {Dynamic(0)});
             return true;
         }},
        {"write", [&] { return call(store, "flush").toInt() == 1; }},  // PENDING
        {"clear", [&] { return call(store, "clear").isNull(); }},
        {"erase", [&] { return !call(self, "erase").toBool(); }},
        {"bind", [&] { return !call(self, "bind", {Dynamic("mine")}).toBool(); }},
        {"unbind",
         [&] {
             runtime::Reflect::setField(self, "_sharedObject", Dynamic());
             runtime::Reflect::setField(self, "status", runtime::Reflect::field(make<LumSave>(), "status"));
             return true;
         }},
    };
    {
        const runtime::ScriptRun script;
        for (const Case& c : cases) {
            traces.clear();
            EXPECT_TRUE(c.refused()) << c.what;
            EXPECT_TRUE(traced("[WARNING] save slot \"")) << c.what;
            EXPECT_TRUE(traced(std::string("\" refused to a script (") + c.what + "): it is the game's own")) << c.what;
            EXPECT_TRUE(game->isBound()) << c.what;
            EXPECT_EQ(game->get_name(), std::optional<std::string>("tamble")) << c.what;
            EXPECT_EQ(game->data.rec().get("marker"), Dynamic("player")) << c.what;
            EXPECT_EQ(readFile(mainFile), kept) << c.what;
        }
        EXPECT_TRUE(traced("save slot \"saltmarsh42/tamble\""));
        // Its destroy by name is refused before it runs: the game made the slot.
        EXPECT_THROW(call(self, "destroy"), runtime::Exception);
        EXPECT_TRUE(game->isBound());
        EXPECT_EQ(readFile(mainFile), kept);

        // The data read by name is a copy: what a script writes into it stays its own.
        traces.clear();
        for (const Dynamic& on : {self, store}) {
            const Dynamic copy = runtime::Reflect::field(on, "data");
            ASSERT_TRUE(copy.isRecord());
            EXPECT_NE(copy.identity(), game->data.identity());
            EXPECT_EQ(copy.rec().get("marker"), Dynamic("player"));
            copy.rec().set("marker", Dynamic("mod"));
        }
        EXPECT_EQ(game->data.rec().get("marker"), Dynamic("player"));
        EXPECT_FALSE(traced("refused")) << "reading is not refused";

        // A mod's own slot, opened and written by script code, works as before.
        traces.clear();
        auto mod = bound("modSlot", "vireoenginemods");
        runtime::Reflect::setField(runtime::Reflect::field(Dynamic(mod), "data"), "best", 3);
        EXPECT_TRUE(call(Dynamic(mod), "flush").toBool());
        EXPECT_EQ(readFile(slotFile("vireoenginemods", "modSlot")), "oy4:besti3g");
        EXPECT_TRUE(call(Dynamic(mod), "erase").toBool());
        EXPECT_FALSE(exists(slotFile("vireoenginemods", "modSlot")));
        EXPECT_FALSE(traced("refused")) << "a mod's slot";
        // A slot a script opened first is the game's once the game's code opens it too.
        bound("claimed");
    }
    bound("claimed");
    {
        const runtime::ScriptRun script;
        EXPECT_FALSE(make<LumSave>()->bind("claimed"));
    }

    // The game's own code saves, and so does the exit hook run from within a script's call.
    game->data.rec().set("after", 1);
    EXPECT_TRUE(game->flush());
    EXPECT_EQ(readSaved(mainFile).rec().get("after"), Dynamic(1));
    game->data.rec().set("atExit", 2);
    {
        const runtime::ScriptRun script;
        LumSharedObject::onExit(0);  // the script's own call: refused for the game's slot
        EXPECT_TRUE(readSaved(mainFile).rec().get("atExit").isNull());
        const runtime::EngineFiles own;  // as the application's exit hook runs it
        LumSharedObject::onExit(0);
    }
    EXPECT_EQ(readSaved(mainFile).rec().get("atExit"), Dynamic(2));
    EXPECT_EQ(readSaved(mainFile).rec().get("marker"), Dynamic("player"));
}

// ---- across runs ----
//
// The parent test runs this binary twice more, filtered to SaveChild.Run: the first child
// writes slots and exits (its exit flush writes what it never flushed itself), the second
// reads them back in a fresh process, merges and erases.

namespace {

void childWrite() {
    // A window when there is a display: the store then flushes through the application's exit hooks.
    std::unique_ptr<platform::Application> app;
    if (std::getenv("BM_SAVE_CHILD_APP") && platform::Application::displayAvailable())
        app = std::make_unique<platform::Application>();

    // Opened first, flushed first at exit, and its one value cannot be written: it is left out
    // (so the slot has nothing to write), and the others are written.
    auto broken = make<LumSave>();
    ASSERT_TRUE(broken->bind("broken"));
    broken->data.rec().set("f", Dynamic::function([](runtime::Args) { return Dynamic(); }));

    auto main = make<LumSave>();
    ASSERT_TRUE(main->bind("tamble", "saltmarsh42"));
    runtime::RecordData& d = main->data.rec();
    d.set("volume", 0.5);
    d.set("mute", true);
    d.set("arrowHSV", Dynamic::array({Dynamic::array({0, 0, 0}), {}, {}, Dynamic::array({-10, 20, 0})}));
    Dynamic weeks = Dynamic::stringMap();
    weeks.smap().items["week1"] = true;
    d.set("weekCompleted", weeks);
    d.set("name", "Bright Morrow \xE2\x98\x85");
    ASSERT_TRUE(main->flush());
    d.set("late", 7);  // never flushed by hand: the exit flush writes it

    auto keys = make<LumSave>();
    ASSERT_TRUE(keys->bind("controls_v2"));
    keys->data.rec().set("customControls", Dynamic::record({{"note_left", Dynamic::array({65, 37})}}));
    keys->destroy();  // its save is gone, the slot is still flushed at exit

    auto mod = make<LumSave>();
    ASSERT_TRUE(mod->bind("modSave", "vireoenginemods"));
    mod->data.rec().set("highest", 42);
    ASSERT_TRUE(mod->close());

    auto gone = make<LumSave>();
    ASSERT_TRUE(gone->bind("gone"));
    gone->data.rec().set("x", 1);
    ASSERT_TRUE(gone->flush());
    ASSERT_TRUE(gone->erase());  // empty now: the exit flush writes nothing

    if (app) {
        app->run(1);  // ends with the exit hooks
    } else {
        LumSharedObject::onExit(0);  // what the application's exit hook runs
    }
}

void childRead() {
    auto main = make<LumSave>();
    ASSERT_TRUE(main->bind("tamble", "saltmarsh42"));
    const runtime::RecordData& d = main->data.rec();
    EXPECT_TRUE(d.get("volume").isFloat());
    EXPECT_DOUBLE_EQ(d.get("volume").toFloat(), 0.5);
    EXPECT_TRUE(d.get("mute").toBool());
    EXPECT_EQ(d.get("late").toInt(), 7);
    ASSERT_EQ(d.get("arrowHSV").arr().length(), 4);
    EXPECT_TRUE(d.get("arrowHSV").arr().items[1].isNull());
    EXPECT_EQ(d.get("arrowHSV").arr().items[3].arr().items[0].toInt(), -10);
    EXPECT_TRUE(d.get("weekCompleted").smap().items.at("week1").toBool());
    EXPECT_EQ(d.get("name").toString(), "Bright Morrow \xE2\x98\x85");

    auto keys = make<LumSave>();
    ASSERT_TRUE(keys->bind("controls_v2"));
    EXPECT_EQ(keys->data.rec().get("customControls").rec().get("note_left").arr().items[1].toInt(), 37);

    auto gone = make<LumSave>();
    ASSERT_TRUE(gone->bind("gone"));
    EXPECT_TRUE(gone->isEmpty());

    EXPECT_TRUE(main->mergeDataFrom("modSave", "vireoenginemods"));
    EXPECT_EQ(main->data.rec().get("highest").toInt(), 42);
}

using bmtest::ChildResult;

ChildResult runChild(const std::string& step, const std::string& folder, bool withApp) {
    std::vector<std::string> env{"BM_SAVE_CHILD=" + step};
    if (withApp) env.push_back("BM_SAVE_CHILD_APP=1");
    return bmtest::runTestInChild("SaveChild.Run", "BM_SAVE_CHILD", env, folder + "/child_" + step + ".log");
}

}  // namespace

TEST(SaveChild, Run) {
    const char* step = std::getenv("BM_SAVE_CHILD");
    if (!step) GTEST_SKIP() << "runs only as a child of SaveFolder.ProgressSurvivesTheProcess";
    LumSharedObject::setApplicationMeta("Kestrelworks", "Brightmorrow");
    if (std::string(step) == "write") childWrite();
    else childRead();
}

TEST_F(SaveFolder, ProgressSurvivesTheProcessAndEverySlotOpenedIsFlushedAtExit) {
    // Under a display the first child exits through a real application's exit hooks; under
    // CI one must be there.
    bool withApp = bmtest::underCI() || platform::Application::displayAvailable();
    std::string folder = base();
    ChildResult w = runChild("write", folder, withApp);
    ASSERT_EQ(w.status, 0) << w.output;
    EXPECT_NE(w.output.find("[  PASSED  ] 1 test."), std::string::npos) << w.output;  // ran, not skipped
    EXPECT_NE(w.output.find("broken.sol: f left out (Cannot serialize function)"), std::string::npos) << w.output;
    EXPECT_FALSE(exists(slotFile("Kestrelworks", "broken")));

    EXPECT_EQ(readSaved(slotFile("saltmarsh42", "tamble")).rec().get("late").toInt(), 7);
    EXPECT_TRUE(exists(slotFile("Kestrelworks", "controls_v2")));
    EXPECT_TRUE(exists(slotFile("vireoenginemods", "modSave")));
    EXPECT_FALSE(exists(slotFile("Kestrelworks", "gone")));

    ChildResult r = runChild("read", folder, false);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(exists(slotFile("vireoenginemods", "modSave")));  // merged and erased
    EXPECT_EQ(readSaved(slotFile("saltmarsh42", "tamble")).rec().get("highest").toInt(), 42);
}
