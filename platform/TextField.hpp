#pragma once
// A text display object: holds a text with per-character formats, lays it out (shaping runs
// of one format with HarfBuzz; our own line breaking at spaces, alignment, margins, indent,
// letter and line spacing) and draws it with antialiased FreeType glyphs, either into a
// bitmap (drawTo) or on the display list through its own cached bitmap.
//
// Positions are UTF-16 units of the text. The field has a two-pixel gutter on every side:
// with auto size on it is textWidth + 4 wide (unless it wraps) and textHeight + 4 high.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DisplayBitmap.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/MemoryAccount.hpp"

namespace platform {

class BitmapData;
class Font;

enum class TextFieldAutoSize { CENTER, LEFT, NONE, RIGHT };

struct TextLineMetrics {
    double x = 0, width = 0, height = 0, ascent = 0, descent = 0, leading = 0;
};

class TextField : public DisplayBitmap {
    RT_CLASS(TextField)
public:
    static constexpr double kGutter = 2;
    // A tab is blank up to the next multiple of this from the line's left margin (half an inch
    // at 72 pixels to the inch, as word processors set their tab stops).
    static constexpr double kTabStop = 36;

    TextField();
    ~TextField() override;

    // What laying out one byte of text keeps, about: a placed glyph (font, position, size,
    // colour), the text's units and their formats, and the text held by the field and by a
    // sprite that shows it.
    static constexpr int64_t kLayoutBytesPerByte = 96;

    const std::string& get_text() const noexcept { return text_; }
    // Every character takes the default format. What the text and its layout keep is counted
    // in the memory account for as long as the field holds the text; a script's door admits it
    // first.
    const std::string& set_text(const std::string& value);
    // What the text and its layout count in the account now.
    int64_t heldBytes() const noexcept { return held_.bytes(); }
    int32_t length() const noexcept { return int32_t(units_.size()); }

    double get_width() const;
    double set_width(double value);
    // The width last set, which an auto-sized field that does not wrap shows in place of its own.
    double widthSet() const noexcept { return width_; }
    double get_height() const;
    double set_height(double value);
    double get_textWidth() const;
    double get_textHeight() const;
    int32_t get_numLines() const;
    // Throws runtime::Exception for a line outside 0..numLines - 1.
    TextLineMetrics getLineMetrics(int32_t line) const;
    std::string getLineText(int32_t line) const;
    int32_t getLineOffset(int32_t line) const;

    bool get_wordWrap() const noexcept { return wordWrap_; }
    bool set_wordWrap(bool value);
    TextFieldAutoSize get_autoSize() const noexcept { return autoSize_; }
    TextFieldAutoSize set_autoSize(TextFieldAutoSize value);
    bool get_embedFonts() const noexcept { return embedFonts_; }
    bool set_embedFonts(bool value) { return embedFonts_ = value; }
    bool multiline = false;
    bool selectable = true;

    // Horizontal scroll in whole pixels: the text is drawn moved left by it. Reads are kept
    // within 0..maxScrollH of the current text.
    int32_t get_scrollH() const;
    int32_t set_scrollH(int32_t value);
    int32_t get_maxScrollH() const;

    // Shows one "*" per character (measured and drawn so); `get_text` keeps the real text.
    bool get_displayAsPassword() const noexcept { return displayAsPassword_; }

    // Where each UTF-16 unit starts as the text is laid out, the lines set after one another
    // on one row: the pen position from the start of the text, trailing spaces counted, no
    // gutter or alignment. Entry `length()` is where the last unit ends. Units without a glyph
    // of their own (the second half of a cluster, line breaks) take the position that follows.
    void unitOffsets(std::vector<double>& out) const;
    bool set_displayAsPassword(bool value);
    double sharpness = 0;

    // A copy of the default format; setting copies it in (unset attributes keep the built-in
    // defaults: the default font, 12 pixels, black, left).
    runtime::Ref<TextFormat> get_defaultTextFormat() const;
    void set_defaultTextFormat(const TextFormat& format);
    // Lays the set attributes of `format` over text[begin, end): begin -1 (with end -1) is the
    // whole text; end -1 with begin >= 0 is the one character at begin. Throws
    // runtime::Exception for a range that does not lie inside the text.
    void setTextFormat(const TextFormat& format, int32_t begin = -1, int32_t end = -1);
    // The attributes shared by text[begin, end) (-1, -1: the whole text).
    runtime::Ref<TextFormat> getTextFormat(int32_t begin = -1, int32_t end = -1) const;

    // Draws the laid-out text with (tx, ty) as the field's top left, clipped to the field's
    // width and height and to the target, composited over what is there.
    void drawTo(BitmapData& target, double tx, double ty) const;
    // Brings the display bitmap up to date with the text; the compositor calls it.
    void refreshBitmap();

    // The field's box: pointer events land on it, and it is what the field covers.
    std::optional<DisplayRect> contentRect() const override { return DisplayRect{0, 0, get_width(), get_height()}; }
    bool interactive() const override { return true; }

private:
    struct Resolved;
    struct Placed;
    struct Line;

    int formatIndex(const TextFormat& format);
    void invalidate() noexcept { laidOut_ = false; ++version_; }
    void setUnits();
    void layout() const;
    const Resolved& resolved(size_t unit) const;

    std::string text_;
    std::u16string units_;
    std::vector<uint16_t> charFormat_;  // index into formats_, one per unit
    std::vector<Resolved> formats_;
    TextFormat default_;
    double width_ = 100, height_ = 100;
    bool wordWrap_ = false;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    bool embedFonts_ = false;
    bool displayAsPassword_ = false;
    int32_t scrollH_ = 0;

    runtime::MemoryAccount::Share held_{runtime::MemoryAccount::Kind::Texts};

    mutable bool laidOut_ = false;
    mutable std::vector<Placed> placed_;
    mutable std::vector<runtime::Ref<Font>> fonts_;  // what placed_ draws with, held while laid out
    mutable std::vector<Line> lines_;
    mutable double textWidth_ = 0, textHeight_ = 0;
    uint64_t version_ = 1, drawnVersion_ = 0;
};

}  // namespace platform
