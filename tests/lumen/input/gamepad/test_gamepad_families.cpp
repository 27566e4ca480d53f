// Every controller family, driven through a virtual controller read as that family: each raw
// control reports its logical id as just pressed and just released, and the mapping
// translates raw -> logical -> raw.

#include <vector>

#include "lumen/input/gamepad/GamepadFixture.hpp"
#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"
#include "lumen/input/gamepad/mappings/WiiRemoteMapping.hpp"

namespace {

using gptest::GamepadTest;
using lumen::LumGamepad;
using lumen::LumGamepadAttachment;
using lumen::LumGamepadModel;
using ID = lumen::LumGamepadInputID;

// One expected translation. The raw id must always give the logical id; the way back is compared
// only while backToRaw holds.
struct Row {
    int32_t raw;
    int32_t id;
    bool backToRaw = true;  // false where the family reads the id elsewhere (trigger axes)
};

// What one virtual controller must show. The device name has to lead to the given model by itself,
// since the test passes no model. The raw ids in unmappedRaw must translate to NONE, and the
// logical ids in unmappedIDs must translate to raw -1.
struct Family {
    const char* deviceName;
    LumGamepadModel model;
    std::vector<Row> rows;
    std::vector<int32_t> unmappedRaw;
    std::vector<int32_t> unmappedIDs;
};

// The table is a function-local static, built on the first call and returned by reference, so the
// rows a test iterates over outlive the loop.
const std::vector<Family>& families() {
    using M = LumGamepadModel;
    // The same raw number can mean different things per family, so rows can't be shared. Raw 21 is
    // LEFT_STICK_DIGITAL_UP on XINPUT, EXTRA_0 on the Switch Pro and unmapped on the PS4, whose
    // stick directions start at 22. Logitech numbers its face buttons from 0, where XINPUT has
    // nothing mapped.
    static const std::vector<Family> f = {
        {"Xbox 360 Controller", M::XINPUT,
         {{4, ID::LEFT_TRIGGER}, {5, ID::RIGHT_TRIGGER}, {6, ID::A}, {7, ID::B}, {8, ID::X}, {9, ID::Y},
          {10, ID::BACK}, {12, ID::START}, {13, ID::LEFT_STICK_CLICK}, {14, ID::RIGHT_STICK_CLICK},
          {15, ID::LEFT_SHOULDER}, {16, ID::RIGHT_SHOULDER}, {17, ID::DPAD_UP}, {18, ID::DPAD_DOWN},
          {19, ID::DPAD_LEFT}, {20, ID::DPAD_RIGHT}, {21, ID::LEFT_STICK_DIGITAL_UP}, {22, ID::LEFT_STICK_DIGITAL_DOWN},
          {23, ID::LEFT_STICK_DIGITAL_LEFT}, {24, ID::LEFT_STICK_DIGITAL_RIGHT}, {25, ID::RIGHT_STICK_DIGITAL_UP},
          {26, ID::RIGHT_STICK_DIGITAL_DOWN}, {27, ID::RIGHT_STICK_DIGITAL_LEFT}, {28, ID::RIGHT_STICK_DIGITAL_RIGHT}},
         {0, 1, 2, 3, 11, 29},
         {ID::GUIDE, ID::LEFT_ANALOG_STICK, ID::DPAD, ID::LEFT_TRIGGER_BUTTON, ID::ANY, 42}},
        {"Sony Wireless Controller", M::PS4,
         {{6, ID::A}, {7, ID::B}, {8, ID::X}, {9, ID::Y}, {10, ID::BACK}, {11, ID::GUIDE}, {12, ID::START},
          {13, ID::LEFT_STICK_CLICK}, {14, ID::RIGHT_STICK_CLICK}, {15, ID::LEFT_SHOULDER}, {16, ID::RIGHT_SHOULDER},
          {17, ID::DPAD_UP}, {18, ID::DPAD_DOWN}, {19, ID::DPAD_LEFT}, {20, ID::DPAD_RIGHT},
          {22, ID::LEFT_STICK_DIGITAL_UP}, {25, ID::LEFT_STICK_DIGITAL_RIGHT}, {26, ID::RIGHT_STICK_DIGITAL_UP},
          {29, ID::RIGHT_STICK_DIGITAL_RIGHT}},
         {4, 5, 30, 21},
         {ID::EXTRA_0, ID::NONE, 42}},
        {"Logitech Dual Action", M::LOGITECH,
         {{0, ID::X}, {1, ID::A}, {2, ID::B}, {3, ID::Y}, {4, ID::LEFT_SHOULDER}, {5, ID::RIGHT_SHOULDER},
          {6, ID::LEFT_TRIGGER}, {7, ID::RIGHT_TRIGGER}, {8, ID::BACK}, {9, ID::START}, {10, ID::LEFT_STICK_CLICK},
          {11, ID::RIGHT_STICK_CLICK}, {16, ID::DPAD_UP}, {17, ID::DPAD_DOWN}, {18, ID::DPAD_LEFT}, {19, ID::DPAD_RIGHT},
          {-5, ID::GUIDE}, {24, ID::LEFT_STICK_DIGITAL_UP}, {26, ID::LEFT_STICK_DIGITAL_LEFT},
          {31, ID::RIGHT_STICK_DIGITAL_RIGHT}},
         {12, 13, 14, 15},
         {ID::EXTRA_0}},
        {"OUYA Game Controller", M::OUYA,
         {{6, ID::A}, {7, ID::B}, {8, ID::X}, {9, ID::Y}, {15, ID::LEFT_SHOULDER}, {16, ID::RIGHT_SHOULDER},
          {13, ID::LEFT_STICK_CLICK}, {14, ID::RIGHT_STICK_CLICK}, {16777234, ID::GUIDE}, {4, ID::LEFT_TRIGGER},
          {5, ID::RIGHT_TRIGGER}, {17, ID::DPAD_UP}, {20, ID::DPAD_RIGHT}, {23, ID::LEFT_STICK_DIGITAL_UP},
          {30, ID::RIGHT_STICK_DIGITAL_RIGHT}},
         {10, 11, 12, 21, 22},
         {ID::BACK, ID::START}},
        {"MFi Gamepad", M::MFI,
         {{6, ID::A}, {7, ID::B}, {10, ID::BACK}, {11, ID::GUIDE}, {12, ID::START}, {15, ID::LEFT_SHOULDER},
          {20, ID::DPAD_RIGHT}, {21, ID::LEFT_STICK_DIGITAL_UP}, {28, ID::RIGHT_STICK_DIGITAL_RIGHT}},
         {4, 5, 29},
         {ID::EXTRA_0}},
        {"Nintendo Switch Pro Controller", M::SWITCH_PRO,
         {{4, ID::LEFT_TRIGGER}, {5, ID::RIGHT_TRIGGER}, {6, ID::A}, {7, ID::B}, {8, ID::X}, {9, ID::Y}, {10, ID::BACK},
          {11, ID::GUIDE}, {12, ID::START}, {15, ID::LEFT_SHOULDER}, {16, ID::RIGHT_SHOULDER}, {21, ID::EXTRA_0},
          {22, ID::LEFT_STICK_DIGITAL_UP}, {29, ID::RIGHT_STICK_DIGITAL_RIGHT}},
         {0, 30},
         {ID::TILT_PITCH, ID::TILT_ROLL}},
        {"Joy-Con (L)", M::SWITCH_JOYCON_LEFT,
         {{4, ID::LEFT_TRIGGER}, {6, ID::A}, {7, ID::B}, {8, ID::X}, {9, ID::Y}, {10, ID::EXTRA_0}, {12, ID::START},
          {13, ID::LEFT_STICK_CLICK}, {15, ID::LEFT_SHOULDER}, {16, ID::RIGHT_SHOULDER},
          {22, ID::LEFT_STICK_DIGITAL_UP}, {23, ID::LEFT_STICK_DIGITAL_DOWN}, {24, ID::LEFT_STICK_DIGITAL_LEFT},
          {25, ID::LEFT_STICK_DIGITAL_RIGHT}},
         {21, 5, 11, 14, 0, 1},
         {ID::BACK, ID::GUIDE, ID::DPAD_UP, ID::RIGHT_TRIGGER, ID::RIGHT_STICK_DIGITAL_UP}},
        {"Joy-Con (R)", M::SWITCH_JOYCON_RIGHT,
         {{5, ID::RIGHT_TRIGGER}, {6, ID::A}, {7, ID::B}, {8, ID::X}, {9, ID::Y}, {10, ID::EXTRA_0}, {11, ID::GUIDE},
          {12, ID::START}, {13, ID::LEFT_STICK_CLICK}, {15, ID::LEFT_SHOULDER}, {16, ID::RIGHT_SHOULDER},
          {22, ID::LEFT_STICK_DIGITAL_UP}, {25, ID::LEFT_STICK_DIGITAL_RIGHT}},
         {14, 4},
         {ID::RIGHT_STICK_DIGITAL_UP, ID::DPAD_UP, ID::BACK}},
        {"Nintendo RVL-CNT-01", M::WII_REMOTE,
         {{9, ID::X}, {10, ID::Y}, {11, ID::A}, {12, ID::B}, {13, ID::START}, {14, ID::BACK}, {15, ID::GUIDE},
          {22, ID::DPAD_UP}, {23, ID::DPAD_DOWN}, {24, ID::DPAD_LEFT}, {25, ID::DPAD_RIGHT}},
         {5, 28},
         {ID::LEFT_SHOULDER}},
        {"Mayflash Wiimote PC Adapter", M::MAYFLASH_WII_REMOTE,
         {{8, ID::X}, {9, ID::Y}, {10, ID::A}, {11, ID::B}, {12, ID::BACK}, {13, ID::START}, {19, ID::GUIDE},
          {22, ID::DPAD_UP}, {23, ID::DPAD_DOWN}, {24, ID::DPAD_LEFT}, {25, ID::DPAD_RIGHT}},
         {4, 14, 26},
         {ID::LEFT_SHOULDER, ID::POINTER_X}},
    };
    return f;
}

// Presses (or lets go of) the control behind a raw id of the controller layout.
void drive(bmtest::VirtualPad& pad, const LumGamepad& g, int32_t raw, bool down) {
    // Raw ids 0 to 5 are the axes themselves and are pushed to their full value. This range must
    // be tested before the sticks, because a stick's direction ids are separate numbers that move
    // the same axes.
    if (raw >= 0 && raw < 6) return pad.setAxis(raw, down ? 1.0 : 0.0);
    // Buttons follow the six axes, so the pad's button index is the raw id minus 6: raw 6 is
    // button 0, raw 17 is button 11 and raw 20 is button 14.
    if (raw >= 6 && raw <= 20) return pad.setButton(raw - 6, down);
    // The remaining raw ids are stick directions, which have no control of their own and have to
    // be turned back into an axis and a sign. A family may lack either stick, hence the null
    // check. An id that matches neither stick moves nothing.
    for (const lumen::LumGamepadAnalogStick* s : {g.mapping->leftStick.get(), g.mapping->rightStick.get()}) {
        if (!s) continue;
        // 0.9 has to be far enough from the centre for the mapping to count the direction as
        // pressed. Letting go gives 0.0, and negating that is still the centre, so the sign logic
        // below needs no case for release.
        const double v = down ? 0.9 : 0.0;
        if (raw == s->rawRight) return pad.setAxis(s->x, v);
        if (raw == s->rawLeft) return pad.setAxis(s->x, -v);
        // Down is the positive end of a y axis unless the mapping flips that axis. With a flip,
        // pressing down sends -0.9 and pressing up sends 0.9. The sign must be chosen from the
        // mapping, or a flipped family would report the opposite direction.
        if (raw == s->rawDown) return pad.setAxis(s->y, g.mapping->isAxisFlipped(s->y) ? -v : v);
        if (raw == s->rawUp) return pad.setAxis(s->y, g.mapping->isAxisFlipped(s->y) ? v : -v);
    }
}

// A control of the layout, or a direction of one of the family's sticks.
bool drivable(const LumGamepad& g, int32_t raw) {
    // The range must match the first two branches of drive, and the loop below its stick branches.
    // If the two functions drift apart, a row is either skipped silently or expected to press
    // something that never moved. On the Wii remotes the d-pad rows 22 to 25 depend on the stick
    // part, as they lie above 20.
    if (raw >= 0 && raw <= 20) return true;
    for (const lumen::LumGamepadAnalogStick* s : {g.mapping->leftStick.get(), g.mapping->rightStick.get()})
        if (s && (raw == s->rawUp || raw == s->rawDown || raw == s->rawLeft || raw == s->rawRight)) return true;
    return false;
}

// All families run in one test on one fixture, so each round has to unplug its pad before the next
// begins. The traces add the device name and raw id to a failure, which would otherwise not say
// which row it came from.
TEST_F(GamepadTest, EveryFamilyReportsItsControlsByLogicalId) {
    for (const Family& f : families()) {
        SCOPED_TRACE(f.deviceName);
        auto& pad = plug(f.deviceName);
        LumGamepad* g = padNamed(f.deviceName);
        ASSERT_NE(g, nullptr);
        // A wrong model would make each later row fail for the same reason, so the test stops here
        // instead.
        ASSERT_EQ(g->model, f.model);
        // One step with nothing held, so that the first press is measured from rest.
        step();
        for (const Row& r : f.rows) {
            SCOPED_TRACE(r.raw);
            // Both translations are checked before the drivable test, so a raw id such as
            // Logitech's -5 for GUIDE still has its mapping covered although no virtual control
            // can press it.
            EXPECT_EQ(g->mapping->getID(r.raw), r.id);
            if (r.backToRaw) { EXPECT_EQ(g->mapping->getRawID(r.id), r.raw); }
            if (!drivable(*g, r.raw)) continue;
            // Trigger axes rest at 0 and count as pressed ids only on the Logitech.
            if ((r.raw == 4 || r.raw == 5) && f.model != LumGamepadModel::LOGITECH) continue;
            // Each row walks through a whole press over four steps: just pressed, held, just
            // released, released. It ends at rest, so the next row can't see this one's input.
            drive(pad, *g, r.raw, true);
            step();
            EXPECT_TRUE(g->justPressed->check(r.id)) << ID::nameOf(r.id);
            step();
            EXPECT_TRUE(g->pressed->check(r.id));
            // The control is still down, but the just-pressed state must last a single step.
            EXPECT_FALSE(g->justPressed->check(r.id));
            drive(pad, *g, r.raw, false);
            step();
            EXPECT_TRUE(g->justReleased->check(r.id)) << ID::nameOf(r.id);
            step();
            EXPECT_TRUE(g->released->check(r.id));
        }
        // Controls the family has no use for must come out as NONE, not as a neighbouring id.
        for (int32_t raw : f.unmappedRaw) EXPECT_EQ(g->mapping->getID(raw), ID::NONE) << "raw " << raw;
        for (int32_t id : f.unmappedIDs) {
            EXPECT_EQ(g->mapping->getRawID(id), -1) << "id " << id;
            // NONE and ANY appear in these lists and are negative, -1 and -2. They don't stand for
            // one control, so the pressed check is limited to ids from 0 up.
            if (id >= 0) { EXPECT_FALSE(g->pressed->check(id)); }
        }
        // The pad plugged in this round is the last in the list. Pumping after the detach lets the
        // manager handle the removal before the next family is plugged in.
        pads.back()->detach();
        bmtest::pumpGameInput();
    }
}

TEST(GamepadFamilies, TriggersAreAxesWherePressedIdsDoNotReachThem) {
    // The PS4 and MFi read their triggers as axes 4 and 5 but never report them pressed.
    for (LumGamepadModel m : {LumGamepadModel::PS4, LumGamepadModel::MFI}) {
        // A gamepad built straight from a model, with no manager, is enough to read mapping
        // tables. Nothing can be pressed on it.
        LumGamepad g(0, nullptr, m);
        // The lookup works one way here: LEFT_TRIGGER leads to raw 4, but raw 4 leads to NONE.
        // Code that needs the trigger must start from the logical id.
        EXPECT_EQ(g.mapping->getRawID(ID::LEFT_TRIGGER), 4);
        EXPECT_EQ(g.mapping->getRawID(ID::RIGHT_TRIGGER), 5);
        EXPECT_EQ(g.mapping->getID(4), ID::NONE);
    }
    // Built without a model, this gamepad gets the XInput mapping. GUIDE has raw id -1 there, so
    // translating -1 back yields GUIDE and not NONE. Test a raw id against -1 before translating
    // it.
    LumGamepad x(0, nullptr);
    EXPECT_EQ(x.mapping->getID(-1), ID::GUIDE);  // XInput's guide has no control
}

TEST(GamepadFamilies, LabelsFollowTheFamily) {
    struct Case {
        LumGamepadModel model;
        int32_t id;
        const char* label;
    };
    // One logical id reads differently per family: A is "x" on the PS4, "b" on the Switch Pro,
    // "down" on the left Joy-Con and "2" on the Logitech. A null label means the family has no
    // text for the id, as for GUIDE on XINPUT, and -3 covers a number that names no id at all.
    const Case cases[] = {
        {LumGamepadModel::XINPUT, ID::LEFT_SHOULDER, "lb"},   {LumGamepadModel::XINPUT, ID::GUIDE, nullptr},
        {LumGamepadModel::XINPUT, ID::LEFT_ANALOG_STICK, nullptr},
        {LumGamepadModel::PS4, ID::A, "x"},                   {LumGamepadModel::PS4, ID::START, "options"},
        {LumGamepadModel::PSVITA, ID::START, "start"},        {LumGamepadModel::PSVITA, ID::LEFT_TRIGGER, "l2"},
        {LumGamepadModel::PSVITA, ID::GUIDE, nullptr},        {LumGamepadModel::SWITCH_JOYCON_LEFT, ID::A, "down"},
        {LumGamepadModel::SWITCH_JOYCON_LEFT, ID::LEFT_STICK_CLICK, "ls-click"},
        {LumGamepadModel::SWITCH_PRO, ID::A, "b"},            {LumGamepadModel::SWITCH_PRO, ID::EXTRA_0, "capture"},
        {LumGamepadModel::SWITCH_JOYCON_RIGHT, ID::DPAD_UP, nullptr},
        {LumGamepadModel::SWITCH_JOYCON_RIGHT, ID::LEFT_STICK_DIGITAL_UP, "ls-up"},
        {LumGamepadModel::OUYA, ID::GUIDE, "home"},           {LumGamepadModel::OUYA, ID::BACK, nullptr},
        {LumGamepadModel::MFI, ID::GUIDE, "guide"},           {LumGamepadModel::LOGITECH, ID::A, "2"},
        {LumGamepadModel::WII_REMOTE, ID::BACK, "minus"},     {LumGamepadModel::WII_REMOTE, ID::X, "1"},
        {LumGamepadModel::WII_REMOTE, ID::A, "a"},            {LumGamepadModel::LOGITECH, -3, nullptr},
    };
    for (const Case& c : cases) {
        LumGamepad g(0, nullptr, c.model);
        const char* got = g.getInputLabel(c.id);
        if (!c.label)
            EXPECT_EQ(got, nullptr) << lumen::nameOf(c.model) << " " << c.id;
        else
            EXPECT_STREQ(got, c.label) << lumen::nameOf(c.model) << " " << c.id;
    }
}

// The mapping pointer is taken once and used across the attachment changes, so set_attachment must
// alter the tables of the same mapping object. Raw 9 shows the switch: X with no attachment given,
// A with the nunchuck, B with the classic controller.
TEST(GamepadFamilies, WiiRemoteTablesFollowTheAttachment) {
    LumGamepad g(0, nullptr, LumGamepadModel::WII_REMOTE);
    auto* m = g.mapping.get();
    EXPECT_EQ(m->getID(9), ID::X);
    EXPECT_EQ(m->getID(22), ID::DPAD_UP);
    ASSERT_NE(m->leftStick, nullptr);  // the remote's d-pad works without an attachment given
    g.set_attachment(LumGamepadAttachment::WII_NUNCHUCK);
    EXPECT_EQ(m->getID(9), ID::A);
    EXPECT_EQ(m->getID(28), ID::LEFT_STICK_DIGITAL_UP);
    EXPECT_EQ(m->getID(32), ID::NONE);
    EXPECT_STREQ(m->getInputLabel(ID::LEFT_TRIGGER), "z");
    g.set_attachment(LumGamepadAttachment::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(m->getID(9), ID::B);
    // With the classic controller A is raw 10 in both directions, though its label is "b": ids and
    // printed names are separate tables, and both must follow the attachment.
    EXPECT_EQ(m->getRawID(ID::A), 10);
    EXPECT_EQ(m->getID(10), ID::A);
    EXPECT_STREQ(m->getInputLabel(ID::A), "b");
    EXPECT_FALSE(m->isAxisForMotion(2));
    ASSERT_NE(m->rightStick, nullptr);
    // Going back to NONE has to undo the classic controller's setup: the right stick disappears,
    // axis 4 is flipped and axis 2 counts as motion again.
    g.set_attachment(LumGamepadAttachment::NONE);
    EXPECT_EQ(m->rightStick, nullptr);
    EXPECT_TRUE(m->isAxisFlipped(4));
    EXPECT_TRUE(m->isAxisForMotion(2));
    // A later model keeps the attachment.
    g.set_model(LumGamepadModel::WII_REMOTE);
    // Read through the gamepad again, since m was taken before the model was set a second time.
    EXPECT_EQ(g.mapping->attachment, LumGamepadAttachment::NONE);
}

TEST(GamepadFamilies, MayflashSticksAndPointerFollowTheAttachment) {
    LumGamepad g(0, nullptr, LumGamepadModel::MAYFLASH_WII_REMOTE);
    auto* m = g.mapping.get();
    EXPECT_TRUE(m->supportsPointer);
    EXPECT_FALSE(m->supportsMotion);
    // The stick's up direction has the raw id that DPAD_UP has in the family table, so without an
    // attachment the d-pad is read through the left stick.
    EXPECT_EQ(m->leftStick->rawUp, 22);
    g.set_attachment(LumGamepadAttachment::WII_NUNCHUCK);
    // The pointer gets a raw id with the nunchuck. In the family table, with no attachment, the
    // same lookup gives -1.
    EXPECT_EQ(m->getRawID(ID::POINTER_X), 2);
    EXPECT_EQ(m->getID(14), ID::LEFT_TRIGGER);
    EXPECT_EQ(m->getID(26), ID::LEFT_STICK_DIGITAL_UP);
    EXPECT_STREQ(m->getInputLabel(ID::LEFT_TRIGGER), "z");
    g.set_attachment(LumGamepadAttachment::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(m->getID(12), ID::LEFT_TRIGGER);
    EXPECT_EQ(m->getRawID(ID::EXTRA_0), -1);
    EXPECT_STREQ(m->getInputLabel(ID::A), "b");
    // The two sticks press different direction cells.
    for (int32_t id = ID::LEFT_STICK_DIGITAL_UP; id <= ID::RIGHT_STICK_DIGITAL_LEFT; ++id) {
        const int32_t raw = m->getRawID(id);
        ASSERT_NE(raw, -1) << id;
        EXPECT_EQ(m->getID(raw), id) << id;
    }
}

TEST(GamepadIds, NamesConvertBothWays) {
    EXPECT_EQ(ID::fromString("a"), ID::A);
    // Names are matched without regard to case, but they are not trimmed: " A" with its leading
    // space gives NONE.
    EXPECT_EQ(ID::fromString("dPaD_Up"), ID::DPAD_UP);
    EXPECT_EQ(ID::fromString("ANY"), ID::ANY);
    EXPECT_EQ(ID::fromString("NONE"), ID::NONE);
    EXPECT_EQ(ID::fromString(""), ID::NONE);
    EXPECT_EQ(ID::fromString(" A"), ID::NONE);
    EXPECT_EQ(ID::toString(41), "RIGHT_STICK_DIGITAL_LEFT");
    // 22 and 25 are gaps inside the id range, while -3 and 42 lie outside it. NONE converts one
    // way: its name parses to -1, but -1 has no text.
    for (int32_t bad : {-1, 22, 25, 42, -3}) EXPECT_EQ(ID::toString(bad), std::nullopt) << bad;
    // Numbers without a name are skipped by the empty optional; each one that has a name must
    // parse back to itself.
    for (int32_t id = -2; id <= 41; ++id)
        if (auto n = ID::toString(id)) { EXPECT_EQ(ID::fromString(*n), id); }
}

}  // namespace
