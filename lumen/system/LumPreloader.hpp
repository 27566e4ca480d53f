#pragma once
// The engine's preloader look at half resolution: a dark blue screen, a blue glow, a
// progress bar and text, the logo with a flickering glow, a corner vignette and scan lines,
// all faded out by the end. With the default minimum time of 0 it is complete at once and
// finishes on its first frame.

#include <string>

#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/system/LumBasePreloader.hpp"

namespace platform {
class TextField;
}

namespace lumen {

class LumPreloader : public LumBasePreloader {
    RT_CLASS(LumPreloader)
public:
    explicit LumPreloader(double minDisplayTime = 0);
    ~LumPreloader() override;

    runtime::Ref<DisplaySprite> _buffer;
    runtime::Ref<DisplayBitmap> _bmpBar;
    runtime::Ref<platform::TextField> _text;  // the version and the shown progress
    runtime::Ref<DisplaySprite> _logo;
    runtime::Ref<DisplaySprite> _logoGlow;

    void create() override;
    void update(double percent) override;
    void destroy() override;

    // Random values of the flicker, in [0, 1); replaceable for tests.
    double (*random)() = nullptr;
};

}  // namespace lumen
