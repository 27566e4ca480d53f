// What scripts reach of the action classes by name: every class, its fields and constants,
// construction with an argument list, enumerations by member name, and the manager's
// inputsChanged signal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/input/actions/LumActionInputDigital.hpp"
#include "lumen/input/actions/LumActionManager.hpp"
#include "lumen/util/LumSignal.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Json.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {
namespace {

using runtime::Dynamic;

// One row of the table: a class name without the shared package prefix, and the names that must be
// found on it.
struct Named {
    const char* cls;
    std::vector<const char*> fields;   // fields or properties of instances
    std::vector<const char*> statics;  // static fields or properties
};

TEST(ActionNames, EveryClassIsReachedWithItsFields) {
    // Some names appear both for a base class and for a class derived from it, such as inputs for
    // LumAction and LumActionDigital: a lookup that starts at the derived class has to find them
    // too.
    const Named table[] = {
        {"LumInputDeviceObject", {"device", "id", "model"}, {}},
        {"LumInputDeviceID", {}, {"ALL", "FIRST_ACTIVE", "NONE"}},
        {"LumActionInput", {"type", "device", "deviceID", "destroyed", "inputID", "trigger"}, {}},
        {"LumAction",
         {"type", "name", "steamHandle", "triggered", "inputs", "_x", "_y", "_timestamp", "_checked", "steamOriginsChanged"},
         {}},
        {"LumActionDigital", {"callback", "name", "inputs"}, {}},
        {"LumActionAnalog", {"callback", "x", "y", "_x"}, {}},
        {"LumActionInputDigital", {"trigger"}, {}},
        {"LumActionInputDigitalKeyboard", {"inputID"}, {}},
        {"LumActionInputDigitalMouse", {"inputID"}, {}},
        {"LumActionInputDigitalMouseWheel", {"input", "sign"}, {}},
        {"LumActionInputDigitalGamepad", {"input", "deviceID"}, {}},
        {"LumActionInputDigitalILumInput", {"input"}, {}},
        {"LumActionInputDigitalSteam", {"steamInput"}, {}},
        {"LumActionInputAnalog", {"axis", "x", "y", "xMoved", "yMoved"}, {"A_X", "A_Y"}},
        {"LumActionInputAnalogMouseMotion", {"lastX", "lastY", "pixelsPerUnit", "deadZone", "invertX", "invertY"}, {}},
        {"LumActionInputAnalogClickAndDragMouseMotion", {"button", "lastX"}, {}},
        {"LumActionInputAnalogMousePosition", {"x"}, {}},
        {"LumActionInputAnalogGamepad", {"axis"}, {}},
        {"LumActionInputAnalogSteam", {"axis"}, {}},
        {"LumActionSet", {"name", "digitalActions", "analogActions", "active"}, {}},
        {"LumActionManager",
         {"sets", "register", "defaultSet", "deviceDisconnected", "deviceConnected", "inputsChanged", "resetOnStateSwitch",
          "numSets"},
         {}},
        {"_LumActionManager.ActionSetRegister",
         {"mouseSet", "keyboardSet", "gamepadAllSet", "steamControllerAllSet", "gamepadSets", "steamControllerSets"},
         {}},
        {"LumSteamController",
         {},
         {"MAX_CONTROLLERS", "MAX_ORIGINS", "CONTROLLER_CONNECT_POLL_TIME", "ORIGIN_DATA_POLL_TIME", "controllers",
          "onControllerConnect", "onOriginUpdate"}},
        {"DigitalActionData", {"bActive", "bState"}, {}},
        {"LumSteamControllerMetadata", {"handle", "actionSet", "active", "connected"}, {}},
        {"LumSteamUpdater", {"controllerTime", "originTime"}, {}},
    };
    for (const Named& n : table) {
        // The prefix goes in front of the name as it stands in the table, so the register's row
        // becomes lumen.input.actions._LumActionManager.ActionSetRegister.
        const std::string name = std::string("lumen.input.actions.") + n.cls;
        const runtime::ClassInfo* c = runtime::Type::resolveClass(name);
        // This has to stop the test, because the class is dereferenced next. The checks below let
        // the loop go on, so one run lists all the names missing from a class.
        ASSERT_NE(c, nullptr) << name;
        // It does not matter whether a name is registered as a plain field or as a property with
        // accessors, as scripts use both alike.
        for (const char* f : n.fields) EXPECT_TRUE(c->findField(f) || c->findProperty(f)) << name << "." << f;
        for (const char* f : n.statics)
            EXPECT_TRUE(c->findStaticField(f) || c->findStaticProperty(f)) << name << "." << f;
    }
}

TEST(ActionNames, ScriptsBuildAndReadActionsByName) {
    // Takes the short class name and the constructor arguments in order. Arguments may be left off
    // at the end, in which case the constructor's defaults apply.
    auto make = [](const char* cls, std::vector<Dynamic> args) {
        return runtime::Type::createInstance(runtime::Type::resolveClass(std::string("lumen.input.actions.") + cls), args);
    };
    // The arguments are the input ID, the trigger and the device ID, as the printed text below
    // shows. The device and the type are not passed: the class fills them in itself.
    Dynamic gamepad = make("LumActionInputDigitalGamepad", {Dynamic(3), Dynamic(-1), Dynamic(0)});
    ASSERT_NE(gamepad.as<LumActionInputDigitalGamepad>(), nullptr);
    EXPECT_EQ(gamepad.toString(), "LumActionInputDigitalGamepad{inputID:3,trigger:-1,deviceID:0,device:GAMEPAD,type:DIGITAL}");
    EXPECT_EQ(runtime::Reflect::field(gamepad, "type").toString(), "DIGITAL");

    Dynamic steam = make("LumActionInputDigitalSteam", {Dynamic(9), Dynamic(2)});
    // The device was not passed and defaults to -2, the value of LumInputDeviceID.FIRST_ACTIVE.
    EXPECT_EQ(runtime::Reflect::field(steam, "deviceID").toInt(), -2);
    // getPath follows the dots: first the steamInput object, then its ID, which is the first
    // constructor argument.
    EXPECT_EQ(runtime::Reflect::getPath(steam, "steamInput.ID").toInt(), 9);

    // The enum value is made from its member name, so the script side needs no index.
    Dynamic device = make("LumInputDeviceObject", {runtime::Type::createEnum(runtime::Type::resolveEnum(
                                                       "lumen.input.actions.LumInputDevice"), "GAMEPAD"),
                                                   Dynamic(0)});
    EXPECT_EQ(device.toString(), "{device:GAMEPAD,id:0,model:}");
    // With no arguments the device stays null, while the id falls back to 0 and the model to empty
    // text.
    EXPECT_EQ(make("LumInputDeviceObject", {}).toString(), "{device:null,id:0,model:}");

    // An action with a callback given as a function value.
    int calls = 0;
    // The callback is handed the action itself as its first argument; a call without it would not
    // be counted, so the count also checks what is passed.
    Dynamic fn = Dynamic::function([&calls](runtime::Args a) {
        if (!a.empty() && a[0].as<LumActionDigital>()) ++calls;
        return Dynamic();
    });
    Dynamic accept = make("LumActionDigital", {Dynamic("accept"), fn});
    auto* action = accept.as<LumActionDigital>();
    ASSERT_NE(action, nullptr);
    // An input can be added ready-made, like the Steam one, or be built by the action from plain
    // numbers, as addGamepad does. Both end up in the same list, hence the size of 2.
    runtime::Reflect::callMethod(accept, "add", std::vector<Dynamic>{steam});
    runtime::Reflect::callMethod(accept, "addGamepad", std::vector<Dynamic>{Dynamic(0), Dynamic(0)});
    EXPECT_EQ(runtime::Reflect::field(accept, "inputs").arr().items.size(), 2u);
    action->_timestamp = -1;
    EXPECT_TRUE(runtime::Reflect::callMethod(accept, "check", {}).toBool());  // the gamepad input waits for released
    // One check makes one call, even though the action holds two inputs.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(runtime::Reflect::field(accept, "callback").isFunction());
    // A digital action has no axis value, and a script sees that as null, not as 0.
    EXPECT_TRUE(runtime::Reflect::field(accept, "_x").isNull());

    // A set built by name writes its JSON through its fields.
    Dynamic menu = make("LumActionSet", {Dynamic("menu")});
    // The text is compared character by character, so the tabs, the order of the fields and the
    // way empty lists are written are all fixed here.
    EXPECT_EQ(menu.as<LumActionSet>()->toJson(),
              "{\n\t\"name\": \"menu\",\n\t\"digitalActions\": [],\n\t\"analogActions\": [],\n\t\"active\": true\n}");
    runtime::Reflect::callMethod(menu, "add", std::vector<Dynamic>{accept});
    // This time the text is parsed before comparing, so its layout no longer counts.
    const Dynamic written = runtime::parseJson(menu.as<LumActionSet>()->toJson());
    // An action is written with three keys: its handle, its name and its type, where 0 is the
    // index of DIGITAL. The callback and the two inputs added above are not in the JSON, so they
    // cannot be restored from it.
    EXPECT_EQ(runtime::Reflect::getPath(written, "digitalActions").arr().items[0].toString(),
              runtime::parseJson("{\"steamHandle\": -1, \"name\": \"accept\", \"type\": 0}").toString());
}

// A name can be absent, and an absent name is not the empty one: it reads back as none,
// matches only another absent name, prints as null and is written as null.
TEST(ActionNames, AnAbsentNameIsKeptApartFromTheEmptyName) {
    auto make = [](const char* cls, std::vector<Dynamic> args) {
        return runtime::Type::createInstance(runtime::Type::resolveClass(std::string("lumen.input.actions.") + cls), args);
    };
    // The two kinds make a none name given to them the empty text.
    for (const char* cls : {"LumActionDigital", "LumActionAnalog"}) {
        // An explicit null and a left-out argument both end as empty text, so the constructor is
        // no way to get an absent name.
        EXPECT_EQ(runtime::Reflect::field(make(cls, {Dynamic()}), "name"), Dynamic("")) << cls;
        EXPECT_EQ(runtime::Reflect::field(make(cls, {}), "name"), Dynamic("")) << cls;
    }
    // Because the constructor turns null into empty text, the action is built with a placeholder
    // and the name is then written over through reflection. The handle defaults to -1, so cases
    // that concern names alone differ in nothing else.
    auto action = [&](Dynamic name, int32_t handle = -1) {
        Dynamic a = make("LumActionDigital", {Dynamic("placeholder")});
        runtime::Reflect::setField(a, "name", name);
        runtime::Reflect::setField(a, "steamHandle", Dynamic(handle));
        return a;
    };
    const Dynamic none = action(Dynamic());
    EXPECT_TRUE(runtime::Reflect::field(none, "name").isNull());
    // On the C++ side an absent name is an optional without a value, which is what keeps it apart
    // from an empty string.
    EXPECT_FALSE(none.as<LumAction>()->name.has_value());

    const struct {
        Dynamic a, b;
        // The handle of b alone; a keeps -1. The last row uses it: both names are absent, but the
        // handles -1 and 3 differ, so the actions do not match. Name and handle both have to
        // agree.
        int32_t handleB;
        bool match;
    } cases[] = {
        {Dynamic(), Dynamic(), -1, true},        {Dynamic(), Dynamic(""), -1, false},
        {Dynamic(""), Dynamic(), -1, false},     {Dynamic(""), Dynamic(""), -1, true},
        {Dynamic("accept"), Dynamic("accept"), -1, true}, {Dynamic(), Dynamic("accept"), -1, false},
        {Dynamic(), Dynamic(), 3, false},
    };
    for (const auto& c : cases) {
        const Dynamic a = action(c.a), b = action(c.b, c.handleB);
        const std::string what = c.a.toString() + " / " + c.b.toString() + " handle " + std::to_string(c.handleB);
        // The same question is put to the C++ method and to the one reached by name, so that the
        // two cannot drift apart.
        EXPECT_EQ(a.as<LumAction>()->match(*b.as<LumAction>()), c.match) << what;
        EXPECT_EQ(runtime::Reflect::callMethod(a, "match", std::vector<Dynamic>{b}).toBool(), c.match) << what;
    }

    // The absent name prints as the word null, the empty one as nothing after the colon.
    EXPECT_EQ(none.toString(), "LumAction(DIGITAL) name:null");
    EXPECT_EQ(action(Dynamic("")).toString(), "LumAction(DIGITAL) name:");
    Dynamic menu = make("LumActionSet", {Dynamic("menu")});
    runtime::Reflect::callMethod(menu, "add", std::vector<Dynamic>{none});
    const Dynamic written = runtime::parseJson(menu.as<LumActionSet>()->toJson());
    EXPECT_TRUE(runtime::Reflect::getPath(written, "digitalActions").arr().items[0].rec().get("name").isNull());
    // The key must be there with a null value. This check rules out that the name was simply left
    // out of the record, which a reader could not tell from a null.
    EXPECT_TRUE(runtime::Reflect::field(written, "digitalActions").arr().items[0].rec().has("name"));
}

TEST(ActionNames, EnumerationsAndConstantsByName) {
    const runtime::EnumInfo* device = runtime::Type::resolveEnum("lumen.input.actions.LumInputDevice");
    ASSERT_NE(device, nullptr);
    // The positions are fixed as well as the names: eleven members, with ALL and NONE as the last
    // two at 9 and 10. A member inserted before them would shift these indexes.
    EXPECT_EQ(device->constructors().size(), 11u);
    EXPECT_EQ(device->indexOf("ALL"), 9);
    EXPECT_EQ(device->indexOf("NONE"), 10);
    EXPECT_EQ(device->indexOf("ANDROID"), 8);
    const runtime::EnumInfo* type = runtime::Type::resolveEnum("lumen.input.actions.LumInputType");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->indexOf("ANALOG"), 1);
    const runtime::EnumInfo* policy = runtime::Type::resolveEnum("lumen.input.actions.ResetPolicy");
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->indexOf("DEFAULT_SET_ONLY"), 2);

    const runtime::ClassInfo* ids = runtime::Type::resolveClass("lumen.input.actions.LumInputDeviceID");
    // A static field belongs to no instance, so null is passed as the object. These IDs are
    // negative, which keeps them apart from device numbers such as the 0 used for a gamepad above.
    EXPECT_EQ(ids->findStaticField("FIRST_ACTIVE")->get(nullptr).toInt(), -2);
    EXPECT_EQ(ids->findStaticField("NONE")->get(nullptr).toInt(), -3);
    const runtime::ClassInfo* analog = runtime::Type::resolveClass("lumen.input.actions.LumActionInputAnalog");
    // The axis constants are booleans: true selects x and false selects y.
    EXPECT_TRUE(analog->findStaticField("A_X")->get(nullptr).toBool());
    EXPECT_FALSE(analog->findStaticField("A_Y")->get(nullptr).toBool());
    const runtime::ClassInfo* steam = runtime::Type::resolveClass("lumen.input.actions.LumSteamController");
    // This one is looked up as a property, not as a field like the constants above, and it reads 0
    // in this run.
    EXPECT_EQ(steam->findStaticProperty("MAX_CONTROLLERS")->get(nullptr).toInt(), 0);

    auto m = runtime::make<LumActionManager>();
    // The wrapper refers to the same object as m, so what is written by name can be read back
    // through the C++ pointer below.
    const Dynamic manager = Dynamic::instance(m.get());
    EXPECT_EQ(runtime::Reflect::field(manager, "resetOnStateSwitch").toString(), "DEFAULT_SET_ONLY");
    runtime::Reflect::setField(manager, "resetOnStateSwitch", runtime::Type::createEnum(policy, "ALL_SETS"));
    EXPECT_EQ(m->resetOnStateSwitch, ResetPolicy::ALL_SETS);
    // The set index, the kind of device and the device ID, in that order. The register notes set 1
    // for the keyboard although no set was ever added to this manager, and its gamepad list stays
    // empty.
    const Dynamic args[] = {Dynamic(1), runtime::Type::createEnum(device, "KEYBOARD"), Dynamic(-1)};
    runtime::Reflect::callMethod(manager, "activateSet", args);
    EXPECT_EQ(runtime::Reflect::getPath(manager, "register.keyboardSet").toInt(), 1);
    EXPECT_EQ(runtime::Reflect::getPath(manager, "register.gamepadSets").arr().items.size(), 0u);
    const Dynamic checksum[] = {runtime::parseJson("[1, 2, 3]")};
    EXPECT_EQ(runtime::Reflect::callMethod(runtime::Reflect::field(manager, "register"), "cheapChecksum", checksum).toInt(), 2566);
    m->destroy();
}

TEST(ActionNames, InputsChangedIsAOneValueSignalNothingDispatches) {
    auto m = runtime::make<LumActionManager>();
    ASSERT_TRUE(m->inputsChanged);
    // Scripts have to dispatch this signal with exactly one value, as the end of the test does.
    EXPECT_EQ(m->inputsChanged->arity(), 1u);
    int told = 0;
    Dynamic seen;
    m->inputsChanged->add([&](Dynamic v) {
        ++told;
        seen = v;
    });
    auto a = runtime::make<LumActionDigital>("a");
    // From here to the state switch the manager goes through the steps that could be expected to
    // raise the signal: adding an action with a key, activating a set, updating, removing the
    // action and switching state. The listener must not hear of any of them.
    a->addKey(65, 1);
    m->addAction(a.get());
    m->activateSet(0, LumInputDevice::MOUSE, -1);
    m->update();
    m->removeAction(a.get(), 0);
    m->onStateSwitched();
    EXPECT_EQ(told, 0);

    // Scripts reach it by name and may dispatch it themselves.
    Dynamic signal = runtime::Reflect::field(Dynamic::instance(m.get()), "inputsChanged");
    ASSERT_NE(signal.as<ILumSignal>(), nullptr);
    // The arguments come as a list whose size fits the signal's arity, here one value.
    signal.as<ILumSignal>()->dispatchScript(std::vector<Dynamic>{Dynamic("list")});
    // The count going from 0 to 1 also proves that the listener was still attached, so the 0 above
    // means silence and not a lost listener.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(seen.toString(), "list");
    m->destroy();
}

}  // namespace
}  // namespace lumen
