#pragma once
// The built-in images of the form widgets (steppers, drop-down lists), painted in code and
// kept persistent in the graphics cache under their asset ids, like the button images.

#include <string>

#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace lumen {

class LumUIFormImages {
public:
    LumUIFormImages() = delete;

    static constexpr const char* BUTTON_THIN = "lumen/lumen-ui/img/button_thin.png";
    static constexpr const char* PLUS_MARK = "lumen/lumen-ui/img/plus_mark.png";
    static constexpr const char* MINUS_MARK = "lumen/lumen-ui/img/minus_mark.png";
    static constexpr const char* BOX = "lumen/lumen-ui/img/box.png";
    static constexpr const char* DROPDOWN_MARK = "lumen/lumen-ui/img/dropdown_mark.png";
    static constexpr const char* INVIS = "lumen/lumen-ui/img/invis.png";
    static constexpr const char* HILIGHT = "lumen/lumen-ui/img/hilight.png";

    // Puts every one that is missing into the cache.
    static void install();
    // The painted picture of one of these ids (a new bitmap); null for any other id.
    static runtime::Ref<platform::BitmapData> paint(const std::string& id);
};

}  // namespace lumen
