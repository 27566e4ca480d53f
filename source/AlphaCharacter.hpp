#pragma once
// One letter of a menu text line: a looping animation from the letter atlas in a bold or a
// normal style, nudged by the letter table. The line places it and keeps its layout state
// (row, row width, alignment shift, spawn position and scale) in the letter's fields.

#include <cstddef>
#include <cstdint>
#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class Alphabet;
namespace lumen {
class LumPoint;
}

class AlphaCharacter : public lumen::LumSprite {
    RT_CLASS(AlphaCharacter)
public:
    AlphaCharacter(double x, double y, const std::string& character, bool bold, Alphabet* parent);
    ~AlphaCharacter() override;

    // Letters that exist now, on every screen and sub-screen together.
    static size_t live() noexcept { return live_; }

    std::string image;
    // The text it belongs to; not owned (the text holds its letters), cleared when the text goes.
    Alphabet* parent = nullptr;
    double alignOffset = 0;
    double letterOffset[2] = {0, 0};
    runtime::Ref<lumen::LumPoint> spawnPos;
    runtime::Ref<lumen::LumPoint> spawnScale;
    int32_t row = 0;
    double rowWidth = 0;

    // Key (one character, lower case) to a record of `anim`, `offsets`, `offsetsBold`, or null.
    static runtime::Dynamic allLetters;
    static void staticInit();
    // Whether the first character is a Latin letter.
    static bool isTypeAlphabet(const std::string& c);
    // The table's record for a character (the one of "?" when the character is no key).
    static runtime::Dynamic recordFor(const std::string& lower);
    static bool hasLetter(const std::string& lower);

    std::string set_image(const std::string& name);
    // Puts a normal-style frame's bottom edge 110 pixels below the letter's y.
    void updateLetterOffset();

private:
    void playLetter(const std::string& animName);
    static inline size_t live_ = 0;
};
