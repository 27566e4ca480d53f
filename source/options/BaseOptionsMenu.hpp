#pragma once
// The generic settings list a settings screen opens over itself: a title, rows that glide so
// the selected one sits at a fixed place, a check box beside every on/off row, a value text
// beside every other row, a description box and, for some rows, a preview character. Every
// change goes into the settings store at once; the screen below saves when the list closes.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/Dynamic.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedText.hpp"
#include "source/Character.hpp"
#include "source/CheckboxThingie.hpp"
#include "source/MusicBeatSubstate.hpp"
#include "source/options/Option.hpp"

namespace options {

class BaseOptionsMenu : public MusicBeatSubstate {
    RT_CLASS(BaseOptionsMenu)
public:
    // A list of no rows, as a script makes one by name.
    BaseOptionsMenu();
    ~BaseOptionsMenu() override;

    runtime::Ref<Option> curOption;
    int32_t curSelected = 0;
    std::vector<runtime::Ref<Option>> optionsArray;
    runtime::Ref<lumen::LumTypedGroup<Alphabet>> grpOptions;
    runtime::Ref<lumen::LumTypedGroup<CheckboxThingie>> checkboxGroup;
    runtime::Ref<lumen::LumTypedGroup<AttachedText>> grpTexts;
    runtime::Ref<Character> boyfriend;
    runtime::Ref<lumen::LumSprite> descBox;
    runtime::Ref<lumen::LumText> descText;
    runtime::Dynamic title;     // text or null
    runtime::Dynamic rpcTitle;  // text or null
    int32_t nextAccept = 5;
    double holdTime = 0;
    double holdValue = 0;

    void addOption(Option* option);
    void changeSelection(int32_t change = 0);
    void updateTextFrom(Option* option);
    void reloadCheckboxes();
    void reloadBoyfriend();
    void clearHold();
    void update(double elapsed) override;
    void destroy() override;

protected:
    struct Deferred {};
    // For subclasses: they fill optionsArray, title and rpcTitle, then call build().
    explicit BaseOptionsMenu(Deferred) {}
    // The screen built from the rows: the last step of every subclass's constructor.
    void build();
    // A hook that runs a method of this list.
    template <class C>
    runtime::Dynamic hook(void (C::*method)()) {
        C* self = static_cast<C*>(this);
        return runtime::Dynamic::function([self, method](std::span<const runtime::Dynamic>) {
            (self->*method)();
            return runtime::Dynamic();
        });
    }

private:
    void pressValue(Option& row, bool left, bool leftPressed);
    void holdValueBy(Option& row, bool left, double elapsed);
    void resetAll();
};

}  // namespace options
