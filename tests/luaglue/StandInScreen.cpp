#include "StandInScreen.hpp"

#include "runtime/ClassBuilder.hpp"

RT_REFLECT(StandInScreen, "StandInScreen", PlayState) {
    b.field("hero", &StandInScreen::hero)
        .field("other", &StandInScreen::other)
        .field("group", &StandInScreen::group)
        .field("grid", &StandInScreen::grid)
        .field("holder", &StandInScreen::holder)
        .field("getControl", &StandInScreen::controlAnswer);
}
