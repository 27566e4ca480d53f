/*
 * Turns one controller's readings into button cells and answers queries about them. Each step,
 * update reads the device's controls into cells indexed by raw id, presses or releases each cell
 * against the dead zone, and lets stick axes drive separate direction cells. Button queries look
 * at those cells, while axis queries read the device directly. Logical ids pass through the
 * mapping, which set_model replaces, before either kind of lookup. The last part exposes the class
 * to scripts.
 */
#include "lumen/input/gamepad/LumGamepad.hpp"

#include <cmath>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/LumGamepadManager.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogList.hpp"
#include "lumen/input/gamepad/lists/LumBaseGamepadList.hpp"
#include "lumen/input/gamepad/lists/LumGamepadAnalogValueList.hpp"
#include "lumen/input/gamepad/mappings/LogitechMapping.hpp"
#include "lumen/input/gamepad/mappings/MFiMapping.hpp"
#include "lumen/input/gamepad/mappings/MayflashWiiRemoteMapping.hpp"
#include "lumen/input/gamepad/mappings/OUYAMapping.hpp"
#include "lumen/input/gamepad/mappings/PS4Mapping.hpp"
#include "lumen/input/gamepad/mappings/PSVitaMapping.hpp"
#include "lumen/input/gamepad/mappings/SwitchJoyconLeftMapping.hpp"
#include "lumen/input/gamepad/mappings/SwitchJoyconRightMapping.hpp"
#include "lumen/input/gamepad/mappings/SwitchProMapping.hpp"
#include "lumen/input/gamepad/mappings/WiiRemoteMapping.hpp"
#include "lumen/input/gamepad/mappings/XInputMapping.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/GameInput.hpp"
#include "runtime/ClassBuilder.hpp"
#include "lumen/input/InputReflect.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "lumen/input/gamepad/LumGamepadEnumReflect.hpp"

namespace lumen {

using ID = LumGamepadInputID;

LumGamepad::LumGamepad(int32_t id, LumGamepadManager* manager, std::optional<LumGamepadModel> model,
                       std::optional<LumGamepadAttachment>)
    : id(id), axis(6, 0.0), manager(manager) {
    pressed = runtime::make<LumGamepadButtonList>(LumInputStatus::PRESSED, this);
    released = runtime::make<LumGamepadButtonList>(LumInputStatus::RELEASED, this);
    justPressed = runtime::make<LumGamepadButtonList>(LumInputStatus::JUST_PRESSED, this);
    justReleased = runtime::make<LumGamepadButtonList>(LumInputStatus::JUST_RELEASED, this);
    analog = runtime::make<LumGamepadAnalogList>(this);
    motion = runtime::make<LumGamepadMotionValueList>(this);
    pointer = runtime::make<LumGamepadPointerValueList>(this);
    // Also builds the mapping, which the queries use without a null check, so the pad can't be
    // used before this call. With no model given the pad is treated as XINPUT.
    set_model(model.value_or(LumGamepadModel::XINPUT));
    // Taken once here; a later set_model changes model and leaves this value alone.
    detectedModel = this->model;
}

LumGamepad::~LumGamepad() = default;

void LumGamepad::update() {
    // Without a device the step ends before the cell updates at the bottom, so the cells keep the
    // state they had.
    if (!_device) return;
    const int count = _device->numControls();
    for (int i = 0; i < count; ++i) {
        // A missing control counts as a reading of 0.
        const platform::GameInputControl* control = _device->getControlAt(i);
        const double value = control ? control->value() : 0.0;
        // The cell is created on first sight of the control. handleAxisMove may grow the buttons
        // vector while this pointer is held; that moves the references, not the cells, so the
        // pointer stays valid.
        LumGamepadButton* button = getButton(i);
        if (!button) continue;
        // Must run before the new value is stored: button->value still holds the previous reading,
        // and the stick code looks for a threshold crossed between the two.
        if (isAxisForAnalogStick(i)) handleAxisMove(i, value, button->value);
        button->value = value;
        const double a = std::fabs(value), d = get_deadZone();
        // A button that went down and up again since the last step reads pressed for this one.
        const bool tapped = _device->takeWentDown(i);
        // With a dead zone of 0.15, a value of 0.1 releases, 0.2 or -0.2 presses, and exactly 0.15
        // does neither, so the cell keeps its state. A tap takes the press branch even if the
        // value is already back at 0.
        if (a < d && !tapped)
            button->release();
        else if (a > d || tapped)
            button->press();
    }
    // Runs once all controls are read, and also reaches cells past the control count, such as
    // stick direction ids that have no control of their own.
    for (auto& b : buttons)
        if (b) b->update();
}

// Clears the cells and the axis array but keeps the cells themselves, the device and the mapping.
void LumGamepad::reset() {
    for (auto& b : buttons)
        if (b) b->reset();
    for (double& a : axis) a = 0;
}

// Dropping the cells makes the raw status queries answer false, and with no manager get_deadZone
// falls back to the pad's own value. The mapping stays, so logical queries can still translate
// their ids.
void LumGamepad::destroy() {
    connected = false;
    buttons.clear();
    axis.clear();
    manager = nullptr;
}

// Finds or creates the cell for a raw id. Asking for id 7 on an empty pad grows the vector to 8
// slots and fills only the last, which is why loops over buttons check for null. A negative id, as
// used for an unmapped control, gives null. The vector owns the cell.
LumGamepadButton* LumGamepad::getButton(int32_t rawID) {
    if (rawID < 0) return nullptr;
    const size_t i = static_cast<size_t>(rawID);
    if (i >= buttons.size()) buttons.resize(i + 1);
    if (!buttons[i]) buttons[i] = runtime::make<LumGamepadButton>(rawID);
    return buttons[i].get();
}

// Unlike getButton this creates nothing. An id with no cell yet answers false for any state,
// released included.
bool LumGamepad::checkStatusRaw(int32_t rawID, int32_t state) const {
    if (rawID < 0 || static_cast<size_t>(rawID) >= buttons.size()) return false;
    const auto& b = buttons[static_cast<size_t>(rawID)];
    return b && b->hasState(state);
}

// ANY and NONE are settled before the mapping is asked, because they stand for the whole pad and
// not for one control. NONE is the exact opposite of ANY: with the pressed state it is true while
// no cell is pressed.
bool LumGamepad::checkStatus(int32_t id, int32_t state) const {
    if (id == ID::ANY) return anyButton(state);
    if (id == ID::NONE) return !anyButton(state);
    return checkStatusRaw(mapping->getRawID(id), state);
}

// Looks at all raw cells, so a stick axis or trigger pushed past the dead zone counts as a button
// here, as do stick direction cells.
bool LumGamepad::anyButton(int32_t state) const {
    for (const auto& b : buttons)
        if (b && b->hasState(state)) return true;
    return false;
}

bool LumGamepad::anyInput() const {
    if (anyButton(LumInputStatus::PRESSED)) return true;
    // Any nonzero entry counts; no dead zone is applied to this array.
    for (double a : axis)
        if (a != 0) return true;
    return false;
}

// True as soon as one id matches. The ids are logical, so ANY and NONE work inside the list. A
// null or empty list gives false.
bool LumGamepad::checkButtonArrayState(const std::vector<int32_t>* ids, int32_t state) const {
    if (!ids) return false;
    for (int32_t id : *ids)
        if (checkStatus(id, state)) return true;
    return false;
}

// The same test on raw ids, with no mapping step and no special meaning for ANY or NONE.
bool LumGamepad::checkButtonArrayStateRaw(const std::vector<int32_t>* rawIDs, int32_t state) const {
    if (!rawIDs) return false;
    for (int32_t raw : *rawIDs)
        if (checkStatusRaw(raw, state)) return true;
    return false;
}

// Scans in slot order, so with several matches the lowest raw id wins, not the one pressed first.
int32_t LumGamepad::firstRawIDWith(bool (*test)(int32_t)) const {
    for (const auto& b : buttons)
        if (b && test(b->current)) return b->ID;
    return -1;
}

// "Pressed" means held, so a released cell never answers the pressed query.
int32_t LumGamepad::firstPressedRawID() const { return firstRawIDWith(&LumInput::isDown); }
// Tests for the exact state, so a cell that has moved on from JUST_PRESSED to PRESSED no longer
// matches.
int32_t LumGamepad::firstJustPressedRawID() const {
    return firstRawIDWith([](int32_t c) { return c == LumInputStatus::JUST_PRESSED; });
}
int32_t LumGamepad::firstJustReleasedRawID() const {
    return firstRawIDWith([](int32_t c) { return c == LumInputStatus::JUST_RELEASED; });
}

// No match is NONE, not whatever the family maps the raw id -1 to (XInput's guide).
int32_t LumGamepad::logicalOf(int32_t rawID) const { return rawID < 0 ? ID::NONE : mapping->getID(rawID); }
int32_t LumGamepad::firstPressedID() const { return logicalOf(firstPressedRawID()); }
int32_t LumGamepad::firstJustPressedID() const { return logicalOf(firstJustPressedRawID()); }
int32_t LumGamepad::firstJustReleasedID() const { return logicalOf(firstJustReleasedRawID()); }

const char* LumGamepad::getInputLabel(int32_t id) const { return mapping->getInputLabel(id); }

std::optional<std::string> LumGamepad::get_name() const {
    if (!_device) return std::nullopt;
    return _device->name();
}

std::string LumGamepad::toString() const {
    using P = LabelValuePair;
    return LumStringUtil::getDebugString(
        {P::weak("id", id), P::weak("model", std::string(nameOf(model))), P::weak("deadZone", get_deadZone())});
}

// Replaces the mapping, so stick settings changed on the old one are lost and stick pointers taken
// from it must not be kept. The cells stay, since they are indexed by raw id, but logical ids may
// now lead to different ones.
LumGamepadModel LumGamepad::set_model(LumGamepadModel value) {
    model = value;
    mapping = createMappingForModel(value);
    return value;
}

// Only builds the mapping; set_model is what installs it. The current attachment is handed on, and
// a model without its own case, XINPUT among them, gets the XInput mapping.
runtime::Ref<LumGamepadMapping> LumGamepad::createMappingForModel(LumGamepadModel value) const {
    switch (value) {
        case LumGamepadModel::LOGITECH: return runtime::make<LogitechMapping>(attachment);
        case LumGamepadModel::OUYA: return runtime::make<OUYAMapping>(attachment);
        case LumGamepadModel::PS4: return runtime::make<PS4Mapping>(attachment);
        case LumGamepadModel::PSVITA: return runtime::make<PSVitaMapping>(attachment);
        case LumGamepadModel::MAYFLASH_WII_REMOTE: return runtime::make<MayflashWiiRemoteMapping>(attachment);
        case LumGamepadModel::WII_REMOTE: return runtime::make<WiiRemoteMapping>(attachment);
        case LumGamepadModel::MFI: return runtime::make<MFiMapping>(attachment);
        case LumGamepadModel::SWITCH_PRO: return runtime::make<SwitchProMapping>(attachment);
        case LumGamepadModel::SWITCH_JOYCON_LEFT: return runtime::make<SwitchJoyconLeftMapping>(attachment);
        case LumGamepadModel::SWITCH_JOYCON_RIGHT: return runtime::make<SwitchJoyconRightMapping>(attachment);
        default: return runtime::make<XInputMapping>(attachment);
    }
}

LumGamepadAttachment LumGamepad::set_attachment(LumGamepadAttachment value) {
    // Stored on the pad as well as passed to the current mapping, so that a mapping built by a
    // later set_model starts with the same attachment.
    attachment = value;
    mapping->set_attachment(value);
    return value;
}

// ---- analog ----

double LumGamepad::get_deadZone() const {
    // A global dead zone set on the manager overrides the pad's own: with 0.3 there and 0.15 here,
    // the result is 0.3.
    if (manager && manager->globalDeadZone) return *manager->globalDeadZone;
    return _deadZone;
}

// Returns the value given, which is not what get_deadZone reports while the manager's global value
// is set.
double LumGamepad::set_deadZone(double value) {
    _deadZone = value;
    return value;
}

// Reads the device now, without the dead zone. A missing or disabled device and an id out of range
// give 0. Only stick axes are flipped: 0.6 on a flipped stick axis becomes -0.6, while a trigger
// keeps its sign.
double LumGamepad::getAxisValue(int32_t axisID) const {
    if (axisID == -1) return 0;
    double v = 0;
    if (_device && _device->enabled && axisID >= 0 && axisID < _device->numControls())
        v = _device->controlValue(axisID);
    if (isAxisForAnalogStick(axisID) && mapping->isAxisFlipped(axisID)) v = -v;
    return v;
}

// Asks the mapping alone and does not check, as getAxisValue does, that the axis belongs to a
// stick.
double LumGamepad::applyAxisFlip(double value, int32_t axisID) const {
    return mapping->isAxisFlipped(axisID) ? -value : value;
}

// Either stick may be absent from a mapping. The left one is tried first and wins if both name the
// same axis. The mapping owns the returned stick.
LumGamepadAnalogStick* LumGamepad::getAnalogStickByAxis(int32_t axisID) const {
    LumGamepadAnalogStick* l = mapping->leftStick.get();
    if (l && (axisID == l->x || axisID == l->y)) return l;
    LumGamepadAnalogStick* r = mapping->rightStick.get();
    if (r && (axisID == r->x || axisID == r->y)) return r;
    return nullptr;
}

bool LumGamepad::isAxisForAnalogStick(int32_t axisID) const { return getAnalogStickByAxis(axisID) != nullptr; }

double LumGamepad::getAxisRaw(int32_t axisID) const {
    const double v = getAxisValue(axisID);
    // The limit itself counts as inside the dead zone, and values beyond it are not rescaled: with
    // 0.15, a reading of 0.15 gives 0 and 0.2 gives 0.2.
    return std::fabs(v) > get_deadZone() ? v : 0.0;
}

double LumGamepad::getAxis(int32_t id) const { return getAxisRaw(mapping->getRawID(id)); }

// Measures the dead zone on the stick's distance from its centre. With x and y both 0.12 the
// distance is about 0.17, so a dead zone of 0.15 lets 0.12 through, where the independent test
// would return 0 for each axis.
double LumGamepad::getAnalogAxisValueCircular(const LumGamepadAnalogStick* stick, int32_t axisID) const {
    if (!stick) return 0;
    const double x = getAxisValue(stick->x), y = getAxisValue(stick->y);
    return std::sqrt(x * x + y * y) > get_deadZone() ? getAxisValue(axisID) : 0.0;
}

double LumGamepad::getAnalogXAxisValue(const LumGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    // Any mode other than CIRCULAR tests each axis by itself.
    return deadZoneMode == LumGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                            : getAnalogAxisValueIndependent(stick->x);
}

double LumGamepad::getAnalogYAxisValue(const LumGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == LumGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                            : getAnalogAxisValueIndependent(stick->y);
}

// A stick id the mapping answers with null reads as 0.
double LumGamepad::getXAxis(int32_t stickID) const { return getAnalogXAxisValue(mapping->getAnalogStick(stickID)); }
double LumGamepad::getYAxis(int32_t stickID) const { return getYAxisRaw(mapping->getAnalogStick(stickID)); }

// Both coordinates follow deadZoneMode, and a null stick gives the point (0, 0).
runtime::Ref<LumPoint> LumGamepad::getAnalogAxes(int32_t stickID) const {
    const LumGamepadAnalogStick* s = mapping->getAnalogStick(stickID);
    return LumPoint::get(getAnalogXAxisValue(s), getYAxisRaw(s));
}

void LumGamepad::handleAxisMove(int32_t axisID, double newValue, double previousValue) {
    // The values come from update as the device reports them, so both are flipped here. Flipping
    // only one would show a crossing that never happened.
    if (mapping->isAxisFlipped(axisID)) {
        newValue = -newValue;
        previousValue = -previousValue;
    }
    LumGamepadAnalogStick* stick = getAnalogStickByAxis(axisID);
    if (!stick || !stick->drivesDigital()) return;
    // Holds a reference so the stick outlives both calls below even if the mapping that owns it is
    // replaced meanwhile.
    runtime::Ref<LumGamepadAnalogStick> keep(stick);
    // Each side is checked on its own, because one step can jump from 0.8 to -0.8, which has to
    // release one direction and press the other.
    handleAxisMoveSub(*stick, axisID, newValue, previousValue, 1.0);
    handleAxisMoveSub(*stick, axisID, newValue, previousValue, -1.0);
}

void LumGamepad::handleAxisMoveSub(const LumGamepadAnalogStick& stick, int32_t axisID, double newValue,
                                   double previousValue, double sign) {
    // Negative x is left and negative y is up; the positive sides are right and down.
    const int32_t raw = axisID == stick.x   ? (sign < 0 ? stick.rawLeft : stick.rawRight)
                        : axisID == stick.y ? (sign < 0 ? stick.rawUp : stick.rawDown)
                                            : -1;
    // Multiplying by the sign lets one comparison serve both sides. With a threshold of 0.5,
    // moving from 0.2 to -0.7 gives n = 0.7 and p = -0.2 for the negative side, so left or up is
    // pressed. From 0.7 to 0.9 nothing is crossed and nothing is called. A value equal to the
    // threshold counts as not past it.
    const double t = stick.digitalThreshold, n = sign * newValue, p = sign * previousValue;
    if (n > t && p <= t) {
        // A direction without a raw id is negative, for which getButton returns null, so it is
        // skipped.
        if (LumGamepadButton* b = getButton(raw)) b->press();
    } else if (n <= t && p > t) {
        if (LumGamepadButton* b = getButton(raw)) b->release();
    }
}

}  // namespace lumen

using lumen::LumGamepad;

// Binds the pad to scripts. Queries that take arrays or sticks use raw methods, which unpack their
// arguments by hand; the rest are bound by member pointer.
RT_REFLECT(LumGamepad, "lumen.input.gamepad.LumGamepad", void) {
    using G = LumGamepad;
    using lumen::LumGamepadAnalogStick;
    const auto buttons = lumen::detail::listField(&G::buttons);
    const auto arg = &lumen::scriptArg;
    auto stick = [arg](runtime::Args a) { return arg(a, 0).as<LumGamepadAnalogStick>(); };
    // The array forms: none (or a non-array) is no array.
    auto ids = [arg](runtime::Args a) { return lumen::detail::numberList<int32_t>(arg(a, 0)); };
    b.rawMethod("checkButtonArrayState",
                [ids, arg](G& g, runtime::Args a) {
                    const auto list = ids(a);
                    // The pointer refers into the local list, which therefore has to live until
                    // the query returns.
                    return runtime::Dynamic(g.checkButtonArrayState(list ? &*list : nullptr, arg(a, 1).toInt()));
                })
        .rawMethod("checkButtonArrayStateRaw",
                   [ids, arg](G& g, runtime::Args a) {
                       const auto list = ids(a);
                       return runtime::Dynamic(g.checkButtonArrayStateRaw(list ? &*list : nullptr, arg(a, 1).toInt()));
                   });
    // These queries take a reference and can't be handed a missing list, so the wrapper below
    // answers false itself in that case.
    const std::pair<const char*, bool (G::*)(const std::vector<int32_t>&) const> arrayQueries[] = {
        {"anyPressed", &G::anyPressed},       {"anyJustPressed", &G::anyJustPressed},
        {"anyJustReleased", &G::anyJustReleased}, {"anyPressedRaw", &G::anyPressedRaw},
        {"anyJustPressedRaw", &G::anyJustPressedRaw}, {"anyJustReleasedRaw", &G::anyJustReleasedRaw},
    };
    for (const auto& entry : arrayQueries)
        b.rawMethod(entry.first, [ids, query = entry.second](G& g, runtime::Args a) {
            const auto list = ids(a);
            return runtime::Dynamic(list ? (g.*query)(*list) : false);
        });
    b.method("getButton", &G::getButton, runtime::arg("rawID"))
        .method("createMappingForModel", &G::createMappingForModel, runtime::arg("model"))
        .method("get_name", &G::get_name)
        .method("get_model", &G::get_model)
        .method("applyAxisFlip", &G::applyAxisFlip, runtime::arg("value"), runtime::arg("axisID"))
        .method("isAxisForAnalogStick", &G::isAxisForAnalogStick, runtime::arg("axisID"))
        .method("getAnalogStickByAxis", &G::getAnalogStickByAxis, runtime::arg("axisID"))
        .method("getAnalogAxisValueIndependent", &G::getAnalogAxisValueIndependent, runtime::arg("axisID"))
        .method("getAnalogAxes", &G::getAnalogAxes, runtime::arg("stickID"))
        .rawMethod("getAnalogAxisValueCircular",
                   [stick, arg](G& g, runtime::Args a) { return runtime::Dynamic(g.getAnalogAxisValueCircular(stick(a), arg(a, 1).toInt())); });
    const std::pair<const char*, double (G::*)(const LumGamepadAnalogStick*) const> stickQueries[] = {
        {"getAnalogXAxisValue", &G::getAnalogXAxisValue}, {"getAnalogYAxisValue", &G::getAnalogYAxisValue},
        {"getXAxisRaw", &G::getXAxisRaw}, {"getYAxisRaw", &G::getYAxisRaw},
    };
    for (const auto& entry : stickQueries)
        b.rawMethod(entry.first, [stick, query = entry.second](G& g, runtime::Args a) { return runtime::Dynamic((g.*query)(stick(a))); });
    // Assigning model, attachment or deadZone goes through the setters, so a new model also brings
    // a new mapping. mapping and _deadZone are plain fields with no such effect. Assigning axis
    // replaces the whole vector, and a value that is no array leaves it empty.
    b.field("id", &G::id)
        .field("detectedModel", &G::detectedModel)
        .field("mapping", &G::mapping)
        .field("connected", &G::connected)
        .field("deadZoneMode", &G::deadZoneMode)
        .field("pressed", &G::pressed)
        .field("released", &G::released)
        .field("justPressed", &G::justPressed)
        .field("justReleased", &G::justReleased)
        .field("analog", &G::analog)
        .field("motion", &G::motion)
        .field("pointer", &G::pointer)
        .field("axisActive", &G::axisActive)
        .field("_deadZone", &G::_deadZone)
        .field("_device", &G::_device)
        .field("axis", [](G& g) { return lumen::detail::toNumberArray(g.axis); },
               [](G& g, const runtime::Dynamic& v) { g.axis = lumen::detail::numberList<double>(v).value_or(std::vector<double>{}); })
        .field("manager", std::function<runtime::Dynamic(G&)>([](G& g) { return runtime::Dynamic::instance(g.manager); }), nullptr)
        .field("buttons", buttons.first, buttons.second)
        .property("attachment", &G::get_attachment, &G::set_attachment)
        .property("model", &G::get_model, &G::set_model)
        .property("name", &G::get_name)
        .property("deadZone", &G::get_deadZone, &G::set_deadZone)
        .method("set_model", &G::set_model, runtime::arg("model"))
        .method("set_attachment", &G::set_attachment, runtime::arg("attachment"))
        .method("get_deadZone", &G::get_deadZone)
        .method("set_deadZone", &G::set_deadZone, runtime::arg("deadZone"))
        .method("update", &G::update)
        .method("reset", &G::reset)
        .method("destroy", &G::destroy)
        .method("checkStatus", &G::checkStatus, runtime::arg("id"), runtime::arg("state"))
        .method("checkStatusRaw", &G::checkStatusRaw, runtime::arg("rawID"), runtime::arg("state"))
        .method("anyButton", &G::anyButton, runtime::arg("state", 1))
        .method("anyInput", &G::anyInput)
        .method("firstPressedID", &G::firstPressedID)
        .method("firstJustPressedID", &G::firstJustPressedID)
        .method("firstJustReleasedID", &G::firstJustReleasedID)
        .method("firstPressedRawID", &G::firstPressedRawID)
        .method("firstJustPressedRawID", &G::firstJustPressedRawID)
        .method("firstJustReleasedRawID", &G::firstJustReleasedRawID)
        .method("getAxis", &G::getAxis, runtime::arg("id"))
        .method("getAxisRaw", &G::getAxisRaw, runtime::arg("axisID"))
        .method("getAxisValue", &G::getAxisValue, runtime::arg("axisID"))
        .method("getXAxis", &G::getXAxis, runtime::arg("stickID"))
        .method("getYAxis", &G::getYAxis, runtime::arg("stickID"))
        .method("toString", &G::toString)
        .rawMethod("getInputLabel", [](G& g, runtime::Args a) {
            // A call without arguments asks for id -1.
            const char* l = g.getInputLabel(a.empty() ? -1 : a[0].toInt());
            // A null label has to become a script null, since a std::string can't be built from a
            // null pointer.
            return l ? runtime::Dynamic(std::string(l)) : runtime::Dynamic();
        });
}
