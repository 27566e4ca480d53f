// The tooltip manager, the widget cursor and the input chords are reachable by name, as
// scripts create them: fields, class-wide values, methods and the gamepad preference enum.

#include <gtest/gtest.h>

#include "lumen/ClassCases.hpp"
#include "lumen/addons/ui/LumMultiKey.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/TooltipRecord.hpp"
#include "lumen/text/text_fixture.hpp"
#include "runtime/Reflect.hpp"

namespace {

using lumen::test::ClassCase;
using runtime::Dynamic;

// Each row gives a class name, its superclass name or null when none is stated, its fields, its
// class-wide values and, where listed, its methods. The chord subclasses list only what they add:
// LumMultiKey adds nothing to LumBaseMultiInput, so its row is empty, and the shared members are
// checked once, on the base row.
TEST(CursorRegistration, ClassesFieldsAndStatics) {
    const ClassCase cases[] = {
        {"lumen.addons.ui.LumUITooltipManager", nullptr,
         {"autoFlipAnchor", "defaultAnchor", "fixedPosition", "defaultStyle", "delay", "showTooltipArrow", "cameras",
          "list", "tooltip", "current", "lastPosition", "state", "subState"},
         {},
         {"init", "add", "remove", "clear", "enableTooltipFor", "showTooltipFor", "stickyTooltipFor", "show", "hide",
          "hideCurrent", "isVisible", "update", "findThing", "findBtn", "findObj", "checkAutoFlip",
          "doesCurrentTooltipBelongTo", "destroy"}},
        {"lumen.addons.ui.TooltipRecord", nullptr, {"title", "body", "anchor", "style", "delay", "moving", "init"}, {}},
        {"lumen.addons.ui.LumUICursor", "lumen.addons.ui.LumUISprite",
         {"callback", "wrap", "location", "listIndex", "ignoreNextInput", "gamepadAutoConnect", "_gamepad", "keysUp",
          "keysDown", "keysLeft", "keysRight", "keysClick", "anchor", "dispatchEvents", "inputMethod", "_lists",
          "_widgets", "_newMouse", "lastMouseX", "lastMouseY", "_clickPressed", "_defaultCode", "_rightAnchor",
          "_topAnchor", "_leftAnchor", "_bottomAnchor", "_clickTime"},
         {"KEYS_TAB", "KEYS_WASD", "KEYS_ARROWS", "KEYS_NUMPAD", "GAMEPAD_DPAD", "GAMEPAD_LEFT_STICK",
          "GAMEPAD_RIGHT_STICK", "GAMEPAD_SHOULDER_BUTTONS", "INPUT_NONE", "INPUT_KEYS", "INPUT_GAMEPAD"},
         {"addWidgetsFromUI", "addWidgetList", "addWidget", "removeWidget", "clearWidgets", "sortWidgets",
          "getCurrentWidget", "jumpTo", "jumpToXY", "findVisibleLocation", "setDefaultKeys", "getGamepad",
          "set_gamepad", "_doInput", "_doPress", "_doRelease", "_doMouseMove", "update", "destroy"}},
        {"lumen.addons.ui.LumBaseMultiInput", nullptr, {"input", "combos", "forbiddens"}, {},
         {"pressed", "justPressed", "justReleased", "passCombosAndForbiddens", "equals", "destroy", "checkPressed",
          "checkJustPressed", "checkJustReleased", "checkCombos", "checkForbiddens"}},
        {"lumen.addons.ui.LumMultiKey", "lumen.addons.ui.LumBaseMultiInput", {}, {}},
        {"lumen.addons.ui.LumMultiGamepad", "lumen.addons.ui.LumBaseMultiInput", {"gamepad"}, {}},
        {"lumen.addons.ui.LumMultiGamepadAnalogStick", "lumen.addons.ui.LumMultiGamepad", {"sInput"}, {}},
    };
    // A fatal failure inside a helper only returns from that helper, so the wrapper is needed to
    // end this test as well.
    ASSERT_NO_FATAL_FAILURE(lumen::test::expectClasses(cases));
    // An enum is looked up through resolveEnum, apart from the class table above. Only its
    // presence under that name is checked, not its values.
    const runtime::EnumInfo* pref = runtime::Type::resolveEnum("lumen.addons.ui.GamepadAutoConnectPreference");
    ASSERT_TRUE(pref);
}

// Builds a chord the way a script does, from a class name and loose arguments, then reads the
// typed object behind the Dynamic to see how the arguments were converted.
TEST(CursorRegistration, ScriptsMakeChordsAndCallThem) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumMultiKey");
    // Arguments follow the constructor's order: 9 becomes the input and the array becomes the
    // combos. The third, forbiddens, is left off and must come out as no list rather than an empty
    // one, a difference the chords act on.
    const std::vector<Dynamic> args{Dynamic(9), Dynamic::array({Dynamic(16)})};
    Dynamic chord = runtime::Type::createInstance(cls, args);
    auto* key = chord.as<lumen::LumMultiKey>();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->input, 9);
    ASSERT_TRUE(key->combos);
    EXPECT_EQ(*key->combos, std::vector<int32_t>{16});
    EXPECT_FALSE(key->forbiddens);
    // The call goes by method name with an empty argument list. No key event has been sent, so the
    // chord cannot be pressed.
    EXPECT_FALSE(runtime::Reflect::callMethod(chord, "pressed", {}).toBool());
}

class ManagerByName : public text_test::TextTest {};

// Passes an anonymous record where the manager keeps a typed one, so each field has to be found by
// its name and the absent ones have to be filled in.
TEST_F(ManagerByName, ARecordFromAScriptIsReadByFieldName) {
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("lumen.addons.ui.LumUITooltipManager");
    Dynamic manager = runtime::Type::createInstance(cls, {});
    ASSERT_TRUE(manager.as<lumen::LumUITooltipManager>());
    // The Ref keeps the sprite alive for the whole test, while the manager is handed the plain
    // pointer wrapped in a Dynamic.
    auto button = runtime::make<lumen::LumSprite>();
    // Only title and delay are given. The checks below expect both to be carried over unchanged
    // and moving, which is absent, to read as false.
    Dynamic record = Dynamic::record({{"title", Dynamic(std::string("T"))}, {"delay", Dynamic(0.5)}});
    const std::vector<Dynamic> addArgs{Dynamic::instance(button.get()), record};
    runtime::Reflect::callMethod(manager, "add", addArgs);
    auto& m = *manager.as<lumen::LumUITooltipManager>();
    ASSERT_EQ(m.list.size(), 1u);
    EXPECT_EQ(m.list[0]->data->title, "T");
    EXPECT_EQ(m.list[0]->data->delay, 0.5);
    EXPECT_EQ(m.list[0]->data->moving, false);
    const std::vector<Dynamic> findArgs{Dynamic::instance(button.get())};
    // findThing answers with a position in the list, so 0 means the first and only entry and not a
    // failed search.
    EXPECT_EQ(runtime::Reflect::callMethod(manager, "findThing", findArgs).toInt(), 0);
    // Destroyed by hand while the button and the fixture's game still exist.
    m.destroy();
}

}  // namespace
