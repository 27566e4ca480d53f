#pragma once
// A sprite that shows text: it owns a platform text field, lets it lay the text out, and
// draws it (with its border copies and format ranges) into its own bitmap graphic. The
// bitmap is redrawn only on demand: every change that alters the picture raises `_regen`,
// and the next draw, size read, hitbox fit or atlas stamp regenerates once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"

namespace platform {
class BitmapData;
class ColorTransform;
class TextField;
class TextFormat;
}  // namespace platform

namespace lumen {

class LumAtlas;
class LumTextFormat;
class LumTextFormatMarkerPair;
class LumTextFormatRange;

class LumText : public LumSprite {
    RT_CLASS(LumText)
public:
    static constexpr int32_t VERTICAL_GUTTER = 4;
    // The longest text a text sprite lays out, in bytes: far past any screen of text, short of
    // a layout that takes hundreds of megabytes.
    static constexpr size_t kMaxTextBytes = size_t(256) << 10;

    LumText(double x = 0, double y = 0, double fieldWidth = 0, std::optional<std::string> text = std::nullopt,
            int32_t size = 8, bool embeddedFont = true);
    ~LumText() override;

    // Registers the engine's built-in fonts with the platform (once).
    static void registerEngineFonts();

    std::string text;
    LumTextBorderStyle borderStyle = LumTextBorderStyle::NONE;
    int32_t borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;
    runtime::Ref<platform::TextField> textField;
    runtime::Ref<LumPoint> shadowOffset;
    runtime::Ref<platform::TextFormat> _defaultFormat;
    runtime::Ref<platform::TextFormat> _formatAdjusted;
    std::vector<runtime::Ref<LumTextFormatRange>> _formatRanges;
    std::optional<std::string> _font;
    bool _regen = true;
    runtime::Ref<platform::BitmapData> _borderPixels;
    runtime::Ref<platform::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;
    // Where the border passes draw the text, moved by each pass.
    LumPlainPoint _textOffset;

    // ---- properties ----
    virtual LumText* applyMarkup(const std::string& input, const std::vector<runtime::Ref<LumTextFormatMarkerPair>>& rules);
    virtual std::string set_text(const std::string& value);
    virtual int32_t set_size(int32_t value);
    int32_t get_size() const;
    std::optional<std::string> get_font() const { return _font; }
    std::optional<std::string> set_font(const std::optional<std::string>& value);
    bool get_embedded() const;
    std::optional<std::string> get_systemFont() const;
    std::string set_systemFont(const std::string& value);
    bool get_bold() const;
    bool set_bold(bool value);
    bool get_italic() const;
    bool set_italic(bool value);
    bool get_wordWrap() const;
    bool set_wordWrap(bool value);
    std::string get_alignment() const;
    std::string set_alignment(const std::string& value);
    double get_fieldWidth() const;
    double set_fieldWidth(double value);
    bool get_autoSize() const;
    bool set_autoSize(bool value);
    int32_t set_color(int32_t value) override;
    LumTextBorderStyle set_borderStyle(LumTextBorderStyle style);
    int32_t set_borderColor(int32_t color);
    double set_borderSize(double value);
    double set_borderQuality(double value);

    // ---- operations ----
    LumText* setFormat(std::optional<std::string> font = std::nullopt, int32_t size = 8,
                       int32_t color = int32_t(0xFFFFFFFF), std::optional<std::string> alignment = std::nullopt,
                       std::optional<LumTextBorderStyle> borderStyle = std::nullopt, int32_t borderColor = 0,
                       bool embedded = true);
    LumText* setBorderStyle(LumTextBorderStyle style, int32_t color = 0, double size = 1, double quality = 1);
    void updateDefaultFormat();
    void copyTextFormat(const platform::TextFormat& from, platform::TextFormat& to, bool withAlign = true);
    runtime::Ref<platform::TextFormat> dtfCopy();
    void regenGraphic();
    void drawTextFieldTo(platform::BitmapData& bitmap);
    void applyBorderStyle();
    void copyTextWithOffset(double x, double y);
    void applyBorderTransparency();
    LumText* addFormat(runtime::Ref<LumTextFormat> format, int32_t start = -1, int32_t end = -1);
    LumText* removeFormat(const runtime::Ref<LumTextFormat>& format, std::optional<int32_t> start = std::nullopt,
                          std::optional<int32_t> end = std::nullopt);
    LumText* clearFormats();
    void applyFormats(platform::TextFormat& scratch, bool useBorderColor = false);
    bool stampOnAtlas(LumAtlas* atlas);

    // ---- re-implemented ----
    void destroy() override;
    void draw() override;
    double get_width() const override;
    double get_height() const override;
    void updateHitbox() override;
    void drawFrame(bool force = false) override;
    void updateColorTransform() override;
    void calcFrame(bool force = false) override;
    LumGraphic* set_graphic(LumGraphic* value) override;
    LumFramesCollection* set_frames(LumFramesCollection* value) override;

private:
    void fadeBorderPixels();
    // Whether the bitmap the next regeneration makes, as the text is laid out now, may be made.
    bool fitsBitmap() const;
    // After a refused change has been undone: the script's error, naming the field.
    [[noreturn]] void refuseTooLarge(std::string_view field, const std::string& given) const;
};

}  // namespace lumen
