#include "source/StoryMenuState.hpp"

#include "runtime/ClassBuilder.hpp"

runtime::Dynamic StoryMenuState::weekCompleted = runtime::Dynamic::stringMap();

RT_REFLECT(StoryMenuState, "StoryMenuState", void) { b.staticField("weekCompleted", &StoryMenuState::weekCompleted); }
