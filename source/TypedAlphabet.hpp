#pragma once
// Menu text that reveals its letters one after another, with a short typing sound.

#include <cstdint>
#include <string>

#include "runtime/Dynamic.hpp"
#include "source/Alphabet.hpp"

class TypedAlphabet : public Alphabet {
    RT_CLASS(TypedAlphabet)
public:
    TypedAlphabet(double x = 0, double y = 0, const std::string& text = "", double delay = 0.05, bool bold = false);

    runtime::Dynamic onFinish;  // callable without arguments, or null
    bool finishedText = false;
    double delay = 0.05;
    std::string sound = "dialogue";
    double volume = 1.0;
    int32_t _curLetter = -1;
    double _timeToUpdate = 0;

    std::string set_text(const std::string& newText) override;
    void resetDialogue();
    void showCharacterUpTo(int32_t upTo);
    void finishText();
    void update(double elapsed) override;

private:
    void playTypingSound();
    void finish();
};
