#pragma once
// The options screen: the four settings categories in large letters, arrows around the
// selected one. Confirming opens that category's menu over the screen; every menu that
// closes over it saves the settings and bindings.

#include <cstdint>
#include <string>
#include <vector>

#include "source/MusicBeatState.hpp"

class Alphabet;
namespace lumen {
template <class T>
class LumTypedGroup;
}

namespace options {

class OptionsState : public MusicBeatState {
    RT_CLASS(OptionsState)
public:
    explicit OptionsState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~OptionsState() override;

    static int32_t curSelected;

    std::vector<std::string> options;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpOptions;
    runtime::Ref<Alphabet> selectorLeft;
    runtime::Ref<Alphabet> selectorRight;

    void create() override;
    void update(double elapsed) override;
    void changeSelection(int32_t change = 0);
    void openSelectedSubstate(const std::string& label);
    void closeSubState() override;
};

}  // namespace options
