#pragma once
// The device-independent half of the keyboard: one input cell per key, pressed and
// released by the stage's key events and advanced once per step, and the queries game code
// asks by key code (one key, ANY, NONE, a list of keys, the first key in a state).

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/LumBaseKeyList.hpp"
#include "lumen/input/LumInput.hpp"
#include "runtime/Object.hpp"

namespace platform {
class KeyboardEvent;
}

namespace lumen {

class LumKeyManager : public runtime::Object, public ILumInputManager {
    RT_CLASS(LumKeyManager)
public:
    using ListFactory = std::function<runtime::Ref<LumBaseKeyList>(int32_t status, LumKeyManager* manager)>;

    // Registers the key listeners on the engine's stage and makes the four lists.
    explicit LumKeyManager(const ListFactory& makeList = {});
    ~LumKeyManager() override;

    bool enabled = true;
    std::vector<int32_t> preventDefaultKeys;
    runtime::Ref<LumBaseKeyList> pressed;
    runtime::Ref<LumBaseKeyList> justPressed;
    runtime::Ref<LumBaseKeyList> released;
    runtime::Ref<LumBaseKeyList> justReleased;
    // The key table in table order (entries may be null) and the same cells by code; both
    // are dropped by destroy.
    std::unique_ptr<std::vector<runtime::Ref<LumInput>>> _keyListArray;
    std::unique_ptr<std::unordered_map<int32_t, runtime::Ref<LumInput>>> _keyListMap;

    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }

    virtual void onKeyUp(platform::KeyboardEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual int32_t resolveKeyCode(const platform::KeyboardEvent& event);

    void handlePreventDefaultKeys(int32_t code, platform::KeyboardEvent& event);
    void updateKeyStates(int32_t code, bool down);
    bool checkStatus(int32_t code, int32_t state) const;
    // Answers false for a code without a cell.
    bool checkStatusUnsafe(int32_t code, int32_t state) const;
    // A null list answers false.
    bool checkKeyArrayState(const std::vector<int32_t>* codes, int32_t state) const;
    bool checkKeyArrayState(const std::vector<int32_t>& codes, int32_t state) const {
        return checkKeyArrayState(&codes, state);
    }
    bool anyPressed(const std::vector<int32_t>* codes) const { return checkKeyArrayState(codes, LumInputStatus::PRESSED); }
    bool anyJustPressed(const std::vector<int32_t>* codes) const {
        return checkKeyArrayState(codes, LumInputStatus::JUST_PRESSED);
    }
    bool anyJustReleased(const std::vector<int32_t>* codes) const {
        return checkKeyArrayState(codes, LumInputStatus::JUST_RELEASED);
    }
    int32_t firstPressed() const;
    int32_t firstJustPressed() const;
    int32_t firstJustReleased() const;
    std::vector<runtime::Ref<LumInput>> getIsDown() const;
    LumInput* getKey(int32_t code) const;
    bool inKeyArray(const std::vector<int32_t>* codes, const platform::KeyboardEvent& event);

    // Whether any cell of the table is in the state (the lists' ANY).
    bool anyInState(int32_t state) const;

protected:
    // For the derived class filling the table.
    void addKey(int32_t code);

private:
    int32_t firstWhere(bool (*match)(int32_t current)) const;
    LumInput* cell(int32_t code) const;

    std::shared_ptr<LumKeyManager*> self_;  // what the stage listeners reach the manager through
};

}  // namespace lumen
