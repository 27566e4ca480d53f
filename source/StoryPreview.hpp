#pragma once
// The story menu's band texts as both the story menu and the week editor's preview show them:
// the title line at the top right and the track list under the tracks label.

#include <string>
#include <vector>

namespace lumen {
class LumText;
}

namespace storypreview {

std::string upperCase(std::string text);
// The week's title in capitals, its right edge 10 pixels from the screen's right border.
void showWeekTitle(lumen::LumText& title, const std::string& storyName);
// One song name a line in capitals (a line break after the last), centred and then moved
// left by 35% of the screen width.
void showTrackList(lumen::LumText& list, const std::vector<std::string>& songNames);

}  // namespace storypreview
