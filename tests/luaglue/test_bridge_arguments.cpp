// Every method a script can reach by name, called through the class registry with values of
// the wrong kind: each must return or raise a script error, never end the process or hang.
// All of a method's calls run in a child process of its own (forked, so nothing the calls
// break reaches the next method), several children at once, each with a time limit.
//
// Each method gets one call per bad value, with that value in every argument position at
// once (eight positions for a method whose parameters the registry does not describe: the
// ones written against the raw argument list, and those with none). Instance methods are called
// on a fresh instance per call, made by the class's constructor with simple arguments (or by
// a registered subclass's when the class has none); classes that cannot be made that way are
// counted as skipped.
//
// BM_SWEEP_ONLY="Class.method,..." runs only those, and keeps what the children print.
//
// Then the faults such a sweep found, each as a mod's inline code meets it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/system/LumSplash.hpp"
#include "platform/Event.hpp"
#include "platform/FileReference.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "support/TempFolder.hpp"
#include "ScriptModFixture.hpp"

namespace {

using runtime::ClassInfo;
using runtime::Dynamic;
using runtime::MethodInfo;

struct Target {
    const ClassInfo* owner;      // where the method is registered
    const ClassInfo* made;       // the class an instance is made of; null for a static method
    const MethodInfo* method;
    bool isStatic;
    std::string name() const { return owner->name() + "." + method->name; }
};

// What keeps a child's calls inside the test, so nothing needs skipping: no browser or other
// program can start (PATH leads nowhere), alerts go to the log, file dialogs answer
// "cancelled", no clipboard can be reached (no display), and files written by relative path
// or into the save folder land in a scratch folder.
void neutraliseOutside(const std::string& saveDir) {
    if (chdir(saveDir.c_str()) != 0) _exit(4);
    setenv("PATH", "/nonexistent-bm-sweep", 1);
    setenv("BRIGHTMORROW_HEADLESS", "1", 1);
    setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    platform::FileReference::setAnswerProvider(
        [](const platform::FileDialogRequest&) { return platform::FileDialogAnswer::cancelled(); });
}

std::vector<Dynamic> badValues() {
    return {Dynamic(), Dynamic(-1), Dynamic(1e9), Dynamic("x"), Dynamic::record({{"x", Dynamic(1)}}),
            Dynamic::array({Dynamic(1)})};
}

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

// Runs in the child: a game on a plain stage (no window), then the calls. Returns normally
// whatever the calls raise.
void runCalls(const Target& t) {
    lumen::LumSplash::nextState = nullptr;
    lumen::LumG::staticInit();
    int32_t now = 1000;
    platform::setTimerSource([&now] { return now; });
    auto* stage = new platform::Stage(1280, 720, 60.0);  // left to the process's end
    runtime::Ref<lumen::LumGame> game =
        runtime::make<lumen::LumGame>(1280, 720, &lumen::LumState::staticClass(), 60, 60, true, false);
    game->addToStage(*stage);
    for (int i = 0; i < 2; ++i) {
        now += 16;
        platform::Event e(platform::Event::ENTER_FRAME);
        stage->dispatchEvent(e);
    }
    const size_t arity = t.method->args.empty() ? 8 : t.method->args.size();
    for (const Dynamic& value : badValues()) {
        std::vector<Dynamic> args(arity, value);
        try {
            if (t.isStatic) {
                runtime::Reflect::callMethod(Dynamic::classValue(t.owner), std::string_view(t.method->name), args);
            } else {
                Dynamic self = makeInstance(t.made);
                if (!self.isInstance()) continue;
                t.method->invoke(self.object(), args);
            }
        } catch (const std::bad_alloc&) {
            _exit(3);  // it ran into the memory cap below: a size that was never refused
        } catch (const std::exception&) {
            // a script error: what a bad argument should give
        }
    }
}

struct Child {
    pid_t pid;
    size_t target;
    std::chrono::steady_clock::time_point deadline;
};

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

}  // namespace

TEST(BridgeSweep, EveryMethodReachableByNameSurvivesWrongTypedArguments) {
    const std::vector<const ClassInfo*> all = runtime::registry::allClasses();
    std::set<std::string> only;
    if (const char* env = std::getenv("BM_SWEEP_ONLY")) {
        std::stringstream ss(env);
        for (std::string item; std::getline(ss, item, ',');) only.insert(item);
    }

    // Instance methods go to the class itself or, when it cannot be made, to a subclass.
    std::vector<Target> targets;
    std::vector<std::string> skippedClasses;  // abstract, with no constructible subclass
    for (const ClassInfo* c : all) {
        for (const MethodInfo& m : c->staticMethods()) targets.push_back({c, nullptr, &m, true});
        if (c->methods().empty()) continue;
        const ClassInfo* made = nullptr;
        for (const ClassInfo* k : all)
            if ((k == c || k->isSubclassOf(c)) && k->canConstruct()) {
                made = k;
                if (k == c) break;
            }
        if (!made) {
            skippedClasses.push_back(c->name());
            continue;
        }
        for (const MethodInfo& m : c->methods()) targets.push_back({c, made, &m, false});
    }
    std::vector<Target> chosen;
    for (const Target& t : targets)
        if (only.empty() || only.count(t.name())) chosen.push_back(t);
    ASSERT_FALSE(chosen.empty());
    if (only.empty()) {
        EXPECT_GT(chosen.size(), 1000u) << "the registry looks empty";
    }

    const std::string saveDir = bmtest::makeTempFolder("bm_sweep");
    ASSERT_FALSE(saveDir.empty());
    const auto limit = std::chrono::seconds(sanitized() ? 40 : 10);
    const size_t width = std::max(2u, std::min(8u, std::thread::hardware_concurrency() / 2));
    std::vector<Child> running;
    std::vector<std::string> crashed, hung;
    size_t next = 0;
    std::fflush(nullptr);
    while (next < chosen.size() || !running.empty()) {
        while (next < chosen.size() && running.size() < width) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (only.empty()) {
                    const int null = open("/dev/null", O_WRONLY);
                    dup2(null, 1);
                    dup2(null, 2);
                }
                neutraliseOutside(saveDir);
                if (!sanitized()) {
                    // A size that was never refused meets this cap, not the machine's memory.
                    const rlimit cap{rlim_t(4) << 30, rlim_t(4) << 30};
                    setrlimit(RLIMIT_AS, &cap);
                }
                runCalls(chosen[next]);
                _exit(0);
            }
            running.push_back({pid, next, std::chrono::steady_clock::now() + limit});
            ++next;
        }
        bool reaped = false;
        for (size_t i = 0; i < running.size();) {
            int status = 0;
            const pid_t done = waitpid(running[i].pid, &status, WNOHANG);
            if (done == running[i].pid) {
                const std::string name = chosen[running[i].target].name();
                if (WIFSIGNALED(status))
                    crashed.push_back(name + " (signal " + std::to_string(WTERMSIG(status)) + ")");
                else if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
                    crashed.push_back(name + " (ran out of memory)");
                else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                    crashed.push_back(name + " (exit " + std::to_string(WEXITSTATUS(status)) + ")");
                running.erase(running.begin() + long(i));
                reaped = true;
                continue;
            }
            if (std::chrono::steady_clock::now() > running[i].deadline) {
                kill(running[i].pid, SIGKILL);
                waitpid(running[i].pid, &status, 0);
                hung.push_back(chosen[running[i].target].name());
                running.erase(running.begin() + long(i));
                reaped = true;
                continue;
            }
            ++i;
        }
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::error_code ec;
    std::filesystem::remove_all(saveDir, ec);

    std::ostringstream report;
    for (const std::string& c : crashed) report << "\n  crashed: " << c;
    for (const std::string& h : hung) report << "\n  hung: " << h;
    std::string unmade;
    for (const std::string& c : skippedClasses) unmade += " " + c;
    std::printf("swept %zu methods; instance methods skipped, no instance of:%s\n", chosen.size(), unmade.c_str());
    EXPECT_TRUE(crashed.empty() && hung.empty())
        << crashed.size() << " crashed, " << hung.size() << " hung:" << report.str();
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
        for (const char* full : {"lumen.LumObject", "lumen.LumG", "lumen.LumSprite", "lumen.util.LumSpriteUtil",
                                 "lumen.addons.ui.LumInputText", "lumen.addons.ui.LumUIDropDownMenu",
                                 "lumen.addons.ui.U", "lumen.system.LumQuadTree",
                                 "lumen.system.debug.interaction.tools.Pointer",
                                 "lumen.effects.particles.LumTypedEmitter", "lumen.tile.LumBaseTilemap",
                                 "lumen.input.gamepad.LumGamepadManager"}) {
            const std::string name(full);
            const size_t dot = name.rfind('.');
            lua += "addHaxeLibrary('" + name.substr(dot + 1) + "', '" + name.substr(0, dot) + "') ";
        }
        lua += "return runHaxeCode([==[" + code + "]==])";
        return script->call("try", {Dynamic(lua)}).toString();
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        traced.clear();
        EXPECT_EQ(run(c.code), "ok nil nil");
        EXPECT_TRUE(tracedWith(c.error)) << (traced.empty() ? std::string("nothing traced") : traced.back());
        EXPECT_EQ(run("return 1 + 1;"), "ok 2 nil");
    }
    // A line style given as a record still draws and gets its defaults written back.
    EXPECT_EQ(run("var s = {thickness: 3}; LumSpriteUtil.getDefaultLineStyle(s); return s.thickness;"), "ok 3 nil");
    EXPECT_EQ(run("return new LumInputText(0, 0, 100, 'x').prepareCharBoundaries(-1) == null;"), "ok true nil");
}
