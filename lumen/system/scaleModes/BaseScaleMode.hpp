#pragma once
// How the logical picture (LumG::width x LumG::height) fits into the window. The base
// mode stretches it over the whole window; subclasses override updateGameSize.

#include "lumen/util/LumHorizontalAlign.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumPoint;

class BaseScaleMode : public runtime::Object {
    RT_CLASS(BaseScaleMode)
public:
    BaseScaleMode();
    ~BaseScaleMode() override;

    runtime::Ref<LumPoint> deviceSize;  // window size in pixels, as last measured
    runtime::Ref<LumPoint> gameSize;    // size in window pixels at which the picture is shown
    runtime::Ref<LumPoint> scale;       // gameSize / logical size, per axis
    runtime::Ref<LumPoint> offset;      // window position of the picture's top-left corner

    // Where the picture sits when it is smaller than the window; code writes them through
    // the setters, which re-place the picture at once.
    LumHorizontalAlign horizontalAlign = LumHorizontalAlign::CENTER;
    LumVerticalAlign verticalAlign = LumVerticalAlign::CENTER;
    LumHorizontalAlign set_horizontalAlign(LumHorizontalAlign value);
    LumVerticalAlign set_verticalAlign(LumVerticalAlign value);

    // The whole measurement for a window of width x height pixels.
    void onMeasure(int32_t width, int32_t height);
    // A window size that script code asks the game to fit: with no pixel, or past what the
    // window and the bitmaps can hold, the game would show nothing for the rest of the
    // session, so it raises "<label>: ..." instead. The engine's own measures (a minimised
    // window) are left alone.
    static void checkScriptSize(const char* label, double width, double height);
    virtual void updateGameSize(int32_t width, int32_t height);
    void updateDeviceSize(int32_t width, int32_t height);
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    // Moves the game object to offset (nothing before LumG::init).
    void updateGamePosition();
};

}  // namespace lumen
