/*
 * Types a stored text into the shown one a few characters at a time and takes it away again,
 * driven wholly by update. start and erase set the mode flags and _length, the count of characters
 * shown; update advances _length from a timer, rebuilds prefix, visible part and cursor, and calls
 * onComplete or onErased when an end is reached. With autoErase, completion leads into a wait and
 * then into erasing. The flags _typing, _erasing and _waiting pick the phase, so code that sets
 * one must clear the others. The reflection block at the end exposes the state and methods to
 * scripts.
 */
#include "lumen/addons/text/LumTypeText.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/addons/text/TypeSound.hpp"
#include "lumen/input/LumInput.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/TextField.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

// One buffer shared by all type-writer texts: after an update it holds the line of the instance
// that ran last, so nothing may rely on it between updates.
std::string LumTypeText::helperString;

namespace {

// Positions count UTF-16 units, as every other string operation of the runtime does.
std::string_view firstUnits(const std::string& s, int32_t units) {
    // A negative count would become a huge size_t, so it is raised to 0 first. The returned view
    // points into s and must be copied before s changes; update appends it at once.
    return std::string_view(s).substr(0, runtime::utf::byteOffsetOfUnit(s, size_t(std::max(units, 0))));
}

}  // namespace

// The base gets an empty string, so nothing is shown at first; the text waits in _finalText until
// start is called.
LumTypeText::LumTypeText(double x, double y, int32_t width, const std::string& text, int32_t size, bool embeddedFont)
    : LumText(x, y, width, std::string(), size, embeddedFont) {
    _finalText = text;
}

LumTypeText::~LumTypeText() = default;

// Counted in UTF-16 units so that it compares directly with _length. A character outside the basic
// plane, such as an emoji, counts as two.
int32_t LumTypeText::finalLength() const { return int32_t(runtime::utf::length(_finalText)); }

// Without forceRestart typing goes on from the present _length, so a half-erased text can be typed
// out again from where it stands. An absent delay or key list keeps the earlier one, but autoErase
// and the callback are replaced on each call: leaving the callback out drops the old one.
void LumTypeText::start(std::optional<double> delayArg, bool forceRestart, bool autoEraseArg,
                        std::optional<std::vector<int32_t>> skipKeysArg, Callback callback) {
    if (delayArg) delay = *delayArg;
    _typing = true;
    _erasing = paused = _waiting = false;
    if (forceRestart) {
        set_text(std::string());
        _length = 0;
    }
    autoErase = autoEraseArg;
    if (skipKeysArg) skipKeys = std::move(*skipKeysArg);
    completeCallback = std::move(callback);
    // Done after the optional clearing, because it saves the shown text and puts it back when it
    // has finished measuring.
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

// The counterpart of start: forceRestart shows the full text first, without the prefix until the
// next update, while otherwise erasing begins at the present _length. The delay given here goes to
// eraseDelay and leaves the typing delay alone.
void LumTypeText::erase(std::optional<double> delayArg, bool forceRestart,
                        std::optional<std::vector<int32_t>> skipKeysArg, Callback callback) {
    _erasing = true;
    _typing = paused = _waiting = false;
    if (delayArg) eraseDelay = *delayArg;
    if (forceRestart) {
        _length = finalLength();
        set_text(_finalText);
    }
    if (skipKeysArg) skipKeys = std::move(*skipKeysArg);
    eraseCallback = std::move(callback);
    if (useDefaultSound) loadDefaultSound();
}

// Stops whatever phase is running and fires no callback. The new text stays hidden until start is
// called.
void LumTypeText::resetText(const std::string& value) {
    std::string next = value;  // may be the shown text itself, which is cleared first
    set_text(std::string());
    _finalText = std::move(next);
    _typing = _erasing = paused = _waiting = false;
    _length = 0;
}

// The amount is a share of the delay, held within 0 to 1; update spreads it half to each side.
void LumTypeText::setTypingVariation(double amount, bool on) {
    _typingVariation = on;
    _typeVarPercent = amount < 0 ? 0 : (amount > 1 ? 1 : amount);
}

// Jumps to the end of the running phase by moving _length alone. As update calls this before its
// own end checks, a skip key pressed while typing shows the whole text and completes it in that
// same update.
void LumTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = finalLength();
    }
}

// What the base leaves in the shown text becomes the text to type, and resetText hides it again.
// The argument is the member that resetText clears, which is why that method copies it first.
LumText* LumTypeText::applyMarkup(const std::string& input,
                                  const std::vector<runtime::Ref<LumTextFormatMarkerPair>>& rules) {
    LumText::applyMarkup(input, rules);
    resetText(text);
    return this;
}

// Fixes the automatic wraps as real line breaks, so that a word does not begin on one line and
// jump to the next while it is being typed. The text field itself is the ruler: a space is turned
// into a break only if the number of lines stays the same, which means the text already wrapped
// there.
void LumTypeText::insertBreakLines() {
    const std::string saved = text;
    // Spaces are tried from the last to the first. A space at position 0 is never tried, and -1
    // for none found ends the loop too.
    int32_t p = runtime::utf::lastIndexOf(_finalText, " ");
    while (p >= 1) {
        // The prefix is measured along with the text because it takes up room on the first line.
        set_text(prefix + _finalText);
        const int32_t before = textField->get_numLines();
        const std::string candidate = runtime::utf::substr(_finalText, 0, p) + "\n" + runtime::utf::substr(_finalText, p + 1);
        set_text(prefix + candidate);
        const int32_t after = textField->get_numLines();
        if (before == after) _finalText = candidate;
        // Searching only in front of p makes p smaller each round, so the loop must end. One space
        // replaced by one break keeps the length, so positions stay valid.
        p = runtime::utf::lastIndexOf(runtime::utf::substr(_finalText, 0, p), " ");
    }
    set_text(saved);
}

// Makes and decodes a new TypeSound on each call. Without a sound front end _sound becomes null,
// and playStepSound then stays silent.
void LumTypeText::loadDefaultSound() {
    const runtime::Ref<TypeSound> made = runtime::make<TypeSound>();
    _sound = LumG::sound ? LumG::sound->load(runtime::Dynamic::instance(made.get())) : nullptr;
}

// Follows the same choice as playStepSound: useDefaultSound wins over the list in sounds.
void LumTypeText::stopSounds() {
    if (useDefaultSound) {
        if (_sound) _sound->stop();
    } else if (sounds) {
        for (const runtime::Ref<LumSound>& s : *sounds)
            if (s) s->stop();
    }
}

// Called once per step, however many characters the step added. Unless finishSounds is set, sounds
// from the list that are still running are cut off before a random one is played.
void LumTypeText::playStepSound() {
    if (sounds && !useDefaultSound) {
        if (!finishSounds)
            for (const runtime::Ref<LumSound>& s : *sounds)
                if (s) s->stop();
        // An empty list has nothing to pick from: the step stays silent.
        if (const runtime::Ref<LumSound>* picked = LumG::random->getObject(*sounds))
            if (*picked) (*picked)->play(!finishSounds);
    } else if (useDefaultSound && _sound) {
        _sound->play(!finishSounds);
    }
}

void LumTypeText::update(double elapsed) {
    if (!skipKeys.empty() && LumG::keys && LumG::keys->checkKeyArrayState(skipKeys, LumInputStatus::JUST_PRESSED))
        skip();

    // A pause freezes this countdown as well as the typing timer. The phase changes here, before
    // the timer is advanced, so erasing gains its first time in the same update.
    if (_waiting && !paused) {
        _waitTimer -= elapsed;
        if (_waitTimer <= 0) {
            _waiting = false;
            _erasing = true;
        }
    }

    const int32_t total = finalLength();
    if (!_waiting && !paused) {
        // Time is gathered only while characters are left to add or remove.
        if (_typing && _length < total) _timer += elapsed;
        if (_erasing && _length > 0) _timer += elapsed;
    }

    if (_typing || _erasing) {
        const bool typeStep = _typing && _timer >= delay;
        const bool eraseStep = _erasing && _timer >= eraseDelay;
        // A long frame can cover several characters: with a delay of 0.05 and a timer of 0.12, two
        // are added and the remainder of 0.02 is carried on by the fmod below. The min and max
        // keep _length between 0 and the full length.
        if (typeStep) _length = std::min(total, _length + int32_t(_timer / delay));
        if (eraseStep) _length = std::max(0, _length - int32_t(_timer / eraseDelay));
        if (typeStep || eraseStep) {
            const double d = _typing ? delay : eraseDelay;
            if (_typingVariation) {
                // With a delay of 0.05 and a share of 0.5 the spread is 0.0125, so the timer
                // restarts between -0.0125 and 0.0125 and the next step falls due after 0.0375 to
                // 0.0625 seconds.
                const double spread = d * _typeVarPercent * 0.5;
                _timer = LumG::random->float_(-spread, spread);
            } else {
                _timer = std::fmod(_timer, d);
            }
            playStepSound();
        }
    }

    helperString.assign(prefix);
    helperString.append(firstUnits(_finalText, _length));

    // The cursor is hidden in the first half of its period and shown in the second: with a blink
    // speed of 0.5 it appears after 0.25 seconds. It is left out when the next character is a line
    // break.
    if (showCursor) {
        _cursorTimer += elapsed;
        // The character after the shown ones is the next one of the final text.
        const size_t next = runtime::utf::byteOffsetOfUnit(_finalText, size_t(_length));
        const bool beforeBreak = next < _finalText.size() && _finalText[next] == '\n';
        if (_cursorTimer > cursorBlinkSpeed * 0.5 && !beforeBreak)
            helperString.append(firstUnits(cursorCharacter, 1));
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    // The ends are checked whether or not the shown text changed: typing a text that shows
    // nothing new (an empty line without prefix, a text already shown in full) must still
    // complete, or its owner waits for ever.
    if (helperString != text) set_text(helperString);
    // Runs after the shown text is set, so the callback sees the finished line. An empty text with
    // autoErase and no wait time passes through both checks in one update: completion turns
    // erasing on and the next line ends it.
    if (_length >= total && _typing && !_waiting && !_erasing) onComplete();
    if (_length == 0 && _erasing && !_typing && !_waiting) onErased();

    LumSprite::update(elapsed);
}

// Typing is switched off before the callback runs, so it is not completed twice. autoErase is read
// after the callback, which can therefore still change it.
void LumTypeText::onComplete() {
    _timer = 0;
    _typing = false;
    stopSounds();
    if (completeCallback) completeCallback();
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

// The flag is cleared before the callback, so a callback that calls start to type again does not
// have its new state overwritten.
void LumTypeText::onErased() {
    _timer = 0;
    _erasing = false;
    if (eraseCallback) eraseCallback();
}

}  // namespace lumen

#include "lumen/system/SoundReflect.hpp"
#include "lumen/text/LumTextFormat.hpp"
#include "lumen/ui/ActionReflect.hpp"

namespace {

using lumen::LumSound;
using lumen::LumTypeText;
using lumen::scriptArg;
using lumen::sound_reflect::boolAt;
using lumen::sound_reflect::callbackAt;
using lumen::sound_reflect::keysFromDynamic;
using lumen::sound_reflect::keysToDynamic;
using runtime::Args;
using runtime::Dynamic;

// A null argument turns into nullopt, which start and erase take as "keep the present value".
std::optional<double> optNum(Args a, size_t i) {
    return scriptArg(a, i).isNull() ? std::nullopt : std::optional<double>(scriptArg(a, i).toFloat());
}
std::optional<std::vector<int32_t>> optKeys(Args a, size_t i) {
    return scriptArg(a, i).isNull() ? std::nullopt : std::optional<std::vector<int32_t>>(keysFromDynamic(scriptArg(a, i)));
}

// Null stands for no list at all and differs from an empty array. The array is built afresh on
// each read, so a script must assign a whole list to change the sounds.
Dynamic soundsToDynamic(const LumTypeText& t) {
    if (!t.sounds) return Dynamic();
    std::vector<Dynamic> items;
    for (const runtime::Ref<LumSound>& s : *t.sounds) items.push_back(Dynamic::instance(s.get()));
    return Dynamic::array(std::move(items));
}
void soundsFromDynamic(LumTypeText& t, const Dynamic& v) {
    // A value that is neither array nor list, null included, removes the sound list.
    if (!v.isArray() && !v.isList()) {
        t.sounds.reset();
        return;
    }
    std::vector<runtime::Ref<LumSound>> list;
    for (const Dynamic& item : v.arr().items) list.emplace_back(item.as<LumSound>());
    t.sounds = std::move(list);
}

}  // namespace

RT_REFLECT(lumen::LumTypeText, "lumen.addons.text.LumTypeText", lumen::LumText) {
    using runtime::arg;
    b.constructor<double, double, int32_t, std::string, int32_t, bool>(arg("X"), arg("Y"), arg("Width"), arg("Text"),
                                                                       arg("Size", 8), arg("EmbeddedFont", true))
        .staticField("helperString", &LumTypeText::helperString)
        .field("delay", &LumTypeText::delay)
        .field("eraseDelay", &LumTypeText::eraseDelay)
        .field("showCursor", &LumTypeText::showCursor)
        .field("cursorCharacter", &LumTypeText::cursorCharacter)
        .field("cursorBlinkSpeed", &LumTypeText::cursorBlinkSpeed)
        .field("prefix", &LumTypeText::prefix)
        .field("autoErase", &LumTypeText::autoErase)
        .field("waitTime", &LumTypeText::waitTime)
        .field("paused", &LumTypeText::paused)
        .field("sounds", [](LumTypeText& t) { return soundsToDynamic(t); }, &soundsFromDynamic)
        .field("useDefaultSound", &LumTypeText::useDefaultSound)
        .field("finishSounds", &LumTypeText::finishSounds)
        .field("skipKeys", [](LumTypeText& t) { return keysToDynamic(t.skipKeys); },
               [](LumTypeText& t, const Dynamic& v) { t.skipKeys = keysFromDynamic(v); })
        .field("completeCallback", &LumTypeText::completeCallback, runtime::mayBeNull)
        .field("eraseCallback", &LumTypeText::eraseCallback, runtime::mayBeNull)
        .field("_finalText", &LumTypeText::_finalText)
        .field("_timer", &LumTypeText::_timer)
        .field("_waitTimer", &LumTypeText::_waitTimer)
        .field("_length", &LumTypeText::_length)
        .field("_typing", &LumTypeText::_typing)
        .field("_erasing", &LumTypeText::_erasing)
        .field("_waiting", &LumTypeText::_waiting)
        .field("_cursorTimer", &LumTypeText::_cursorTimer)
        .field("_typingVariation", &LumTypeText::_typingVariation)
        .field("_typeVarPercent", &LumTypeText::_typeVarPercent)
        .field("_sound", &LumTypeText::_sound)
        .rawMethod("start",
                   [](LumTypeText& t, Args a) {
                       // Read by position: delay, forceRestart, autoErase, skip keys, callback.
                       // The flags fall back to false.
                       t.start(optNum(a, 0), boolAt(a, 1, false), boolAt(a, 2, false), optKeys(a, 3), callbackAt(a, 4));
                       return Dynamic();
                   })
        .rawMethod("erase",
                   [](LumTypeText& t, Args a) {
                       t.erase(optNum(a, 0), boolAt(a, 1, false), optKeys(a, 2), callbackAt(a, 3));
                       return Dynamic();
                   })
        .method("resetText", &LumTypeText::resetText, arg("Text"))
        .method("setTypingVariation", &LumTypeText::setTypingVariation, arg("Amount", 0.5), arg("On", true))
        .method("skip", &LumTypeText::skip)
        .method("insertBreakLines", &LumTypeText::insertBreakLines)
        .method("loadDefaultSound", &LumTypeText::loadDefaultSound)
        .method("onComplete", &LumTypeText::onComplete)
        .method("onErased", &LumTypeText::onErased);
}
