#pragma once
// A font definition: the font's name, its file and extension, a platform text format (size,
// colour, alignment, bold, italic, ...) and a border. Read from a layout element, copied from
// a text, derived from a font name or path, cloned, and applied to texts. A plain mutable
// value shared by reference.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.hpp"

namespace pugi {
class xml_node;
}
namespace platform {
class TextField;
class TextFormat;
}  // namespace platform

namespace lumen {

class BorderDef;
class LumText;

class FontDef : public runtime::Object {
    RT_CLASS(FontDef)
public:
    // ".ttf", then ".otf": the extensions every name rule knows.
    static const std::vector<std::string> EXTENSIONS;

    explicit FontDef(std::string name = {}, std::optional<std::string> extension = std::nullopt,
                     std::optional<std::string> file = std::nullopt, runtime::Ref<platform::TextFormat> format = nullptr,
                     runtime::Ref<BorderDef> border = nullptr);
    ~FontDef() override;

    std::string name;
    std::string extension;
    std::string file;
    runtime::Ref<platform::TextFormat> format;
    runtime::Ref<BorderDef> border;
    mutable int32_t _size = 0;  // cache behind size, refreshed by get_size

    int32_t get_size() const;
    int32_t set_size(int32_t value);

    // Lays the format over the field's text, then applyLum on the sprite; either may be null.
    void apply(platform::TextField* textField = nullptr, LumText* text = nullptr);
    platform::TextField* applyTxt(platform::TextField* textField);
    LumText* applyLum(LumText* text);
    runtime::Ref<FontDef> clone() const;
    // Fills name, file and the style flags from a font name or path.
    void fromStr(const std::string& str, int32_t recursion = 0);
    std::string toString() const override;

    // ---- name rules ----
    std::optional<std::string> stripFontExtensions(const std::optional<std::string>& str) const;
    std::string getFontExtension(const std::optional<std::string>& str) const;
    std::string getFontStyle(const std::optional<std::string>& str) const;
    void setFontStyle(const std::optional<std::string>& str);
    // Rebuilds `file` with the style letter of the format's bold and italic flags.
    void fixFontName();

    static runtime::Ref<FontDef> fromXML(const pugi::xml_node& data);
    static runtime::Ref<FontDef> copyFromTextField(platform::TextField* textField);
    static runtime::Ref<FontDef> copyFromLumText(LumText* text);
};

}  // namespace lumen
