#pragma once
// A piece of menu text, one row or several, drawn as a row of letter sprites. As a sprite
// group it moves, fades, scales and hides its letters as one; as a menu item it glides each
// frame toward the slot of its place in the list.

#include <cstdint>
#include <string>
#include <vector>

#include "lumen/group/LumSpriteGroup.hpp"

class AlphaCharacter;
namespace runtime {
class EnumInfo;
}

enum class Alignment : int32_t { LEFT = 0, CENTERED = 1, RIGHT = 2 };
const runtime::EnumInfo* alignmentEnum();

class Alphabet : public lumen::LumTypedSpriteGroup {
    RT_CLASS(Alphabet)
public:
    Alphabet(double x = 0, double y = 0, const std::string& text = "", bool bold = true);
    ~Alphabet() override;

    // Distance between two rows at scaleY 1; read again for every letter placed.
    static double Y_PER_ROW;

    std::string text;
    bool bold = false;
    std::vector<runtime::Ref<AlphaCharacter>> letters;
    bool isMenuItem = false;
    int32_t targetY = 0;
    bool changeX = true;
    bool changeY = true;
    Alignment alignment = Alignment::LEFT;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int32_t rows = 0;
    runtime::Ref<lumen::LumPoint> distancePerItem;
    runtime::Ref<lumen::LumPoint> startPosition;

    virtual std::string set_text(const std::string& newText);
    void clearLetters();
    void createLetters(const std::string& newText);
    void setAlignmentFromString(const std::string& word);
    Alignment set_alignment(Alignment value);
    void updateAlignment();
    double set_scaleX(double value);
    double set_scaleY(double value);
    void update(double elapsed) override;
    void destroy() override;
    void snapToPosition();

private:
    // The text's position when the letters were laid out: scaling works about it.
    double layoutX_ = 0;
    double layoutY_ = 0;
    void rescaleLetters(bool vertical, double value);
};
