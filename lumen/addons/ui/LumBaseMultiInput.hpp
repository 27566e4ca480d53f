#pragma once
// An input chord: one main input with an optional list of companions of which one must be
// held (combos) and an optional list of which none may be held (forbiddens). Held, just begun
// and just ended are asked of the device at the moment of the call; nothing is kept between
// frames. "Just" belongs to the main input alone. The kinds (a key, a gamepad button, an
// analog-stick direction) answer the device checks; the base answers false to all of them.

#include <cstdint>
#include <optional>
#include <vector>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumBaseMultiInput : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumBaseMultiInput)
public:
    using Codes = std::optional<std::vector<int32_t>>;

    LumBaseMultiInput();
    ~LumBaseMultiInput() override;

    // The main input's code; -2 stands for any input and -1 for none.
    int32_t input = 0;
    Codes combos;
    Codes forbiddens;

    // Drops the lists; the main code stays.
    void destroy() override;

    bool pressed() const;
    bool justPressed() const;
    // The combos are not asked on release.
    bool justReleased() const;
    bool passCombosAndForbiddens(bool comboValue = true, bool forbiddenValue = false) const;
    // Same kind and code, lists present alike, and every code of this chord's lists found in
    // the other's: not symmetric when the lists differ in length.
    bool equals(const LumBaseMultiInput* other) const;

    virtual bool checkJustPressed() const { return false; }
    virtual bool checkJustReleased() const { return false; }
    virtual bool checkPressed() const { return false; }
    // Whether "one code of the list is held" equals the value.
    virtual bool checkCombos(bool value) const { return false; }
    virtual bool checkForbiddens(bool value) const { return false; }
};

}  // namespace lumen
