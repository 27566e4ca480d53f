#pragma once
// A line of menu text glued to another sprite: each frame, before its own update, it takes the
// tracker's position plus its offsets and, as its copy flags say, the tracker's visibility and
// alpha (never its angle).

#include <string>

#include "source/Alphabet.hpp"

class AttachedText : public Alphabet {
    RT_CLASS(AttachedText)
public:
    explicit AttachedText(const std::string& text = "", double offsetX = 0, double offsetY = 0, bool bold = false,
                          double scale = 1);
    ~AttachedText() override;

    double offsetX = 0;
    double offsetY = 0;
    runtime::Ref<lumen::LumSprite> sprTracker;  // followed, not owned
    bool copyVisible = true;
    bool copyAlpha = false;

    void update(double elapsed) override;
};
