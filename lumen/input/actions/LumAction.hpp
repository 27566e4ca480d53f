/*
 * Declares the base action, which owns the input list and the remembered result, and its digital
 * and analog kinds. Both kinds fix the type, offer add methods that return their own class so
 * calls can be chained, and override check to run a callback after the base has decided. update
 * leads to the same virtual check, so either entry point gives the same result. The analog kind
 * also exposes the x and y values that the base stores.
 */
#pragma once
// A named action with the inputs that can trigger it. Its inputs are evaluated at most once
// per engine tick: later checks in the same tick give the same answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/input/ILumInput.hpp"
#include "lumen/input/actions/LumActionInput.hpp"
#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"
#include "runtime/TypedArray.hpp"

namespace lumen {

class LumAction : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumAction)
public:
    // Keeps an absent name absent, unlike the two derived constructors.
    LumAction(LumInputType type, std::optional<std::string> name) : type(type), name(std::move(name)) {}

    LumInputType type;
    std::optional<std::string> name;  // absent is not "": match keeps the two apart
    int32_t steamHandle = -1;
    // The result of the latest check, for others to read. check rewrites it each time from
    // _checked.
    bool triggered = false;
    // Holds counted references and is open to scripts, so an entry can be null and every reader
    // has to test for it.
    runtime::TypedArray<runtime::Ref<LumActionInput>> inputs;
    // Empty means no value, which is not the same as 0. check clears both before it does anything
    // else.
    std::optional<double> _x, _y;
    // The tick of the last evaluation. _checked is the answer for that tick and means nothing for
    // another one.
    int32_t _timestamp = 0;
    bool _checked = false;
    bool steamOriginsChanged = false;

    LumAction* addGenericInput(LumActionInput* input);
    bool checkExists(const LumActionInput* input) const;
    void remove(LumActionInput* input, bool destroy = false);
    void removeAll(bool destroy = true);
    virtual bool check();
    virtual void update() { check(); }
    // Type, inputs and callback do not count: a digital and an analog action with equal names and
    // handles match.
    bool match(const LumAction& other) const { return name == other.name && steamHandle == other.steamHandle; }
    std::string toString() const override;
    // No Steam controller is present: the origins are what the caller gave, the first is 0.
    runtime::Dynamic getSteamOrigins(const runtime::Dynamic& origins) const { return origins; }
    int32_t getFirstSteamOrigin() const { return 0; }
    void destroy() override;
};

class LumActionDigital : public LumAction {
    RT_CLASS(LumActionDigital)
public:
    using Callback = runtime::Callable<void(LumActionDigital*)>;
    // An absent name becomes "", so two actions made without a name match each other as long as
    // their steamHandle is equal.
    explicit LumActionDigital(std::optional<std::string> name = std::string(), Callback callback = nullptr)
        : LumAction(LumInputType::DIGITAL, name ? std::move(name) : std::string()), callback(std::move(callback)) {}

    // May be null, in which case check only returns its result. It receives the action itself, so
    // one function can serve several actions.
    Callback callback;

    LumActionDigital* add(LumActionInput* input);
    LumActionDigital* addKey(int32_t key, int32_t trigger);
    LumActionDigital* addGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID = LumInputDeviceID::FIRST_ACTIVE);
    LumActionDigital* addMouse(int32_t button, int32_t trigger);
    LumActionDigital* addMouseWheel(bool positive, int32_t trigger);
    LumActionDigital* addInput(const ILumInput* input, int32_t trigger);
    bool check() override;
    void destroy() override;
};

class LumActionAnalog : public LumAction {
    RT_CLASS(LumActionAnalog)
public:
    using Callback = runtime::Callable<void(LumActionAnalog*)>;
    explicit LumActionAnalog(std::optional<std::string> name = std::string(), Callback callback = nullptr)
        : LumAction(LumInputType::ANALOG, name ? std::move(name) : std::string()), callback(std::move(callback)) {}

    Callback callback;

    // Gives 0 both for a true 0 and for no value; read _x to tell them apart.
    double get_x() const { return _x.value_or(0); }
    double get_y() const { return _y.value_or(0); }
    LumActionAnalog* add(LumActionInput* input);
    // Axis: 0 x only, 1 y only, 2 both, 3 either.
    LumActionAnalog* addGamepad(int32_t inputID, int32_t trigger, int32_t axis = 3,
                                int32_t gamepadID = LumInputDeviceID::FIRST_ACTIVE);
    LumActionAnalog* addMouseMotion(int32_t trigger, int32_t axis = 3, int32_t pixelsPerUnit = 10, double deadZone = 0.1,
                                    bool invertY = false, bool invertX = false);
    // Button ids: -1 left, -2 middle, -3 right.
    LumActionAnalog* addMouseClickAndDragMotion(int32_t button, int32_t trigger, int32_t axis = 3,
                                                int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                                bool invertX = false);
    LumActionAnalog* addMousePosition(int32_t trigger, int32_t axis = 3);
    bool check() override;
    // Clears x and y, then runs the base update, which comes back to check above.
    void update() override;
    std::string toString() const override;
    void destroy() override;
};

}  // namespace lumen
