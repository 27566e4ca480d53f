/*
 * Reveals a text letter by letter: the base class builds the letters, resetDialogue hides them,
 * and update counts time and shows the next one once delay has passed. _curLetter is the index of
 * the last letter update has shown, -1 before the first. Both update and finishText end in finish,
 * which calls onFinish.
 */
#include "source/TypedAlphabet.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/AlphaCharacter.hpp"
#include "source/Paths.hpp"

using runtime::Dynamic;

TypedAlphabet::TypedAlphabet(double x, double y, const std::string& newText, double typingDelay, bool isBold)
    : Alphabet(x, y, newText, isBold) {
    // The base constructor's text assignment ran the base setter: hide what it built.
    resetDialogue();
    delay = typingDelay;
}

std::string TypedAlphabet::set_text(const std::string& newText) {
    Alphabet::set_text(newText);
    resetDialogue();
    return text;
}

void TypedAlphabet::resetDialogue() {
    _curLetter = -1;
    finishedText = false;
    _timeToUpdate = 0;
    for (const auto& letter : letters)
        if (letter) letter->set_visible(false);
}

void TypedAlphabet::showCharacterUpTo(int32_t upTo) {
    // The cast comes before the subtraction, so an empty text gives -1 and the loop does not run.
    const int32_t last = std::min(upTo, int32_t(letters.size()) - 1);
    for (int32_t i = std::max(0, _curLetter); i <= last; ++i)
        if (letters[size_t(i)]) letters[size_t(i)]->set_visible(true);
}

void TypedAlphabet::playTypingSound() {
    if (sound.empty() || !lumen::LumG::sound) return;
    lumen::LumG::sound->play(Dynamic(Paths::sound(sound)), volume, false);
}

void TypedAlphabet::finish() {
    // Set before the callback, so a finishText call made inside onFinish returns at once and
    // cannot call onFinish again.
    finishedText = true;
    if (onFinish.isFunction()) runtime::callFunction(onFinish, {});
    _timeToUpdate = 0;
}

void TypedAlphabet::update(double elapsed) {
    if (!finishedText) {
        _timeToUpdate += elapsed;
        bool firstReveal = true;
        // A positive delay shows at most one letter per frame, since the time drops to 0 and any
        // surplus is lost. With a delay of 0 the loop runs until all letters are shown.
        while (_timeToUpdate >= delay) {
            showCharacterUpTo(_curLetter + 1);
            // At a delay of 0.025 or less every other letter sounds: _curLetter still holds the
            // previous index here, so the letters at 1, 3 and 5 do.
            if (firstReveal && (delay > 0.025 || _curLetter % 2 == 0)) playTypingSound();
            firstReveal = false;
            ++_curLetter;
            if (_curLetter >= int32_t(letters.size()) - 1) {
                finish();
                break;
            }
            _timeToUpdate = 0;
        }
    }
    Alphabet::update(elapsed);
}

void TypedAlphabet::finishText() {
    if (finishedText) return;
    showCharacterUpTo(int32_t(letters.size()) - 1);
    playTypingSound();
    finish();
}

RT_REFLECT(TypedAlphabet, "TypedAlphabet", Alphabet) {
    using T = TypedAlphabet;
    using runtime::arg;
    b.constructor<double, double, std::string, double, bool>(arg("x", 0.0), arg("y", 0.0), arg("text", std::string()),
                                                             arg("delay", 0.05), arg("bold", false))
        .field("finishedText", &T::finishedText)
        .field("delay", &T::delay)
        .field("sound", &T::sound)
        .field("volume", &T::volume)
        .field("_curLetter", &T::_curLetter)
        .field("_timeToUpdate", &T::_timeToUpdate)
        .field("onFinish", &T::onFinish)
        .method("set_text", &T::set_text, arg("newText"))
        .method("resetDialogue", &T::resetDialogue)
        .method("showCharacterUpTo", &T::showCharacterUpTo, arg("upTo"))
        .method("finishText", &T::finishText);
}
