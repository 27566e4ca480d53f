/*
 * Builds and animates the volume overlay. The constructor lays out the box, the label and the bars
 * and parks the tray above the window. show sets the timer, drops the tray to y 0 and lights the
 * bars; update runs the timer down, then slides the tray up and, once it is out of view, hides it
 * and saves the player's settings. Between calls y tells whether the tray is parked: it is when y
 * is at or above minus its height.
 */
#include "lumen/system/ui/LumSoundTray.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/graphics/display/DisplayBitmap.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

LumSoundTray::LumSoundTray() {
    visible = false;
    scaleX = scaleY = _defaultScale;
    auto box = runtime::make<DisplayBitmap>(runtime::make<platform::BitmapData>(_width, 30, true, BOX_COLOR));
    screenCenter();
    addChild(box.get());
    // Comes first because the label's format below names FONT_DEFAULT.
    LumText::registerEngineFonts();
    _label = runtime::make<platform::TextField>();
    _label->set_width(_width);
    _label->set_height(30);
    _label->multiline = true;
    _label->set_wordWrap(true);
    _label->selectable = false;
    platform::TextFormat format(LumAssets::FONT_DEFAULT, 10, 0xFFFFFF);
    format.align = platform::TextFormatAlign::CENTER;
    _label->set_defaultTextFormat(format);
    addChild(_label.get());
    _label->set_text(LABEL);
    _label->y = 16;
    // The bars share a bottom edge at 15, just above the label at 16: bar 0 is at (10, 14) and 1
    // tall, bar 9 at (64, 5) and 10 tall.
    for (int i = 0; i < kBars; ++i) {
        auto bar = runtime::make<DisplayBitmap>(runtime::make<platform::BitmapData>(4, barHeight(i), false, 0xFFFFFFFF));
        bar->x = barX(i);
        bar->y = barY(i);
        addChild(bar.get());
        _bars.push_back(bar);
    }
    // Needs the scale set above: 46 units at scale 2 park the tray at -92.
    y = -get_height();
    visible = false;
    fixedChildren = true;
}

LumSoundTray::~LumSoundTray() = default;

int32_t LumSoundTray::litBars() const {
    int32_t n = 0;
    for (const auto& bar : _bars) n += bar->alpha == 1 ? 1 : 0;
    return n;
}

void LumSoundTray::show(bool up) {
    SoundFrontEnd* front = LumG::sound.get();
    if (!silent && front) {
        runtime::Ref<runtime::Object> beep = LumAssets::getSound(up ? volumeUpSound : volumeDownSound);
        if (beep) {
            if (LumSound* s = front->load(runtime::Dynamic(beep))) s->play();
        }
    }
    // Timer and position start afresh on each call, so a change made during the slide brings the
    // tray fully back.
    _timer = 1;
    y = 0;
    visible = true;
    active = true;
    // Rounds to the nearest tenth: a volume of 0.36 gives floor(4.1) = 4 bars. With no sound front
    // end all ten are lit.
    int32_t lit = front ? int32_t(std::floor(front->get_volume() * 10 + 0.5)) : 10;
    if (front && front->muted) lit = 0;
    for (int i = 0; i < kBars; ++i) _bars[size_t(i)]->set_alpha(i < lit ? 1 : 0.5);
}

void LumSoundTray::update(double elapsedMS) {
    if (_timer > 0) {
        _timer -= elapsedMS / 1000;
        return;
    }
    // Already parked, so nothing moves and the save is not written again.
    if (y <= -get_height()) return;
    // At a game height of 480, a 16 ms frame moves the tray 0.016 * 480 * 2 = 15.36 pixels.
    y -= (elapsedMS / 1000) * LumG::height * 2;
    if (y > -get_height()) return;
    visible = false;
    active = false;
    LumSave* save = LumG::save.get();
    SoundFrontEnd* front = LumG::sound.get();
    if (save && save->isBound() && front) {
        // The player's own choice: what a script set is heard this session only.
        runtime::Reflect::setField(save->data, "mute", runtime::Dynamic(front->get_playerMuted()));
        runtime::Reflect::setField(save->data, "volume", runtime::Dynamic(front->get_playerVolume()));
        save->flush();
    }
}

void LumSoundTray::screenCenter() {
    scaleX = scaleY = _defaultScale;
    const platform::Stage* stage = LumG::get_stage();
    const double stageWidth = stage ? stage->stageWidth() : LumG::width;
    // The tray is a child of the game object, so the game's own x is taken off: a stage of 800
    // with the game at 50 gives 0.5 * (800 - 160) - 50 = 270.
    x = 0.5 * (stageWidth - _width * _defaultScale) - (LumG::game ? LumG::game->x : 0);
}

}  // namespace lumen

using lumen::LumSoundTray;
using runtime::arg;

RT_REFLECT(LumSoundTray, "lumen.system.ui.LumSoundTray", lumen::DisplaySprite) {
    b.constructor<>()
        .field("active", &LumSoundTray::active)
        .field("_timer", &LumSoundTray::_timer)
        .field("_width", &LumSoundTray::_width)
        .field("_defaultScale", &LumSoundTray::_defaultScale)
        .field("volumeUpSound", &LumSoundTray::volumeUpSound)
        .field("volumeDownSound", &LumSoundTray::volumeDownSound)
        .field("silent", &LumSoundTray::silent)
        .property("height", &LumSoundTray::get_height)
        .method("show", &LumSoundTray::show, arg("up", false))
        .method("update", &LumSoundTray::update, arg("elapsedMS"))
        .method("screenCenter", &LumSoundTray::screenCenter);
}
