/*
 * Runs a timed logo sequence and then hands over to the next state. create saves and overrides the
 * global settings, starts one timer per piece and places the sprite and text. Each timer call
 * draws the piece at _curPart, and the last one starts two fades. The sprite's fade ends in
 * onComplete, which puts the settings back, removes both display objects and requests nextState.
 * Timers and that fade call into this object, so they are cancelled before it goes.
 */
#include "lumen/system/LumSplash.hpp"

#include <array>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/graphics/ClassRefConv.hpp"
#include "lumen/graphics/display/DisplayGraphics.hpp"
#include "lumen/graphics/display/DisplaySprite.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/NumTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/Stage.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

const runtime::ClassInfo* LumSplash::nextState = nullptr;
bool LumSplash::muted = false;
const char* const LumSplash::NAME = "Lumen";

// Offsets from one common start, not gaps, because create starts all the timers together: the
// second piece follows the first by 0.184 - 0.041 = 0.143.
const double LumSplash::TIMES[kParts] = {0.041, 0.184, 0.334, 0.495, 0.636};

namespace {

// What a text colour change does: the default format and every character take the colour.
void setTextColor(platform::TextField& field, uint32_t color) {
    runtime::Ref<platform::TextFormat> format = field.get_defaultTextFormat();
    format->color = color;
    field.set_defaultTextFormat(*format);
    platform::TextFormat over;
    over.color = color;
    if (field.length() > 0) field.setTextFormat(over);
}

void setKeyboardEnabled(bool on) {
    // The keyboard manager's own switch: while off it ignores key events.
    if (LumG::keys) LumG::keys->enabled = on;
}

}  // namespace

// The shifted outlines are built on the first call and kept, so the returned reference stays
// valid. The part must be from 0 to kParts - 1; the index is not checked.
const std::vector<std::pair<double, double>>& LumSplash::piecePoints(int part) {
    static const auto pieces = [] {
        std::array<std::vector<std::pair<double, double>>, kParts> all;
        for (int p = 0; p < kParts; ++p) {
            all[size_t(p)] = LumAssets::logoPiece(p);
            // Makes (50, 50) the origin: a point at (80, 20) becomes (30, -30).
            for (auto& [x, y] : all[size_t(p)]) x -= 50, y -= 50;
        }
        return all;
    }();
    return pieces[size_t(part)];
}

uint32_t LumSplash::color(int part) { return LumAssets::logoColor(part); }

LumSplash::LumSplash(int32_t maxSize) : LumState(maxSize) { _curPart = 0; }

// A splash made by a script may be let go of without destroy().
LumSplash::~LumSplash() { cancelCallbacks(); }

void LumSplash::cancelCallbacks() {
    for (const runtime::Ref<LumTimer>& timer : _timers) timer->cancel();
    _timers.clear();
    if (_fade) _fade->cancel();
    _fade = nullptr;
}

void LumSplash::create() {
    if (LumG::cameras) {
        // The old values are read before they are overwritten; onComplete needs them to restore
        // the settings.
        _cachedBgColor = LumG::cameras->get_bgColor();
        LumG::cameras->set_bgColor(int32_t(0xFF000000));
    }
    _cachedTimestep = LumG::fixedTimestep;
    LumG::fixedTimestep = false;
    _cachedAutoPause = LumG::autoPause;
    LumG::autoPause = false;
    setKeyboardEnabled(false);

    _times.assign(std::begin(TIMES), std::end(TIMES));
    _colors.clear();
    for (int p = 0; p < kParts; ++p) _colors.push_back(color(p));
    cancelCallbacks();  // created again: the first round's timers would draw each piece twice
    for (double t : _times) {
        _timers.push_back(runtime::make<LumTimer>());
        _timers.back()->start(t, LumTimer::Callback::method<&LumSplash::timerCallback>(this));
    }

    _sprite = runtime::make<DisplaySprite>();
    LumText::registerEngineFonts();
    _text = runtime::make<platform::TextField>();
    _text->selectable = false;
    _text->set_embedFonts(true);
    platform::TextFormat format(LumAssets::FONT_DEFAULT, 16, 0xFFFFFF);
    format.align = platform::TextFormatAlign::CENTER;
    _text->set_defaultTextFormat(format);
    _text->set_text(NAME);
    if (LumG::game) {
        LumG::game->addChild(_sprite.get());
        LumG::game->addChild(_text.get());
    }
    const platform::Stage* stage = LumG::get_stage();
    // Placed by hand once here, after both the sprite and the text exist, because onResize tests
    // only the sprite but uses both.
    onResize(stage ? stage->stageWidth() : LumG::width, stage ? stage->stageHeight() : LumG::height);

    if (!muted && LumG::sound) {
        runtime::Ref<runtime::Object> jingle = LumAssets::getSound("lumen/sounds/lumen");
        if (LumSound* s = LumG::sound->load(runtime::Dynamic(jingle))) s->play();
    }
}

void LumSplash::onResize(int32_t width, int32_t height) {
    LumState::onResize(width, height);
    // A resize may come before create or after destroy, when there is nothing to place.
    if (!_sprite) return;
    // The game object is drawn unscaled here: one logical pixel per window pixel.
    const double scaleX = 1, scaleY = 1;
    // In a 1280 by 720 window the sprite goes to (640, 340) and the text to y 420, as wide as the
    // window so that its centred format puts the name in the middle.
    _sprite->x = width * 0.5;
    _sprite->y = height * 0.5 - 20 * scaleY;
    _text->set_width(width / scaleX);
    _text->x = 0;
    _text->y = _sprite->y + 80 * scaleY;
    _text->scaleX = _sprite->scaleX = scaleX;
    _text->scaleY = _sprite->scaleY = scaleY;
}

void LumSplash::drawPiece(DisplayGraphics& g, int part, double cx, double cy) {
    // A fan over the outline: every piece is convex.
    const auto& pts = piecePoints(part);
    std::vector<double> vertices;
    std::vector<int32_t> indices;
    // The outline is closed, so its last point repeats the first and is left out. Writing i + 1 <
    // size also keeps an empty outline from wrapping below zero.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        vertices.push_back(pts[i].first + cx);
        vertices.push_back(pts[i].second + cy);
    }
    const int32_t n = int32_t(vertices.size() / 2);
    // Every triangle shares vertex 0. An outline of five points gives four vertices and the
    // triangles 0 1 2 and 0 2 3; fewer than three vertices give none.
    for (int32_t i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {0, i, i + 1});
    const std::vector<double> uvs(vertices.size(), 0.0);
    g.beginFill(color(part), 1);
    g.drawTriangles(vertices, indices, uvs);
    g.endFill();
}

void LumSplash::drawLogo(DisplayGraphics& g, double cx, double cy) {
    for (int p = 0; p < kParts; ++p) drawPiece(g, p, cx, cy);
}

void LumSplash::timerCallback(LumTimer*) {
    // Stops a call that comes after destroy, or after the last piece, from using a null sprite or
    // reading past _colors.
    if (!_sprite || _curPart >= kParts) return;
    drawPiece(_sprite->graphics(), _curPart);
    setTextColor(*_text, _colors[size_t(_curPart)]);
    _text->set_text(NAME);
    ++_curPart;
    // The counter has just moved on, so this holds in the fifth call, when it goes from 4 to 5.
    if (_curPart == kParts) {
        runtime::Ref<DisplaySprite> sprite = _sprite;
        runtime::Ref<platform::TextField> text = _text;
        TweenOptions fade;
        fade.ease = &LumEase::quadOut;
        // Not stored in _fade, so cancelCallbacks does not reach this tween; the captured
        // reference keeps the text field alive for it.
        LumTween::num(1, 0, 3.0, fade, [text](double a) { text->set_alpha(a); });
        // Added only for the second tween, so two fades side by side still lead to one onComplete.
        fade.onComplete = TweenCallback::method<&LumSplash::onComplete>(this);
        _fade = LumTween::num(1, 0, 3.0, fade, [sprite](double a) { sprite->set_alpha(a); });
    }
}

void LumSplash::onComplete(LumTween*) {
    // The settings go back before any return below, so they are restored even when there is no
    // state to go to.
    if (LumG::cameras) LumG::cameras->set_bgColor(_cachedBgColor);
    LumG::fixedTimestep = _cachedTimestep;
    LumG::autoPause = _cachedAutoPause;
    setKeyboardEnabled(true);
    if (LumG::game) {
        if (_sprite) LumG::game->removeChild(_sprite.get());
        if (_text) LumG::game->removeChild(_text.get());
    }
    if (!LumG::game || !nextState || !nextState->canConstruct()) return;
    runtime::Ref<runtime::Object> made = nextState->createInstance({});
    // An object that is not a LumState gives null here, and no switch is requested.
    runtime::Ref<LumState> next(dynamic_cast<LumState*>(made.get()));
    // The running state is asked first; if its switchTo returns false, _requestedState stays as it
    // was.
    if (next && LumG::game->_state && LumG::game->_state->switchTo(next.get())) LumG::game->_requestedState = next;
    LumG::game->_gameJustStarted = true;
}

void LumSplash::destroy() {
    // Comes first, so that no timer fires into the cleared colours and the released text.
    cancelCallbacks();
    _sprite = nullptr;
    _text = nullptr;
    _times.clear();
    _colors.clear();
    LumState::destroy();
}

}  // namespace lumen

using lumen::LumSplash;
using runtime::arg;

RT_REFLECT(LumSplash, "lumen.system.LumSplash", lumen::LumState) {
    b.constructor<int32_t>(arg("maxSize", 0))
        .staticField("nextState", &LumSplash::nextState, runtime::mayBeNull)
        .staticField("muted", &LumSplash::muted)
        .field("_curPart", &LumSplash::_curPart)
        .field("_cachedBgColor", &LumSplash::_cachedBgColor)
        .field("_cachedTimestep", &LumSplash::_cachedTimestep)
        .field("_cachedAutoPause", &LumSplash::_cachedAutoPause)
        .field("_sprite", &LumSplash::_sprite)
        .method("create", &LumSplash::create)
        .method("destroy", &LumSplash::destroy)
        .method("onResize", &LumSplash::onResize, arg("width"), arg("height"));
}
