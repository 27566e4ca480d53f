// Tweens and timers started by scripts. Each is filed under its tag in the play screen's
// modchartTweens / modchartTimers so any script can cancel it, and its end is announced to
// every script. They run on the engine's own managers; the play screen deactivates them
// while it is paused.
#include <algorithm>
#include <array>
#include <cmath>

#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/ColorTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using lumen::LumEase;
using lumen::LumTimer;
using lumen::LumTween;
using runtime::Args;
using runtime::Dynamic;

namespace tamblelua {
namespace {

// Without a play screen the event is dropped.
void announce(const std::string& event, std::vector<Dynamic> args) {
    if (PlayState* screen = PlayState::instance) screen->callOnLuas(event, args);
}

// Erases whatever the tag holds at that moment, without checking that it is the tween or timer
// that ended. The order of unfiling and announcing therefore matters to the callers.
void unfile(ScreenMap map, const std::string& tag) {
    if (Dynamic* filed = screenMapToChange(map)) filed->smap().items.erase(tag);
}

// An entry already under the tag is replaced, not cancelled. noteTween and runTimer therefore
// cancel the old one before they file a new one; otherwise it would run on with no tag to reach it
// by.
void file(ScreenMap map, const std::string& tag, runtime::Object* what) {
    if (Dynamic* filed = screenMapToChange(map)) filed->smap().items.insert_or_assign(tag, Dynamic::instance(what));
}

// The event goes out before the tag is dropped, so a tween re-filed under the same tag from
// the handler is unfiled by this one (it still runs and reports its own end).
lumen::TweenCallback completeThenUnfile(const std::string& tag) {
    // The tag is captured by value because the callback runs long after the script call that made
    // it has returned.
    return [tag](LumTween* t) {
        // Keeps the tween alive until the callback is done, even if a handler or the unfiling
        // drops the map's hold on it.
        const runtime::Ref<LumTween> keep(t);
        announce("onTweenCompleted", {Dynamic(tag)});
        unfile(&PlayState::modchartTweens, tag);
    };
}

// The reverse order of completeThenUnfile: the tag is free before the handlers run, so a tween
// that a handler files under the same tag stays filed and can still be cancelled.
lumen::TweenCallback unfileThenComplete(const std::string& tag) {
    return [tag](LumTween* t) {
        const runtime::Ref<LumTween> keep(t);
        unfile(&PlayState::modchartTweens, tag);
        announce("onTweenCompleted", {Dynamic(tag)});
    };
}

// An ease name that is not known gives linear motion, so a misspelt name still yields a working
// tween.
lumen::TweenOptions optionsFor(const std::string& ease, lumen::TweenCallback done) {
    lumen::TweenOptions options;
    options.ease = TambleLua::getLumEaseByString(ease);
    options.onComplete = std::move(done);
    return options;
}

// Wraps the one field and its end value in a record, as the tween expects: doTweenX with 300
// passes {x: 300}. Object and note tweens both end up here and so share the announce-first ending.
void startFieldTween(const std::string& tag, const Dynamic& target, const char* field, const Dynamic& value,
                     double duration, const std::string& ease) {
    LumTween* tween = LumTween::tween(target, Dynamic::record({{field, value}}), duration,
                                      optionsFor(ease, completeThenUnfile(tag)));
    // Filing only a tween that was really made keeps null entries out of the map.
    if (tween) file(&PlayState::modchartTweens, tag, tween);
}

// One body for the five doTween functions that move a single number. Field and Caller are template
// arguments, so each instance is a plain function that fits the body table. The script passes tag,
// object path, end value, duration, ease.
template <const char* Field, const char* Caller>
Dynamic objectTween(Args a) {
    const std::string tag = argText(a, 0), path = argText(a, 1);
    // The work on tag and path is done by the script host, so without one nothing is started.
    TambleLua* host = servingHost();
    if (!host) return Dynamic();
    const Dynamic target = host->tweenShit(tag, path);
    if (target.isNull()) {
        trace(std::string(Caller) + ": Couldnt find object: " + path, kRed);
        return Dynamic();
    }
    startFieldTween(tag, target, Field, arg(a, 2), arg(a, 3).toFloat(), argText(a, 4));
    return Dynamic();
}

// These are named arrays because a string literal cannot be a template argument, while a constexpr
// array at namespace scope can.
constexpr char kX[] = "x", kY[] = "y", kAngle[] = "angle", kAlpha[] = "alpha", kZoom[] = "zoom",
               kDirection[] = "direction";
constexpr char kDoX[] = "doTweenX", kDoY[] = "doTweenY", kDoAngle[] = "doTweenAngle", kDoAlpha[] = "doTweenAlpha",
               kDoZoom[] = "doTweenZoom";

// The script passes tag, object path, colour, duration, ease. Unlike the field tweens, this one
// frees its tag before it announces its end.
Dynamic doTweenColor(Args a) {
    const std::string tag = argText(a, 0), path = argText(a, 1);
    TambleLua* host = servingHost();
    if (!host) return Dynamic();
    const Dynamic target = host->tweenShit(tag, path);
    if (target.isNull()) {
        trace("doTweenColor: Couldnt find object: " + path, kRed);
        return Dynamic();
    }
    // A colour without "0x" is opaque, so the end colour then carries full alpha whatever the
    // object's alpha is now.
    const int32_t to = colorFromText(argText(a, 2));
    const double alpha = runtime::Reflect::getProperty(target, "alpha").toFloat();
    // Rounds alpha to a byte: 0.5 gives 127.5 + 0.5 = 128, or 0x80. The clamp holds values outside
    // 0 to 1 within one byte, so that the shift below cannot push bits out of place.
    const int32_t alphaByte = int32_t(std::clamp(std::floor(alpha * 255 + 0.5), 0.0, 255.0));
    // The mask drops whatever the colour property holds above its 24 colour bits before the alpha
    // goes there: 0x336699 at alpha 0.5 starts from 0x80336699.
    const int32_t from = (runtime::Reflect::getProperty(target, "color").toInt() & 0xFFFFFF) | (alphaByte << 24);
    // Not a sprite: the tween changes nothing but still runs to its end.
    LumTween* tween = LumTween::color(target.as<lumen::LumSprite>(), arg(a, 3).toFloat(), from, to,
                                      optionsFor(argText(a, 4), unfileThenComplete(tag)));
    if (tween) file(&PlayState::modchartTweens, tag, tween);
    return Dynamic();
}

// Like objectTween, but the target is a receptor picked by number. The script passes tag, index,
// end value, duration, ease.
template <const char* Field>
Dynamic noteTween(Args a) {
    const std::string tag = argText(a, 0);
    // The old tween under this tag is cancelled before the checks below, so it is gone even when
    // the call then throws or finds no receptor.
    if (TambleLua* host = servingHost()) host->cancelTween(tag);
    PlayState* screen = PlayState::instance;
    if (!screen) return Dynamic();  // no screen, no receptors and no tags
    auto* receptors = screen->strumLineNotes.get();
    const int32_t count = receptors ? receptors->length : 0;
    // Before the countdown builds the receptors there is nothing to pick from: the script is
    // told, rather than the index taken modulo zero.
    if (count <= 0) throw runtime::Exception(std::string("noteTween: there are no receptors yet"));
    // Negative numbers count as 0 and large ones wrap round: with 8 receptors, -3 picks 0 and 9
    // picks 1.
    const int32_t index = std::max(0, arg(a, 1).toInt()) % count;
    // length and the member list are checked separately, and a slot within range may still be
    // empty; in that case no tween starts.
    StrumNote* receptor = size_t(index) < receptors->members.size() ? receptors->members[size_t(index)].get() : nullptr;
    if (!receptor) return Dynamic();
    startFieldTween(tag, Dynamic::instance(receptor), Field, arg(a, 2), arg(a, 3).toFloat(), argText(a, 4));
    return Dynamic();
}

Dynamic cancelTween(Args a) {
    if (TambleLua* host = servingHost()) host->cancelTween(argText(a, 0));
    return Dynamic();
}

// The script passes tag, seconds and number of loops. The event goes out after every loop, not
// just the last.
Dynamic runTimer(Args a) {
    const std::string tag = argText(a, 0);
    if (TambleLua* host = servingHost()) host->cancelTimer(tag);
    const auto timer = runtime::make<LumTimer>();
    timer->start(arg(a, 1).toFloat(),
                 [tag](LumTimer* t) {
                     // Unfiling may drop the map's hold on the timer, yet its loop counts are
                     // still read for the announcement.
                     const runtime::Ref<LumTimer> keep(t);
                     // The tag is kept between loops, so the timer can still be cancelled. On the
                     // last loop it is freed before the event, so a handler may start a new timer
                     // under the same tag.
                     if (t->finished) unfile(&PlayState::modchartTimers, tag);
                     // Handlers get the tag, the total loops and the loops left: with 3 loops and
                     // 1 elapsed, they see 3 and 2.
                     announce("onTimerCompleted",
                              {Dynamic(tag), Dynamic(t->loops), Dynamic(t->loops - t->get_elapsedLoops())});
                 },
                 arg(a, 2).toInt());
    file(&PlayState::modchartTimers, tag, timer.get());
    return Dynamic();
}

Dynamic cancelTimer(Args a) {
    if (TambleLua* host = servingHost()) host->cancelTimer(argText(a, 0));
    return Dynamic();
}

}  // namespace

}  // namespace tamblelua

// Case does not matter: "CubeInOut" is looked up as "cubeinout".
lumen::EaseFunction TambleLua::getLumEaseByString(const std::string& name) {
    using Ease = double (*)(double);
    // The size must equal the number of entries. With too few, the spare slots would hold null
    // names, which the string comparison below must not be given. New names have to be in lower
    // case, because the key is.
    static const std::array<std::pair<const char*, Ease>, 36> kEases = {{
        {"backin", LumEase::backIn},
        {"backinout", LumEase::backInOut},
        {"backout", LumEase::backOut},
        {"bouncein", LumEase::bounceIn},
        {"bounceinout", LumEase::bounceInOut},
        {"bounceout", LumEase::bounceOut},
        {"circin", LumEase::circIn},
        {"circinout", LumEase::circInOut},
        {"circout", LumEase::circOut},
        {"cubein", LumEase::cubeIn},
        {"cubeinout", LumEase::cubeInOut},
        {"cubeout", LumEase::cubeOut},
        {"elasticin", LumEase::elasticIn},
        {"elasticinout", LumEase::elasticInOut},
        {"elasticout", LumEase::elasticOut},
        {"expoin", LumEase::expoIn},
        {"expoinout", LumEase::expoInOut},
        {"expoout", LumEase::expoOut},
        {"quadin", LumEase::quadIn},
        {"quadinout", LumEase::quadInOut},
        {"quadout", LumEase::quadOut},
        {"quartin", LumEase::quartIn},
        {"quartinout", LumEase::quartInOut},
        {"quartout", LumEase::quartOut},
        {"quintin", LumEase::quintIn},
        {"quintinout", LumEase::quintInOut},
        {"quintout", LumEase::quintOut},
        {"sinein", LumEase::sineIn},
        {"sineinout", LumEase::sineInOut},
        {"sineout", LumEase::sineOut},
        {"smoothstepin", LumEase::smoothStepIn},
        {"smoothstepinout", LumEase::smoothStepInOut},
        {"smoothstepout", LumEase::smoothStepOut},
        {"smootherstepin", LumEase::smootherStepIn},
        {"smootherstepinout", LumEase::smootherStepInOut},
        {"smootherstepout", LumEase::smootherStepOut},
    }};
    const std::string key = runtime::utf::toLowerAscii(tamblelua::trimText(name));
    for (const auto& [known, ease] : kEases)
        if (key == known) return ease;
    // "linear" has no entry of its own; it arrives here just like an empty or unknown name.
    return LumEase::linear;
}

namespace {
// Drops the tag first, so nothing the cancelled one does can find it filed.
template <class T>
void cancelFiled(tamblelua::ScreenMap map, const std::string& tag) {
    Dynamic* filed = tamblelua::screenMapToChange(map);
    if (!filed) return;
    auto& items = filed->smap().items;
    auto it = items.find(tag);
    if (it == items.end()) return;
    // This copy holds the object after its map entry is erased, so it can still be cancelled and
    // destroyed.
    const Dynamic held = it->second;
    items.erase(it);
    // An entry of another type is just dropped from the map.
    if (T* t = held.as<T>()) {
        t->cancel();
        t->destroy();
    }
}
}  // namespace

void TambleLua::cancelTween(const std::string& tag) { cancelFiled<LumTween>(&PlayState::modchartTweens, tag); }
void TambleLua::cancelTimer(const std::string& tag) { cancelFiled<LumTimer>(&PlayState::modchartTimers, tag); }

namespace tamblelua {

// Inside this table cancelTween and cancelTimer are the free functions above, which read the tag
// from the script's arguments and pass it to the TambleLua members of the same name.
const BodyTable& tweenBodies() {
    static const BodyTable bodies = {
        {"doTweenX", objectTween<kX, kDoX>},
        {"doTweenY", objectTween<kY, kDoY>},
        {"doTweenAngle", objectTween<kAngle, kDoAngle>},
        {"doTweenAlpha", objectTween<kAlpha, kDoAlpha>},
        {"doTweenZoom", objectTween<kZoom, kDoZoom>},
        {"doTweenColor", doTweenColor},
        {"noteTweenX", noteTween<kX>},
        {"noteTweenY", noteTween<kY>},
        {"noteTweenAngle", noteTween<kAngle>},
        {"noteTweenDirection", noteTween<kDirection>},
        {"noteTweenAlpha", noteTween<kAlpha>},
        {"cancelTween", cancelTween},
        {"runTimer", runTimer},
        {"cancelTimer", cancelTimer},
    };
    return bodies;
}

}  // namespace tamblelua
