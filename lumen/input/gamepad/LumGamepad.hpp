/*
 * Declares the state and queries of a single controller. The cells in buttons are refreshed by
 * update and shared by the status queries, so their answers hold for the whole step, while axis
 * queries go to the device at the time of the call. Raw forms take control ids as the device
 * numbers them; the others go through mapping first. The manager has to outlive the pad or be
 * detached by destroy.
 */
#pragma once
// One connected controller: reads its platform device once per step into one input cell
// per raw control id, turns stick movements into presses of the stick's direction ids, and
// answers button and axis questions by logical id through the mapping of its model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/input/gamepad/LumGamepadAttachment.hpp"
#include "lumen/input/gamepad/LumGamepadButton.hpp"
#include "lumen/input/gamepad/LumGamepadDeadZoneMode.hpp"
#include "lumen/input/gamepad/LumGamepadModel.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace platform {
class GameInputDevice;
}

namespace lumen {

class LumGamepadManager;
class LumGamepadMapping;
class LumGamepadAnalogStick;
class LumGamepadButtonList;
class LumGamepadAnalogList;
class LumGamepadMotionValueList;
class LumGamepadPointerValueList;
class LumPoint;

class LumGamepad : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumGamepad)
public:
    // Leaves _device null, so update does nothing until a device is assigned.
    LumGamepad(int32_t id, LumGamepadManager* manager, std::optional<LumGamepadModel> model = std::nullopt,
               std::optional<LumGamepadAttachment> attachment = std::nullopt);
    ~LumGamepad() override;

    int32_t id = 0;
    LumGamepadModel model = LumGamepadModel::XINPUT;
    // The model chosen at construction, kept apart from model, which may be changed later.
    LumGamepadModel detectedModel = LumGamepadModel::XINPUT;
    std::optional<LumGamepadAttachment> attachment;
    // Rebuilt by set_model and owned here; it also owns the two sticks.
    runtime::Ref<LumGamepadMapping> mapping;
    bool connected = true;
    // Decides whether each stick axis is compared with the dead zone alone or the stick's x and y
    // are taken together.
    LumGamepadDeadZoneMode deadZoneMode = LumGamepadDeadZoneMode::INDEPENDENT_AXES;
    // One list object per input status, created in the constructor with a pointer back to this
    // pad.
    runtime::Ref<LumGamepadButtonList> pressed, released, justPressed, justReleased;
    runtime::Ref<LumGamepadAnalogList> analog;
    runtime::Ref<LumGamepadMotionValueList> motion;
    runtime::Ref<LumGamepadPointerValueList> pointer;
    // Starts with six zeros; reset zeroes the entries and destroy empties it. The axis getters do
    // not read it.
    std::vector<double> axis;
    bool axisActive = false;
    LumGamepadManager* manager = nullptr;  // the owner
    // The pad's own dead zone, used only while the manager has no global one. Read it through
    // get_deadZone to get the value in force.
    double _deadZone = 0.15;
    // Null when no device is attached: axis values then read 0 and get_name is empty.
    runtime::Ref<platform::GameInputDevice> _device;
    // Indexed by raw id; entries may be null. Empty after destroy.
    std::vector<runtime::Ref<LumGamepadButton>> buttons;

    // Meant to run once per step, as it also advances the cells' states.
    void update();
    void reset();
    void destroy() override;

    // May create the cell, and returns null only for a negative id. The pointer is not an owning
    // one.
    LumGamepadButton* getButton(int32_t rawID);

    bool checkStatusRaw(int32_t rawID, int32_t state) const;
    bool checkStatus(int32_t id, int32_t state) const;
    bool anyButton(int32_t state = 1) const;
    bool anyInput() const;
    bool checkButtonArrayState(const std::vector<int32_t>* ids, int32_t state) const;
    bool checkButtonArrayStateRaw(const std::vector<int32_t>* rawIDs, int32_t state) const;
    // The numbers 1, 2 and -1 used here stand for pressed, just pressed and just released, and
    // must agree with LumInputStatus.
    bool anyPressed(const std::vector<int32_t>& ids) const { return checkButtonArrayState(&ids, 1); }
    bool anyJustPressed(const std::vector<int32_t>& ids) const { return checkButtonArrayState(&ids, 2); }
    bool anyJustReleased(const std::vector<int32_t>& ids) const { return checkButtonArrayState(&ids, -1); }
    bool anyPressedRaw(const std::vector<int32_t>& ids) const { return checkButtonArrayStateRaw(&ids, 1); }
    bool anyJustPressedRaw(const std::vector<int32_t>& ids) const { return checkButtonArrayStateRaw(&ids, 2); }
    bool anyJustReleasedRaw(const std::vector<int32_t>& ids) const { return checkButtonArrayStateRaw(&ids, -1); }

    // -1 (NONE for the logical forms) when no cell matches.
    int32_t firstPressedRawID() const;
    int32_t firstJustPressedRawID() const;
    int32_t firstJustReleasedRawID() const;
    int32_t firstPressedID() const;
    int32_t firstJustPressedID() const;
    int32_t firstJustReleasedID() const;

    // Null when the mapping has no label for the id.
    const char* getInputLabel(int32_t id) const;
    std::optional<std::string> get_name() const;
    std::string toString() const override;

    LumGamepadModel get_model() const { return model; }
    LumGamepadModel set_model(LumGamepadModel value);
    runtime::Ref<LumGamepadMapping> createMappingForModel(LumGamepadModel value) const;
    std::optional<LumGamepadAttachment> get_attachment() const { return attachment; }
    LumGamepadAttachment set_attachment(LumGamepadAttachment value);

    // ---- analog ----
    double get_deadZone() const;
    double set_deadZone(double value);
    double getAxisValue(int32_t axisID) const;
    double applyAxisFlip(double value, int32_t axisID) const;
    bool isAxisForAnalogStick(int32_t axisID) const;
    LumGamepadAnalogStick* getAnalogStickByAxis(int32_t axisID) const;
    double getAxisRaw(int32_t axisID) const;
    double getAxis(int32_t id) const;
    // Independent means the axis is compared with the dead zone on its own, which is just what
    // getAxisRaw does.
    double getAnalogAxisValueIndependent(int32_t axisID) const { return getAxisRaw(axisID); }
    double getAnalogAxisValueCircular(const LumGamepadAnalogStick* stick, int32_t axisID) const;
    double getAnalogXAxisValue(const LumGamepadAnalogStick* stick) const;
    double getAnalogYAxisValue(const LumGamepadAnalogStick* stick) const;
    // Raw refers to passing the stick itself instead of its id; the dead zone and any flip still
    // apply.
    double getXAxisRaw(const LumGamepadAnalogStick* stick) const { return getAnalogXAxisValue(stick); }
    double getYAxisRaw(const LumGamepadAnalogStick* stick) const { return getAnalogYAxisValue(stick); }
    double getXAxis(int32_t stickID) const;
    double getYAxis(int32_t stickID) const;
    // A point from the engine's pool; the caller puts it back.
    runtime::Ref<LumPoint> getAnalogAxes(int32_t stickID) const;

private:
    // Takes both readings as the device gives them, before any flip.
    void handleAxisMove(int32_t axisID, double newValue, double previousValue);
    void handleAxisMoveSub(const LumGamepadAnalogStick& stick, int32_t axisID, double newValue, double previousValue,
                           double sign);
    // The test receives a cell's current state; a plain function pointer, so it can't capture
    // anything.
    int32_t firstRawIDWith(bool (*test)(int32_t current)) const;
    int32_t logicalOf(int32_t rawID) const;
};

}  // namespace lumen
