/*
 * Paints the engine's loading screen and animates it from a single progress value. create() stacks
 * the layers in one sprite, _buffer, laid out at half the stage size and shown at twice the scale.
 * update() then sets the bar, the text and the fades from the progress, and destroy() drops the
 * layers. Since _buffer is null outside that span, it also tells update() whether there is
 * anything to change.
 */
#include "lumen/system/LumPreloader.hpp"

#include <cstdlib>
#include <random>

#include "lumen/LumG.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/LumSplash.hpp"
#include "lumen/system/LumVersion.hpp"
#include "lumen/system/_LumPreloader/GraphicLogoCorners.hpp"
#include "lumen/system/_LumPreloader/GraphicLogoLight.hpp"
#include "lumen/text/LumText.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::make;
using runtime::Ref;

namespace {

double uniform() {
    // Seeded once, on the first call, and then kept, so later calls continue one sequence. Values
    // run from 0 up to but not including 1.
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}

// The engine's logo, 100 x 100 from its top left corner.
Ref<DisplaySprite> logoSprite() {
    auto s = make<DisplaySprite>();
    LumSplash::drawLogo(s->graphics(), 50, 50);
    return s;
}

// A bitmap drawn with a blend mode: a sprite whose graphics fill a rectangle with it.
Ref<DisplaySprite> blended(Ref<BitmapData> bitmap, platform::BlendMode mode, double width, double height) {
    auto s = make<DisplaySprite>();
    DisplayGraphics& g = s->graphics();
    g.overrideBlendMode(mode);
    g.beginBitmapFill(std::move(bitmap), false, false);
    g.drawRect(0, 0, width, height);
    g.endFill();
    return s;
}

}  // namespace

LumPreloader::LumPreloader(double minDisplayTime) : LumBasePreloader(minDisplayTime) {}

LumPreloader::~LumPreloader() = default;

// Children added later are drawn over earlier ones, so the order of the addChild calls is the
// order of the layers: background, light, bar, text, logo, glow, corners and scan lines.
void LumPreloader::create() {
    _buffer = make<DisplaySprite>();
    _buffer->scaleX = _buffer->scaleY = 2;
    addChild(_buffer.get());
    const int stageW = stage_ ? stage_->stageWidth() : 0, stageH = stage_ ? stage_->stageHeight() : 0;
    // The layout uses buffer units, half the stage's pixels: a 640 x 480 stage gives 320 x 240.
    // Without a stage both sizes are 0.
    _width = int32_t(stageW / _buffer->scaleX);
    _height = int32_t(stageH / _buffer->scaleY);

    // The lower limit of 1 keeps the bitmap from being empty when the size is 0.
    _buffer->addChild(make<DisplayBitmap>(make<BitmapData>(std::max(_width, 1), std::max(_height, 1), false, 0x00345E)).get());

    Ref<DisplayBitmap> light = createBitmap(&GraphicLogoLight::staticClass(), [this](DisplayBitmap* b) {
        b->scaleX = b->scaleY = _height / 64.0;
        // Centres a square as wide as the buffer is high: for 320 x 240 it starts at x = 40.
        b->x = (_width - _height) * 0.5;
    });
    light->smoothing = true;
    _buffer->addChild(light.get());

    // One pixel wide, so that update() can use scaleX directly as the bar's length.
    _bmpBar = make<DisplayBitmap>(make<BitmapData>(1, 7, false, 0x5F6AFF));
    _bmpBar->x = 4;
    _bmpBar->y = _height - 11;
    _buffer->addChild(_bmpBar.get());

    // The text field below uses embedded fonts, so the engine's fonts are registered before it is
    // made.
    LumText::registerEngineFonts();
    _text = make<platform::TextField>();
    _text->set_defaultTextFormat(platform::TextFormat(LumAssets::FONT_DEFAULT, 8, 0x5F6AFF));
    _text->set_embedFonts(true);
    _text->selectable = false;
    _text->multiline = false;
    _text->x = 2;
    _text->y = _bmpBar->y - 11;
    _text->set_width(200);
    _buffer->addChild(_text.get());

    // For a height of 240 the scale is 1.2, so the 100-unit logo measures 120 and sits at (100,
    // 60) in a 320 x 240 buffer. Logo and glow get the same values, so they cover each other
    // exactly.
    const double logoScale = _height * 0.125 * 0.04;
    for (Ref<DisplaySprite>* logo : {&_logo, &_logoGlow}) {
        *logo = logoSprite();
        (*logo)->scaleX = (*logo)->scaleY = logoScale;
        (*logo)->x = (_width - 100 * logoScale) * 0.5;
        (*logo)->y = (_height - 100 * logoScale) * 0.5;
    }
    _logoGlow->graphics().overrideBlendMode(platform::BlendMode::SCREEN);
    _buffer->addChild(_logo.get());
    _buffer->addChild(_logoGlow.get());

    // As tall as the whole look so far in the stage's pixels, which is twice the buffer.
    Ref<DisplayBitmap> corners = createBitmap(&GraphicLogoCorners::staticClass(), [this](DisplayBitmap* b) {
        b->scaleX = _width / 64.0;
        b->scaleY = 2.0 * _height / 64.0;
    });
    corners->smoothing = true;
    _buffer->addChild(corners.get());

    auto lines = make<BitmapData>(std::max(_width, 1), std::max(_height, 1), false, 0xFFFFFF);
    // Blackens every second row of the white bitmap, starting with the top one, to make the scan
    // lines.
    for (int y = 0; y < _height; y += 2)
        for (int x = 0; x < _width; ++x) lines->setPixel32(x, y, 0xFF000000);
    Ref<DisplaySprite> scan = blended(lines, platform::BlendMode::OVERLAY, _width, _height);
    scan->set_alpha(0.25);
    _buffer->addChild(scan.get());
    LumBasePreloader::create();
}

void LumPreloader::update(double p) {
    // Before create() and after destroy() there is nothing to animate.
    if (!_buffer) return;
    // Leaves 4 units free at each end: at p = 0.5 and a width of 320 the bar is 156 long, and at 1
    // it is 312.
    _bmpBar->scaleX = p * (_width - 8);
    // The percentage is cut, not rounded, so 0.999 shows 99%. Without a version the text starts
    // with the space.
    _text->set_text((LumG::VERSION ? LumG::VERSION->toString() : std::string()) + " " + std::to_string(int(p * 100)) + "%");
    // A function set in random takes the place of the built-in generator for the flicker.
    const auto rnd = random ? random : &uniform;
    // The flicker comes in short steps: glow alone from 0.1, nothing from 0.15, logo alone from
    // 0.2. From 0.25 the logo stays fully visible. Between 0.7 and 0.8 no branch applies, so both
    // keep the alpha they had last.
    if (p < 0.1) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (p < 0.15) {
        _logoGlow->set_alpha(rnd());
        _logo->set_alpha(0);
    } else if (p < 0.2) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (p < 0.25) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(rnd());
    } else if (p < 0.7) {
        _logoGlow->set_alpha((p - 0.45) / 0.45);
        _logo->set_alpha(1);
    } else if (p > 0.8 && p < 0.9) {
        // The glow fades out alone: at p = 0.85 its alpha is 0.5.
        _logoGlow->set_alpha(1 - (p - 0.8) / 0.1);
        _logo->set_alpha(0);
    } else if (p > 0.9) {
        // Fades all layers together through their parent, from 1 at p = 0.9 to 0 at p = 1, so
        // nothing is visible when destroy() removes them.
        _buffer->set_alpha(1 - (p - 0.9) / 0.1);
    }
}

void LumPreloader::destroy() {
    // The check lets destroy() run before create() or a second time without removing a sprite that
    // is not a child.
    if (_buffer && contains(_buffer.get())) removeChild(_buffer.get());
    _buffer = nullptr;
    _bmpBar = nullptr;
    _text = nullptr;
    _logo = nullptr;
    _logoGlow = nullptr;
    LumBasePreloader::destroy();
}

}  // namespace lumen

using lumen::LumPreloader;
using runtime::arg;

RT_REFLECT(LumPreloader, "lumen.system.LumPreloader", lumen::LumBasePreloader) {
    b.constructor<double>(arg("minDisplayTime", 0.0))
        .field("_buffer", &LumPreloader::_buffer)
        .field("_bmpBar", &LumPreloader::_bmpBar)
        .field("_logo", &LumPreloader::_logo)
        .field("_logoGlow", &LumPreloader::_logoGlow);
}
