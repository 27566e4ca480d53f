// Every method a script can reach by name, called through the class registry with values of
// the wrong kind, and every field and property written by name with them: each must return or
// raise a script error, never end the process or hang. All of a method's calls (a field's
// writes) run in a child process of its own (forked, so nothing they break reaches the next
// one), several children at once, each with a time limit.
//
// Each method gets one call per bad value, with that value in every argument position at
// once (eight positions for a method whose parameters the registry does not describe: the
// ones written against the raw argument list, and those with none), then calls with no
// arguments, one short and two extra. Instance methods are called on a fresh instance per
// call, made by the class's constructor with simple arguments (or by a registered subclass's
// when the class has none); classes that cannot be made that way are counted as skipped.
// Each field gets each bad value as a property write and as a plain write, a frame after each,
// on a fresh instance added to the running state.
//
// After a method's calls (a field's writes) the game saves its settings and starts again from
// the saved files; what it raises there ends the child, as it would end the game.
//
// A third sweep destroys one object of each class a script can make and reaches every member
// of it by name (one child per class): an ended one (a sprite, a camera) refuses them all.
//
// BM_SWEEP_ONLY="Class.member,..." runs only those (the third: "Class,..."), and keeps what the
// children print.
//
// Then the faults such a sweep found, each as a mod's inline code meets it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/addons/ui/LumInputText.hpp"
#include "luaglue/Lua_helper.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"
#include "support/ChildSweep.hpp"
#include "support/GameRestart.hpp"
#include "ScriptModFixture.hpp"

namespace {

using bmtest::asScript;
using bmtest::badValues;
using bmtest::onlyNames;
using bmtest::SweepOutcome;
using bmtest::survive;
using bmtest::startGame;
using bmtest::sweepInChildren;
using runtime::ClassInfo;
using runtime::Dynamic;
using runtime::MethodInfo;

// Simple constructor arguments, tried in turn: none (the defaults), then a position and a
// size, then what a text field or menu takes.
Dynamic makeInstance(const ClassInfo* c) {
    const std::vector<std::vector<Dynamic>> tries = {
        {}, {Dynamic(0), Dynamic(0)}, {Dynamic(0), Dynamic(0), Dynamic(100), Dynamic("x")}};
    for (const auto& args : tries) {
        try {
            Dynamic d = runtime::Type::createInstance(c, args);
            if (d.isInstance()) return d;
        } catch (...) {
        }
    }
    return Dynamic();
}

// The class an instance member is reached on: the class itself or, when it cannot be made, a
// registered subclass (null when none can be).
const ClassInfo* instanceClassFor(const ClassInfo* c, const std::vector<const ClassInfo*>& all) {
    const ClassInfo* made = nullptr;
    for (const ClassInfo* k : all)
        if ((k == c || k->isSubclassOf(c)) && k->canConstruct()) {
            made = k;
            if (k == c) break;
        }
    return made;
}

struct MethodTarget {
    const ClassInfo* owner;  // where the method is registered
    const ClassInfo* made;   // the class an instance is made of; null for a static method
    const MethodInfo* method;
    bool isStatic;
    std::string name() const { return owner->name() + "." + method->name; }
};

void runCalls(const MethodTarget& t) {
    startGame();
    bmtest::titleStart();
    const size_t arity = t.method->args.empty() ? 8 : t.method->args.size();
    std::vector<std::vector<Dynamic>> calls;
    for (const Dynamic& value : badValues()) calls.emplace_back(arity, value);
    calls.emplace_back();                                      // no arguments
    if (arity > 1) calls.emplace_back(arity - 1, Dynamic(1));  // one short
    calls.emplace_back(arity + 2, Dynamic(1));                 // two extra
    for (const std::vector<Dynamic>& args : calls) {
        survive([&] {
            if (t.isStatic) {
                asScript([&] {
                    runtime::Reflect::callMethod(Dynamic::classValue(t.owner), std::string_view(t.method->name), args);
                });
            } else {
                Dynamic self = makeInstance(t.made);
                if (self.isInstance()) asScript([&] { t.method->invoke(self.object(), args); });
            }
        });
    }
}

struct FieldTarget {
    const ClassInfo* owner;
    const ClassInfo* made;  // null for a static
    std::string field;
    std::string name() const { return owner->name() + "." + field; }
};

void runWrites(const FieldTarget& t) {
    const std::function<void()> frame = startGame();
    bmtest::titleStart();
    std::vector<Dynamic> values = badValues();
    values.push_back(Dynamic::instance(lumen::LumG::camera.get()));  // an engine object in use
    for (const Dynamic& value : values) {
        for (const bool asProperty : {true, false}) {
            survive([&] {
                Dynamic target = t.made ? makeInstance(t.made) : Dynamic::classValue(t.owner);
                if (target.isNull()) return;
                // A state is run by the game, not as another state's member.
                if (t.made && !target.as<lumen::LumState>())
                    if (auto* basic = target.as<lumen::LumBasic>())
                        if (lumen::LumState* state = lumen::LumG::get_state()) state->add(basic);
                asScript([&] {
                    if (asProperty) runtime::Reflect::setProperty(target, t.field, value);
                    else runtime::Reflect::setField(target, t.field, value);
                });
            });
            survive(frame);
        }
    }
}

// The sweep with each child in a folder of its own under a scratch one, its save folder inside:
// after the child's calls or writes the game saves and starts again from the files, which no
// other child's can meet. What the game raised there is in `reasons`.
SweepOutcome sweepThenSave(const std::vector<std::string>& names, bool quiet, const std::function<void(size_t)>& work,
                           std::vector<std::string>& reasons) {
    const std::string root = bmtest::makeTempFolder("bm_sweep");
    if (root.empty()) return SweepOutcome{{"(no scratch folder)"}, {}, {}};
    const std::string log = root + "/why.log";
    bmtest::SweepLimits limits;
    limits.enter = [&](size_t i) {
        std::error_code ec;
        std::filesystem::create_directories(root + "/c" + std::to_string(i) + "/saves", ec);
        bmtest::neutraliseOutside(root + "/c" + std::to_string(i), "saves");
    };
    const SweepOutcome out = sweepInChildren(names, quiet, [&](size_t i) {
        work(i);
        bmtest::gameWork("the save", names[i], log, [] { ClientPrefs::saveSettings(); });
        bmtest::gameWork("the restart", names[i], log, [] { bmtest::startAgain("saves", "saves-next"); });
    }, limits);
    reasons = bmtest::gameWorkReasons(log);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return out;
}

// Prints what the sweep reached, then fails on any crash or hang.
void expectSwept(const SweepOutcome& out, const std::vector<std::string>& reasons, const char* what, size_t count,
                 const std::vector<std::string>& skipped) {
    std::string unmade, why;
    for (const std::string& c : skipped) unmade += " " + c;
    for (const std::string& r : reasons) why += "\n  " + r;
    std::printf("swept %zu %s; instance %s skipped, no instance of:%s\n", count, what, what, unmade.c_str());
    EXPECT_TRUE(out.clean()) << out.report() << (why.empty() ? "" : "\nwhat the game raised:" + why);
}

}  // namespace

TEST(BridgeSweep, EveryMethodReachableByNameSurvivesWrongTypedArguments) {
    const std::vector<const ClassInfo*> all = runtime::registry::allClasses();
    const std::set<std::string> only = onlyNames();

    // Instance methods go to the class itself or, when it cannot be made, to a subclass.
    std::vector<MethodTarget> targets;
    std::vector<std::string> skippedClasses;  // abstract, with no constructible subclass
    for (const ClassInfo* c : all) {
        for (const MethodInfo& m : c->staticMethods()) targets.push_back({c, nullptr, &m, true});
        if (c->methods().empty()) continue;
        const ClassInfo* made = instanceClassFor(c, all);
        if (!made) {
            skippedClasses.push_back(c->name());
            continue;
        }
        for (const MethodInfo& m : c->methods()) targets.push_back({c, made, &m, false});
    }
    std::vector<MethodTarget> chosen;
    std::vector<std::string> names;
    for (const MethodTarget& t : targets)
        if (only.empty() || only.count(t.name())) {
            chosen.push_back(t);
            names.push_back(t.name());
        }
    ASSERT_FALSE(chosen.empty());
    if (only.empty()) {
        EXPECT_GT(chosen.size(), 1000u) << "the registry looks empty";
    }
    std::vector<std::string> reasons;
    const SweepOutcome out = sweepThenSave(names, only.empty(), [&](size_t i) { runCalls(chosen[i]); }, reasons);
    expectSwept(out, reasons, "methods", chosen.size(), skippedClasses);
}

TEST(BridgeSweep, EveryFieldReachableByNameSurvivesBadWrites) {
    const std::vector<const ClassInfo*> all = runtime::registry::allClasses();
    const std::set<std::string> only = onlyNames();

    // A name that is both a field and a property is one target: the writes take both routes.
    std::vector<FieldTarget> chosen;
    std::vector<std::string> names;
    std::vector<std::string> skippedClasses;
    std::set<std::string> seen;
    auto add = [&](const ClassInfo* c, const ClassInfo* made, const std::string& field) {
        FieldTarget t{c, made, field};
        const std::string name = t.name();
        if (!only.empty() && !only.count(name)) return;
        if (!seen.insert(name).second) return;
        chosen.push_back(t);
        names.push_back(name);
    };
    for (const ClassInfo* c : all) {
        for (const runtime::FieldInfo& f : c->staticFields()) add(c, nullptr, f.name);
        for (const runtime::PropertyInfo& p : c->staticProperties()) add(c, nullptr, p.name);
        if (c->fields().empty() && c->properties().empty()) continue;
        const ClassInfo* made = instanceClassFor(c, all);
        if (!made) {
            skippedClasses.push_back(c->name());
            continue;
        }
        for (const runtime::FieldInfo& f : c->fields()) add(c, made, f.name);
        for (const runtime::PropertyInfo& p : c->properties()) add(c, made, p.name);
    }
    ASSERT_FALSE(chosen.empty());
    if (only.empty()) {
        EXPECT_GT(chosen.size(), 1000u) << "the registry looks empty";
    }
    std::vector<std::string> reasons;
    const SweepOutcome out = sweepThenSave(names, only.empty(), [&](size_t i) { runWrites(chosen[i]); }, reasons);
    expectSwept(out, reasons, "fields", chosen.size(), skippedClasses);
}

namespace {

std::string shortClass(const ClassInfo* c) { return c->name().substr(c->name().rfind('.') + 1); }

void noteFault(const std::string& log, const std::string& line) {
    const int out = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (out < 0) return;
    const std::string text = line + "\n";
    (void)!write(out, text.data(), text.size());
    close(out);
}

// One object of the class, made and destroyed as a script's own, then every method it answers
// called by name with its default arguments, every property read and written: an ended object
// refuses each as a script error naming the class and the member, destroy again does nothing,
// and the engine's own calls do nothing; objects that answer for a destroyed one themselves
// need only survive the calls.
// What went otherwise is written to `log` as "Class.member: what happened".
void runOnEnded(const ClassInfo* made, const std::string& log) {
    const std::function<void()> frame = startGame();
    bmtest::titleStart();
    Dynamic self;
    bool destroyed = false;
    survive([&] {
        asScript([&] {
            self = makeInstance(made);
            if (!self.isInstance()) return;
            runtime::Reflect::callMethod(self, "destroy", {});
            destroyed = true;
        });
    });
    if (!self.isInstance()) return;
    runtime::Object* o = self.object();
    const std::string cls = shortClass(made);
    // A sprite's destroy lets go of its controller and points, a camera's of its canvas: they are
    // ended. Other objects answer for a destroyed one themselves and need only survive the calls.
    if (destroyed && (dynamic_cast<lumen::LumSprite*>(o) || dynamic_cast<lumen::LumCamera*>(o)) && !runtime::isEnded(o))
        noteFault(log, cls + ".destroy: the object is not ended after it");
    const auto said = [&](const std::function<void()>& call) -> std::optional<std::string> {
        try {
            call();
        } catch (const runtime::Exception& e) {
            return e.value().toString();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    };
    size_t refused = 0;
    const auto expectRefused = [&](const std::string& member, const std::function<void()>& call, bool reads = false) {
        const std::string want = cls + "." + member + ": the " + cls + " was destroyed";
        const std::optional<std::string> got = said([&] { asScript(call); });
        if (runtime::isEnded(o) && got != want) noteFault(log, cls + "." + member + ": " + got.value_or("ran"));
        refused += got == want;
        if (!runtime::isEnded(o)) return;
        // The engine's own call (a tween's step, a timer's callback) does nothing; its reads
        // read as before (and must survive).
        if (reads) call();
        else if (const auto own = said(call)) noteFault(log, cls + "." + member + " outside a script: " + *own);
    };
    for (const std::string& name : made->instanceFieldNames()) {
        const MethodInfo* m = made->findMethod(name);
        if (m && name == "destroy") {
            if (const auto again = said([&] { asScript([&] { m->invoke(o, {}); }); }); again && runtime::isEnded(o))
                noteFault(log, cls + ".destroy again: " + *again);
        } else if (m) {
            survive([&] { expectRefused(name, [&] { m->invoke(o, {}); }); });
        }
        if (const runtime::PropertyInfo* p = made->findProperty(name)) {
            if (p->get) survive([&] { expectRefused(name, [&] { p->get(o); }, true); });
            if (p->set) survive([&] { expectRefused(name, [&] { p->set(o, Dynamic(1)); }); });
        }
    }
    // Stored fields still read; none is written.
    for (const ClassInfo* c = made; c; c = c->superClass())
        for (const runtime::FieldInfo& f : c->fields()) {
            survive([&] { asScript([&] { f.get(o); }); });
            if (f.set) survive([&] { expectRefused(f.name, [&] { f.set(o, Dynamic(1)); }); });
        }
    if (refused > 0) noteFault(log + ".reached", cls);
    survive(frame);
}

}  // namespace

TEST(BridgeSweep, EveryMemberOfADestroyedObjectIsRefusedByName) {
    const std::vector<const ClassInfo*> all = runtime::registry::allClasses();
    const std::set<std::string> only = onlyNames();
    std::vector<const ClassInfo*> chosen;
    std::vector<std::string> names;
    for (const ClassInfo* c : all)
        if (c->canConstruct() && c->findMethod("destroy") && (only.empty() || only.count(c->name()))) {
            chosen.push_back(c);
            names.push_back(c->name());
        }
    ASSERT_FALSE(chosen.empty());
    if (only.empty()) {
        EXPECT_GT(chosen.size(), 200u) << "the registry looks empty";
    }
    const std::string faults = bmtest::makeTempFolder("bm_ended") + "/faults.log";
    std::vector<std::string> reasons;
    const SweepOutcome out =
        sweepThenSave(names, only.empty(), [&](size_t i) { runOnEnded(chosen[i], faults); }, reasons);
    expectSwept(out, reasons, "destroyed classes", chosen.size(), {});
    const std::vector<std::string> wrong = bmtest::gameWorkReasons(faults);
    std::string listed;
    for (const std::string& w : wrong) listed += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " members of destroyed objects answered otherwise:" << listed;
    // The sprites and cameras among them refuse the members of a destroyed one.
    const size_t reached = bmtest::gameWorkReasons(faults + ".reached").size();
    std::printf("%zu classes refused the members of a destroyed object\n", reached);
    if (only.empty()) {
        EXPECT_GT(reached, 50u);
    }
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(faults).parent_path(), ec);
}

namespace {

struct BridgeArguments : ScriptModFixture {
    std::unique_ptr<TambleLua> script;
    void SetUp() override {
        ScriptModFixture::SetUp();
        script = host("sandbox.lua");
        ASSERT_TRUE(script->lua);
    }
    void TearDown() override {
        script.reset();
        ScriptModFixture::TearDown();
    }
    // Inline code run from the script, with the classes it names bound first; errors are
    // traced in the script's debug mode.
    std::string run(const std::string& code) {
        std::string lua = "luaDebugMode = true ";
        for (const char* full : {"lumen.LumObject", "lumen.LumCamera", "lumen.LumG", "lumen.LumSprite", "lumen.util.LumSpriteUtil",
                                 "lumen.addons.ui.LumInputText", "lumen.addons.ui.LumUIDropDownMenu",
                                 "lumen.addons.ui.U", "lumen.system.LumQuadTree",
                                 "lumen.system.debug.interaction.tools.Pointer",
                                 "lumen.effects.particles.LumTypedEmitter", "lumen.tile.LumBaseTilemap",
                                 "lumen.input.gamepad.LumGamepadManager", "luaglue.Lua_helper", "lumen.LumGame",
                                 "lumen.util.LumTimer", "lumen.math.LumRect"}) {
            const std::string name(full);
            const size_t dot = name.rfind('.');
            lua += "addHaxeLibrary('" + name.substr(dot + 1) + "', '" + name.substr(0, dot) + "') ";
        }
        lua += "return runHaxeCode([==[" + code + "]==])";
        return script->call("try", {Dynamic(lua)}).toString();
    }
    // The code ends in a traced script error holding `error`; the script answers the next call.
    void expectRefused(const char* code, const char* error) {
        SCOPED_TRACE(code);
        traced.clear();
        EXPECT_EQ(run(code), "ok nil nil");
        EXPECT_TRUE(tracedWith(error)) << (traced.empty() ? std::string("nothing traced") : traced.back());
        EXPECT_EQ(run("return 1 + 1;"), "ok 2 nil");
    }
};

}  // namespace

// Each call, as a mod's inline code makes it, ends in a traced script error that names the
// method and what was wrong; the script carries on and its host answers the next call.
TEST_F(BridgeArguments, WrongArgumentsAreTracedScriptErrorsNamingTheMethod) {
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"LumObject.separate(null, null);", "LumObject.separate: null object for argument"},
        {"LumObject.separateX(null, null);", "LumObject.separateX: null object for argument"},
        {"LumObject.separateY(new LumSprite(), null);", "LumObject.separateY: null object for argument \"object2\""},
        {"LumObject.computeOverlapX(null, null);", "LumObject.computeOverlapX: null object for argument"},
        {"LumObject.computeOverlapY('x', 'x');", "LumObject.computeOverlapY: wrong type for argument"},
        {"LumObject.allowCollisionDrag(0, null, null);", "LumObject.allowCollisionDrag: null object for argument"},
        {"LumObject.updateTouchingFlags(null, null);", "LumObject.updateTouchingFlags: null object for argument"},
        {"LumObject.updateTouchingFlagsX([1], [1]);", "LumObject.updateTouchingFlagsX: wrong type for argument"},
        {"LumObject.updateTouchingFlagsY({a: 1}, null);", "LumObject.updateTouchingFlagsY: "},
        {"LumG.init(null, 0, 0);", "LumG.init: null object for argument \"game\""},
        {"LumSpriteUtil.getDefaultLineStyle(-1);",
         "LumSpriteUtil.getDefaultLineStyle: wrong type for argument \"lineStyle\": expected record, got Int"},
        {"LumSpriteUtil.setLineStyle('x');", "LumSpriteUtil.setLineStyle: wrong type for argument \"lineStyle\""},
        {"LumSpriteUtil.drawLine(new LumSprite(), 0, 0, 1, 1, null, 5);",
         "LumSpriteUtil.drawLine: wrong type for argument \"drawStyle\""},
        {"new LumInputText(0, 0, 100, 'x').prepareCharBoundaries(1e9);",
         "LumInputText.prepareCharBoundaries: size too large"},
        {"new LumUIDropDownMenu(0, 0, [], null).setData([1]);",
         "LumUIDropDownMenu.setData: wrong type for argument \"DataList[]\""},
        {"LumQuadTree.recycle(0, 0, 10, 10).overlapNode();", "LumQuadTree.overlapNode: Null Object Reference"},
        {"new Pointer().startSelection();", "Pointer.startSelection: Null Object Reference"},
        {"new LumTypedEmitter().loadParticles('x', 1e9);", "LumTypedEmitter.loadParticles: size too large"},
        {"new LumTypedEmitter().emitContinuously(1e9);", "LumTypedEmitter.emitContinuously: size too large"},
        {"new LumBaseTilemap().autoTileFull(1e9);", "LumBaseTilemap.autoTileFull: index out of range"},
        {"U.padDigits(1, 1e9, '0');", "U.padDigits: size too large"},
        {"new LumGamepadManager().createByID(1e9);", "LumGamepadManager.createByID: size too large"},
    };
    for (const auto& c : cases) expectRefused(c.code, c.error);
    // A line style given as a record still draws and gets its defaults written back.
    EXPECT_EQ(run("var s = {thickness: 3}; LumSpriteUtil.getDefaultLineStyle(s); return s.thickness;"), "ok 3 nil");
    EXPECT_EQ(run("return new LumInputText(0, 0, 100, 'x').prepareCharBoundaries(-1) == null;"), "ok true nil");
}

// A write by name that the engine could not live with ends in a traced script error naming the
// class and field; what the field held stays, and the next frame and call go on.
TEST_F(BridgeArguments, BadFieldWritesAreTracedScriptErrorsNamingTheField) {
    lumen::LumG::staticInit();
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"LumG.camera = 1;", "LumG.camera: wrong type for the field: expected LumCamera, got Int"},
        {"LumG.camera = null;", "LumG.camera: null object for the field (expected LumCamera)"},
        {"LumG.scaleMode = null;", "LumG.scaleMode: null object for the field (expected BaseScaleMode)"},
        {"LumG.scaleMode = 'x';", "LumG.scaleMode: wrong type for the field: expected BaseScaleMode, got String"},
        {"LumG.cameras = null;", "Invalid field:cameras"},
        {"LumG.inputs = null;", "Invalid field:inputs"},
        {"LumG.signals = 'x';", "Invalid field:signals"},
        {"LumG.save = LumG.save;", "Invalid field:save"},
        {"LumG.worldDivisions = 0 / 0;", "LumG.worldDivisions: out of range for the field: expected Int, got NaN"},
        {"LumG.worldDivisions = -2147483649.0;", "LumG.worldDivisions: out of range for the field: expected Int"},
        {"LumInputText.NO_FILTER = 1;", "Invalid field:NO_FILTER"},
        {"Lua_helper.callbacks = 1;", "Lua_helper.callbacks: wrong type for the field: expected StringMap, got Int"},
        {"new LumSprite().scale = 1;", "LumSprite.scale: wrong type for the field: expected LumBasePoint, got Int"},
        {"new LumSprite().offset = null;", "LumSprite.offset: null object for the field (expected LumBasePoint)"},
        {"new LumSprite().scrollFactor = new LumSprite();",
         "LumObject.scrollFactor: wrong type for the field: expected LumBasePoint, got LumSprite"},
        {"new LumSprite().animation = new LumCamera();",
         "LumSprite.animation: wrong type for the field: expected LumAnimationController, got LumCamera"},
        {"new LumSprite().animation = null;", "LumSprite.animation: null object for the field (expected LumAnimationController)"},
        {"new LumSprite().cameras = [new LumSprite()];",
         "LumBasic.cameras: wrong type for the field: expected LumCamera, got LumSprite"},
        // Null and values of another kind, refused wherever a field follows what it holds.
        {"new LumSprite().camera = null;", "LumBasic.camera: null object for the field (expected LumCamera)"},
        {"new LumSprite().acceleration = 'x';",
         "LumObject.acceleration: wrong type for the field: expected LumBasePoint, got String"},
        {"new LumSprite().maxVelocity = null;", "LumObject.maxVelocity: null object for the field (expected LumBasePoint)"},
        {"new LumSprite()._flashRect = new LumSprite();",
         "LumSprite._flashRect: wrong type for the field: expected LumRect, got LumSprite"},
        {"new LumCamera().scroll = null;", "LumCamera.scroll: null object for the field (expected LumBasePoint)"},
        {"LumG.scaleMode.scale = null;", "BaseScaleMode.scale: null object for the field (expected LumBasePoint)"},
        {"new LumTimer().onComplete = 'x';", "LumTimer.onComplete: wrong type for the field: expected Function, got String"},
        // The engine's own machinery is read by name, never replaced.
        {"LumG.cameras.list = null;", "Invalid field:list"},
        {"LumG.cameras.defaults = 'x';", "Invalid field:defaults"},
        {"LumG.cameras.cameraAdded = null;", "Invalid field:cameraAdded"},
        {"LumG.signals.preUpdate = null;", "Invalid field:preUpdate"},
        {"LumRect._pool = null;", "Invalid field:_pool"},
        {"new LumGame(640, 480);", "Class lumen.LumGame has no constructor"},
        {"new LumInputText(0, 0, 100, 'x').prepareCharBoundaries(1 / 0);",
         "LumInputText.prepareCharBoundaries: out of range for argument \"numChars\": expected Int, got "},
        {"new LumInputText(0, 0, 100, 'x').prepareCharBoundaries(2147483648.0);",
         "LumInputText.prepareCharBoundaries: out of range for argument"},
    };
    for (const auto& c : cases) expectRefused(c.code, c.error);
    EXPECT_NE(lumen::LumG::scaleMode.get(), nullptr);
    EXPECT_EQ(luaglue::Lua_helper::callbacks.kind(), runtime::Kind::StringMap);
    // A text written to a number field converts, as the value model converts it.
    const int32_t divisions = lumen::LumG::worldDivisions;
    EXPECT_EQ(run("LumG.worldDivisions = '6'; return LumG.worldDivisions;"), "ok 6 nil");
    lumen::LumG::worldDivisions = divisions;
    EXPECT_EQ(lumen::LumInputText::NO_FILTER, 0);
    // Right types still go in, numbers across Int and Float as the value model converts them.
    EXPECT_EQ(run("LumG.worldDivisions = 7.9; return LumG.worldDivisions;"), "ok 7 nil");
    EXPECT_EQ(run("var s = new LumSprite(); s.alpha = 1; s.x = 3; return s.x + s.alpha;"), "ok 4 nil");
    EXPECT_EQ(run("var s = new LumSprite(); s.cameras = [new LumCamera()]; return s.cameras.length;"), "ok 1 nil");
    // Null where the engine expects it: no cameras of its own, no path, no callback.
    EXPECT_EQ(run("var s = new LumSprite(); s.cameras = null; s.path = null; return s.path == null;"), "ok true nil");
    EXPECT_EQ(run("var t = new LumTimer(); t.onComplete = function(t) {}; t.onComplete = null; return t.onComplete;"),
              "ok nil nil");
}
