#pragma once
// The editors menu: the six editors as a list of bold menu text, and the mod folder that
// becomes the current one of Paths (and stays so after the menu is left), so that the editor
// opened next finds that mod's files first. Every editor returns here when it is left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.hpp"
#include "source/MusicBeatState.hpp"

class Alphabet;
namespace lumen {
class LumText;
template <class T>
class LumTypedGroup;
}  // namespace lumen

namespace editors {

class MasterEditorMenu : public MusicBeatState {
    RT_CLASS(MasterEditorMenu)
public:
    explicit MasterEditorMenu(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~MasterEditorMenu() override;

    std::vector<std::string> options;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpTexts;
    std::vector<std::optional<std::string>> directories;  // element 0: no mod folder
    int32_t curSelected = 0;
    int32_t curDirectory = 0;
    runtime::Ref<lumen::LumText> directoryTxt;

    void update(double elapsed) override;
    void create() override;
    void changeSelection(int32_t change = 0);
    void changeDirectory(int32_t change = 0);

private:
    void openSelected();
};

}  // namespace editors
