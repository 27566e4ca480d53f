/*
 * Positions one object against another, each axis on its own: a point on the destination, less a
 * share of the placed object's size, plus an offset. sideFraction turns side words into shares of
 * a size, so anchorThing needs no branch per side. Mirroring and copying work on the same two
 * AnchorPoint objects, which destroy releases.
 */
#include "lumen/addons/ui/Anchor.hpp"

#include "lumen/LumObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Need.hpp"

namespace lumen {

using runtime::Ref;

const std::string Anchor::LEFT = "left";
const std::string Anchor::RIGHT = "right";
const std::string Anchor::TOP = "top";
const std::string Anchor::BOTTOM = "bottom";
const std::string Anchor::CENTER = "center";
// Neither sideFraction nor flipAnchorSide has a case for this word, so it places as the near side
// and flips to itself.
const std::string Anchor::UNKNOWN = "unknown";

namespace {

// An absent word equals nothing, so callers need no null test of their own.
bool is(const std::optional<std::string>& word, const std::string& value) { return word && *word == value; }

using runtime::need;

// Fraction of the size a side word stands for on its axis: 0 for the near side (and for any
// word that is not of this axis), 1 for the far side, 0.5 for the centre.
double sideFraction(const std::optional<std::string>& word, const std::string& farSide) {
    // The caller names the far side of its axis, which is how words of the other axis fall
    // through: "right" tested against BOTTOM gives 0.
    if (is(word, farSide)) return 1.0;
    if (is(word, Anchor::CENTER)) return 0.5;
    return 0.0;
}

}  // namespace

Anchor::Anchor(double xOffset, double yOffset, std::optional<std::string> xSide, std::optional<std::string> ySide,
               std::optional<std::string> xFlush, std::optional<std::string> yFlush)
    : x(runtime::make<AnchorPoint>(xOffset, std::move(xSide), std::move(xFlush))),
      y(runtime::make<AnchorPoint>(yOffset, std::move(ySide), std::move(yFlush))) {}

void Anchor::anchorThing(LumObject* thing, LumObject* destination) const {
    if (!thing || !destination) runtime::throwNullObject();
    const AnchorPoint& ax = need(x);
    const AnchorPoint& ay = need(y);
    // With the destination at x 100 and 200 wide, side "right" gives 300. A thing 50 wide with
    // flush "right" takes off 50, and an offset of -10 puts it at 240.
    double bx = destination->x + destination->get_width() * sideFraction(ax.side, RIGHT);
    double by = destination->y + destination->get_height() * sideFraction(ay.side, BOTTOM);
    bx -= thing->get_width() * sideFraction(ax.flush, RIGHT);
    by -= thing->get_height() * sideFraction(ay.flush, BOTTOM);
    // Both coordinates are worked out before the first setter runs, so the result holds even when
    // thing and destination are the same object.
    thing->set_x(bx + ax.offset);
    thing->set_y(by + ay.offset);
}

// Swaps a word for its opposite without knowing the axis. "center", unknown words and an absent
// word come back unchanged, so an absent side still places as the near side after a flip.
std::optional<std::string> Anchor::flipAnchorSide(const std::optional<std::string>& side) {
    if (is(side, LEFT)) return RIGHT;
    if (is(side, RIGHT)) return LEFT;
    if (is(side, TOP)) return BOTTOM;
    if (is(side, BOTTOM)) return TOP;
    return side;
}

// Mirrors an axis by negating its offset and swapping both its words: side "right", flush "left",
// offset 5 becomes side "left", flush "right", offset -5. An axis that is not flipped is copied as
// it is.
Ref<Anchor> Anchor::getFlipped(bool flipX, bool flipY, Anchor* target) const {
    const AnchorPoint& ax = need(x);
    const AnchorPoint& ay = need(y);
    // Everything is read before anything is written: the target may be this anchor.
    const double xOffset = flipX ? -ax.offset : ax.offset;
    const double yOffset = flipY ? -ay.offset : ay.offset;
    std::optional<std::string> xSide = flipX ? flipAnchorSide(ax.side) : ax.side;
    std::optional<std::string> ySide = flipY ? flipAnchorSide(ay.side) : ay.side;
    std::optional<std::string> xFlush = flipX ? flipAnchorSide(ax.flush) : ax.flush;
    std::optional<std::string> yFlush = flipY ? flipAnchorSide(ay.flush) : ay.flush;
    if (!target)
        return runtime::make<Anchor>(xOffset, yOffset, std::move(xSide), std::move(ySide), std::move(xFlush),
                                     std::move(yFlush));
    // Checked before the first write, so a target lacking either point is left unchanged.
    if (!target->x || !target->y) runtime::throwNullObject();
    // Writes into the target's existing AnchorPoint objects, so anyone else holding them sees the
    // new values.
    target->x->offset = xOffset;
    target->y->offset = yOffset;
    target->x->side = std::move(xSide);
    target->y->side = std::move(ySide);
    target->x->flush = std::move(xFlush);
    target->y->flush = std::move(yFlush);
    return Ref<Anchor>(target);
}

Ref<Anchor> Anchor::clone() const {
    const AnchorPoint& ax = need(x);
    const AnchorPoint& ay = need(y);
    // The constructor makes new AnchorPoint objects, so changing the copy leaves this anchor
    // alone.
    return runtime::make<Anchor>(ax.offset, ay.offset, ax.side, ay.side, ax.flush, ay.flush);
}

void Anchor::destroy() {
    // Once the points are gone, passing this anchor to getFlipped as the target raises the
    // null-object error.
    x = nullptr;
    y = nullptr;
}

RT_REFLECT(AnchorPoint, "lumen.addons.ui.AnchorPoint", void) {
    using runtime::arg;
    using runtime::opt;
    b.constructor<double, std::optional<std::string>, std::optional<std::string>>(arg("offset", 0.0), opt("side"),
                                                                                   opt("flush"))
        .field("offset", &AnchorPoint::offset)
        .field("side", &AnchorPoint::side)
        .field("flush", &AnchorPoint::flush);
}

RT_REFLECT(Anchor, "lumen.addons.ui.Anchor", void) {
    using runtime::arg;
    using runtime::opt;
    using O = std::optional<std::string>;
    b.constructor<double, double, O, O, O, O>(arg("xOff", 0.0), arg("yOff", 0.0), opt("xSide"), opt("ySide"),
                                              opt("xFlush"), opt("yFlush"))
        .staticField("LEFT", &Anchor::LEFT)
        .staticField("RIGHT", &Anchor::RIGHT)
        .staticField("TOP", &Anchor::TOP)
        .staticField("BOTTOM", &Anchor::BOTTOM)
        .staticField("CENTER", &Anchor::CENTER)
        .staticField("UNKNOWN", &Anchor::UNKNOWN)
        .field("x", &Anchor::x)
        .field("y", &Anchor::y)
        .method("anchorThing", &Anchor::anchorThing, arg("thing"), arg("destination"))
        .method("getFlipped", &Anchor::getFlipped, arg("flipX"), arg("flipY"), opt("rWhich"))
        .method("clone", &Anchor::clone)
        .method("destroy", &Anchor::destroy)
        .rawMethod("flipAnchorSide",
                   [](Anchor&, runtime::Args a) {
                       // Lets scripts call the static function on an instance as well, the
                       // instance itself being ignored. A missing or null argument becomes an
                       // absent word, which comes back as null.
                       const std::optional<std::string> side = a.size() > 0 && !a[0].isNull()
                                                                   ? std::optional<std::string>(a[0].toString())
                                                                   : std::nullopt;
                       const std::optional<std::string> flipped = Anchor::flipAnchorSide(side);
                       return flipped ? runtime::Dynamic(*flipped) : runtime::Dynamic();
                   })
        .staticMethod("flipAnchorSide", &Anchor::flipAnchorSide, arg("side"));
}

}  // namespace lumen
