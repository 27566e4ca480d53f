/*
 * Pins down which classes, fields and static members can be found by name through the runtime
 * registry. The first test resolves a table of class paths and checks parts of the hierarchy; the
 * second asks for the lists of names and searches them. Nothing here starts a game, so the tests
 * depend on registration alone. A renamed or dropped registration shows up as the path or name
 * printed with the failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace Type = runtime::Type;

namespace {

// A linear, case-sensitive search for the exact name. An empty list simply gives false, so a class
// that reports no fields fails for each expected name instead of crashing.
bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(CoreRegistry, EveryClassOfTheLoopIsRegisteredByItsPath) {
    const char* paths[] = {
        "lumen.LumG", "lumen.LumGame", "lumen.LumState", "lumen.LumSubState", "lumen.system.LumBGSprite",
        "lumen.system.LumVersion", "lumen.system.LumSplash", "lumen.system.ui.LumSoundTray",
        "lumen.system.frontEnds.InputFrontEnd", "lumen.system.frontEnds.PluginFrontEnd",
        "lumen.system.frontEnds.SignalFrontEnd", "lumen.system.frontEnds.LogFrontEnd",
        "lumen.system.frontEnds.CameraFrontEnd", "lumen.system.frontEnds.SoundFrontEnd",
        "lumen.system.frontEnds.VCRFrontEnd", "lumen.system.frontEnds.ConsoleFrontEnd",
        "lumen.system.frontEnds.WatchFrontEnd", "lumen.system.frontEnds.BitmapLogFrontEnd",
        "lumen.system.frontEnds.DebuggerFrontEnd", "lumen.system.scaleModes.BaseScaleMode",
        "lumen.system.scaleModes.RatioScaleMode", "lumen.input.ILumInputManager", "lumen.input.LumSwipe",
        "lumen.input.keyboard.LumKeyboard", "lumen.input.mouse.LumMouse", "lumen.input.touch.LumTouchManager",
        "lumen.input.gamepad.LumGamepadManager", "lumen.input.mouse.LumMouseEvent",
        "lumen.input.mouse.LumMouseEventManager", "lumen.util.LumTimer", "lumen.util.LumTimerManager",
        "lumen.tweens.LumTween", "lumen.tweens.LumTweenManager", "lumen.graphics.tile.LumDrawBaseItem",
    };
    // Resolving and then comparing the name catches two different slips: a path that is not
    // registered, and a path that leads to an entry registered under another name. The null check
    // stops the test, since the next line uses the pointer.
    for (const char* path : paths) {
        const runtime::ClassInfo* c = Type::resolveClass(path);
        ASSERT_NE(c, nullptr) << path;
        EXPECT_EQ(c->name(), path);
    }
    // Enums are looked up with their own call, so this one cannot stand in the table of classes
    // above.
    EXPECT_NE(Type::resolveEnum("lumen.LumRenderMethod"), nullptr);
    // The hierarchy as scripts see it.
    EXPECT_TRUE(Type::resolveClass("lumen.LumSubState")->isSubclassOf(Type::resolveClass("lumen.LumState")));
    // Together with the line before, this fixes the chain from sub state through state to group.
    // Code that walks a state as a group by name depends on it.
    EXPECT_TRUE(Type::resolveClass("lumen.LumState")->isSubclassOf(Type::resolveClass("lumen.group.LumTypedGroup")));
    EXPECT_TRUE(Type::resolveClass("lumen.system.LumBGSprite")->isSubclassOf(Type::resolveClass("lumen.LumSprite")));
    EXPECT_FALSE(Type::resolveClass("lumen.LumG")->canConstruct());  // statics only
}

TEST(CoreRegistry, TheGameObjectAndTheGlobalsDeclareEveryField) {
    // The check runs one way only: each listed name must be present, while extra names pass.
    // Adding a field therefore needs no change here, but renaming or removing a listed one does.
    const std::vector<std::string> gameFields = Type::getInstanceFields(Type::resolveClass("lumen.LumGame"));
    for (const char* f : {"focusLostFramerate", "soundTray", "ticks", "filtersEnabled", "_gameJustStarted",
                          "_initialState", "_state", "_total", "_startTime", "_accumulator", "_elapsedMS", "_stepMS",
                          "_stepSeconds", "_maxAccumulation", "_lostFocus", "_filters", "_inputContainer",
                          "_customSoundTray", "_skipSplash", "_startFullscreen", "_requestedState", "_resetGame",
                          "getTimer"})
        EXPECT_TRUE(has(gameFields, f)) << f;

    // Static names are asked for separately from instance names. The table mixes stored values
    // such as timeScale with functions such as switchState, so the list returned for a class must
    // contain both kinds.
    const std::vector<std::string> statics = Type::getClassFields(Type::resolveClass("lumen.LumG"));
    for (const char* f : {"autoPause", "fixedTimestep", "timeScale", "worldDivisions", "VERSION", "elapsed",
                          "maxElapsed", "scaleMode", "worldBounds", "save", "random", "swipes", "inputs", "console",
                          "log", "bitmapLog", "watch", "debugger", "bitmap", "cameras", "initialWidth", "initialHeight",
                          "signals", "game", "width", "height", "renderMethod", "renderBlit", "renderTile",
                          "updateFramerate", "drawFramerate", "camera", "keys", "mouse", "touches", "gamepads",
                          "plugins", "vcr", "sound", "init", "reset", "switchState", "resetState", "resetGame",
                          "resizeGame", "resizeWindow", "openURL", "addChildBelowMouse", "removeChild",
                          "addPostProcess", "removePostProcess", "state", "fullscreen", "onMobile"})
        EXPECT_TRUE(has(statics, f)) << f;

    // The question goes to LumSubState, the most derived class of the chain checked in the test
    // above. Its instance list has to include names that come from the ancestors, or a script
    // could not list them on a sub state.
    const std::vector<std::string> stateFields = Type::getInstanceFields(Type::resolveClass("lumen.LumSubState"));
    for (const char* f : {"persistentUpdate", "persistentDraw", "destroySubStates", "subState", "_requestedSubState",
                          "_requestSubStateReset", "_subStateOpened", "_subStateClosed", "openCallback",
                          "closeCallback", "_bgSprite", "_parentState", "_bgColor", "_created", "bgColor",
                          "subStateOpened", "subStateClosed", "members", "length"})
        EXPECT_TRUE(has(stateFields, f)) << f;
}

}  // namespace
