/*
 * Copies a tracked sprite's position, angle and alpha onto a text at each update, and describes
 * the class to the runtime.
 */
#include "source/editors/AttachedLumText.hpp"

#include "runtime/ClassBuilder.hpp"

namespace editors {

AttachedLumText::AttachedLumText(double x, double y, double fieldWidth, std::optional<std::string> text, int32_t size,
                                 bool embeddedFont)
    : LumText(x, y, fieldWidth, std::move(text), size, embeddedFont) {}

AttachedLumText::~AttachedLumText() = default;

void AttachedLumText::update(double elapsed) {
    LumSprite::update(elapsed);
    // Without a target the text keeps its own position, angle and alpha.
    if (!sprTracker) return;
    // Overwrites any movement from the base update: a target at x 200 with xAdd -5 gives 195. A
    // target that updates later in the frame is followed one frame behind.
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    set_angle(sprTracker->angle);
    set_alpha(sprTracker->alpha);
}

}  // namespace editors

RT_REFLECT(editors::AttachedLumText, "editors.AttachedLumText", lumen::LumText) {
    using A = editors::AttachedLumText;
    using runtime::arg;
    using runtime::opt;
    // These defaults repeat the header's and must change with them.
    b.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
         arg("X", 0.0), arg("Y", 0.0), arg("FieldWidth", 0.0), opt("Text"), arg("Size", 8), arg("EmbeddedFont", true))
        .field("sprTracker", &A::sprTracker)
        .field("xAdd", &A::xAdd)
        .field("yAdd", &A::yAdd)
        .method("update", &A::update, arg("elapsed"));
}
