#pragma once
// Ids and fixed values of the toolkit's built-in assets: its images (painted in code), the frame
// size and nine-slice grids of its button images, and its three built-in layouts. The images and
// layouts are assets of the default library built into the program, found by these ids.

#include <cstdint>

#include "lumen/addons/ui/LumUIFormImages.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUITooltip.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

class LumUIAssets {
public:
    LumUIAssets() = delete;
    static runtime::ClassInfo& staticClass();

    static constexpr const char* IMG_BUTTON = LumUIImages::BUTTON;
    static constexpr const char* IMG_BUTTON_ARROW_DOWN = LumUIImages::ARROW_DOWN;
    static constexpr const char* IMG_BUTTON_ARROW_LEFT = LumUIImages::ARROW_LEFT;
    static constexpr const char* IMG_BUTTON_ARROW_RIGHT = LumUIImages::ARROW_RIGHT;
    static constexpr const char* IMG_BUTTON_ARROW_UP = LumUIImages::ARROW_UP;
    static constexpr const char* IMG_BUTTON_THIN = LumUIFormImages::BUTTON_THIN;
    static constexpr const char* IMG_BUTTON_TOGGLE = LumUIImages::BUTTON_TOGGLE;
    static constexpr int32_t IMG_BUTTON_SIZE = 18;
    static constexpr const char* IMG_CHECK_MARK = LumUIImages::CHECK_MARK;
    static constexpr const char* IMG_CHECK_BOX = LumUIImages::CHECK_BOX;
    static constexpr const char* IMG_CHROME = LumUIImages::CHROME;
    static constexpr const char* IMG_CHROME_LIGHT = LumUIImages::CHROME_LIGHT;
    static constexpr const char* IMG_CHROME_FLAT = LumUIImages::CHROME_FLAT;
    static constexpr const char* IMG_CHROME_INSET = LumUIImages::CHROME_INSET;
    static constexpr const char* IMG_RADIO = LumUIImages::RADIO;
    static constexpr const char* IMG_RADIO_DOT = LumUIImages::RADIO_DOT;
    static constexpr const char* IMG_TAB = LumUIImages::TAB;
    static constexpr const char* IMG_TAB_BACK = LumUIImages::TAB_BACK;
    static constexpr const char* IMG_BOX = LumUIFormImages::BOX;
    static constexpr const char* IMG_DROPDOWN = LumUIFormImages::DROPDOWN_MARK;
    static constexpr const char* IMG_PLUS = LumUIFormImages::PLUS_MARK;
    static constexpr const char* IMG_MINUS = LumUIFormImages::MINUS_MARK;
    static constexpr const char* IMG_HILIGHT = LumUIFormImages::HILIGHT;
    static constexpr const char* IMG_INVIS = LumUIFormImages::INVIS;
    static constexpr const char* IMG_SWATCH = LumUIImages::SWATCH;
    static constexpr const char* IMG_TOOLTIP_ARROW = LumUITooltip::DEFAULT_ARROW;
    static constexpr const char* IMG_FINGER_SMALL = LumUIImages::FINGER_SMALL;
    static constexpr const char* IMG_FINGER_BIG = LumUIImages::FINGER_BIG;

    static constexpr const char* SLICE9_BUTTON = "6,6,11,11";
    static constexpr const char* SLICE9_BUTTON_THIN = "2,2,15,15";
    static constexpr const char* SLICE9_BUTTON_TOGGLE = "6,6,11,11";
    static constexpr const char* SLICE9_TAB = "6,6,11,11";

    static constexpr const char* XML_DEFAULTS_ID = "lumen/lumen-ui/xml/defaults";
    static constexpr const char* XML_DEFAULT_POPUP_ID = "lumen/lumen-ui/xml/default_popup";
    static constexpr const char* XML_DEFAULT_LOADING_SCREEN_ID = "lumen/lumen-ui/xml/default_loading_screen";

    // Nothing reads it; scripts may.
    static runtime::Dynamic index_size;

    // Every built-in image id, in declaration order.
    static const char* const* imageIds(int32_t* count);
};

}  // namespace lumen
