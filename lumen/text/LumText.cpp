/*
 * Draws a text by laying it out in a platform text field and rendering that field into the
 * sprite's bitmap. Setters change the field, the default format or the border values and raise
 * _regen; the drawing waits until draw, a size getter, updateHitbox or calcFrame reaches
 * regenGraphic. That resizes or clears the bitmap, paints the border copies, then the text, and
 * lowers the flag. Format ranges are laid over the default format in both passes. After destroy
 * the field and the formats are null, and methods that check hasTextField do nothing.
 */
#include "lumen/text/LumText.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/atlas/LumAtlas.hpp"
#include "lumen/graphics/atlas/LumNode.hpp"
#include "lumen/graphics/frames/LumImageFrame.hpp"
#include "lumen/math/LumMatrix.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumAssets.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/text/LumTextFormat.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "platform/BitmapData.hpp"
#include "platform/ColorTransform.hpp"
#include "platform/Font.hpp"
#include "platform/PixelArea.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

namespace {
// destroy() lets the field and its formats go: what works on them does nothing after.
bool hasTextField(const LumText& t) { return t.textField && t._defaultFormat; }
}  // namespace

using platform::TextFieldAutoSize;
using platform::TextFormat;
using runtime::make;
using runtime::Ref;

namespace {

// A script's text is admitted to the memory account before it is laid out: what the layout
// keeps is counted for the text's life by its field. Refused, the call is stopped for memory.
void admitLayout(const runtime::ClassInfo* cls, const std::string& value, const platform::TextField& field) {
    using runtime::MemoryAccount;
    // The new layout replaces the one the field holds, so just the difference is put to the
    // account.
    const int64_t layout = int64_t(value.size()) * platform::TextField::kLayoutBytesPerByte;
    std::string refused;
    if (!MemoryAccount::admits(layout - field.heldBytes(), MemoryAccount::Kind::Texts, &refused))
        throw runtime::Exception(runtime::callLabel(cls, "text") + ": " + refused);
}

// True while a script's budget is open and has not been stopped; after a stop the memory questions
// are skipped.
bool scriptAsks() {
    return runtime::ScriptBudget::open() && runtime::ScriptBudget::stopped() == runtime::ScriptBudget::Stop::None;
}

}  // namespace

void LumText::registerEngineFonts() {
    // Each new text and the sound tray call this, so the static flag keeps the registration to one
    // time per run.
    static bool done = false;
    if (done) return;
    done = true;
    platform::Font::registerFont("lumen/fonts/nokiafc22.ttf", LumAssets::FONT_DEFAULT);
    platform::Font::registerFont("lumen/fonts/monsterrat.ttf", LumAssets::FONT_DEBUGGER);
    platform::Font::setDefaultFont(LumAssets::FONT_DEFAULT);
}

LumText::LumText(double x, double y, double fieldWidth, std::optional<std::string> textArg, int32_t size,
                 bool embeddedFont)
    : LumSprite(x, y) {
    // Its transform carries the alpha alone, the colour being in the text's pixels, so it cannot
    // stand for a sprite's tint: the object is made while it is still neutral.
    colorTransform.get();
    // Must precede set_font below, which lays the field out with FONT_DEFAULT.
    registerEngineFonts();
    const bool empty = !textArg || textArg->empty();
    // There is no field yet, so this applies the length limit and stores the text; the field gets
    // its copy further down.
    set_text(empty ? std::string() : *textArg);
    // An empty text is measured as a space, so that it is one line high.
    const std::string fieldText = empty ? std::string(1, ' ') : text;
    textField = make<platform::TextField>();
    textField->selectable = false;
    textField->multiline = true;
    textField->set_wordWrap(true);
    _defaultFormat = make<TextFormat>();
    _defaultFormat->size = size;
    _defaultFormat->color = 0xFFFFFF;
    // Does nothing unless the field and the default format both exist, hence its place after them.
    // It also turns embedding on; embeddedFont has the last word below.
    set_font(std::nullopt);
    _formatAdjusted = make<TextFormat>();
    textField->set_defaultTextFormat(*_defaultFormat);
    // The earlier set_text ran without a field and so admitted no layout; it is done here, before
    // the field lays the text out.
    if (scriptAsks()) admitLayout(classInfo(), fieldText, *textField);
    textField->set_text(fieldText);
    // Comes after the text because it measures the laid-out field and throws when no bitmap could
    // hold it.
    set_fieldWidth(fieldWidth);
    textField->set_embedFonts(embeddedFont);
    textField->sharpness = 100;
    textField->set_height(10);
    allowCollisions = LumDirectionFlags::NONE;
    set_moves(false);
    drawFrame();
    shadowOffset = LumPoint::get(1, 1);
}

LumText::~LumText() = default;

// ---- properties ----

std::string LumText::set_text(const std::string& given) {
    const std::string* value = &given;
    std::string cut;
    if (given.size() > kMaxTextBytes) {
        const std::string why = std::to_string(given.size()) + " bytes is longer than the " +
                                std::to_string(kMaxTextBytes) + " a text holds";
        // A script is told and the text keeps what it had; the game's own text is cut.
        if (runtime::ScriptBudget::open())
            throw runtime::Exception(runtime::callLabel(classInfo(), "text") + ": a text of " + why);
        // Steps back over UTF-8 continuation bytes so that the cut does not split a character. If
        // the limit falls on the third byte of a three-byte character, end moves back two bytes to
        // the lead byte, which substr then leaves out.
        size_t end = kMaxTextBytes;
        while (end > 0 && (static_cast<unsigned char>(given[end]) & 0xC0) == 0x80) --end;
        cut = given.substr(0, end);
        value = &cut;
        RT_TRACE(runtime::Dynamic(runtime::callLabel(classInfo(), "text") + ": a text of " + why +
                                  "; the rest is left out"));
    }
    // What the layout and the picture will take is the setting script's to pay, and its time
    // for the layout too; what they keep is counted for the text's life, so that many texts
    // cannot hold more than the game's memory together. Refused, the text keeps what it had.
    const bool charged = textField && runtime::ScriptBudget::open() && *value != textField->get_text();
    // Charging and admission come before the first write, so a refusal here leaves both the text
    // and the field untouched.
    if (charged) {
        runtime::ScriptBudget::made(value->size() * platform::TextField::kLayoutBytesPerByte);
        if (scriptAsks()) admitLayout(classInfo(), *value, *textField);
    }
    // The old text is copied just for the charged case, the one that may have to restore it.
    const std::string had = charged ? text : std::string();
    text = *value;
    if (textField) {
        const std::string before = textField->get_text();
        textField->set_text(*value);
        // Compares what the field holds before and after, so setting an equal text causes no
        // redraw.
        if (textField->get_text() != before) _regen = true;
        if (charged) {
            // The picture can be measured only once the new text is laid out, so by now both
            // copies have changed and the catch has to put both back.
            try {
                // Estimates the bitmap the next draw will need: whole pixels, at least 1 wide,
                // with the gutter added to the text's height.
                const double w = std::max(1.0, std::ceil(textField->get_width()));
                const double h = std::ceil(textField->get_textHeight()) + VERTICAL_GUTTER;
                if (platform::BitmapData::fits(w, h)) {
                    const int64_t picture = platform::BitmapData::bytesOf(int(w), int(h));
                    runtime::ScriptBudget::made(size_t(picture));
                    // The picture is made at the next draw, where it is counted but never refused.
                    const platform::BitmapData* shown = graphic ? graphic->bitmap.get() : nullptr;
                    // The bitmap shown now will be replaced, so its bytes are taken off and the
                    // script answers for the growth alone.
                    const int64_t replaced = shown ? platform::BitmapData::bytesOf(shown->width(), shown->height()) : 0;
                    std::string refused;
                    if (scriptAsks() && !platform::BitmapData::admits(picture - replaced, &refused))
                        throw runtime::Exception(runtime::callLabel(classInfo(), "text") + ": " + refused);
                }
            } catch (...) {
                text = had;
                textField->set_text(before);
                throw;
            }
        }
    }
    return text;
}

// A size or width that would make the text's bitmap larger than any bitmap may be is refused
// where it is stored, the text keeping what it had: found only when the text is next drawn, a
// frame later, it could no longer be told to the script that set it.
int32_t LumText::set_size(int32_t value) {
    if (!hasTextField(*this)) return value;
    // The new size is applied first, since only a layout made with it tells whether it fits. On
    // failure the old size, which may be unset, is laid out again before the throw.
    const std::optional<double> before = _defaultFormat->size;
    _defaultFormat->size = value;
    updateDefaultFormat();
    if (!fitsBitmap()) {
        _defaultFormat->size = before;
        updateDefaultFormat();
        refuseTooLarge("size", std::to_string(value));
    }
    return value;
}

int32_t LumText::get_size() const {
    // Reads as 0 when the format is gone or has no size; a fraction is dropped, so 12.5 reads as
    // 12.
    return _defaultFormat && _defaultFormat->size ? int32_t(*_defaultFormat->size) : 0;
}

std::optional<std::string> LumText::set_font(const std::optional<std::string>& value) {
    if (!hasTextField(*this)) return value;
    textField->set_embedFonts(true);
    if (value) {
        // When the lookup gives no registered name, the given one is kept as it stands.
        const std::string registered = platform::Font::registeredName(*value);
        _defaultFormat->font = registered.empty() ? *value : registered;
    } else {
        _defaultFormat->font = LumAssets::FONT_DEFAULT;
    }
    updateDefaultFormat();
    // Laid out now, so the font is found where it is set: a script that sets it is the one
    // asked for it and counted for it, not whatever draws the text later.
    textField->get_textWidth();
    _font = _defaultFormat->font;
    return _font;
}

bool LumText::get_embedded() const { return textField && textField->get_embedFonts(); }

std::optional<std::string> LumText::get_systemFont() const {
    // Reads the default format, which set_font writes too, so after set_font this returns that
    // font's name.
    return _defaultFormat ? _defaultFormat->font : std::nullopt;
}

std::string LumText::set_systemFont(const std::string& value) {
    if (!hasTextField(*this)) return value;
    // The counterpart of set_font: embedding goes off, and _font keeps its last value.
    textField->set_embedFonts(false);
    _defaultFormat->font = value;
    updateDefaultFormat();
    return value;
}

bool LumText::get_bold() const { return _defaultFormat && _defaultFormat->bold.value_or(false); }
bool LumText::set_bold(bool value) {
    if (!hasTextField(*this)) return value;
    // The stored value is optional, and unset differs from false, so a first set_bold(false) still
    // updates the format.
    if (_defaultFormat->bold != value) {
        _defaultFormat->bold = value;
        updateDefaultFormat();
    }
    return value;
}
bool LumText::get_italic() const { return _defaultFormat && _defaultFormat->italic.value_or(false); }
bool LumText::set_italic(bool value) {
    if (!hasTextField(*this)) return value;
    if (_defaultFormat->italic != value) {
        _defaultFormat->italic = value;
        updateDefaultFormat();
    }
    return value;
}

bool LumText::get_wordWrap() const { return textField && textField->get_wordWrap(); }
bool LumText::set_wordWrap(bool value) {
    if (!hasTextField(*this)) return value;
    if (textField->get_wordWrap() != value) {
        textField->set_wordWrap(value);
        _regen = true;
    }
    return value;
}

std::string LumText::get_alignment() const {
    return LumTextAlign::fromOpenFL(_defaultFormat ? _defaultFormat->align : std::nullopt);
}
std::string LumText::set_alignment(const std::string& value) {
    if (!hasTextField(*this)) return value;
    _defaultFormat->align = LumTextAlign::toOpenFL(value);
    updateDefaultFormat();
    return value;
}

double LumText::get_fieldWidth() const { return textField ? textField->get_width() : 0; }
double LumText::set_fieldWidth(double value) {
    if (!hasTextField(*this)) return value;
    // Either branch below may change wrapping, auto-size and width, so all three are kept for the
    // way back.
    const bool wrapBefore = textField->get_wordWrap();
    const TextFieldAutoSize autoSizeBefore = textField->get_autoSize();
    const double widthBefore = textField->widthSet();
    // Zero or less asks for a field that finds its own width on unwrapped lines; a positive value
    // fixes the width and wraps the text inside it.
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
    } else {
        set_autoSize(false);
        set_wordWrap(true);
        textField->set_width(value);
    }
    _regen = true;
    if (!fitsBitmap()) {
        // The old state is back before the throw. _regen stays raised, so the next draw merely
        // paints the same text again.
        textField->set_autoSize(autoSizeBefore);
        textField->set_wordWrap(wrapBefore);
        textField->set_width(widthBefore);
        refuseTooLarge("fieldWidth", runtime::Dynamic(value).toString());
    }
    return value;
}

bool LumText::get_autoSize() const { return textField && textField->get_autoSize() != TextFieldAutoSize::NONE; }
bool LumText::set_autoSize(bool value) {
    if (!textField) return value;
    textField->set_autoSize(value ? TextFieldAutoSize::LEFT : TextFieldAutoSize::NONE);
    _regen = true;
    return value;
}

int32_t LumText::set_color(int32_t value) {
    if (!hasTextField(*this)) return value;
    // The format holds a colour without alpha, so 0xFFFF0000 after 0xFF0000 compares equal and
    // returns before color is written.
    const uint32_t rgb = uint32_t(value) & 0xFFFFFFu;
    if (_defaultFormat->color == rgb) return value;
    _defaultFormat->color = rgb;
    color = value;
    updateDefaultFormat();
    return value;
}

LumTextBorderStyle LumText::set_borderStyle(LumTextBorderStyle style) {
    if (style != borderStyle) _regen = true;
    return borderStyle = style;
}

int32_t LumText::set_borderColor(int32_t value) {
    // With no border drawn the new colour is just stored; choosing a style later raises _regen by
    // itself.
    if (borderColor != value && borderStyle != LumTextBorderStyle::NONE) _regen = true;
    // Below full alpha the border is painted on a layer of its own and faded there. 0x80FF0000
    // gives 128 / 255, about 0.5, and sets the flag; 0xFFFF0000 gives 1 and clears it. A colour
    // written without alpha, such as 0xFF0000, has alpha 0 and so counts as fully transparent.
    _hasBorderAlpha = ((uint32_t(value) >> 24) & 0xFF) / 255.0 < 1;
    return borderColor = value;
}

double LumText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != LumTextBorderStyle::NONE) _regen = true;
    return borderSize = value;
}

double LumText::set_borderQuality(double value) {
    // Clamped before the comparison, so 1.5 given when the quality is 1 causes no redraw.
    value = std::clamp(value, 0.0, 1.0);
    if (value != borderQuality && borderStyle != LumTextBorderStyle::NONE) _regen = true;
    return borderQuality = value;
}

// ---- operations ----

LumText* LumText::setFormat(std::optional<std::string> font, int32_t size, int32_t color_,
                            std::optional<std::string> alignment, std::optional<LumTextBorderStyle> style,
                            int32_t borderColor_, bool embedded) {
    // A missing style means no border, whereas a missing alignment leaves the current one in
    // place.
    const LumTextBorderStyle s = style.value_or(LumTextBorderStyle::NONE);
    // With embedded set, a missing font selects the default font; otherwise it leaves the current
    // font alone.
    if (embedded) set_font(font);
    else if (font) set_systemFont(*font);
    // A size that does not fit throws here, when the font has already changed and the colour,
    // alignment and border have not.
    set_size(size);
    set_color(color_);
    if (alignment) set_alignment(*alignment);
    setBorderStyle(s, borderColor_);
    updateDefaultFormat();
    return this;
}

LumText* LumText::setBorderStyle(LumTextBorderStyle style, int32_t color_, double size, double quality) {
    // The style goes first because the three setters after it raise _regen only when a style other
    // than NONE is in place.
    set_borderStyle(style);
    set_borderColor(color_);
    set_borderSize(size);
    set_borderQuality(quality);
    return this;
}

void LumText::updateDefaultFormat() {
    if (!hasTextField(*this)) return;
    // The default format covers text that is set later; the call after it, with -1 for both ends,
    // covers the text already in the field.
    textField->set_defaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat, -1, -1);
    _regen = true;
}

void LumText::copyTextFormat(const TextFormat& from, TextFormat& to, bool withAlign) {
    to.font = from.font;
    to.bold = from.bold;
    to.italic = from.italic;
    to.size = from.size;
    to.color = from.color;
    to.leading = from.leading;
    // applyFormats passes false here, so a range changes font and colour but keeps the alignment
    // of the whole text.
    if (withAlign) to.align = from.align;
}

Ref<TextFormat> LumText::dtfCopy() {
    // The caller gets a new format that it may change without touching the field's own, or null
    // after destroy.
    if (!hasTextField(*this)) return nullptr;
    const Ref<TextFormat> d = textField->get_defaultTextFormat();
    return make<TextFormat>(d->font, d->size, d->color, d->bold, d->italic, d->underline, d->url, d->target,
                            d->align);
}

bool LumText::fitsBitmap() const {
    if (!textField) return true;
    const double textHeight = textField->get_textHeight();
    // A measured height of 0 keeps the current graphic's height, or the gutter alone when there is
    // none, the same rule as in regenGraphic.
    const double height = textHeight == 0 ? (graphic ? graphic->height : VERTICAL_GUTTER)
                                          : std::ceil(textHeight) + VERTICAL_GUTTER;
    return platform::BitmapData::fits(std::max(1.0, std::ceil(textField->get_width())), height);
}

void LumText::refuseTooLarge(std::string_view field, const std::string& given) const {
    throw runtime::Exception(runtime::callLabel(classInfo(), field) + ": " + given +
                             " would make the text too large to draw (a bitmap has at most " +
                             std::to_string(platform::BitmapData::kMaxSide) + " pixels a side and " +
                             std::to_string(platform::BitmapData::kMaxPixels) + " in all)");
}

void LumText::regenGraphic() {
    // Returns at once unless something raised _regen, which lets the getters call this on each
    // read.
    if (!hasTextField(*this) || !_formatAdjusted || !_regen) return;
    const int32_t oldWidth = graphic ? graphic->width : 0;
    const int32_t oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;
    // Text of a huge size is measured past any int; such a side is refused by the bitmap.
    const int32_t newWidth = platform::bitmapSide(textField->get_width());
    const double textHeight = textField->get_textHeight();
    const int32_t newHeight = textHeight == 0 ? oldHeight : platform::bitmapSide(textHeight) + VERTICAL_GUTTER;
    // A bitmap of the right size is cleared and reused; a new one is made only when a side changes
    // or there is none.
    if (newWidth != oldWidth || newHeight != oldHeight || !graphic) {
        platform::BitmapData::checkFits(std::max(1, newWidth), newHeight);  // before anything changes
        set_height(newHeight);
        // A fresh key gives this text a bitmap of its own; under a shared key, painting here would
        // show in another text.
        const std::string key = LumG::bitmap->getUniqueKey(std::string("text"));
        makeGraphic(std::max(1, newWidth), newHeight, 0, false, key);
        // Cloned before anything is painted, so the border layer starts clear and matches the
        // bitmap's size.
        if (_hasBorderAlpha) _borderPixels = graphic->bitmap->clone();
        frameHeight = newHeight;
        textField->set_height(height * 1.2);
        setFlashRect({0, 0, double(newWidth), double(newHeight)});
    } else {
        const LumPlainRect area = flashRect();
        const platform::Rect r{int(area.x), int(area.y), int(area.width), int(area.height)};
        graphic->bitmap->fillRect(r, 0);
        // The border may have become transparent after the bitmap was made, so its layer can still
        // be missing here.
        if (_hasBorderAlpha) {
            if (_borderPixels) _borderPixels->fillRect(r, 0);
            else _borderPixels = make<platform::BitmapData>(frameWidth, frameHeight, true, 0);
        }
    }
    // With no characters the cleared bitmap stays blank.
    if (textField->length() > 0) {
        copyTextFormat(*_defaultFormat, *_formatAdjusted, true);
        // Each redraw starts at the origin. The border passes move this offset, and the text
        // itself is drawn wherever they leave it, so they have to bring it back.
        _textOffset = {};
        applyBorderStyle();
        // The order builds the layers: the faded border goes down first, applyFormats then
        // replaces the border colours with the text's own, and the text is drawn on top.
        applyBorderTransparency();
        applyFormats(*_formatAdjusted, false);
        drawTextFieldTo(*graphic->bitmap);
    }
    // Lowered after the painting, so a size refused above leaves the text still due for drawing.
    _regen = false;
    set_frame(frame.get());
}

void LumText::drawTextFieldTo(platform::BitmapData& bitmap) {
    // Stepped back after drawing rather than kept aside: later passes add to the rounded sum.
    _textOffset.set(_textOffset.x - 1, _textOffset.y - 1);
    textField->drawTo(bitmap, _textOffset.x, _textOffset.y);
    _textOffset.set(_textOffset.x + 1, _textOffset.y + 1);
}

void LumText::copyTextWithOffset(double x, double y) {
    if (!hasTextField(*this) || !graphic) return;
    platform::BitmapData* target = _hasBorderAlpha ? _borderPixels.get() : graphic->bitmap.get();
    // The step is added to where the previous copy was drawn, so a series of calls walks around
    // the text instead of starting from its origin each time.
    _textOffset.set(_textOffset.x + x, _textOffset.y + y);
    if (target) drawTextFieldTo(*target);
}

void LumText::applyBorderStyle() {
    // A plain write by name may leave the quality outside 0 to 1 and the size at any number (NaN
    // takes one step). The copies step outwards by delta, a pixel or more, so those past the
    // bitmap's larger side land off it and are not made.
    const double wanted = std::floor(std::clamp(borderQuality, 0.0, 1.0) * borderSize);
    // A size of 4 at quality 0.5 wants 2 steps of 2 pixels, with copies at 2 and 4. At quality 0
    // there is one step of the full 4.
    const double steps = wanted >= 1 ? wanted : 1;
    const double delta = borderSize / steps;
    const platform::BitmapData* target = _hasBorderAlpha ? _borderPixels.get() : graphic ? graphic->bitmap.get() : nullptr;
    const double side = target ? double(std::max(target->width(), target->height())) : 0;
    // For a bitmap whose larger side is 100, a size of 1000 at quality 1 has steps of 1 pixel, and
    // min(1000, 101) leaves 101 of them.
    const int32_t iterations = int32_t(delta > 0 ? std::min(steps, side / delta + 1) : steps);
    switch (borderStyle) {
        case LumTextBorderStyle::NONE: return;
        case LumTextBorderStyle::SHADOW:
            // Puts the border colours on the whole text first, since the copies are drawn with
            // whatever formats the field holds.
            applyFormats(*_formatAdjusted, true);
            for (int32_t i = 0; i < iterations; ++i) copyTextWithOffset(delta, delta);
            // The copies form a diagonal trail. With shadowOffset at (1, 1) and a size of 4 in two
            // steps, the offset goes 0, 2, 4 and this takes it back to 0.
            _textOffset.set(_textOffset.x - shadowOffset->x * borderSize, _textOffset.y - shadowOffset->y * borderSize);
            return;
        case LumTextBorderStyle::OUTLINE:
            applyFormats(*_formatAdjusted, true);
            // Each ring is eight copies, walked clockwise from the top left: (-c, -c), (0, -c),
            // (c, -c), (c, 0), (c, c), (0, c), (-c, c), (-c, 0). The last line steps from there
            // back to the centre for the next ring.
            for (int32_t k = 1; k <= iterations; ++k) {
                const double c = k * delta;
                copyTextWithOffset(-c, -c);
                copyTextWithOffset(c, 0);
                copyTextWithOffset(c, 0);
                copyTextWithOffset(0, c);
                copyTextWithOffset(0, c);
                copyTextWithOffset(-c, 0);
                copyTextWithOffset(-c, 0);
                copyTextWithOffset(0, -c);
                _textOffset.set(_textOffset.x + c, _textOffset.y);
            }
            return;
        case LumTextBorderStyle::OUTLINE_FAST:
            applyFormats(*_formatAdjusted, true);
            // Draws the four corners alone, (-c, -c), (c, -c), (c, c), (-c, c), which halves the
            // copies of a full ring; the final step returns to the centre.
            for (int32_t k = 1; k <= iterations; ++k) {
                const double c = k * delta;
                copyTextWithOffset(-c, -c);
                copyTextWithOffset(2 * c, 0);
                copyTextWithOffset(0, 2 * c);
                copyTextWithOffset(-2 * c, 0);
                _textOffset.set(_textOffset.x + c, _textOffset.y - c);
            }
            return;
    }
}

void LumText::fadeBorderPixels() {
    if (!_borderColorTransform) _borderColorTransform = make<platform::ColorTransform>();
    _borderColorTransform->alphaMultiplier = ((uint32_t(borderColor) >> 24) & 0xFF) / 255.0;
    const double k = _borderColorTransform->alphaMultiplier;
    uint32_t* p = _borderPixels->pixelsForWrite();
    const size_t n = size_t(_borderPixels->width()) * size_t(_borderPixels->height());
    for (size_t i = 0; i < n; ++i) {
        // Scales the alpha and keeps the colour bits: with a border alpha of 128, an opaque pixel
        // goes from 255 to 128 and a clear one stays at 0.
        const uint32_t a = uint32_t(std::lround(double(p[i] >> 24) * k));
        p[i] = (std::min<uint32_t>(a, 255) << 24) | (p[i] & 0xFFFFFFu);
    }
}

void LumText::applyBorderTransparency() {
    if (!_hasBorderAlpha || !_borderPixels || !graphic || !graphic->bitmap) return;
    // The layer is faded once, after all copies are on it. Were each copy drawn half transparent,
    // the places where they overlap would come out denser.
    fadeBorderPixels();
    graphic->bitmap->copyPixels(*_borderPixels, _borderPixels->rect(), 0, 0, true);
}

LumText* LumText::addFormat(Ref<LumTextFormat> format, int32_t start, int32_t end) {
    _formatRanges.push_back(make<LumTextFormatRange>(std::move(format), start, end));
    // applyFormats relies on this order to stop early. The sort is stable, so of two ranges with
    // the same start the one added later is applied later and wins where they overlap.
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const Ref<LumTextFormatRange>& a, const Ref<LumTextFormatRange>& b) {
                         return a->range->start < b->range->start;
                     });
    _regen = true;
    return this;
}

LumText* LumText::removeFormat(const Ref<LumTextFormat>& format, std::optional<int32_t> start,
                               std::optional<int32_t> end) {
    // Runs from the back, so erasing entry i does not shift the entries still to be visited.
    for (size_t i = _formatRanges.size(); i-- > 0;) {
        // A reference of its own keeps the range alive while addFormat or erase changes the
        // vector.
        const Ref<LumTextFormatRange> r = _formatRanges[i];
        if (r->format.get() != format.get()) continue;
        // With either bound missing, each range that uses this format goes entirely.
        if (!start || !end) {
            _formatRanges.erase(_formatRanges.begin() + std::ptrdiff_t(i));
            continue;
        }
        const int32_t s = r->range->start, e = r->range->end, S = *start, E = *end;
        if (S >= e || E <= s) continue;
        // Ends are exclusive. For a range 2 to 10, removing 4 to 6 leaves 2 to 4 and adds 6 to 10;
        // removing 0 to 4 leaves 4 to 10; removing 8 to 12 leaves 2 to 8; removing 0 to 12 drops
        // it.
        if (s < S && E < e) {
            addFormat(r->format, E, e);
            r->range->end = S;
        } else if (S <= s && E < e) {
            r->range->start = E;
        } else if (s < S && e <= E) {
            r->range->end = S;
        } else {
            _formatRanges.erase(std::find(_formatRanges.begin(), _formatRanges.end(), r));
        }
    }
    _regen = true;
    return this;
}

LumText* LumText::clearFormats() {
    if (!hasTextField(*this)) return this;
    _formatRanges.clear();
    // Emptying the list is not enough, as the field's text still carries the formats laid on it;
    // the default is spread over it again.
    textField->set_defaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat, -1, -1);
    _regen = true;
    return this;
}

void LumText::applyFormats(TextFormat& a, bool useBorderColor) {
    if (!hasTextField(*this)) return;
    copyTextFormat(*_defaultFormat, a, false);
    // A border pass paints in the border colour, without its alpha; transparency is added later by
    // fadeBorderPixels.
    a.color = useBorderColor ? std::optional<uint32_t>(uint32_t(borderColor) & 0xFFFFFFu) : _defaultFormat->color;
    textField->setTextFormat(a, -1, -1);
    const int32_t length = textField->length();
    for (const Ref<LumTextFormatRange>& r : _formatRanges) {
        // Ranges outlive a shorter text, so those past its last character are skipped.
        if (r->range->start > length - 1) break;
        const LumTextFormat& f = *r->format;
        copyTextFormat(*f.format, a, false);
        a.color = useBorderColor ? std::optional<uint32_t>(uint32_t(f.borderColor) & 0xFFFFFFu) : f.format->color;
        // The end is cut to the present length: a range 5 to 20 on 12 characters covers 5 to 12.
        textField->setTextFormat(a, r->range->start, std::min(r->range->end, length));
    }
}

LumText* LumText::applyMarkup(const std::string& input, const std::vector<Ref<LumTextFormatMarkerPair>>& rules) {
    // With no rules the input is not stored either; text and formats stay as they are.
    if (rules.empty()) return this;
    clearFormats();
    // Positions found from here on count UTF-16 units, not bytes of the input.
    std::u16string in = runtime::utf::toUtf16(input);
    // Four parallel lists, one entry per marked stretch. A stretch still open at the end of its
    // rule's scan gets -1 as its end and closed stays false, which keeps the lists equally long.
    std::vector<int32_t> starts, ends;
    std::vector<Ref<LumTextFormatMarkerPair>> applied;
    std::vector<bool> closed;
    for (const Ref<LumTextFormatMarkerPair>& rule : rules) {
        if (!rule || !rule->marker || !rule->format) continue;
        const std::u16string marker = runtime::utf::toUtf16(*rule->marker);
        const size_t L = marker.size();
        if (L == 0 || in.find(marker) == std::u16string::npos) continue;
        bool open = false;
        // Occurrences are taken left to right without overlap, as their removal below takes
        // them, so that every recorded position is a removed marker.
        for (size_t p = 0; p + L <= in.size();) {
            if (in.compare(p, L, marker) != 0) {
                ++p;
                continue;
            }
            // Occurrences of a marker pair up: the first opens a stretch, the second closes it,
            // the third opens the next.
            if (open) {
                ends.push_back(int32_t(p));
                closed.back() = true;
                open = false;
            } else {
                starts.push_back(int32_t(p));
                applied.push_back(rule);
                closed.push_back(false);
                open = true;
            }
            p += L;
        }
        if (open) ends.push_back(-1);
    }
    for (const Ref<LumTextFormatMarkerPair>& rule : rules) {
        // A rule without a format marks no stretch, but its marker is still taken out of the text.
        if (!rule || !rule->marker || rule->marker->empty()) continue;
        const std::u16string marker = runtime::utf::toUtf16(*rule->marker);
        std::u16string out;
        out.reserve(in.size());
        for (size_t p = 0; p < in.size();) {
            if (in.compare(p, marker.size(), marker) == 0) p += marker.size();
            else out.push_back(in[p++]);
        }
        in = std::move(out);
    }
    // Recorded positions refer to the marked text, so each removed marker pulls the later ones
    // back by its length. In a*b*c the stretch is 1 to 3; removing the first marker makes it 1 to
    // 2, which is the b in abc. An end of -1 is not above any position and stays put.
    auto shiftAfter = [&](int32_t d, int32_t L) {
        for (int32_t& s : starts)
            if (s > d) s -= L;
        for (int32_t& e : ends)
            if (e > d) e -= L;
    };
    for (size_t i = 0; i < starts.size(); ++i) {
        const int32_t L = int32_t(runtime::utf::toUtf16(*applied[i]->marker).size());
        shiftAfter(starts[i], L);
        if (closed[i]) shiftAfter(ends[i], L);
    }
    // A stretch that is never closed runs to the end of the text.
    for (size_t i = 0; i < ends.size(); ++i)
        if (!closed[i]) ends[i] = int32_t(in.size());
    // The stripped text goes in before the ranges made for it; if it is refused, no range is
    // added.
    set_text(runtime::utf::toUtf8(in));
    for (size_t i = 0; i < starts.size(); ++i)
        if (applied[i]->format) addFormat(applied[i]->format, starts[i], ends[i]);
    return this;
}

bool LumText::stampOnAtlas(LumAtlas* atlas) {
    // The atlas takes its picture from the bitmap, so pending changes are painted first.
    regenGraphic();
    if (!atlas || !graphic) return false;
    const Ref<LumNode> node = atlas->addNode(runtime::Dynamic(graphic->bitmap), graphic->key);
    if (!node) return false;
    // set_frames lowers _regen, so the atlas picture stays in use until the text changes again.
    set_frames(node->getImageFrame().get());
    return true;
}

// ---- re-implemented ----

void LumText::destroy() {
    // Let go before the base is destroyed, so a call it makes back into this class finds no field
    // and paints nothing.
    textField = nullptr;
    _font.reset();
    _defaultFormat = nullptr;
    _formatAdjusted = nullptr;
    shadowOffset = LumDestroyUtil::put(shadowOffset);
    LumSprite::destroy();
}

void LumText::draw() {
    // A pending redraw goes through regeneratedForDraw; when that reports false, this draw is
    // skipped.
    if (_regen && !regeneratedForDraw([](LumSprite& s) { static_cast<LumText&>(s).regenGraphic(); })) return;
    LumSprite::draw();
}

double LumText::get_width() const {
    // The size is known only after a pending redraw, so even this const getter may repaint the
    // bitmap.
    const_cast<LumText*>(this)->regenGraphic();
    return width;
}

double LumText::get_height() const {
    const_cast<LumText*>(this)->regenGraphic();
    return height;
}

void LumText::updateHitbox() {
    // Brings the size up to date before the base works the hitbox out.
    regenGraphic();
    LumSprite::updateHitbox();
}

void LumText::drawFrame(bool force) {
    // A forced frame repaints the text as well, and a pending repaint in turn forces the base to
    // redo the frame.
    _regen = _regen || force;
    LumSprite::drawFrame(_regen);
}

void LumText::updateColorTransform() {
    if (!colorTransform) colorTransform = make<platform::ColorTransform>();
    if (alpha != 1) {
        colorTransform->alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform->alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

void LumText::calcFrame(bool force) {
    if (!textField) return;
    // With tile rendering on, the frame is worked out only when forced.
    if (LumG::renderTile && !force) return;
    regenGraphic();
    LumSprite::calcFrame(force);
}

LumGraphic* LumText::set_graphic(LumGraphic* value) {
    // Held here so that the old graphic still exists when the cache is asked about it, after the
    // base has let it go.
    const Ref<LumGraphic> old = graphic;
    LumGraphic* result = LumSprite::set_graphic(value);
    // Each change of size makes a graphic under a new key, so without this the cache would collect
    // outgrown bitmaps.
    if (old && old.get() != value && LumG::bitmap) LumG::bitmap->removeIfNoUse(old.get());
    return result;
}

LumFramesCollection* LumText::set_frames(LumFramesCollection* value) {
    LumFramesCollection* result = LumSprite::set_frames(value);
    // The given frames stand in for the painted text; with the flag lowered the next draw does not
    // paint over them, and a later setter raises it again.
    _regen = false;
    return result;
}

}  // namespace lumen
