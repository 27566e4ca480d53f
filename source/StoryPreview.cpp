/*
 * Fills the title and track list texts, placing each from the size its new text gives it.
 */
#include "source/StoryPreview.hpp"

#include <algorithm>
#include <cctype>

#include "lumen/LumG.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumAxes.hpp"

namespace storypreview {

std::string upperCase(std::string text) {
    // Taken as unsigned char because toupper is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

void showWeekTitle(lumen::LumText& title, const std::string& storyName) {
    title.set_text(upperCase(storyName));
    title.x = lumen::LumG::width - (title.get_width() + 10);
}

void showTrackList(lumen::LumText& list, const std::vector<std::string>& songNames) {
    std::string lines;
    for (const std::string& name : songNames) lines += name + "\n";
    list.set_text(upperCase(lines));
    list.screenCenter(lumen::LumAxes::X);
    // screenCenter has just set x anew, so repeated calls don't add up the shift.
    list.x -= lumen::LumG::width * 0.35;
}

}  // namespace storypreview
