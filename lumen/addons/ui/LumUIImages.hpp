#pragma once
// The toolkit's built-in images ("lumen/lumen-ui/img/..."), painted in code and kept in the
// graphics cache under their asset ids, persistent, so that loading one by its id, or reading
// it with U.getBmp, finds it like any cached image.

#include <initializer_list>
#include <string>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumUIImages {
public:
    LumUIImages() = delete;

    static constexpr const char* BUTTON = "lumen/lumen-ui/img/button.png";
    static constexpr const char* BUTTON_TOGGLE = "lumen/lumen-ui/img/button_toggle.png";
    static constexpr const char* CHECK_BOX = "lumen/lumen-ui/img/check_box.png";
    static constexpr const char* CHECK_MARK = "lumen/lumen-ui/img/check_mark.png";
    static constexpr const char* RADIO = "lumen/lumen-ui/img/radio.png";
    static constexpr const char* RADIO_DOT = "lumen/lumen-ui/img/radio_dot.png";
    static constexpr const char* CHROME_FLAT = "lumen/lumen-ui/img/chrome_flat.png";
    static constexpr const char* TAB = "lumen/lumen-ui/img/tab.png";
    static constexpr const char* TAB_BACK = "lumen/lumen-ui/img/tab_back.png";
    static constexpr const char* ARROW_LEFT = "lumen/lumen-ui/img/button_arrow_left.png";
    static constexpr const char* ARROW_RIGHT = "lumen/lumen-ui/img/button_arrow_right.png";
    static constexpr const char* ARROW_UP = "lumen/lumen-ui/img/button_arrow_up.png";
    static constexpr const char* ARROW_DOWN = "lumen/lumen-ui/img/button_arrow_down.png";
    static constexpr const char* CHROME = "lumen/lumen-ui/img/chrome.png";
    static constexpr const char* CHROME_LIGHT = "lumen/lumen-ui/img/chrome_light.png";
    static constexpr const char* CHROME_INSET = "lumen/lumen-ui/img/chrome_inset.png";
    static constexpr const char* SWATCH = "lumen/lumen-ui/img/swatch.png";
    static constexpr const char* FINGER_SMALL = "lumen/lumen-ui/img/finger_small.png";
    static constexpr const char* FINGER_BIG = "lumen/lumen-ui/img/finger_big.png";

    // Puts every built-in image that is missing into the cache. Cheap when all are there.
    static void install();
    // The painted picture of a built-in id (a new bitmap); null for any other id.
    static runtime::Ref<platform::BitmapData> paint(const std::string& id);

    // Puts each of `ids` that is missing into the cache, painted by `painter`, persistent.
    using Painter = runtime::Ref<platform::BitmapData> (*)(const std::string& id);
    static void installPainted(std::initializer_list<const char*> ids, Painter painter);
};

}  // namespace lumen
