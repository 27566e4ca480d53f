/*
 * Publishes the screen's fields by name so that script paths can reach them, and answers
 * getControl through the function held in controlAnswer, or with false while it holds none.
 */
#include "StandInScreen.hpp"

#include "runtime/ClassBuilder.hpp"

RT_REFLECT(StandInScreen, "StandInScreen", PlayState) {
    b.field("hero", &StandInScreen::hero)
        .field("other", &StandInScreen::other)
        .field("group", &StandInScreen::group)
        .field("grid", &StandInScreen::grid)
        .field("holder", &StandInScreen::holder)
        // A method of its own, found before the play screen's.
        .rawMethod("getControl", [](StandInScreen& s, runtime::Args a) {
            return s.controlAnswer.isFunction() ? s.controlAnswer.fn().call(a) : runtime::Dynamic(false);
        });
}
