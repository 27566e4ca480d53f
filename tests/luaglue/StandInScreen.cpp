#include "StandInScreen.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

RT_REFLECT(StandInScreen, "StandInScreen", PlayState) {
    b.field("hero", &StandInScreen::hero)
        .field("other", &StandInScreen::other)
        .field("group", &StandInScreen::group)
        .field("grid", &StandInScreen::grid)
        .field("holder", &StandInScreen::holder)
        // Stands in for the screen's own control reader, so a test sees the names asked.
        .rawMethod("getControl", [](StandInScreen& s, runtime::Args a) {
            return s.controlAnswer.isNull() ? runtime::Dynamic(false) : runtime::callFunction(s.controlAnswer, a);
        });
}
