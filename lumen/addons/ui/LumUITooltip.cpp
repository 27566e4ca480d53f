/*
 * Builds a popup from a box sprite, an arrow, an arrow outline and two texts, and lays them out
 * beside a target. refresh creates the child sprites and gives them their style and anchor.
 * Setting the anchor derives a second anchor for the arrow and plays the animation for the
 * direction it points. show then measures the texts, sizes and paints the box, places the arrow
 * against it and moves the whole group to the target. Style, anchor and arrow anchor must be set
 * before show, which throws without them. Box and outline pictures go through the graphics cache
 * under keys built from the values that shape them.
 */
#include "lumen/addons/ui/LumUITooltip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontDef.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/EmbeddedResources.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"

namespace lumen {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The built-in arrow strip: four 15 x 15 frames, each an opaque white triangle whose base is
// one whole edge and whose tip reaches the centre: pointing right, down, left and up.
Ref<BitmapData> paintArrowStrip() {
    // With a side of 15 the centre is 7. In frame 0, row 7 fills x from 0 to 7 and row 0 fills
    // just x = 0, so the base lies on the left edge and the tip points right.
    constexpr int kSide = 15, kMid = kSide / 2;
    auto strip = make<BitmapData>(kSide * 4, kSide, true, 0);
    for (int frame = 0; frame < 4; ++frame)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                bool in = false;
                // The frame order right, down, left, up has to match the animation indices 0 to 3
                // that refresh assigns.
                switch (frame) {
                    case 0: in = std::abs(y - kMid) <= kMid - x; break;
                    case 1: in = std::abs(x - kMid) <= kMid - y; break;
                    case 2: in = std::abs(y - kMid) <= x - kMid; break;
                    default: in = std::abs(x - kMid) <= y - kMid; break;
                }
                if (in) strip->setPixel32(frame * kSide + x, y, 0xFFFFFFFFu);
            }
    return strip;
}

// The constant exists so that the painter is registered during static initialization, before an
// arrow is asked for.
[[maybe_unused]] const bool kProvided = EmbeddedResources::provideImage(LumUITooltip::DEFAULT_ARROW, &paintArrowStrip);

// The arrow image of the style, from the graphics cache; the built-in strip goes into the
// cache, under its asset id and kept, the first time it is asked for.
Ref<LumGraphic> arrowGraphic(const Dynamic& arrow) {
    BitmapFrontEnd& cache = BitmapFrontEnd::current();
    if (arrow.isString() && arrow.toString() == LumUITooltip::DEFAULT_ARROW) {
        // The cached strip is looked up first, so the bitmap is fetched and added just once while
        // the cache holds it.
        if (LumGraphic* cached = cache.get(LumUITooltip::DEFAULT_ARROW)) return Ref<LumGraphic>(cached);
        Ref<BitmapData> strip = EmbeddedResources::bitmap(LumUITooltip::DEFAULT_ARROW);
        // A null result makes refresh skip loading an arrow picture.
        if (!strip) return nullptr;
        Ref<LumGraphic> g = cache.add(Dynamic::instance(strip.get()), false, std::string(LumUITooltip::DEFAULT_ARROW));
        if (g) g->persist = true;
        return g;
    }
    return cache.add(arrow);
}

// Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2. The layout uses it to keep sprites on
// whole pixels.
int32_t trunc(double v) { return int32_t(std::trunc(v)); }

// A missing colour prints like a stored 0, which matches the painting code, where both give 0.
// Going through uint32_t prints negative values as eight digits: -1 becomes 0xFFFFFFFF.
std::string hex8(const std::optional<int32_t>& color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(uint32_t(color.value_or(0))));
    return buf;
}

// Unlike hex8, this keeps a missing value apart from a stored 0 in the key.
std::string decimal(const std::optional<int32_t>& v) { return v ? std::to_string(*v) : std::string("null"); }

// An absent word matches nothing, so an anchor axis without words ends up as Neither.
bool is(const std::optional<std::string>& word, const std::string& value) { return word && *word == value; }

enum class Axis { Outside, Inside, Neither };

// Compares the target side with the tooltip edge laid on it. Side left with flush right puts the
// box wholly beside the target: Outside. Equal words line the two edges up: Inside. Other pairs,
// such as one with a missing word, are Neither.
Axis classify(const AnchorPoint& p, const std::string& low, const std::string& high) {
    if ((is(p.side, low) && is(p.flush, high)) || (is(p.side, high) && is(p.flush, low))) return Axis::Outside;
    if ((is(p.side, low) && is(p.flush, low)) || (is(p.side, high) && is(p.flush, high))) return Axis::Inside;
    return Axis::Neither;
}

bool hasText(const LumUIText& t) { return !t.text.empty(); }

}  // namespace

LumUITooltip::LumUITooltip(int32_t width, int32_t height, Ref<Anchor> anchorArg, Ref<TooltipStyle> styleArg)
    : LumUIGroup(0, 0) {
    // Right edge against the target's left edge, tops aligned.
    if (!anchorArg) anchorArg = make<Anchor>(0, 0, Anchor::LEFT, Anchor::TOP, Anchor::RIGHT, Anchor::TOP);
    // styleFix turns a missing style into a new record, which refresh needs because it throws on
    // null.
    styleArg = styleFix(styleArg);
    refresh(width, height, std::string(), std::string(), anchorArg, styleArg);
    setScrollFactor(0, 0);
}

LumUITooltip::~LumUITooltip() = default;

// Can be called again: sprites that exist are kept, and just the texts, colours, pictures, style
// and anchor are renewed. The style must not be null, and the anchor needs both of its axes.
void LumUITooltip::refresh(int32_t w, int32_t h, const std::string& titleStr, const std::string& bodyStr,
                           Ref<Anchor> anchorArg, Ref<TooltipStyle> styleArg) {
    if (!styleArg) runtime::throwNullObject();
    TooltipStyle& s = *styleArg;
    // Recorded before the sprites are made, because the later steps must still tell a first call
    // from a repeated one once the pointers are filled.
    const bool newBkg = !_bkg, newArrow = !_arrow, newTitle = !_titleText, newBody = !_bodyText;
    if (newBkg) _bkg = make<LumSprite>();
    if (newArrow) _arrow = make<LumSprite>();
    // Font and border are applied here on creation; show applies them again, so a style set later
    // still reaches the texts.
    auto makeText = [&](Ref<LumUIText>& text, const Ref<FontDef>& font, const Ref<BorderDef>& border) {
        text = make<LumUIText>(0, 0, w);
        if (font) font->apply(nullptr, text.get());
        if (border) border->apply(text.get());
    };
    if (newTitle) makeText(_titleText, s.titleFormat, s.titleBorder);
    if (newBody) makeText(_bodyText, s.bodyFormat, s.bodyBorder);
    _titleText->set_text(titleStr);
    _bodyText->set_text(bodyStr);

    // The built-in arrow is white, so tinting it with the background colour makes it blend into
    // the box.
    _arrow->set_color(s.background.value_or(0));
    // The default is written into the style record itself, so other holders of that record see it
    // too.
    if (s.arrow.isNull()) s.arrow = Dynamic(std::string(DEFAULT_ARROW));
    if (Ref<LumGraphic> strip = arrowGraphic(s.arrow)) {
        // Frames are square with the strip's height as their side: the built-in 60 x 15 strip
        // gives four 15 x 15 frames.
        const int32_t side = strip->bitmap ? strip->bitmap->height() : 0;
        _arrow->loadGraphic(Dynamic::instance(strip.get()), true, side, side);
    }
    if (newArrow) {
        // Each name tells where the arrow points and holds one still frame. They must exist before
        // set_anchor below, which plays one of them.
        _arrow->animation->add("right", LumFrameIndices{0}, 0, false);
        _arrow->animation->add("down", LumFrameIndices{1}, 0, false);
        _arrow->animation->add("left", LumFrameIndices{2}, 0, false);
        _arrow->animation->add("up", LumFrameIndices{3}, 0, false);
    }
    refreshBkg(w, h, &s);
    // The style goes in before the anchor, because deriving the arrow anchor reads the border size
    // from it.
    set_style(styleArg.get());
    // The outline is made before set_anchor, which paints it for the chosen direction. It joins
    // the group before the box and the arrow, so both are drawn over it.
    if (newArrow && s.borderSize && *s.borderSize > 0) {
        _arrowBkg = make<LumSprite>();
        add(_arrowBkg.get());
    }
    set_anchor(anchorArg.get());
    // Members are drawn in the order they are added: box, then arrow, then texts on top.
    if (newBkg) add(_bkg.get());
    if (newArrow) add(_arrow.get());
    if (newTitle) add(_titleText.get());
    if (newBody) add(_bodyText.get());
}

// Two tooltips with equal size, background and border get the same key and so share one box
// picture. An example is "100,50,0xFF808080,1,0xFF000000". A value that begins to affect the box
// painting has to be added here, or a stale picture would be reused.
std::string LumUITooltip::getStyleKey(int32_t w, int32_t h, const TooltipStyle* s) const {
    if (!s) runtime::throwNullObject();
    return std::to_string(w) + "," + std::to_string(h) + "," + hex8(s->background) + "," + decimal(s->borderSize) +
           "," + hex8(s->borderColor);
}

void LumUITooltip::refreshBkg(int32_t w, int32_t h, TooltipStyle* s) {
    if (!s) runtime::throwNullObject();
    const std::string key = getStyleKey(w, h, s);
    BitmapFrontEnd& cache = BitmapFrontEnd::current();
    // Painting happens on a cache miss; on a hit the existing picture is just loaded below.
    if (!cache.get(key)) {
        const uint32_t fill = uint32_t(s->background.value_or(0));
        Ref<BitmapData> box;
        if (s->borderSize && *s->borderSize > 0) {
            const int b = *s->borderSize;
            // The whole box is filled with the border colour, then the inside is painted over. A
            // 100 x 50 box with border 1 gets its fill at (1, 1), 98 x 48, which leaves a
            // one-pixel frame.
            box = make<BitmapData>(w, h, false, uint32_t(s->borderColor.value_or(0)));
            box->fillRect(platform::Rect{b, b, w - 2 * b, h - 2 * b}, fill);
        } else {
            box = make<BitmapData>(w, h, false, fill);
        }
        cache.add(Dynamic::instance(box.get()), true, key);
    }
    _bkg->loadGraphic(Dynamic(key));
}

// The direction is part of the key because the arrow's current frame decides the shape of the
// outline. Before an animation has played, the name may be missing and "null" stands in its place.
std::string LumUITooltip::arrowBkgKey() const {
    if (!style) runtime::throwNullObject();
    const TooltipStyle& s = *style;
    std::optional<std::string> direction;
    if (_arrow && _arrow->animation) direction = _arrow->animation->get_name();
    return "arrowBkg:" + decimal(s.background) + "," + decimal(s.borderSize) + "," + decimal(s.borderColor) + "," +
           direction.value_or("null");
}

// Builds the outline by stamping the arrow in the border colour at shifted positions. A sprite
// passed in is reused, a null one is created. The arrow must already show the wanted direction, as
// the stamps copy its current frame.
Ref<LumSprite> LumUITooltip::makeArrowBkg(Ref<LumSprite> outline) {
    if (!outline) outline = make<LumSprite>();
    const std::string key = arrowBkgKey();
    BitmapFrontEnd& cache = BitmapFrontEnd::current();
    if (!cache.get(key)) {
        // A missing or negative border counts as 0, and then the eight stamps fall on the same
        // spot.
        const int32_t b = style->borderSize && *style->borderSize >= 0 ? *style->borderSize : 0;
        const int32_t w = trunc(_arrow->get_width() + b);
        const int32_t h = trunc(_arrow->get_height() + b);
        cache.add(Dynamic::instance(make<BitmapData>(w, h, true, 0).get()), false, key);
        // The blank picture is loaded before stamping, since the stamps are drawn into the picture
        // the outline sprite holds.
        outline->loadGraphic(Dynamic(key));
        // The stamps take on the arrow's tint, so it is switched to the border colour and put back
        // afterwards; otherwise the arrow would stay in that colour.
        const int32_t tint = _arrow->color;
        _arrow->set_color(style->borderColor.value_or(0));
        // Eight positions around the centre (b, b), which is left out because the arrow itself
        // covers it. With b = 2 the shifts are 0, 2 and 4 on each axis. show places the outline b
        // pixels left of and above the arrow, so the two centres meet.
        const int32_t at[8][2] = {{0, 0}, {b, 0}, {2 * b, 0}, {0, b}, {2 * b, b}, {0, 2 * b}, {b, 2 * b}, {2 * b, 2 * b}};
        for (const auto& p : at) outline->stamp(_arrow.get(), p[0], p[1]);
        _arrow->set_color(tint);
    }
    outline->loadGraphic(Dynamic(key));
    return outline;
}

// Derives where the arrow sits on the box from where the box sits on its target, and plays the
// matching direction. r is an anchor that may be overwritten; without one, a flip supplies a new
// one. The default anchor has x Outside and y Inside, so the arrow lands on the box's right edge,
// near its top, pointing right.
Ref<Anchor> LumUITooltip::getArrowAnchor(Anchor* a, Ref<Anchor> r) {
    if (!a || !a->x || !a->y) runtime::throwNullObject();
    const Axis ax = classify(*a->x, Anchor::LEFT, Anchor::RIGHT);
    const Axis ay = classify(*a->y, Anchor::TOP, Anchor::BOTTOM);
    const int32_t b = style ? style->borderSize.value_or(0) : 0;
    auto play = [&](const char* direction) { _arrow->animation->play(std::string(direction)); };
    // When both axes are Outside, the box meets the target at a corner. No single edge faces it,
    // so no direction is played and the arrow keeps its frame.
    if (!(ax == Axis::Outside && ay == Axis::Outside)) {
        if (ax == Axis::Outside) {
            // Mirroring turns the box's place on the target into the arrow's place on the box:
            // side left with flush right becomes side right with flush left.
            r = a->getFlipped(true, false, r.get());
            if (is(r->x->flush, Anchor::LEFT)) {
                // Pulls the arrow back over the border, so its base covers the border line and
                // joins the fill. With a border of 1, an offset of 0 becomes -1.
                r->x->offset -= b;
                play("right");
            } else if (is(r->x->flush, Anchor::RIGHT)) {
                r->x->offset += b;
                play("left");
            }
        }
        if (ay == Axis::Outside) {
            r = a->getFlipped(false, true, r.get());
            if (is(r->y->flush, Anchor::TOP)) {
                r->y->offset -= b;
                play("down");
            } else if (is(r->y->flush, Anchor::BOTTOM)) {
                r->y->offset += b;
                play("up");
            }
        }
    }
    // Without an arrow anchor of its own there is nothing to nudge inward.
    if (r && !(ax == Axis::Inside && ay == Axis::Inside)) {
        // On an axis where the edges line up, the arrow is moved inward by the border, so it
        // starts beside the border instead of on it. Top with top and a border of 1 adds 1 to the
        // y offset.
        if (ax == Axis::Inside) {
            if (is(r->x->flush, Anchor::LEFT)) r->x->offset += b;
            else if (is(r->x->flush, Anchor::RIGHT)) r->x->offset -= b;
        }
        if (ay == Axis::Inside) {
            if (is(r->y->flush, Anchor::TOP)) r->y->offset += b;
            else if (is(r->y->flush, Anchor::BOTTOM)) r->y->offset -= b;
        }
    }
    // Falling back to the tooltip anchor makes both members the same object, the case set_anchor
    // checks for before it reuses one.
    return r ? r : Ref<Anchor>(a);
}

// Stores the record without repainting; the box and arrow take on the new style at the next show
// or refresh.
TooltipStyle* LumUITooltip::set_style(TooltipStyle* value) {
    style = value;
    return value;
}

Anchor* LumUITooltip::set_anchor(Anchor* value) {
    // An arrow anchor that is the tooltip anchor itself is never written into: the tooltip
    // anchor may be shared with other tooltips.
    Ref<Anchor> reuse = _anchorArrow.get() == anchor.get() || _anchorArrow.get() == value ? nullptr : _anchorArrow;
    // Assigned after the reuse test above, which has to compare against the old anchor.
    anchor = value;
    _anchorArrow = getArrowAnchor(value, reuse);
    // A new anchor can turn the arrow, and the outline picture depends on its direction.
    if (_arrowBkg) makeArrowBkg(_arrowBkg);
    return value;
}

void LumUITooltip::show(LumObject* target, const std::optional<std::string>& titleArg,
                        const std::optional<std::string>& bodyArg, bool autoSizeVertical, bool autoSizeHorizontal,
                        bool showArrow) {
    if (!style || !anchor || !_anchorArrow) runtime::throwNullObject();
    TooltipStyle& s = *style;
    set_visible(true);
    set_active(true);

    // The group and its parts go back to the origin, so the layout below works in box coordinates
    // until anchorThing moves the finished group.
    set_x(0);
    set_y(0);
    _bkg->setPosition(0, 0);
    _arrow->setPosition(0, 0);
    if (_arrowBkg) _arrowBkg->setPosition(0, 0);
    // Creates the outline if there is none yet, because the code below uses it without a check.
    _arrowBkg = makeArrowBkg(_arrowBkg);

    _arrow->set_color(s.background.value_or(0));
    _arrow->set_visible(showArrow);
    _arrowBkg->set_visible(showArrow);

    LumUIText& t = *_titleText;
    LumUIText& bo = *_bodyText;
    if (s.titleWidth && *s.titleWidth > 0) {
        t.set_fieldWidth(*s.titleWidth);
        t.set_width(*s.titleWidth);
    }
    if (s.bodyWidth && *s.bodyWidth > 0) {
        bo.set_fieldWidth(*s.bodyWidth);
        bo.set_width(*s.bodyWidth);
    }
    if (s.titleFormat) s.titleFormat->apply(nullptr, &t);
    if (s.bodyFormat) s.bodyFormat->apply(nullptr, &bo);
    if (s.titleBorder) s.titleBorder->apply(&t);
    if (s.bodyBorder) s.bodyBorder->apply(&bo);

    // Formats and field widths are applied before this, since they decide how the text wraps. The
    // sizes are read after both updates.
    t.set_text(titleArg.value_or(std::string()));
    bo.set_text(bodyArg.value_or(std::string()));
    t.update(0);
    bo.update(0);

    // The body is placed below this height. With a title y of 5, a text height of 20 and a body
    // offset of 3, the body starts at 5 + 24 + 3 = 32.
    const int32_t titleHeight = trunc(t.textField->get_textHeight() + 4);
    if (s.titleOffset) {
        t.set_x(trunc(s.titleOffset->x));
        t.set_y(trunc(s.titleOffset->y));
    }
    if (s.bodyOffset) {
        bo.set_x(trunc(s.bodyOffset->x));
        bo.set_y(trunc(t.y + titleHeight + s.bodyOffset->y));
    }

    int32_t w = trunc(_bkg->get_width());
    int32_t h = trunc(_bkg->get_height());
    // An empty text counts as 0, so the box reaches the farthest right edge of the texts that have
    // content: edges at 80 and 120 give 120.
    if (autoSizeHorizontal)
        w = trunc(std::max(hasText(t) ? t.x + t.get_width() : 0.0, hasText(bo) ? bo.x + bo.get_width() : 0.0));
    if (autoSizeVertical) {
        h = trunc(std::max(hasText(t) ? t.y + t.get_height() : 0.0, hasText(bo) ? bo.y + bo.get_height() : 0.0));
        // The box is kept at least as tall as the arrow outline, so a short text does not leave
        // the arrow taller than its box.
        h = trunc(std::max(double(h), _arrowBkg->get_height()));
    }
    // Missing paddings are stored as 0 in the style, so the dereferences below are valid.
    for (std::optional<int32_t>* pad : {&s.leftPadding, &s.rightPadding, &s.topPadding, &s.bottomPadding})
        if (!*pad) *pad = 0;
    w += *s.leftPadding + *s.rightPadding;
    h += *s.topPadding + *s.bottomPadding;
    refreshBkg(w, h, &s);

    AnchorPoint& arrowX = *_anchorArrow->x;
    AnchorPoint& arrowY = *_anchorArrow->y;
    // The offsets are changed for this one placement and then restored, or they would drift
    // further with every show. An arrow offset of 4 and a tooltip offset of -5 give 9 on x, and 4
    // is put back.
    const double keptX = trunc(arrowX.offset), keptY = trunc(arrowY.offset);
    arrowX.offset = trunc(arrowX.offset - anchor->x->offset);
    arrowY.offset = trunc(arrowY.offset + anchor->y->offset);
    _anchorArrow->anchorThing(_arrow.get(), _bkg.get());
    arrowX.offset = keptX;
    arrowY.offset = keptY;

    // An arrow that sticks out left or above pushes the box and the texts over.
    if (_arrow->x < 0) {
        // An arrow at x = -14 moves the box and texts 14 to the right and goes to 0 itself, so
        // their distances stay the same and the group starts at its origin.
        const int32_t d = trunc(std::fabs(_arrow->x));
        for (LumSprite* m : {_bkg.get(), static_cast<LumSprite*>(&t), static_cast<LumSprite*>(&bo)})
            m->set_x(m->x + d);
        _arrow->set_x(0);
    }
    if (_arrow->y < 0) {
        const int32_t d = trunc(std::fabs(_arrow->y));
        for (LumSprite* m : {_bkg.get(), static_cast<LumSprite*>(&t), static_cast<LumSprite*>(&bo)})
            m->set_y(m->y + d);
        _arrow->set_y(0);
    }
    // A title without a body is centred in the space between the paddings: with h 50, paddings 5
    // and 5 and a title height of 24, it moves down by (50 - 10 - 24) / 2 = 8.
    if (hasText(t) && !hasText(bo))
        t.set_y(t.y + trunc((h - (*s.topPadding + *s.bottomPadding) - titleHeight) * 0.5));
    t.set_x(t.x + *s.leftPadding);
    bo.set_x(bo.x + *s.leftPadding);
    t.set_y(t.y + *s.topPadding);
    bo.set_y(bo.y + *s.topPadding);
    // An empty text is laid over the box with the box's width, so it does not stretch sideways
    // past it.
    for (LumUIText* text : {&t, &bo}) {
        if (hasText(*text)) continue;
        text->setPosition(_bkg->x, _bkg->y);
        text->set_width(_bkg->get_width());
    }

    // Runs after the layout, because the anchor needs the group's final size. With a null target
    // the group stays at the origin.
    if (target) anchor->anchorThing(this, target);
    set_x(trunc(x));
    set_y(trunc(y));

    const int32_t b = s.borderSize.value_or(0);
    // Shifted by the border to line up with the centre of the stamps: an arrow at 40 with a border
    // of 2 puts the outline at 38.
    _arrowBkg->set_x(trunc(_arrow->x - b));
    _arrowBkg->set_y(trunc(_arrow->y - b));
    t.set_x(trunc(t.x));
    bo.set_x(trunc(bo.x));
    for (LumSprite* m : {_bkg.get(), _arrowBkg.get(), _arrow.get()}) {
        m->set_x(trunc(m->x));
        m->set_y(trunc(m->y));
    }
}

// The sprites and their pictures are kept, so a later show can use them again.
void LumUITooltip::hide() {
    set_visible(false);
    set_active(false);
}

double LumUITooltip::get_height() const {
    if (!_sprites || _sprites->empty()) return 0;
    double top = 0, bottom = 0;
    bool any = false;
    for (const Ref<LumSprite>& m : *_sprites) {
        if (!m || dynamic_cast<const LumText*>(m.get())) continue;
        const double mTop = m->y, mBottom = m->y + m->get_height();
        // The first counted member sets both limits. Starting from 0 would stretch the height up
        // to the top of the screen. A box from 10 to 60 and an outline from 8 to 25 give 52.
        top = any ? std::min(top, mTop) : mTop;
        bottom = any ? std::max(bottom, mBottom) : mBottom;
        any = true;
    }
    return any ? bottom - top : 0;
}

RT_REFLECT(LumUITooltip, "lumen.addons.ui.LumUITooltip", lumen::LumUIGroup) {
    using runtime::arg;
    using runtime::Args;
    using runtime::opt;
    using T = LumUITooltip;
    // Arguments left out by the caller arrive as null values, which the constructor accepts for
    // the anchor and the style.
    T::staticClass().setConstructor([](Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
        return Ref<runtime::Object>(runtime::make<T>(at(0).toInt(), at(1).toInt(), Ref<Anchor>(at(2).as<Anchor>()),
                                          TooltipStyle::fromDynamic(at(3))));
    });
    b.field("style", &T::style)
        .field("anchor", &T::anchor)
        .field("title", &T::title)
        .field("body", &T::body)
        .field("_bkg", &T::_bkg)
        .field("_titleText", &T::_titleText)
        .field("_bodyText", &T::_bodyText)
        .field("_arrow", &T::_arrow)
        .field("_arrowBkg", &T::_arrowBkg)
        .field("_anchorArrow", &T::_anchorArrow)
        .property("anchor", nullptr, &T::set_anchor)
        .property("title", nullptr, &T::set_title)
        .property("body", nullptr, &T::set_body)
        .method("show", &T::show, arg("target"), arg("title", std::string()), arg("body", std::string()),
                arg("autoSizeVertical", true), arg("autoSizeHorizontal", true), arg("showArrow", true))
        .method("hide", &T::hide)
        .method("refresh", &T::refresh, arg("w"), arg("h"), arg("title"), arg("body"), arg("anchor"), arg("style"))
        .method("refreshBkg", &T::refreshBkg, arg("w"), arg("h"), arg("style"))
        .method("getStyleKey", &T::getStyleKey, arg("w"), arg("h"), arg("style"))
        .method("makeArrowBkg", &T::makeArrowBkg, opt("sprite"))
        .method("getArrowAnchor", &T::getArrowAnchor, arg("a"), opt("rWhich"))
        .method("get_height", &T::get_height)
        .rawMethod("set_style",
                   [](T& t, Args a) {
                       // The reference keeps a freshly converted record alive until set_style has
                       // stored it.
                       Ref<TooltipStyle> s = TooltipStyle::fromDynamic(a.size() > 0 ? a[0] : Dynamic());
                       t.set_style(s.get());
                       return Dynamic::instance(s.get());
                   })
        .rawStaticMethod("styleFix",
                         [](Args a) {
                             // The default style is held in a named reference, because styleFix
                             // takes it as a plain pointer.
                             Ref<TooltipStyle> d = TooltipStyle::fromDynamic(a.size() > 1 ? a[1] : Dynamic());
                             return Dynamic::instance(
                                 T::styleFix(TooltipStyle::fromDynamic(a.size() > 0 ? a[0] : Dynamic()), d.get()).get());
                         })
        .rawStaticMethod("cloneStyle",
                         [](Args a) {
                             Ref<TooltipStyle> s = TooltipStyle::fromDynamic(a.size() > 0 ? a[0] : Dynamic());
                             if (!s) runtime::throwNullObject();
                             return Dynamic::instance(T::cloneStyle(*s).get());
                         })
        .rawStaticMethod("fillFontDefNulls",
                         [](Args a) {
                             FontDef* target = a.size() > 0 ? a[0].as<FontDef>() : nullptr;
                             FontDef* source = a.size() > 1 ? a[1].as<FontDef>() : nullptr;
                             // Both arguments are needed, as they are passed on by reference.
                             if (!target || !source) runtime::throwNullObject();
                             T::fillFontDefNulls(*target, *source);
                             return Dynamic();
                         })
        .rawStaticMethod("fillFormatNulls", [](Args a) {
            auto* target = a.size() > 0 ? a[0].as<platform::TextFormat>() : nullptr;
            auto* source = a.size() > 1 ? a[1].as<platform::TextFormat>() : nullptr;
            if (!target || !source) runtime::throwNullObject();
            T::fillFormatNulls(*target, *source);
            return Dynamic();
        });
    // The style property accepts whatever fromDynamic can convert. Its setter returns the value as
    // it was given, while the set_style method returns the converted record.
    lumen::reflect::property<T>(
        T::staticClass(), "style", [](T& t) { return Dynamic::instance(t.style.get()); },
        [](T& t, const Dynamic& v) {
            t.set_style(TooltipStyle::fromDynamic(v).get());
            return v;
        });
}

}  // namespace lumen
