/*
 * Turns a window size into a picture size, a scale and an offset, then moves the game object
 * there. onMeasure runs the steps in a fixed order: the scale and the offsets read both stored
 * sizes, and the position reads the offsets. The alignment setters rerun just the offset of their
 * own axis and the position.
 */
#include "lumen/system/scaleModes/BaseScaleMode.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/util/LumAlignReflect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/ScriptBudget.hpp"

namespace lumen {

BaseScaleMode::BaseScaleMode()
    : deviceSize(LumPoint::get()), gameSize(LumPoint::get()), scale(LumPoint::get()), offset(LumPoint::get()) {}

BaseScaleMode::~BaseScaleMode() = default;

LumHorizontalAlign BaseScaleMode::set_horizontalAlign(LumHorizontalAlign value) {
    horizontalAlign = value;
    // The value is stored even when there is no offset point; just the re-placing is skipped.
    if (offset) {
        updateOffsetX();
        updateGamePosition();
    }
    return value;
}

LumVerticalAlign BaseScaleMode::set_verticalAlign(LumVerticalAlign value) {
    verticalAlign = value;
    if (offset) {
        updateOffsetY();
        updateGamePosition();
    }
    return value;
}

void BaseScaleMode::checkScriptSize(const char* label, double width, double height) {
    if (!(runtime::ScriptRun::active() || runtime::ScriptBudget::open())) return;
    // NaN fails the comparisons, so it is refused like a size below one pixel.
    if (width >= 1 && height >= 1 && platform::BitmapData::fits(width, height)) return;
    throw runtime::Exception(std::string(label) + ": " + runtime::formatFloat(width) + " x " +
                             runtime::formatFloat(height) + " is not a size the game can show (1 to " +
                             std::to_string(platform::BitmapData::kMaxSide) + " pixels a side, at most " +
                             std::to_string(platform::BitmapData::kMaxPixels) + " pixels)");
}

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
    // Checked before the first write, so a refused size leaves LumG and the four points as they
    // were.
    checkScriptSize("BaseScaleMode.onMeasure", width, height);
    // Every measurement starts again from the size given at start.
    LumG::width = LumG::initialWidth;
    LumG::height = LumG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

// Here the picture takes exactly the window's size, so both offsets come out as 0 whatever the
// alignment, and the two scales may differ.
void BaseScaleMode::updateGameSize(int32_t width, int32_t height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) { deviceSize->set(width, height); }

void BaseScaleMode::updateScaleOffset() {
    // A picture 1280 pixels wide for a logical width of 640 gives a horizontal scale of 2.
    scale->set(gameSize->x / LumG::width, gameSize->y / LumG::height);
    updateOffsetX();
    updateOffsetY();
}

namespace {
// Centred offsets are whole pixels, an odd difference rounded up.
double alignedOffset(int align, double device, double game) {
    // A window of 801 and a picture of 640 centre at ceil(80.5) = 81. A picture larger than the
    // window gets a negative offset: 800 and 901 give ceil(-50.5) = -50, so both sides are cut.
    switch (align) {
        case 0: return 0;
        case 1: return static_cast<double>(static_cast<int32_t>(std::ceil((device - game) * 0.5)));
        default: return device - game;
    }
}
}  // namespace

void BaseScaleMode::updateOffsetX() {
    offset->set_x(alignedOffset(static_cast<int>(horizontalAlign), deviceSize->x, gameSize->x));
}

void BaseScaleMode::updateOffsetY() {
    offset->set_y(alignedOffset(static_cast<int>(verticalAlign), deviceSize->y, gameSize->y));
}

void BaseScaleMode::updateGamePosition() {
    // Offsets computed before the game object exists stay stored, and a later call applies them.
    if (!LumG::game) return;
    LumG::game->setPosition(offset->x, offset->y);
}

}  // namespace lumen

using lumen::BaseScaleMode;
using runtime::arg;

RT_REFLECT(BaseScaleMode, "lumen.system.scaleModes.BaseScaleMode", void) {
    b.field("deviceSize", &BaseScaleMode::deviceSize)
        .field("gameSize", &BaseScaleMode::gameSize)
        .field("scale", &BaseScaleMode::scale)
        .field("offset", &BaseScaleMode::offset)
        .field("horizontalAlign", &BaseScaleMode::horizontalAlign)
        .field("verticalAlign", &BaseScaleMode::verticalAlign)
        .property("horizontalAlign", nullptr, &BaseScaleMode::set_horizontalAlign)
        .property("verticalAlign", nullptr, &BaseScaleMode::set_verticalAlign)
        .method("onMeasure", &BaseScaleMode::onMeasure, arg("width"), arg("height"))
        .method("updateGameSize", &BaseScaleMode::updateGameSize, arg("width"), arg("height"))
        .method("updateDeviceSize", &BaseScaleMode::updateDeviceSize, arg("width"), arg("height"))
        .method("updateScaleOffset", &BaseScaleMode::updateScaleOffset)
        .method("updateOffsetX", &BaseScaleMode::updateOffsetX)
        .method("updateOffsetY", &BaseScaleMode::updateOffsetY)
        .method("updateGamePosition", &BaseScaleMode::updateGamePosition)
        .method("set_horizontalAlign", &BaseScaleMode::set_horizontalAlign, arg("value"))
        .method("set_verticalAlign", &BaseScaleMode::set_verticalAlign, arg("value"));
}
