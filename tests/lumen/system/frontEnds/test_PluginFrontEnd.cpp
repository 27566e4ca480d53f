/*
 * Checks the plugin front end's list: what it starts with, which additions it refuses, and how
 * update and draw walk it. Test plugins write tagged lines to a shared log, and some change the
 * list from inside their own update. add refuses a class name that is already listed, so tests
 * needing two plugins of one name push onto the list directly. Lookup and removal by type also
 * match subclasses, unlike that name check. The last tests go through reflection and saved data,
 * where making another front end must fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/LumG.hpp"
#include "lumen/input/mouse/LumMouseEvent.hpp"
#include "lumen/input/mouse/LumMouseEventManager.hpp"
#include "lumen/system/frontEnds/PluginFrontEnd.hpp"
#include "lumen/system/frontEnds/SignalFrontEnd.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/LumTweenManager.hpp"
#include "lumen/util/LumTimer.hpp"
#include "lumen/util/LumTimerManager.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Unserializer.hpp"

using lumen::LumBasic;
using lumen::LumG;
using lumen::PluginFrontEnd;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

std::vector<std::string> calls;

class Plugin : public LumBasic {
    RT_CLASS(Plugin)
public:
    explicit Plugin(std::string t = "p") : tag(std::move(t)) {}
    std::string tag;
    // Not owned. It must be set whenever `spawn` is, because update calls add through it without a
    // check.
    PluginFrontEnd* front = nullptr;  // when set, update takes this plugin out
    runtime::Ref<LumBasic> spawn;     // when set, update appends it
    void update(double) override {
        calls.push_back(tag + ".update");
        if (spawn) front->add(spawn.get());
        // Removal happens just when there is nothing to spawn, so one plugin either appends or
        // takes itself out, never both in one update.
        if (front && !spawn) front->remove(this);
    }
    void draw() override { calls.push_back(tag + ".draw"); }
};

class OtherPlugin : public Plugin {
    RT_CLASS(OtherPlugin)
public:
    using Plugin::Plugin;
};

// A timer manager of another class name: listed beside the global one.
class CustomTimers : public lumen::LumTimerManager {
    RT_CLASS(CustomTimers)
};

// Counts the clears that state switches cause.
class CountingTimers : public lumen::LumTimerManager {
public:
    int cleared = 0;
    // Counts without calling the base, so no timers are touched.
    void clear() override { ++cleared; }
};

}  // namespace

RT_REFLECT(Plugin, "test.plugins.Plugin", lumen::LumBasic) {}
RT_REFLECT(OtherPlugin, "other.OtherPlugin", Plugin) {}
RT_REFLECT(CustomTimers, "test.plugins.CustomTimers", lumen::LumTimerManager) {}

namespace {

class PluginFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the front end is made, since its constructor lists the global managers.
        // TearDown runs it once more after the test.
        LumG::staticInit();
        calls.clear();
        plugins = runtime::make<PluginFrontEnd>();
    }
    void TearDown() override { LumG::staticInit(); }
    runtime::Ref<PluginFrontEnd> plugins;
};

TEST_F(PluginFrontEndTest, StartsWithTheThreeGlobalManagersInOrder) {
    // The order matters as well as the count, because update walks the list from the front:
    // timers, then tweens, then mouse events.
    ASSERT_EQ(plugins->list.size(), 3u);
    EXPECT_EQ(plugins->list[0].get(), lumen::LumTimer::globalManager.get());
    EXPECT_EQ(plugins->list[1].get(), lumen::LumTween::globalManager.get());
    EXPECT_EQ(plugins->list[2].get(), lumen::LumMouseEvent::globalManager.get());
    EXPECT_EQ(plugins->get(&lumen::LumTweenManager::staticClass()), lumen::LumTween::globalManager.get());
    EXPECT_EQ(plugins->get(&Plugin::staticClass()), nullptr);
    EXPECT_EQ(plugins->get<lumen::LumMouseEventManager>(), lumen::LumMouseEvent::globalManager.get());
}

TEST_F(PluginFrontEndTest, OnePluginPerClassName) {
    auto second = runtime::make<lumen::LumTimerManager>();
    // The global timer manager already holds this class name, so the second is handed back but not
    // listed.
    EXPECT_EQ(plugins->add(second.get()), second.get());
    EXPECT_EQ(plugins->list.size(), 3u);
    auto custom = runtime::make<CustomTimers>();
    plugins->add(custom.get());  // a subclass of another name
    EXPECT_EQ(plugins->list.size(), 4u);
    EXPECT_EQ(plugins->add(static_cast<LumBasic*>(nullptr)), nullptr);
    EXPECT_EQ(plugins->list.size(), 4u);
    // get and removeType match subclasses too.
    EXPECT_EQ(plugins->get(&lumen::LumTimerManager::staticClass()), lumen::LumTimer::globalManager.get());
    // Both the global timer manager and the custom one match, so a single call takes the list from
    // four to two.
    EXPECT_TRUE(plugins->removeType(&lumen::LumTimerManager::staticClass()));
    EXPECT_EQ(plugins->list.size(), 2u);
    EXPECT_FALSE(plugins->removeType(&Plugin::staticClass()));
}

TEST_F(PluginFrontEndTest, RemoveTakesOutTheLastOccurrenceOnly) {
    auto p = runtime::make<Plugin>("p");
    // Pushed directly, because add would refuse the second entry. With the three global managers
    // the list now has five.
    plugins->list.push_back(p);
    plugins->list.push_back(p);  // listed twice by name
    auto stranger = runtime::make<Plugin>("s");
    // An unlisted plugin is handed back just the same, so the return value does not tell whether
    // anything was removed; the size does.
    EXPECT_EQ(plugins->remove(stranger.get()), stranger.get());
    EXPECT_EQ(plugins->list.size(), 5u);
    EXPECT_EQ(plugins->remove(p.get()), p.get());
    ASSERT_EQ(plugins->list.size(), 4u);
    EXPECT_EQ(plugins->list[3].get(), p.get());
}

TEST_F(PluginFrontEndTest, UpdateAndDrawFollowTheFlags) {
    // Without the global managers, the list holds just the plugins under test.
    plugins->list.clear();
    auto on = runtime::make<Plugin>("on");
    auto idle = runtime::make<OtherPlugin>("idle");
    // An inactive plugin is not updated but is still drawn. A hidden one is the reverse, and one
    // that does not exist gets neither call.
    idle->active = false;
    plugins->add(on.get());
    plugins->add(idle.get());
    auto hidden = runtime::make<Plugin>("hidden");
    hidden->visible = false;
    // Has the same class name as the first plugin, so add would turn it away.
    plugins->list.push_back(hidden);
    auto dead = runtime::make<Plugin>("dead");
    dead->exists = false;
    plugins->list.push_back(dead);
    plugins->update(0.1);
    plugins->draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"on.update", "hidden.update", "on.draw", "idle.draw"}));
}

TEST_F(PluginFrontEndTest, WalksSeeAppendsAndSkipPastRemovals) {
    plugins->list.clear();
    auto a = runtime::make<Plugin>("a");
    auto b = runtime::make<OtherPlugin>("b");
    a->front = plugins.get();
    a->spawn = b;
    plugins->add(a.get());
    plugins->update(0.1);  // b appended during the walk is updated in it
    EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "b.update"}));

    calls.clear();
    auto c = runtime::make<Plugin>("c");
    auto d = runtime::make<OtherPlugin>("d");
    // The walk goes by index. At index 0, c removes itself and d slides from 1 to 0; the walk
    // moves on to index 1, which is now the end. So d misses this update but stays listed, leaving
    // a size of 1.
    plugins->list = {c, d};
    c->front = plugins.get();  // takes itself out: d moves into its place and is skipped
    plugins->update(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.update"}));
    EXPECT_EQ(plugins->list.size(), 1u);
}

TEST_F(PluginFrontEndTest, StateSwitchesEmptyTheManagersUntilTheyAreDestroyed) {
    // It is not added to the front end: a timer manager listens for state switches by itself from
    // the moment it is made. destroy must end that, or the second dispatch would bring the count
    // to 2.
    auto timers = runtime::make<CountingTimers>();
    LumG::signals->preStateSwitch->dispatch();
    EXPECT_EQ(timers->cleared, 1);
    timers->destroy();
    LumG::signals->preStateSwitch->dispatch();
    EXPECT_EQ(timers->cleared, 1);
}

TEST_F(PluginFrontEndTest, ByNameTheTypedAddsAndTheList) {
    const Dynamic d = Dynamic::instance(plugins.get());
    auto custom = runtime::make<CustomTimers>();
    Dynamic arg[] = {Dynamic::instance(custom.get())};
    // The typed form accepts a subclass of the manager it is named after, and returns its
    // argument.
    EXPECT_EQ(Reflect::callMethod(d, "add_lumen_util_LumTimerManager", runtime::Args(arg, 1)), arg[0]);
    EXPECT_EQ(plugins->list.size(), 4u);
    Dynamic wrong[] = {Dynamic::instance(custom.get())};  // not a tween manager: refused
    // Taken off first, so the refusal that follows must come from the wrong type and not from a
    // class name already listed.
    plugins->list.pop_back();
    Reflect::callMethod(d, "add_lumen_tweens_LumTweenManager", runtime::Args(wrong, 1));
    EXPECT_EQ(plugins->list.size(), 3u);
    Dynamic cls[] = {Dynamic::classValue(&lumen::LumMouseEventManager::staticClass())};
    EXPECT_EQ(Reflect::callMethod(d, "get", runtime::Args(cls, 1)).object(), lumen::LumMouseEvent::globalManager.get());
    // A field write replaces everything, the global managers included. Null and 1 are skipped,
    // leaving one entry of three.
    Reflect::setField(d, "list", Dynamic::array({Dynamic(), Dynamic(1), arg[0]}));
    ASSERT_EQ(plugins->list.size(), 1u);
    EXPECT_EQ(plugins->list[0].get(), custom.get());
    const Dynamic timer = Dynamic::classValue(runtime::Type::resolveClass("lumen.util.LumTimer"));
    EXPECT_EQ(Reflect::field(timer, "globalManager").object(), lumen::LumTimer::globalManager.get());
}

// The front ends are made once, by the engine: neither a script nor saved data makes another,
// which would take the game's managers over.
TEST_F(PluginFrontEndTest, NoFrontEndIsMadeAgainByName) {
    // Remembered so that the end of the test can show the failed attempts left the global tween
    // manager in place.
    lumen::LumTweenManager* const tweens = lumen::LumTween::globalManager.get();
    for (const char* name : {"lumen.system.frontEnds.PluginFrontEnd", "lumen.system.frontEnds.CameraFrontEnd",
                             "lumen.system.frontEnds.VCRFrontEnd", "lumen.system.frontEnds.SoundFrontEnd"}) {
        SCOPED_TRACE(name);
        const runtime::ClassInfo* cls = runtime::Type::resolveClass(name);
        ASSERT_NE(cls, nullptr);
        EXPECT_FALSE(cls->canConstruct());
        EXPECT_THROW(cls->createInstance({}), runtime::Exception);
        EXPECT_THROW(cls->createEmptyInstance(), runtime::Exception);
        // Saved form of a class instance without fields: the name's length, the name, then the end
        // mark. For the VCR front end, whose name has 34 characters, it starts with "cy34:". The
        // length is computed because the reader takes exactly that many characters.
        const std::string saved = "cy" + std::to_string(std::string(name).size()) + ":" + name + "g";
        EXPECT_THROW(runtime::Unserializer::run(saved), runtime::Exception);
    }
    // The loop has already required this call to throw; here the wording a script sees is
    // compared.
    try {
        runtime::Type::resolveClass("lumen.system.frontEnds.PluginFrontEnd")->createInstance({});
    } catch (const runtime::Exception& e) {
        EXPECT_EQ(e.value().toString(),
                  "PluginFrontEnd.new: the game has one PluginFrontEnd, made as it starts; script code cannot make another");
    }
    EXPECT_EQ(lumen::LumTween::globalManager.get(), tweens);
}

}  // namespace
