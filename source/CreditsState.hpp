#pragma once
// The credits: a menu of letter-sprite lines, installed mods' rows first and the game's own
// last, over a background tinted to the selected person's colour, with their description in
// a box near the bottom; accept opens their link, back returns to the main menu.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/group/LumGroup.hpp"
#include "runtime/MemoryAccount.hpp"
#include "source/MusicBeatState.hpp"

class Alphabet;
class AttachedSprite;
namespace lumen {
class LumSprite;
class LumText;
class LumTween;
}  // namespace lumen

class CreditsState : public MusicBeatState {
    RT_CLASS(CreditsState)
public:
    using Row = std::vector<std::string>;

    explicit CreditsState(lumen::TransitionData* transIn = nullptr, lumen::TransitionData* transOut = nullptr);
    ~CreditsState() override;

    // The game's own rows, appended after every mod's.
    static const std::vector<Row>& builtInRows();

    int32_t curSelected = -1;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpOptions;
    std::vector<runtime::Ref<AttachedSprite>> iconArray;
    std::vector<Row> creditsStuff;
    runtime::Ref<lumen::LumSprite> bg;
    runtime::Ref<lumen::LumText> descText;
    int32_t intendedColor = 0;
    runtime::Ref<lumen::LumTween> colorTween;
    runtime::Ref<AttachedSprite> descBox;
    double offsetThing = -75.0;
    bool quitting = false;
    double holdTime = 0.0;
    runtime::Ref<lumen::LumTween> moveTween;
    std::vector<std::string> modsAdded;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeSelection(int32_t change = 0);
    int32_t getCurrentBGColor() const;
    bool unselectableCheck(int32_t num) const;
    void pushModCreditsToList(const std::string& folder);

private:
    void readModsList();
    // What the mods' rows take, counted as each is read (its text, its row of letters, its icon).
    runtime::MemoryAccount::Share rowsHeld_{runtime::MemoryAccount::Kind::Texts};
};
