/*
 * Builds a two-button question box and runs one of two callbacks before closing. The buttons are
 * made in the constructor, while create makes the panels and text and lays everything out, unless
 * goAnyway makes it accept first. The rounded panels are plain rectangles whose corners are
 * cleared and redrawn in horizontal strips. The reflection block lets scripts build a prompt and
 * swap its callbacks.
 */
#include "source/Prompt.hpp"
#include "source/ScreenGuard.hpp"

#include <cmath>
#include <iterator>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "lumen/ui/LumButton.hpp"
#include "lumen/util/LumAxes.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"

using runtime::make;

Prompt::Prompt(const std::string& promptText, int32_t defaultSelected, Action okCallback, Action cancelCallback,
               bool acceptOnDefault, std::optional<std::string> option1, std::optional<std::string> option2)
    : selected(defaultSelected),
      okc(std::move(okCallback)),
      cancelc(std::move(cancelCallback)),
      theText(promptText),
      goAnyway(acceptOnDefault) {
    // These positions are provisional, since create places both buttons anew. An absent option
    // falls back to the default label, but an empty string that was passed is kept. The callbacks
    // hold a bare this, so they are valid only while the prompt lives.
    buttonAccept = make<lumen::LumButton>(473.3, 450, option1.value_or("OK"), [this] { accept(); });
    buttonNo = make<lumen::LumButton>(633.3, 450, option2.value_or("CANCEL"), [this] { refuse(); });
    cornerSize = 10;
}

// Defined here, where LumSprite and LumButton are complete types; the header only declares them.
Prompt::~Prompt() = default;

// The callback runs while the prompt is still open, and close follows even when no callback was
// given. okc is read at the press, so a replacement set earlier takes effect.
void Prompt::accept() {
    if (okc) okc();
    close();
}

void Prompt::refuse() {
    if (cancelc) cancelc();
    close();
}

void Prompt::create() {
    MusicBeatSubstate::create();
    if (goAnyway) {
        // Leaves before any layout, so panel and panelbg stay null and the buttons are never
        // added.
        accept();
        return;
    }
    panel = make<lumen::LumSprite>(0, 0);
    panelbg = make<lumen::LumSprite>(0, 0);
    // The black sprite is 4 pixels larger each way; with both centred, it shows as a 2-pixel
    // outline. It must be added before the grey one to lie beneath it.
    makeSelectorGraphic(panel.get(), 300, 150, int32_t(0xFF999999));
    makeSelectorGraphic(panelbg.get(), 304, 154, int32_t(0xFF000000));
    for (lumen::LumSprite* s : {panel.get(), panelbg.get()}) {
        s->scrollFactor.set(0, 0);
        s->screenCenter();
    }
    add(panelbg.get());
    add(panel.get());
    add(buttonAccept.get());
    add(buttonNo.get());

    // The field is as wide as the panel, so long text wraps inside it. Centring comes after the
    // text is set because it depends on the resulting height.
    auto textshit = make<lumen::LumText>(0, 0, 300, theText, 16);
    textshit->set_alignment(lumen::LumTextAlign::CENTER);
    add(textshit.get());
    textshit->screenCenter();
    textshit->scrollFactor.set(0, 0);

    buttonAccept->screenCenter();
    buttonNo->screenCenter();
    // From a shared centre each button moves out by two thirds of a width, which leaves a third of
    // a width between equal buttons: 80 wide gives shifts of about 53.3 and a gap of about 26.7.
    const double shift = buttonNo->get_width() / 1.5;
    buttonAccept->set_x(buttonAccept->x - shift);
    buttonNo->set_x(buttonNo->x + shift);
    // The buttons' top edge sits 30 pixels above the panel's bottom: a 150-high panel at y 285
    // puts them at 405.
    const double buttonsY = panel->y + panel->get_height() - 30;
    buttonAccept->set_y(buttonsY);
    buttonNo->set_y(buttonsY);
}

void Prompt::makeSelectorGraphic(lumen::LumSprite* target, int32_t w, int32_t h, int32_t color) {
    // Unique: the corners are drawn into the bitmap, which a shared one would pass on to others.
    target->makeGraphic(w, h, color, true);
    runtime::Ref<platform::BitmapData> pixels = target->get_pixels();
    if (!pixels) return;
    const int32_t c = cornerSize;
    const struct {
        int32_t x, y;
        // For 300 x 150 and a corner size of 10, the squares start at (0,0), (290,0), (0,140) and
        // (290,140).
        bool right, bottom;
    } corners[] = {{0, 0, false, false}, {w - c, 0, true, false}, {0, h - c, false, true}, {w - c, h - c, true, true}};
    for (const auto& corner : corners) {
        // The square has to be emptied first: the arc has the panel's own colour and would not
        // show on a filled corner.
        pixels->fillRect(platform::Rect{corner.x, corner.y, c, c}, 0x00000000u);
        drawCircleCornerOnSelector(target, corner.right, corner.bottom, color);
    }
}

void Prompt::drawCircleCornerOnSelector(lumen::LumSprite* target, bool flipX, bool flipY, int32_t color) {
    runtime::Ref<platform::BitmapData> pixels = target->get_pixels();
    if (!pixels) return;
    // One row group per step of the quarter circle: left-corner x, distance from the edge, size.
    static const struct {
        // On the left, x + w is 11 in each row, so every strip runs into the panel's body. The
        // sizes are fixed for a corner of 10 and do not scale with cornerSize.
        int32_t x, d, w, h;
    } rows[] = {{1, 8, 10, 3}, {2, 6, 9, 2}, {3, 5, 8, 1}, {4, 4, 7, 1}, {5, 3, 6, 1}, {6, 2, 5, 1}, {8, 1, 3, 1}};
    // Right-hand strips all start at the corner's inner edge, and their shrinking widths alone
    // form the curve.
    const int32_t right = int32_t(target->get_width()) - cornerSize;
    int32_t antiY = flipY ? int32_t(target->get_height()) - 3 : 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        // At the top antiY is 0, so abs turns -d into d: the strips run from y 8 up to y 1,
        // leaving row 0 clear.
        const int32_t y = int32_t(std::abs(antiY - rows[i].d));
        pixels->fillRect(platform::Rect{flipX ? right : rows[i].x, y, rows[i].w, rows[i].h}, uint32_t(color));
        // Strips are placed by their top edge, so the change from height 3 to 2 to 1 needs one
        // extra pixel each time. At height 150, antiY goes 147, 148, 149 and the strips start at
        // 139, 142, 144, then 145 to 148, without gaps.
        if (flipY && i < 2) ++antiY;
    }
}

RT_REFLECT(Prompt, "Prompt", MusicBeatSubstate) {
    using P = Prompt;
    using runtime::arg;
    using runtime::opt;
    // The callbacks are exposed through getter and setter pairs that convert between Action and a
    // script function. Null is accepted for them, as accept and refuse skip an empty one.
    b.constructor<std::string, int32_t, P::Action, P::Action, bool, std::optional<std::string>,
                  std::optional<std::string>>(arg("promptText", std::string()), arg("defaultSelected", int32_t(0)),
                                              opt("okCallback"), opt("cancelCallback"),
                                              arg("acceptOnDefault", false), opt("option1"), opt("option2"))
        .field("selected", &P::selected)
        .field<P::Action>(
            "okc", [](P& p) { return p.okc.scriptFunction(); },
            [](P& p, const runtime::Dynamic& v) { p.okc = P::Action::fromDynamic(v); }, runtime::mayBeNull)
        .field<P::Action>(
            "cancelc", [](P& p) { return p.cancelc.scriptFunction(); },
            [](P& p, const runtime::Dynamic& v) { p.cancelc = P::Action::fromDynamic(v); }, runtime::mayBeNull)
        .field("theText", &P::theText)
        .field("goAnyway", &P::goAnyway)
        .field("panel", &P::panel)
        .field("panelbg", &P::panelbg)
        .field("buttonAccept", &P::buttonAccept)
        .field("buttonNo", &P::buttonNo)
        .field("cornerSize", &P::cornerSize)
        .method("create", &P::create)
        .method("makeSelectorGraphic", &P::makeSelectorGraphic, opt("panel"), arg("w"), arg("h"), arg("color"))
        .method("drawCircleCornerOnSelector", &P::drawCircleCornerOnSelector, opt("panel"), arg("flipX"),
                arg("flipY"), arg("color"));
    refuseUnlessRunning(Prompt::staticClass());
}
