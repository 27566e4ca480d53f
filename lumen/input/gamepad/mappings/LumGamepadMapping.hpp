#pragma once
// The base of every controller-family mapping: raw control ids to logical ids and back,
// which axes are flipped or carry motion, the family's two sticks, its motion and pointer
// flags, its attachment and the short label of each input. The base knows no input; a
// family overrides what it supports.
//
// A family's constructor must end with construct(attachment), which applies the attachment
// (through the family's set_attachment) and then runs the family's initValues: virtual
// calls from the base constructor would not reach the family.

#include <cstdint>
#include <optional>
#include <span>

#include "lumen/input/gamepad/LumGamepadAnalogStick.hpp"
#include "lumen/input/gamepad/LumGamepadAttachment.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class EnumInfo;
}

namespace lumen {

enum class Manufacturer : int32_t { GooglePepper, AdobeWindows, Unknown };
const runtime::EnumInfo* manufacturerEnum();

class LumGamepadMapping : public runtime::Object {
    RT_CLASS(LumGamepadMapping)
public:
    explicit LumGamepadMapping(std::optional<LumGamepadAttachment> attachment = std::nullopt);

    bool supportsMotion = false;
    bool supportsPointer = false;
    runtime::Ref<LumGamepadAnalogStick> leftStick;
    runtime::Ref<LumGamepadAnalogStick> rightStick;
    LumGamepadAttachment attachment = LumGamepadAttachment::NONE;
    std::optional<Manufacturer> manufacturer;

    virtual void initValues() {}
    // -1 where the family has no such input.
    virtual int32_t getID(int32_t rawID) const;
    virtual int32_t getRawID(int32_t id) const;
    virtual bool isAxisFlipped(int32_t axisID) const;
    virtual bool isAxisForMotion(int32_t axisID) const;
    virtual LumGamepadAttachment set_attachment(LumGamepadAttachment value);
    // Null when the family lacks the input or the input has no label.
    virtual const char* getInputLabel(int32_t id) const;

    // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK, else null.
    LumGamepadAnalogStick* getAnalogStick(int32_t id) const;

    // The shared labels of the logical ids (null for ids without one).
    static const char* baseLabel(int32_t id) noexcept;

    struct IdPair {
        int32_t from;
        int32_t to;
    };
    struct IdLabel {
        int32_t id;
        const char* label;
    };

protected:
    struct Deferred {};
    explicit LumGamepadMapping(Deferred) {}
    void construct(std::optional<LumGamepadAttachment> attachment);

    // The family procedures: a table first, then the stick directions.
    static const IdPair* findPair(std::span<const IdPair> table, int32_t from) noexcept;
    // A raw id compared with the directions of leftStick (and rightStick when asked).
    int32_t stickDirectionID(int32_t rawID, bool withRightStick = true) const noexcept;
    // The raw id of a stick direction id, read from the family's stick records.
    static int32_t stickDirectionRawID(int32_t id, const LumGamepadAnalogStick* left,
                                       const LumGamepadAnalogStick* right) noexcept;
    int32_t familyID(std::span<const IdPair> table, int32_t rawID, bool withRightStick = true) const noexcept;
    static int32_t familyRawID(std::span<const IdPair> table, int32_t id, const LumGamepadAnalogStick* left,
                               const LumGamepadAnalogStick* right) noexcept;
    // A family's own label of the id, else the base's rule.
    const char* familyLabel(std::span<const IdLabel> labels, int32_t id) const;
};

}  // namespace lumen
