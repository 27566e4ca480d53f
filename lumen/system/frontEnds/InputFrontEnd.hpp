#pragma once
// The engine's input managers in one ordered list, at most one per class name; every
// call the engine makes on inputs as a whole is forwarded to each, in list order.

#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

struct ILumInputManager;

class InputFrontEnd : public runtime::Object {
    RT_CLASS(InputFrontEnd)
public:
    // A listed manager: the object that owns it and its input interface.
    struct Entry {
        runtime::Ref<runtime::Object> object;
        ILumInputManager* input = nullptr;
    };

    InputFrontEnd();
    ~InputFrontEnd() override;

    std::vector<Entry> list;
    // When true, every state switch resets all managers.
    bool resetOnStateSwitch = true;

    // Appends the manager unless one of the same class name is listed; returns its argument
    // either way. A null manager is refused.
    template <class T>
    T* add(T* input) {
        addInput(input, input);
        return input;
    }
    // Puts newInput where oldInput is listed; null when oldInput is not listed. Destroys nothing.
    template <class T>
    T* replace(T* oldInput, T* newInput) {
        return replaceInput(oldInput, newInput, newInput) ? newInput : nullptr;
    }

    void reset();
    void update();
    void onFocus();
    void onFocusLost();
    void onStateSwitch();
    void destroy();

    // The untyped forms behind add and replace.
    void addInput(runtime::Object* object, ILumInputManager* input);
    bool replaceInput(const ILumInputManager* oldInput, runtime::Object* object, ILumInputManager* input);
    int32_t indexOf(const ILumInputManager* input) const;
};

}  // namespace lumen
