// A plugged gamepad as scripts see it: the manager's lists and queries and the gamepad's
// fields and array queries, all by name.

#include <gtest/gtest.h>

#include "lumen/input/gamepad/GamepadFixture.hpp"
#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

namespace gptest {
namespace {

using runtime::Dynamic;
using runtime::Reflect::callMethod;
using runtime::Reflect::field;
using ID = lumen::LumGamepadInputID;

// Everything goes through reflection by string, so renaming a member, or dropping it from the
// reflected names, breaks this test at run time and not at compile time.
TEST_F(GamepadTest, ScriptsReadThePadsAndTheirQueriesByName) {
    bmtest::VirtualPad& pad = plug("Xbox 360 Controller");
    const Dynamic m = Dynamic::instance(manager.get());
    ASSERT_EQ(field(m, "_gamepads").arr().items.size(), 1u);
    ASSERT_EQ(field(m, "_activeGamepads").arr().items.size(), 1u);
    // The cast gives null for a value of another type, so this checks what the field holds as well
    // as that it exists.
    EXPECT_NE(field(m, "deviceConnected").as<lumen::ILumSignal>(), nullptr);
    const Dynamic g = field(m, "_gamepads").arr().items[0];
    ASSERT_NE(g.as<lumen::LumGamepad>(), nullptr);
    // Pointers are compared, so the script must reach the same manager object and not a copy.
    EXPECT_EQ(field(g, "manager").object(), manager.get());
    // Until an attachment is set the field is null, which is not the same as the value NONE.
    EXPECT_TRUE(field(g, "attachment").isNull());
    EXPECT_EQ(field(g, "axis").arr().items.size(), 6u);

    // Nothing held: no active gamepad, and the array the script passes is kept and added to.
    step();
    // The array is shared between the test and the call, so what the method adds shows up in kept.
    // It is passed twice: [7] stays as it is while the pad is idle, then becomes [7, id] once A is
    // held.
    const Dynamic kept = runtime::parseJson("[7]");
    EXPECT_EQ(callMethod(m, "getActiveGamepadIDs", std::vector<Dynamic>{kept}).arr().items.size(), 1u);

    pad.setButton(0, true);  // A
    step();
    EXPECT_EQ(callMethod(m, "getActiveGamepadIDs", std::vector<Dynamic>{kept}).arr().items.size(), 2u);
    EXPECT_EQ(kept.arr().items[1].toInt(), field(g, "id").toInt());
    // Called without an array, the method has to supply one of its own.
    EXPECT_EQ(callMethod(m, "getActiveGamepads", {}).arr().items[0].object(), g.object());

    // B comes first and is not held, so the query must go on to the second entry, A, to find a
    // match.
    const Dynamic bAndA = runtime::parseJson("[1, 0]");
    EXPECT_TRUE(callMethod(g, "anyJustPressed", std::vector<Dynamic>{bAndA}).toBool());
    // State 1 is pressed, and a button that was just pressed satisfies it too.
    EXPECT_TRUE(callMethod(g, "checkButtonArrayState", std::vector<Dynamic>{bAndA, Dynamic(1)}).toBool());
    // A null array from a script counts as no match and must not raise an error.
    EXPECT_FALSE(callMethod(g, "checkButtonArrayState", std::vector<Dynamic>{Dynamic(), Dynamic(1)}).toBool());
    EXPECT_FALSE(callMethod(g, "anyPressed", std::vector<Dynamic>{runtime::parseJson("[1]")}).toBool());
    // The raw queries take the controller's own numbering: A is logical id 0 but raw id 6 here.
    // Passing one kind of id to the other kind of query would ask about a different button.
    const Dynamic rawA = callMethod(g, "getButton", std::vector<Dynamic>{Dynamic(6)});
    ASSERT_NE(rawA.as<lumen::LumGamepadButton>(), nullptr);
    EXPECT_TRUE(callMethod(g, "anyPressedRaw", std::vector<Dynamic>{runtime::parseJson("[6]")}).toBool());

    pad.setAxis(0, 0.9);
    step();
    // A script gets the stick object by its logical id through the mapping, then hands the same
    // object to the manager and the gamepad.
    const Dynamic stick = callMethod(field(g, "mapping"), "getAnalogStick", std::vector<Dynamic>{Dynamic(ID::LEFT_ANALOG_STICK)});
    ASSERT_FALSE(stick.isNull());
    EXPECT_NEAR(callMethod(m, "anyMovedXAxis", std::vector<Dynamic>{stick}).toFloat(), 0.9, 1e-3);
    EXPECT_NEAR(callMethod(g, "getXAxisRaw", std::vector<Dynamic>{stick}).toFloat(), 0.9, 1e-3);
    // A null stick reads as 0, like a stick at rest.
    EXPECT_EQ(callMethod(m, "anyMovedYAxis", std::vector<Dynamic>{Dynamic()}).toFloat(), 0);
}

TEST(GamepadInputIDNames, EveryNamedIdIsAConstantOfTheClass) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.input.gamepad.LumGamepadInputID");
    ASSERT_NE(c, nullptr);
    struct Named {
        const char* name;
        int32_t id;
    };
    // The samples include both ends, -2 and 41, and ids from between, so a shift in the numbering
    // shows up. Scripts can depend on these numbers.
    const Named names[] = {{"ANY", -2}, {"NONE", -1}, {"A", 0}, {"DPAD", 21}, {"TILT_PITCH", 26}, {"POINTER_Y", 29},
                           {"EXTRA_3", 33}, {"RIGHT_STICK_DIGITAL_LEFT", 41}};
    for (const Named& n : names) {
        const runtime::FieldInfo* f = c->findStaticField(n.name);
        ASSERT_NE(f, nullptr) << n.name;
        // A static field needs no instance, hence the null.
        EXPECT_EQ(f->get(nullptr).toInt(), n.id) << n.name;
        // Without a setter a script can read the id but not assign to it.
        EXPECT_FALSE(f->set) << n.name;  // constants
    }
    EXPECT_EQ(c->findStaticField("UNKNOWN_NAME"), nullptr);
}

}  // namespace
}  // namespace gptest

namespace gptest {
namespace {

// Enumerations whose values read as their type's short name and the constructor; the others
// read as the constructor alone.
TEST(EnumerationTexts, QualifiedWhereTheTypeSaysSo) {
    // Three strings per enumeration: the full type name to look it up, the constructor to create,
    // and the text the value must show.
    struct Case {
        const char* type;
        const char* ctor;
        const char* text;
    };
    const Case cases[] = {
        {"lumen.input.gamepad.LumAnalogToDigitalMode", "ONLY_ANALOG", "LumAnalogToDigitalMode.ONLY_ANALOG"},
        {"lumen.input.gamepad.mappings.Manufacturer", "GooglePepper", "Manufacturer.GooglePepper"},
        {"lumen.graphics.tile.LumDrawItemType", "TRIANGLES", "LumDrawItemType.TRIANGLES"},
        {"lumen.LumRenderMethod", "BLITTING", "LumRenderMethod.BLITTING"},
        {"lumen.util.LumSaveStatus", "EMPTY", "LumSaveStatus.EMPTY"},
        {"lumen.addons.ui.GamepadAutoConnectPreference", "FirstActive", "GamepadAutoConnectPreference.FirstActive"},
        {"lumen.input.gamepad.LumGamepadModel", "PS4", "PS4"},
        {"lumen.input.actions.LumInputType", "ANALOG", "ANALOG"},
    };
    for (const Case& c : cases) {
        const runtime::EnumInfo* e = runtime::Type::resolveEnum(c.type);
        ASSERT_NE(e, nullptr) << c.type;
        const Dynamic v = runtime::Type::createEnum(e, c.ctor);
        EXPECT_EQ(v.toString(), c.text) << c.type;
        // Asking for the constructor gives the bare name for both kinds of enumeration, so code
        // that needs it should ask for it instead of cutting up the text.
        EXPECT_EQ(runtime::Type::enumConstructor(v), c.ctor) << c.type;
    }
    // The auto-connect preference with its argument reads as the name alone, as its own text.
    const runtime::EnumInfo* pref = runtime::Type::resolveEnum("lumen.addons.ui.GamepadAutoConnectPreference");
    ASSERT_NE(pref, nullptr);
    // Constructor number 3 takes an argument, here 2, and the text must leave it out.
    EXPECT_EQ(pref->create(3, {Dynamic(2)}).toString(), "GamepadAutoConnectPreference.GamepadID");
    // A stick's own debug text keeps the bare constructor name for its mode.
    const lumen::LumGamepadAnalogStick stick(0, 1);
    // The mode has to follow "mode: " directly, so a qualified LumAnalogToDigitalMode.BOTH would
    // not match, although that type's values are qualified when read by themselves.
    EXPECT_NE(stick.toString().find("mode: BOTH)"), std::string::npos) << stick.toString();
}

}  // namespace
}  // namespace gptest
