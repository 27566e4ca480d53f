/*
 * Turns elapsed time into frame steps on one symbol and forwards the other calls to it. The
 * constructor makes the symbol the clip's child; update then gathers milliseconds in frameElapsed
 * and spends them a frame at a time through nextFrame or prevFrame. Frame, label, type and loop
 * mode live in the symbol alone, so the accessors hold no copy that could go stale.
 */
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"

#include <cmath>

#include "atlasplayer/displayobject/SpriteAnimationLibrary.hpp"
#include "atlasplayer/displayobject/SpriteSymbol.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace atlasplayer {

// library_ holds a counted reference because the symbol's own _library is a plain pointer. It
// tests for null itself, as initialisers run before the check in the body can throw.
SpriteMovieClip::SpriteMovieClip(runtime::Ref<SpriteSymbol> s)
    : symbol(std::move(s)), library_(symbol ? symbol->_library : nullptr) {
    if (!symbol) runtime::throwNullObject();
    addChild(symbol.get());
}

SpriteMovieClip::~SpriteMovieClip() = default;

void SpriteMovieClip::update(int32_t elapsed) {
    // At 24 frames a second a frame lasts about 41.7 ms, so 100 ms makes two steps and leaves
    // about 16.7 ms for the next call. A rate of 0 gives an endless duration: time gathers, but
    // nothing steps.
    const double frameDuration = 1000.0 / get_framerate();
    frameElapsed += elapsed;
    // A rate that is negative, not a number or endless steps nothing.
    if (!(frameDuration > 0)) return;
    // More frames than a timeline may hold, from a huge rate or time, would step for ever (past
    // 2^53 ms subtracting a frame no longer changes the time): whole turns of the timeline beyond
    // one are skipped, which leaves the clip's own frame as it would be.
    const double turn = frameDuration * symbol->get_numFrames();
    // With 10 frames of 100 ms, a huge time that ends 250 ms into a turn becomes 1250 ms. The
    // spare turn lets a play-once symbol moving forward still reach its last frame.
    if (std::fabs(frameElapsed) > frameDuration * SpriteAnimationLibrary::kMaxFrames)
        frameElapsed = std::fmod(frameElapsed, turn) + std::copysign(turn, frameElapsed);
    while (frameElapsed > frameDuration) {
        frameElapsed -= frameDuration;
        symbol->nextFrame();
    }
    while (frameElapsed < -frameDuration) {
        frameElapsed += frameDuration;
        symbol->prevFrame();
    }
}

int32_t SpriteMovieClip::getFrame(const std::string& label) const { return symbol->getFrame(label); }
std::vector<std::string> SpriteMovieClip::getFrameLabels() const { return symbol->getFrameLabels(); }

double SpriteMovieClip::get_framerate() const { return _framerate ? *_framerate : symbol->_library->frameRate; }
double SpriteMovieClip::set_framerate(double value) {
    _framerate = value;
    return value;
}
std::optional<std::string> SpriteMovieClip::get_currentLabel() const { return symbol->get_currentLabel(); }
std::string SpriteMovieClip::set_currentLabel(const std::string& label) {
    symbol->set_currentFrame(symbol->getFrame(label));
    return label;
}
int32_t SpriteMovieClip::get_currentFrame() const { return symbol->get_currentFrame(); }
// Returns the value asked for, not the frame reached: 12 on a looping symbol of 10 frames returns
// 12, while get_currentFrame then gives 2.
int32_t SpriteMovieClip::set_currentFrame(int32_t value) {
    symbol->set_currentFrame(value);
    return value;
}
const std::string& SpriteMovieClip::get_type() const { return symbol->get_type(); }
std::string SpriteMovieClip::set_type(const std::string& value) {
    symbol->set_type(value);
    return value;
}
const std::string& SpriteMovieClip::get_loopMode() const { return symbol->get_loopMode(); }
std::string SpriteMovieClip::set_loopMode(const std::string& value) {
    symbol->set_loopMode(value);
    return value;
}
const std::string& SpriteMovieClip::get_symbolName() const { return symbol->get_symbolName(); }
int32_t SpriteMovieClip::get_numLayers() const { return symbol->get_numLayers(); }
int32_t SpriteMovieClip::get_numFrames() const { return symbol->get_numFrames(); }
// This is the symbol's own list, not a copy; with at most one layer its sole entry is the symbol
// itself.
const std::vector<platform::DisplaySprite*>& SpriteMovieClip::get_layers() const { return symbol->_layers; }

}  // namespace atlasplayer

using atlasplayer::SpriteMovieClip;
using runtime::arg;

RT_REFLECT(SpriteMovieClip, "atlasplayer.displayobject.SpriteMovieClip", platform::DisplaySprite) {
    b.field("frameElapsed", &SpriteMovieClip::frameElapsed)
        .property("framerate", &SpriteMovieClip::get_framerate, &SpriteMovieClip::set_framerate)
        .property("currentFrame", &SpriteMovieClip::get_currentFrame, &SpriteMovieClip::set_currentFrame)
        .property("type", &SpriteMovieClip::get_type, &SpriteMovieClip::set_type)
        .property("loopMode", &SpriteMovieClip::get_loopMode, &SpriteMovieClip::set_loopMode)
        .property("symbolName", &SpriteMovieClip::get_symbolName)
        .property("numLayers", &SpriteMovieClip::get_numLayers)
        .property("numFrames", &SpriteMovieClip::get_numFrames)
        .method("update", &SpriteMovieClip::update, arg("elapsed"))
        .method("getFrame", &SpriteMovieClip::getFrame, arg("label"))
        ;
}
