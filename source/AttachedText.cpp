/*
 * Creates an Alphabet line at a given scale and moves it with a tracked sprite. The constructor
 * stores the offsets, and update places the text before Alphabet::update runs, so the base works
 * from the new position.
 */
#include "source/AttachedText.hpp"

#include "runtime/ClassBuilder.hpp"

// The base starts at (0, 0); the offsets count only once a tracker is set.
AttachedText::AttachedText(const std::string& text, double offX, double offY, bool bold, double scale)
    : Alphabet(0, 0, text, bold) {
    set_scaleX(scale);
    set_scaleY(scale);
    isMenuItem = false;
    offsetX = offX;
    offsetY = offY;
}

AttachedText::~AttachedText() = default;

void AttachedText::update(double elapsed) {
    if (sprTracker) {
        setPosition(sprTracker->x + offsetX, sprTracker->y + offsetY);
        // While its flag is set, the tracker's value overwrites one set directly on the text.
        if (copyVisible) set_visible(sprTracker->visible);
        if (copyAlpha) set_alpha(sprTracker->alpha);
    }
    Alphabet::update(elapsed);
}

RT_REFLECT(AttachedText, "AttachedText", Alphabet) {
    using A = AttachedText;
    using runtime::arg;
    b.constructor<std::string, double, double, bool, double>(arg("text", std::string()), arg("offsetX", 0.0),
                                                             arg("offsetY", 0.0), arg("bold", false),
                                                             arg("scale", 1.0))
        .field("offsetX", &A::offsetX)
        .field("offsetY", &A::offsetY)
        .field("sprTracker", &A::sprTracker)
        .field("copyVisible", &A::copyVisible)
        .field("copyAlpha", &A::copyAlpha)
        .method("update", &A::update, arg("elapsed"));
}
