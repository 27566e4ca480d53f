#pragma once
// The end of the process's run, once the window's loop is over: the game ends (its screen
// goes as a switch would end it, and whatever that screen would still have asked for, such as
// the screen change at the end of a fade, is dropped), then the pools its objects used.

void endApplicationRun();
