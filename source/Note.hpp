#pragma once
// One sprite of a chart: a head (one press) or one piece of a held note's trail. It loads
// its skin, tints itself through its own colour swap, builds and scales its trail pieces, and
// works out every frame whether it can be hit, is too late, or (the opponent's) was reached.

#include <cstdint>
#include <string>

#include "lumen/LumSprite.hpp"
#include "runtime/Dynamic.hpp"

class ColorSwap;

class Note : public lumen::LumSprite {
    RT_CLASS(Note)
public:
    static double swagWidth;  // 112: the spacing of the lanes

    runtime::Dynamic extraData = runtime::Dynamic::stringMap();
    double strumTime = 0;
    bool mustPress = false;
    int32_t noteData = 0;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    bool ignoreNote = false;
    bool hitByOpponent = false;
    bool noteWasHit = false;
    runtime::Ref<Note> prevNote;
    runtime::Ref<Note> nextNote;
    bool spawned = false;
    runtime::Dynamic tail = runtime::Dynamic::array();
    runtime::Ref<Note> parent;
    bool blockHit = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    runtime::Dynamic noteType;  // through set_noteType
    std::string eventName;
    int32_t eventLength = 0;
    std::string eventVal1;
    std::string eventVal2;
    runtime::Ref<ColorSwap> colorSwap;
    bool inEditor = false;
    std::string animSuffix;
    bool gfNote = false;
    double earlyHitMult = 0.5;
    double lateHitMult = 1.0;
    bool lowPriority = false;
    runtime::Dynamic colArray;
    runtime::Dynamic pixelInt;
    bool noteSplashDisabled = false;
    runtime::Dynamic noteSplashTexture;
    double noteSplashHue = 0;
    double noteSplashSat = 0;
    double noteSplashBrt = 0;
    double offsetX = 0;
    double offsetY = 0;
    double offsetAngle = 0;
    double multAlpha = 1.0;
    double multSpeed = 1.0;  // through set_multSpeed
    bool copyX = true;
    bool copyY = true;
    bool copyAngle = true;
    bool copyAlpha = true;
    double hitHealth = 0.023;
    double missHealth = 0.0475;
    std::string rating = "unknown";
    double ratingMod = 0;
    bool ratingDisabled = false;
    runtime::Dynamic texture;  // through set_texture
    bool noAnimation = false;
    bool noMissAnimation = false;
    bool hitCausesMiss = false;
    double distance = 2000;
    bool hitsoundDisabled = false;
    double lastNoteOffsetXForPixelAutoAdjusting = 0;
    double lastNoteScaleToo = 1.0;
    double originalHeightForCalcs = 6.0;

    Note(double strumTime, int32_t noteData, Note* prevNote = nullptr, bool sustainNote = false, bool inEditor = false);
    ~Note() override;

    void reloadNote(const runtime::Dynamic& prefix = {}, const runtime::Dynamic& texture = {},
                    const runtime::Dynamic& suffix = {});
    void loadNoteAnims();
    void loadPixelNoteAnims();
    void resizeByRatio(double ratio);
    runtime::Dynamic set_texture(const runtime::Dynamic& value);
    runtime::Dynamic set_noteType(const runtime::Dynamic& value);
    double set_multSpeed(double value);
    void update(double elapsed) override;
    // Drops the links to other notes, which may run in a circle.
    void destroy() override;

    // The lane's colour word ("purple", "blue", "green", "red").
    std::string colorWord(int32_t lane) const;
    // The name of the current animation, empty without one.
    std::string currentAnimation() const;
};
