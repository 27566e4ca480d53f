// The engine's and the game's classes in saved text: an instance of each is written and read
// back, or refused with the reason where it is written and where it is read; and a save whose
// data holds each of them is written, the game starts again, and the player's records are there.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "GameFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/SavedData.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Unserializer.hpp"
#include "source/Highscore.hpp"

namespace gametest {
namespace {

using lumen::LumG;
using runtime::Dynamic;

struct ClassRow {
    const char* kind;
    const char* name;
    bool saved;  // round-trips; else refused
};

// Screens, sprites, groups, texts, sounds, points, rectangles and the plain data classes.
const ClassRow kRows[] = {
    {"the title screen", "TitleState", false},
    {"a screen of the engine", "lumen.LumState", false},
    {"a sprite", "lumen.LumSprite", false},
    {"a game sprite", "BGSprite", false},
    {"a group", "lumen.group.LumTypedGroup", false},
    {"a text", "lumen.text.LumText", false},
    {"a sound", "lumen.system.LumSound", false},
    {"a save slot", "lumen.util.LumSave", false},
    {"a point", "lumen.math.LumBasePoint", true},
    {"a rectangle", "lumen.math.LumRect", true},
    {"a key's code and state", "lumen.system.replay.CodeValuePair", true},
    {"a name and its label", "lumen.addons.ui.StrNameLabel", true},
};

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const runtime::Exception& e) {
        return e.what();
    }
    return "";
}

std::string named(const std::string& cls) {
    return "c" + runtime::Serializer::run(Dynamic(cls)) + "g";
}

const runtime::ClassInfo* classOf(const ClassRow& row) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass(row.name);
    EXPECT_NE(c, nullptr) << row.name;
    return c;
}

// Instances are made in a running game, as the game makes them.
class SavedClasses : public GameTest {};

TEST_F(SavedClasses, EachIsWrittenAndReadBackOrRefusedReadably) {
    for (const ClassRow& row : kRows) {
        const runtime::ClassInfo* c = classOf(row);
        if (!c) continue;
        const Dynamic made = runtime::Type::createEmptyInstance(c);
        std::string text;
        const std::string written = errorOf([&] { text = runtime::Serializer::run(made); });
        const std::string read = errorOf([&] {
            const Dynamic back = runtime::Unserializer::run(row.saved ? text : named(row.name));
            EXPECT_EQ(runtime::Serializer::run(back), text) << row.kind;
        });
        if (row.saved) {
            EXPECT_EQ(written, "") << row.kind;
            EXPECT_EQ(read, "") << row.kind << ": " << text;
        } else {
            EXPECT_EQ(written, "Cannot serialize " + std::string(row.name) + ": not a class of saved data") << row.kind;
            EXPECT_EQ(read, "Cannot read " + std::string(row.name) + ": not a class of saved data") << row.kind;
        }
    }
}

// Every registered class, by name in the text: what reads is saved data and writes back to the
// same text; the rest is refused with the reason, before anything of it is made.
TEST_F(SavedClasses, EveryRegisteredClassReadsBackOrIsRefused) {
    int saved = 0;
    for (const runtime::ClassInfo* c : runtime::registry::allClasses()) {
        const std::string text = named(c->name());
        std::string again;
        const std::string error = errorOf([&] { again = runtime::Serializer::run(runtime::Unserializer::run(text)); });
        if (error.empty()) {
            ++saved;
            EXPECT_EQ(runtime::notSavedData(c), "") << c->name();
            EXPECT_EQ(errorOf([&] { runtime::Unserializer::run(again); }), "") << c->name() << ": " << again;
        } else {
            EXPECT_EQ(error.rfind("Cannot read " + c->name() + ": ", 0), 0u) << c->name() << ": " << error;
        }
    }
    EXPECT_GE(saved, 4);
}

class SavedClassesInTheSave : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        bindMainSlot();
        Highscore::load();
        ClientPrefs::loadPrefs();
    }
    // The player's records and settings, as a first run saves them.
    void playerPlays() {
        Highscore::saveScore("My Song", 1200, 2, 0.75);
        ClientPrefs::downScroll = true;
        ClientPrefs::keyBinds.smap().items["note_left"] = Dynamic::array({Dynamic(74), Dynamic(37)});  // J, LEFT
        ClientPrefs::saveSettings();
    }
    // The next start reads them back.
    void expectPlayersRecords() {
        Highscore::load();
        ClientPrefs::loadPrefs();
        EXPECT_EQ(Highscore::getScore("My Song", 2), 1200);
        EXPECT_DOUBLE_EQ(Highscore::getRating("My Song", 2), 0.75);
        EXPECT_TRUE(ClientPrefs::downScroll);
        EXPECT_EQ(ClientPrefs::keysFor("note_left"), (std::vector<int32_t>{74, 37})) << "the bindings are there";
    }
    std::string mainSlotText() const {
        std::ifstream in(slotFile("tamble"), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(SavedClassesInTheSave, ASaveHoldingEachClassKeepsThePlayersRecords) {
    playerPlays();
    std::vector<Dynamic> kept;
    for (const ClassRow& row : kRows) {
        const runtime::ClassInfo* c = classOf(row);
        if (!c) continue;
        Dynamic v = runtime::Type::createEmptyInstance(c);
        if (row.saved) runtime::Reflect::setField(v, runtime::Reflect::fields(v).front(), Dynamic(7));
        kept.push_back(v);
        LumG::save->data.rec().set(row.name, v);
    }
    ASSERT_TRUE(LumG::save->flush());
    for (const ClassRow& row : kRows)
        if (!row.saved)
            EXPECT_TRUE(traced(std::string(row.name) + " left out (Cannot serialize " + row.name +
                               ": not a class of saved data); the rest is written."))
                << row.kind;

    restart();
    expectPlayersRecords();
    size_t i = 0;
    for (const ClassRow& row : kRows) {
        const Dynamic back = LumG::save->data.rec().get(row.name);
        if (!row.saved) {
            EXPECT_FALSE(LumG::save->data.rec().has(row.name)) << row.kind;
        } else {
            ASSERT_TRUE(back.isInstance()) << row.kind;
            EXPECT_EQ(runtime::Serializer::run(back), runtime::Serializer::run(kept[i])) << row.kind;
        }
        ++i;
    }
}

// A file an older build wrote with a screen in it: the screen is left out with a warning, and
// the rest of the slot is read.
TEST_F(SavedClassesInTheSave, AFileHoldingAScreenKeepsTheRestOfTheSlot) {
    playerPlays();
    std::string text = mainSlotText();
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), 'g');
    text.pop_back();
    text += "y5:titlecy10:TitleStatey11:blackScreenny9:credGroupng";  // as the writer wrote it once
    text += "y7:visiblet";
    text += "g";
    { std::ofstream(slotFile("tamble"), std::ios::binary) << text; }

    restart();
    expectPlayersRecords();
    EXPECT_TRUE(LumG::save->data.rec().get("title").isNull());
    EXPECT_TRUE(LumG::save->data.rec().get("visible").isBool()) << "what follows it is read";
    EXPECT_TRUE(traced("tamble.sol: title left out (Cannot read TitleState: not a class of saved data); the rest is read."));
}

// A script's value that a save cannot hold is refused where the script stores it.
TEST_F(SavedClassesInTheSave, AScriptsValueTheSaveCannotHoldIsRefusedWhenStored) {
    auto slot = runtime::make<lumen::LumSave>();
    const Dynamic screen = runtime::Type::createEmptyInstance(runtime::Type::resolveClass("TitleState"));
    const Dynamic point = runtime::Type::createEmptyInstance(runtime::Type::resolveClass("lumen.math.LumBasePoint"));
    {
        const runtime::ScriptRun script;
        ASSERT_TRUE(slot->bind("modsave", "vireoenginemods"));  // as a script's initSaveData does
        const Dynamic before = slot->data;
        runtime::Reflect::setField(Dynamic(slot), "data", Dynamic::record({{"title", screen}}));
        EXPECT_EQ(slot->data.identity(), before.identity());
        runtime::Reflect::setField(Dynamic(slot), "data", Dynamic::record({{"at", point}}));
    }
    EXPECT_TRUE(traced("LumSave.data: refused, a save cannot hold the value (title: Cannot serialize TitleState: "
                       "not a class of saved data)"));
    EXPECT_TRUE(slot->data.rec().get("at").isInstance());
}

}  // namespace
}  // namespace gametest
