/*
 * Turns a text and its per-unit formats into placed glyphs and paints them into a bitmap. Setters
 * change the inputs and call invalidate, which clears laidOut_ and raises version_; no layout work
 * happens until a getter or a draw calls layout, which rebuilds placed_, lines_ and the text size
 * together. charFormat_ holds one index into formats_ for each unit of units_, so the two must
 * keep the same length. refreshBitmap compares version_ with drawnVersion_ to decide whether to
 * draw again.
 */
#include "platform/TextField.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/BitmapData.hpp"
#include "platform/Font.hpp"
#include "platform/PixelArea.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Utf.hpp"

namespace platform {

// An entry of formats_: a format together with the font found for it. The font stays null until
// resolved() first needs it, and the pointer owns nothing; layout keeps a Ref in fonts_ for as
// long as placed_ uses it.
struct TextField::Resolved {
    TextFormat format;  // every attribute set
    Font* font = nullptr;
    uint64_t fonts = 0;  // the registry's version `font` was found in
    Font::LineMetrics metrics;
};

// A glyph ready to draw. While lines are being broken, x counts from the start of its line and
// baseline holds only the glyph's own vertical offset; the last pass of layout makes both relative
// to the field. cluster is the unit in units_ the glyph came from.
struct TextField::Placed {
    Font* font;
    uint32_t index;
    double x, baseline, size, advance;
    uint32_t color;
    bool bold, italic, underline;
    uint32_t cluster;
};

// Both ranges are half open: begin and end index units_, firstGlyph and lastGlyph index placed_.
// The break character that ends a paragraph lies outside its line.
struct TextField::Line {
    size_t begin = 0, end = 0;  // units
    size_t firstGlyph = 0, lastGlyph = 0;
    TextLineMetrics m;
};

namespace {

bool isBreak(char16_t c) { return c == u'\n' || c == u'\r'; }
bool isSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// From `pen` (measured from the line's left margin) to the next tab stop; a tab on a stop
// goes on to the following one.
double tabAdvance(double pen) {
    // With stops 36 apart, a pen at 40 advances 32 to reach 72, and a pen at 36 advances a full
    // 36. The small term makes a pen that rounding left just short of a stop count as being on it,
    // so that the tab does not shrink to nothing.
    const double stop = (std::floor(pen / TextField::kTabStop + 1e-9) + 1) * TextField::kTabStop;
    return stop - pen;
}

// Sets every attribute, so that a format made by merging over this one has no unset attribute
// left. The entries of formats_ are built on it.
TextFormat builtInDefaults() {
    TextFormat f;
    f.font = Font::defaultFontName();
    f.size = 12;
    f.color = 0;
    f.bold = false;
    f.italic = false;
    f.underline = false;
    f.url = "";
    f.target = "";
    f.align = TextFormatAlign::LEFT;
    f.leftMargin = 0;
    f.rightMargin = 0;
    f.indent = 0;
    f.leading = 0;
    f.letterSpacing = 0;
    return f;
}

}  // namespace

TextField::TextField() {
    default_ = builtInDefaults();
    // Entry 0 must exist from the start: resolved() falls back to it when a unit has no format of
    // its own, as in an empty text.
    formats_.emplace_back();
    formats_[0].format = default_;
}

TextField::~TextField() = default;

// Finds an equal format or appends a new one. The call may grow or renumber formats_, so
// references into the table do not outlive it, and charFormat_ must hold valid indexes when it is
// made.
int TextField::formatIndex(const TextFormat& format) {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i].format.sameAs(format)) return int(i);
    // Drop formats no character uses any more before the table grows.
    if (formats_.size() > 4096) {
        // 0xFFFF marks an entry that has not been moved to the new table yet.
        std::vector<uint16_t> remap(formats_.size(), 0xFFFF);
        std::vector<Resolved> kept;
        for (uint16_t& c : charFormat_) {
            // Entries are kept in order of first use: indexes 7 7 3 become 0 0 1, with old entry 7
            // now at 0 and old entry 3 at 1.
            if (remap[c] == 0xFFFF) {
                remap[c] = uint16_t(kept.size());
                kept.push_back(formats_[c]);
            }
            c = remap[c];
        }
        formats_ = std::move(kept);
    }
    Resolved r;
    r.format = format;
    formats_.push_back(r);
    return int(formats_.size() - 1);
}

// Gives the format of a unit with its font looked up. The reference points into formats_ and holds
// until formatIndex next changes the table; layout never calls formatIndex, so it may keep several
// at once.
const TextField::Resolved& TextField::resolved(size_t unit) const {
    const Resolved& r = formats_[unit < charFormat_.size() ? charFormat_[unit] : 0];
    // A font that left the registry since is found again (loaded anew, or the default one).
    if (!r.font || r.fonts != Font::registryVersion()) {
        // The lookup is a cache filled in from const methods. Only the font, its version and its
        // metrics are written, never the format that formatIndex compares.
        Resolved& m = const_cast<Resolved&>(r);
        m.font = Font::find(r.format.font.value_or(Font::defaultFontName()));
        // Read after the search, so that a change the search itself makes to the registry does not
        // make this entry look stale at once.
        m.fonts = Font::registryVersion();
        // When no font is found the metrics stay as they were, and the next call searches again.
        if (m.font) m.metrics = m.font->metrics(r.format.size.value_or(12));
    }
    return r;
}

const std::string& TextField::set_text(const std::string& value) {
    text_ = value;
    // Counts UTF-8 bytes, not units: 100 bytes of text count as 9600. The cast comes first so that
    // the product is worked out in 64 bits.
    held_.set(int64_t(text_.size()) * kLayoutBytesPerByte);
    setUnits();
    // Looked up before charFormat_ is refilled, because formatIndex may renumber the table through
    // the old indexes. The index it returns fits the table as it stands afterwards.
    const int d = formatIndex(default_);
    charFormat_.assign(units_.size(), uint16_t(d));
    invalidate();
    return text_;
}

void TextField::setUnits() {
    units_ = runtime::utf::toUtf16(text_);
    // Stars replace units one for one, so formats and offsets still fit. Breaks and tabs are
    // masked as well, which leaves a single paragraph, and getLineText returns stars because it
    // reads units_.
    if (displayAsPassword_) units_.assign(units_.size(), u'*');
}

bool TextField::set_displayAsPassword(bool value) {
    if (value == displayAsPassword_) return value;
    displayAsPassword_ = value;
    setUnits();  // same length: the formats still fit
    invalidate();
    return value;
}

void TextField::unitOffsets(std::vector<double>& out) const {
    layout();
    const size_t n = units_.size();
    // -1 marks a unit no glyph has claimed. The first glyph of a cluster sets its position; later
    // ones only move the pen.
    out.assign(n + 1, -1);
    double pen = 0;
    for (const Placed& p : placed_) {
        if (p.cluster < n && out[p.cluster] < 0) out[p.cluster] = pen;
        pen += p.advance;
    }
    out[n] = pen;
    // Runs backwards from out[n], which is always set, so each gap copies the position after it.
    // For "a\\nb" with glyphs 10 wide the entries are 0, 10, 10, 20.
    for (size_t i = n; i-- > 0;)
        if (out[i] < 0) out[i] = out[i + 1];
}

int32_t TextField::get_maxScrollH() const {
    // Such a field is as wide as its text, so there is nothing to scroll to.
    if (autoSize_ != TextFieldAutoSize::NONE && !wordWrap_) return 0;
    layout();
    // A text 150 wide in a field 100 wide scrolls up to 150 + 4 - 100 = 54 pixels.
    return std::max(0, int32_t(std::ceil(textWidth_ + 2 * kGutter - width_)));
}

// Clamped on reading, since the text or the width may have changed after scrollH_ was stored.
int32_t TextField::get_scrollH() const { return std::clamp(scrollH_, 0, get_maxScrollH()); }

int32_t TextField::set_scrollH(int32_t value) {
    value = std::clamp(value, 0, get_maxScrollH());
    if (value != scrollH_) {
        scrollH_ = value;
        // Scrolling moves only the drawing, so the layout stays valid and just the bitmap is
        // marked out of date.
        ++version_;
    }
    return value;
}

double TextField::get_width() const {
    if (autoSize_ != TextFieldAutoSize::NONE && !wordWrap_) {
        layout();
        return textWidth_ + 2 * kGutter;
    }
    return width_;
}
double TextField::set_width(double value) {
    // A negative width is stored as 0, while the caller gets back the value it passed. The width
    // is stored even when auto size hides it, and shows again once auto size is off.
    width_ = std::max(0.0, value);
    invalidate();
    return value;
}
double TextField::get_height() const {
    // Unlike the width, the height follows the text under auto size even when the field wraps.
    if (autoSize_ != TextFieldAutoSize::NONE) {
        layout();
        return textHeight_ + 2 * kGutter;
    }
    return height_;
}
double TextField::set_height(double value) {
    height_ = std::max(0.0, value);
    invalidate();
    return value;
}
double TextField::get_textWidth() const {
    layout();
    return textWidth_;
}
double TextField::get_textHeight() const {
    layout();
    return textHeight_;
}
int32_t TextField::get_numLines() const {
    layout();
    return int32_t(lines_.size());
}
TextLineMetrics TextField::getLineMetrics(int32_t line) const {
    layout();
    if (line < 0 || size_t(line) >= lines_.size()) throw runtime::Exception("The supplied index is out of bounds.");
    return lines_[size_t(line)].m;
}
int32_t TextField::getLineOffset(int32_t line) const {
    layout();
    if (line < 0 || size_t(line) >= lines_.size()) throw runtime::Exception("The supplied index is out of bounds.");
    return int32_t(lines_[size_t(line)].begin);
}
// The paragraph's break character is left out, but spaces at a wrap stay with the line they end:
// "ab cd" wrapped after the space gives "ab " and "cd".
std::string TextField::getLineText(int32_t line) const {
    layout();
    if (line < 0 || size_t(line) >= lines_.size()) throw runtime::Exception("The supplied index is out of bounds.");
    const Line& l = lines_[size_t(line)];
    return runtime::utf::toUtf8(std::u16string_view(units_).substr(l.begin, l.end - l.begin));
}

bool TextField::set_wordWrap(bool value) {
    if (value != wordWrap_) invalidate();
    return wordWrap_ = value;
}
TextFieldAutoSize TextField::set_autoSize(TextFieldAutoSize value) {
    if (value != autoSize_) invalidate();
    return autoSize_ = value;
}

runtime::Ref<TextFormat> TextField::get_defaultTextFormat() const { return default_.clone(); }

// Leaves charFormat_ alone: characters already in the field keep their formats, and the new
// default reaches them only through the next set_text.
void TextField::set_defaultTextFormat(const TextFormat& format) {
    default_ = builtInDefaults();
    default_.merge(format);
    invalidate();
}

void TextField::setTextFormat(const TextFormat& format, int32_t begin, int32_t end) {
    const int32_t n = length();
    if (begin < 0 && end < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    // An empty range inside the text is accepted and changes no character. A begin equal to the
    // length with end -1 throws, because end then becomes length + 1.
    if (begin < 0 || end > n || begin > end) throw runtime::Exception("The supplied index is out of bounds.");
    int last = -1, mapped = -1;
    for (int32_t i = begin; i < end; ++i) {
        const int cur = charFormat_[size_t(i)];
        if (cur != last) {
            // A copy, since formatIndex may move the table. The merge is repeated only when the
            // index differs from the previous unit's: indexes 0 0 1 take two merges, not three.
            TextFormat merged = formats_[size_t(cur)].format;
            merged.merge(format);
            last = cur;
            mapped = formatIndex(merged);
        }
        charFormat_[size_t(i)] = uint16_t(mapped);
    }
    invalidate();
}

runtime::Ref<TextFormat> TextField::getTextFormat(int32_t begin, int32_t end) const {
    const int32_t n = length();
    if (begin < 0 && end < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    // Nothing to read from, so the default format stands in.
    if (n == 0 || begin >= end) return default_.clone();
    // Out-of-range positions are pulled into the text here, where setTextFormat throws: 10 to 12
    // in a text of 5 units reads the last unit.
    begin = std::clamp(begin, 0, n - 1);
    end = std::clamp(end, begin + 1, n);
    runtime::Ref<TextFormat> out = formats_[charFormat_[size_t(begin)]].format.clone();
    for (int32_t i = begin + 1; i < end; ++i) {
        const TextFormat& f = formats_[charFormat_[size_t(i)]].format;
        // An attribute once reset stays unset, because the stored formats have it set and so never
        // equal an unset one: red, blue, red ends without a colour.
        if (out->font != f.font) out->font.reset();
        if (out->size != f.size) out->size.reset();
        if (out->color != f.color) out->color.reset();
        if (out->bold != f.bold) out->bold.reset();
        if (out->italic != f.italic) out->italic.reset();
        if (out->underline != f.underline) out->underline.reset();
        if (out->align != f.align) out->align.reset();
    }
    return out;
}

// Works in two passes. The first shapes each paragraph and breaks it into lines, with glyph
// positions counted from the line's start; the second aligns the lines and turns those positions
// into field coordinates. The second needs textWidth_, which is known only when every line is
// broken.
void TextField::layout() const {
    if (laidOut_) return;
    laidOut_ = true;
    placed_.clear();
    lines_.clear();
    fonts_.clear();
    textWidth_ = 0;
    textHeight_ = 0;
    if (units_.empty()) return;

    const bool wraps = wordWrap_;
    std::vector<Font::ShapedGlyph> shaped;
    struct Item {
        Font::ShapedGlyph g;
        size_t fmt;
    };
    std::vector<Item> items;
    // Justification needs these, as the last line of a paragraph is not stretched.
    std::vector<size_t> paragraphEnds;  // index into lines_ of each paragraph's last line

    const size_t n = units_.size();
    size_t p = 0;
    while (p <= n) {
        size_t pe = p;
        while (pe < n && !isBreak(units_[pe])) ++pe;
        // Shape the paragraph in runs of one format.
        items.clear();
        for (size_t r = p; r < pe;) {
            const uint16_t f = charFormat_[r];
            size_t re = r;
            while (re < pe && charFormat_[re] == f) ++re;
            const Resolved& res = resolved(r);
            // A run without a font adds no glyphs and takes up no width.
            if (res.font) {
                // placed_ keeps bare font pointers. One Ref for each distinct font here keeps them
                // valid until the next layout, even if the registry lets the font go.
                if (std::none_of(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f.get() == res.font; }))
                    fonts_.emplace_back(res.font);
                shaped.clear();
                res.font->shape(units_, r, re, res.format.size.value_or(12), res.format.bold.value_or(false),
                                shaped);
                const double spacing = res.format.letterSpacing.value_or(0);
                for (Font::ShapedGlyph& g : shaped) {
                    // Added once per glyph, the last on the line included, before breaking, so
                    // that wrapping measures the spaced text.
                    g.advance += spacing;
                    items.push_back({g, f});
                }
            }
            r = re;
        }
        // The first unit of a paragraph decides its margins and indent; for an empty paragraph
        // that is its break character.
        const Resolved& pf = resolved(p < n ? p : (p > 0 ? p - 1 : 0));
        const double leftMargin = pf.format.leftMargin.value_or(0), rightMargin = pf.format.rightMargin.value_or(0);
        const double indent = pf.format.indent.value_or(0);
        // A width of 100 with margins of 10 and 5 leaves 100 - 4 - 15 = 81.
        const double avail = wraps ? std::max(0.0, width_ - 2 * kGutter - leftMargin - rightMargin)
                                   : std::numeric_limits<double>::infinity();
        // Greedy breaking at spaces; a word longer than the line breaks where it overflows.
        size_t i = 0;
        bool firstLine = true;
        // Runs at least once, so an empty paragraph still gets a line.
        do {
            Line line;
            line.firstGlyph = placed_.size();
            const double start = firstLine ? indent : 0;
            double pen = 0;
            size_t lastBreak = SIZE_MAX;
            size_t j = i;
            for (; j < items.size(); ++j) {
                const char16_t c = units_[items[j].g.cluster];
                // A tab's width depends on where it falls, so it is measured on each line anew.
                if (c == u'\t') {
                    items[j].g.advance = tabAdvance(start + pen);
                    items[j].g.xOffset = 0;
                }
                if (isSpace(c)) {
                    // The break falls after the space, and a space never starts a new line itself:
                    // spaces that run past the edge hang there. The test below asks for j > i, so
                    // each line takes at least one glyph and the loop moves on however narrow the
                    // field is.
                    lastBreak = j + 1;
                } else if (wraps && j > i && start + pen + items[j].g.advance > avail + 1e-9) {
                    break;
                }
                pen += items[j].g.advance;
            }
            size_t end = j;
            // Goes back to the last space, if the line had one. With 50 available and glyphs 10
            // wide, "abc defg" overflows at "e", and the line ends after the space, so that "defg"
            // starts the next.
            if (j < items.size() && lastBreak != SIZE_MAX && lastBreak > i) end = lastBreak;
            line.begin = i < items.size() ? items[i].g.cluster : pe;
            line.end = end < items.size() ? items[end].g.cluster : pe;
            // visible stops after the last glyph that is not a space, so trailing spaces do not
            // count towards the line's width or alignment.
            double x = 0, visible = 0;
            double ascent = 0, descent = 0, leading = 0;
            for (size_t k = i; k < end; ++k) {
                // Read without resolved(): shaping has already found the font and metrics of these
                // formats.
                const Resolved& res = formats_[items[k].fmt];
                ascent = std::max(ascent, res.metrics.ascent);
                descent = std::max(descent, res.metrics.descent);
                leading = std::max(leading, res.format.leading.value_or(0));
                const Font::ShapedGlyph& g = items[k].g;
                // The vertical offset is negated because baselines grow downwards in the field.
                placed_.push_back({res.font, g.index, x + g.xOffset, -g.yOffset, res.format.size.value_or(12),
                                   g.advance, res.format.color.value_or(0), res.format.bold.value_or(false),
                                   res.format.italic.value_or(false), res.format.underline.value_or(false), g.cluster});
                x += g.advance;
                if (!isSpace(units_[g.cluster])) visible = x;
            }
            if (end == i) {  // an empty line is as high as its format's font
                ascent = pf.metrics.ascent;
                descent = pf.metrics.descent;
                leading = pf.format.leading.value_or(0);
            }
            line.lastGlyph = placed_.size();
            line.m.x = leftMargin + start;
            line.m.width = visible;
            line.m.ascent = ascent;
            line.m.descent = descent;
            line.m.leading = leading;
            line.m.height = ascent + descent + leading;
            lines_.push_back(line);
            i = end;
            firstLine = false;
        } while (i < items.size());
        paragraphEnds.push_back(lines_.size() - 1);
        if (pe >= n) break;
        // "\r\n" is one break.
        p = pe + ((units_[pe] == u'\r' && pe + 1 < n && units_[pe + 1] == u'\n') ? 2 : 1);
        if (p == n) {
            // A text ending in a break has an empty last line.
            Line line;
            line.begin = line.end = n;
            line.firstGlyph = line.lastGlyph = placed_.size();
            // No unit follows the final break, so the empty line takes its height from the break
            // character's format.
            const Resolved& last = resolved(n - 1);
            line.m.ascent = last.metrics.ascent;
            line.m.descent = last.metrics.descent;
            line.m.height = line.m.ascent + line.m.descent;
            lines_.push_back(line);
            paragraphEnds.push_back(lines_.size() - 1);
            break;
        }
    }

    for (const Line& l : lines_) textWidth_ = std::max(textWidth_, l.m.x + l.m.width);
    // Lines stack with their leading between them, not after the last.
    for (size_t k = 0; k < lines_.size(); ++k)
        textHeight_ += lines_[k].m.ascent + lines_[k].m.descent + (k + 1 < lines_.size() ? lines_[k].m.leading : 0);

    // A field that sizes itself aligns its lines within the widest one; otherwise they align
    // within the box inside the gutters.
    const double boxWidth = (autoSize_ != TextFieldAutoSize::NONE && !wraps) ? textWidth_ : width_ - 2 * kGutter;
    double y = kGutter;
    size_t para = 0;
    for (size_t k = 0; k < lines_.size(); ++k) {
        Line& l = lines_[k];
        while (para < paragraphEnds.size() && paragraphEnds[para] < k) ++para;
        const bool lastOfParagraph = para < paragraphEnds.size() && paragraphEnds[para] == k;
        // The empty line after a final break begins at n, one past the last unit.
        const Resolved& lf = resolved(std::min(l.begin, n - 1));
        const TextFormatAlign align = lf.format.align.value_or(TextFormatAlign::LEFT);
        const double room = boxWidth - lf.format.leftMargin.value_or(0) - lf.format.rightMargin.value_or(0) -
                            (l.m.x - lf.format.leftMargin.value_or(0));
        double shift = 0, perSpace = 0;
        if (align == TextFormatAlign::CENTER) shift = std::max(0.0, (room - l.m.width) / 2);
        else if (align == TextFormatAlign::RIGHT || align == TextFormatAlign::END) shift = std::max(0.0, room - l.m.width);
        else if (align == TextFormatAlign::JUSTIFY && !lastOfParagraph && wraps) {
            // Spaces inside the line (not the trailing ones) share the room left over.
            int spaces = 0;
            // Compares positions still counted from the line's start, so this must come before the
            // loop below that shifts them.
            for (size_t g = l.firstGlyph; g < l.lastGlyph; ++g)
                if (isSpace(units_[placed_[g].cluster]) && placed_[g].x + placed_[g].advance < l.m.width) ++spaces;
            // A room of 100, a width of 88 and 3 spaces widen each space by 4.
            if (spaces > 0 && room > l.m.width) perSpace = (room - l.m.width) / spaces;
        }
        l.m.x += shift;
        const double baseline = y + l.m.ascent;
        double extra = 0;
        for (size_t g = l.firstGlyph; g < l.lastGlyph; ++g) {
            placed_[g].x += kGutter + l.m.x + extra;
            placed_[g].baseline += baseline;
            // Grows after the space is placed, so the glyphs that follow it move and the space
            // does not.
            if (perSpace > 0 && isSpace(units_[placed_[g].cluster])) extra += perSpace;
        }
        if (perSpace > 0) l.m.width = room;
        y += l.m.ascent + l.m.descent + l.m.leading;
    }
}

void TextField::drawTo(BitmapData& target, double tx, double ty) const {
    static const Font::Glyph kNoGlyph{};
    layout();
    if (placed_.empty()) return;
    // Text of a huge size reaches far past any int.
    const Rect clip = coveredPixels(tx, ty, tx + get_width(), ty + get_height(), target.width(), target.height());
    // Leaves before asking the target for writable pixels.
    if (clip.empty()) return;
    const int clipX0 = clip.x, clipY0 = clip.y, clipX1 = clip.right(), clipY1 = clip.bottom();
    uint32_t* pixels = target.pixelsForWrite();
    const int stride = target.width();
    // Only the glyphs move with the scroll; the clip stays on the field's box, so scrolled-out
    // text is cut at its edge.
    const double scrolledX = tx - get_scrollH();
    for (const Placed& p : placed_) {
        // A tab is blank: its glyph in most fonts is the missing-glyph box.
        const bool blank = p.cluster < units_.size() && units_[p.cluster] == u'\t';
        const Font::Glyph& g = blank ? kNoGlyph : p.font->glyph(p.index, p.size, p.bold, p.italic);
        const int ox = int(std::lround(scrolledX + p.x)) + g.left;
        const int oy = int(std::lround(ty + p.baseline)) - g.top;
        const uint32_t rgb = p.color & 0xFFFFFFu;
        // Starts at the first row inside the clip: with the clip at 10 and the glyph's top at 7,
        // rows 0 to 2 are skipped. Columns work the same way.
        for (int y = std::max(0, clipY0 - oy); y < g.height && oy + y < clipY1; ++y) {
            const uint8_t* row = g.coverage.data() + std::ptrdiff_t(y) * g.width;
            uint32_t* out = pixels + std::ptrdiff_t(oy + y) * stride;
            for (int x = std::max(0, clipX0 - ox); x < g.width && ox + x < clipX1; ++x) {
                // The glyph's coverage serves as the alpha of the text colour.
                const uint32_t a = row[x];
                if (a == 0) continue;
                out[ox + x] = compositeOver((a << 24) | rgb, out[ox + x]);
            }
        }
        if (p.underline) {
            // The line is one pixel high and sits a twelfth of the size below the baseline, at
            // least one pixel: 2 for size 24, 1 for size 6.
            const int uy = int(std::lround(ty + p.baseline + std::max(1.0, p.size / 12)));
            if (uy >= clipY0 && uy < clipY1)
                for (int x = std::max(clipX0, int(std::lround(scrolledX + p.x)));
                     x < std::min(clipX1, int(std::lround(scrolledX + p.x + p.advance))); ++x)
                    pixels[std::ptrdiff_t(uy) * stride + x] = 0xFF000000u | rgb;
        }
    }
}

void TextField::refreshBitmap() {
    if (drawnVersion_ == version_ && bitmapData) return;
    drawnVersion_ = version_;
    // At least one pixel a side, so an empty or zero-sized field still has a bitmap.
    const int w = std::max(1, bitmapSide(get_width())), h = std::max(1, bitmapSide(get_height()));
    if (!bitmapData || bitmapData->width() != w || bitmapData->height() != h)
        bitmapData = runtime::make<BitmapData>(w, h, true, 0);
    else
        bitmapData->fillRect(bitmapData->rect(), 0);
    drawTo(*bitmapData, 0, 0);
}

}  // namespace platform

RT_REFLECT(platform::TextField, "openfl.text.TextField", platform::DisplayBitmap) { b.constructor<>(); }
