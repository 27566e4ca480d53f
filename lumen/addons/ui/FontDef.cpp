/*
 * Describes a font as a name, an asset file, a text format and a border, and derives that
 * description from layout XML, live texts or plain font names. The style lives in two places: the
 * format's bold and italic flags, and a last letter b, i or z in the file name. setFontStyle sets
 * the flags and then has fixFontName rewrite the file to match. The size has two homes as well,
 * the format and a cached integer, which get_size and set_size keep together. The closing part
 * registers the class for reflection.
 */
#include "lumen/addons/ui/FontDef.hpp"

#include <cmath>

#include <pugixml.hpp>

#include "lumen/addons/ui/BorderDef.hpp"
#include "lumen/addons/ui/FontFixer.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/text/FontAssets.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/util/LumColor.hpp"
#include "platform/TextField.hpp"
#include "platform/TextFormat.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using platform::TextFormat;
using platform::TextFormatAlign;
using runtime::make;
using runtime::Ref;

const std::vector<std::string> FontDef::EXTENSIONS = {".ttf", ".otf"};

namespace {

// The search resumes at the place just cut, so text that closes up there is looked at again.
// `what` must not be empty: find would match at the same spot for ever.
std::string eraseAll(std::string s, const std::string& what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
    return s;
}

// Cuts toward zero, 12.7 to 12, and gives 0 for a format that has no size set.
int32_t truncatedSize(const TextFormat& format) {
    return format.size ? int32_t(std::trunc(*format.size)) : 0;
}

}  // namespace

FontDef::FontDef(std::string nameArg, std::optional<std::string> extensionArg, std::optional<std::string> fileArg,
                 Ref<TextFormat> formatArg, Ref<BorderDef> borderArg)
    : name(std::move(nameArg)) {
    _size = 0;
    extension = extensionArg ? *extensionArg : ".ttf";
    file = fileArg ? *fileArg : std::string();
    // A format or border passed in is held by reference, so its owner and this definition see each
    // other's changes. A missing one is replaced by a fresh object, which is why the factories
    // below can write through format and border unchecked.
    format = formatArg ? formatArg : make<TextFormat>();
    border = borderArg ? borderArg : make<BorderDef>(LumTextBorderStyle::NONE, 0);
}

FontDef::~FontDef() = default;

// While there is a format it decides, because callers can write format->size directly; the cache
// is refreshed from it. Without a format the last cached number is returned.
int32_t FontDef::get_size() const {
    if (format) _size = truncatedSize(*format);
    return _size;
}

int32_t FontDef::set_size(int32_t value) {
    if (format) format->size = value;
    _size = value;
    return value;
}

// ---- applying ----

void FontDef::apply(platform::TextField* textField, LumText* text) {
    if (textField) applyTxt(textField);
    if (text) applyLum(text);
}

platform::TextField* FontDef::applyTxt(platform::TextField* textField) {
    // The format is checked before the field, so a definition without one raises even when there
    // is no field to format.
    if (!format) runtime::throwNullObject();
    if (textField) textField->setTextFormat(*format);
    return textField;
}

LumText* FontDef::applyLum(LumText* text) {
    if (!format || !border) runtime::throwNullObject();
    if (!text) return text;
    std::optional<std::string> alignment;
    if (format->align) alignment = LumTextAlign::fromOpenFL(format->align);
    // An empty file goes in as no value rather than as an empty path, the size is cut to a whole
    // number, and an unset colour becomes opaque white, 0xFFFFFFFF.
    text->setFormat(file.empty() ? std::nullopt : std::optional<std::string>(file), truncatedSize(*format),
                    format->color ? int32_t(*format->color) : int32_t(0xFFFFFFFF), alignment, border->style,
                    border->color, true);
    return text;
}

// The copy gets a format of its own, so later edits to it do not reach this definition. When the
// format is null here, the constructor gives the copy a new one.
Ref<FontDef> FontDef::clone() const {
    Ref<BorderDef> borderCopy = border ? border->clone() : nullptr;
    Ref<TextFormat> formatCopy;
    if (format) {
        // Attribute by attribute; the format has no attributes beyond those a copy keeps.
        formatCopy = make<TextFormat>(format->font, format->size, format->color, format->bold, format->italic,
                                      format->underline, format->url, format->target, format->align,
                                      format->leftMargin, format->rightMargin, format->indent, format->leading);
        formatCopy->letterSpacing = format->letterSpacing;
    }
    Ref<FontDef> copy = make<FontDef>(name, extension, file, formatCopy, borderCopy);
    // Writes the whole-number size into the copy's format as well: 12.5 here becomes 12 there, and
    // an unset size becomes 0.
    copy->set_size(get_size());
    return copy;
}

// ---- name rules ----

std::optional<std::string> FontDef::stripFontExtensions(const std::optional<std::string>& str) const {
    if (!str) return std::nullopt;
    std::string s = *str;
    // The extensions are removed wherever they stand, not just at the end, and case counts:
    // "a.ttf.otf" gives "a", while "a.TTF" is unchanged.
    for (const std::string& e : EXTENSIONS) s = eraseAll(std::move(s), e);
    return s;
}

std::string FontDef::getFontExtension(const std::optional<std::string>& str) const {
    if (!str) return {};
    // The order of EXTENSIONS decides, not the position in the text: "a.otf.ttf" gives ".ttf".
    for (const std::string& e : EXTENSIONS)
        if (str->find(e) != std::string::npos) return e;
    return {};
}

// Reads the style from the last letter before the extension, whatever its case: "verdanaB.ttf" is
// stripped to "verdanaB" and gives "b", while "verdana.ttf" ends in "a" and gives an empty string.
// setFontStyle understands the result, z standing for bold and italic together.
std::string FontDef::getFontStyle(const std::optional<std::string>& str) const {
    if (!str) return {};
    const std::string base = *stripFontExtensions(str);
    if (base.empty()) return {};
    const std::string letter = runtime::utf::toLowerAscii(base.substr(base.size() - 1));
    return letter == "b" || letter == "i" || letter == "z" ? letter : std::string();
}

// Both flags start out false, so null, an empty string or an unknown word clears the style instead
// of leaving the old one.
void FontDef::setFontStyle(const std::optional<std::string>& str) {
    const std::string word = str ? runtime::utf::toLowerAscii(*str) : std::string();
    bool bold = false, italic = false;
    if (word == "b" || word == "bold") {
        bold = true;
    } else if (word == "i" || word == "italic") {
        italic = true;
    } else if (word == "all" || word == "bi" || word == "bold-italic" || word == "bolditalic" || word == "both" ||
               word == "ib" || word == "italicbold" || word == "z") {
        bold = italic = true;
    }
    if (format) {
        format->bold = bold;
        format->italic = italic;
    }
    // Has to follow the flags, because fixFontName reads them back from the format to choose the
    // letter.
    fixFontName();
}

// With "verdanab.ttf" and the italic flag alone, the old letter "b" is found, the base "verdanab"
// loses it, and "verdana", "i" and ".ttf" are joined to "verdanai.ttf". Unset flags count as
// false.
void FontDef::fixFontName() {
    const std::string letter0 = getFontStyle(file);
    const std::string ext = getFontExtension(file);
    std::string base = *stripFontExtensions(file);
    if (!letter0.empty() && !base.empty()) base.pop_back();
    const bool bold = format && format->bold.value_or(false);
    const bool italic = format && format->italic.value_or(false);
    const char* letter = bold && italic ? "z" : bold ? "b" : italic ? "i" : "";
    file = base + letter + ext;
}

// Turns a registered font name into its path, takes the style from the last letter, then looks for
// an asset: first the text as it stands, if it holds an extension, then the text with ".ttf" and
// ".otf" added in turn. If nothing exists, name stays as it was and file changes at most in its
// style letter.
void FontDef::fromStr(const std::string& strArg, int32_t recursion) {
    // Ends a chain that can feed itself: with "verdana" registered for "verdana.ttf", stripping
    // the path gives "verdana", which FontFixer::fix turns into the path again. Passes 0 to 3 run;
    // the next call returns at once.
    if (recursion > 3) return;
    std::string str = FontFixer::fix(strArg);
    const std::string style = getFontStyle(str);
    setFontStyle(style);
    std::string ext;
    for (const std::string& e : EXTENSIONS) {
        if (str.find(e) != std::string::npos && FontAssets::exists(str)) {
            name = str;
            file = str;
            ext = e;
            break;
        }
    }
    if (ext.empty()) {
        for (const std::string& e : EXTENSIONS) {
            if (FontAssets::exists(str + e)) {
                ext = e;
                name = str;
                file = str + e;
                break;
            }
        }
        // Repeated because file may just have been replaced: the flags come out the same, but the
        // letter has to be fitted to the new file.
        setFontStyle(style);
        return;
    }
    str = *stripFontExtensions(str);
    // A path without a style letter goes round again stripped: "verdana.ttf" returns as "verdana",
    // is found by adding ".ttf", and leaves name without its extension.
    if (getFontStyle(str).empty()) fromStr(str, recursion + 1);
    else fromStr(str.substr(str.size() - 1), recursion + 1);
}

namespace {
std::string textOf(const runtime::Object* o) { return o ? o->toString() : std::string("null"); }
}  // namespace

std::string FontDef::toString() const {
    return "{name:" + name + ",size:" + std::to_string(get_size()) + ",file:" + file + ",extension:" + extension +
           ",format:" + textOf(format.get()) + ",border:" + textOf(border.get()) + "}";
}

// ---- reading and copying ----

Ref<FontDef> FontDef::fromXML(const pugi::xml_node& data) {
    const std::string face = U::xml_str(data, "font");
    const std::string style0 = U::xml_str(data, "style");
    std::string fontFile;
    if (!face.empty()) fontFile = LumUI::font(face, style0);
    const std::string style = U::xml_str(data, "style");
    // The file is an input of the size lookup, so it has to be resolved first. A missing size
    // attribute counts as 8.
    const int32_t size = LumUI::fontSize(fontFile, U::xml_i(data, "size", 8));
    const int32_t color = U::xml_color(data, "color", true, LumColor(-1)).value_or(LumColor(-1));
    const std::string align = U::xml_str(data, "align", true);
    TextFormatAlign alignment = TextFormatAlign::LEFT;
    if (align == "center") alignment = TextFormatAlign::CENTER;
    else if (align == "justify") alignment = TextFormatAlign::JUSTIFY;
    else if (align == "right") alignment = TextFormatAlign::RIGHT;
    Ref<FontDef> def = make<FontDef>(face, std::string(".ttf"), fontFile);
    def->format->color = uint32_t(color);
    def->format->size = size;
    def->format->align = alignment;
    def->set_size(size);
    // Runs after the constructor has stored the file, since it rewrites the style letter there.
    // With no style given, a style letter at the end of the file name is dropped.
    def->setFontStyle(style);
    def->border = BorderDef::fromXML(data);
    return def;
}

Ref<FontDef> FontDef::copyFromTextField(platform::TextField* textField) {
    if (!textField) runtime::throwNullObject();
    const Ref<TextFormat> dtf = textField->get_defaultTextFormat();
    Ref<FontDef> def = make<FontDef>(std::string());
    // Comes before the format is copied, because fromStr sets bold and italic from the font name;
    // the field's own flags, written below, then win.
    def->fromStr(dtf->font.value_or(std::string()));
    TextFormat& f = *def->format;
    f.font = dtf->font;
    f.size = dtf->size;
    f.color = dtf->color;
    f.bold = dtf->bold;
    f.italic = dtf->italic;
    f.underline = dtf->underline;
    f.url = dtf->url;
    f.letterSpacing = dtf->letterSpacing;
    f.leading = dtf->leading;
    f.target = dtf->target;
    f.align = dtf->align;
    return def;
}

Ref<FontDef> FontDef::copyFromLumText(LumText* text) {
    if (!text) runtime::throwNullObject();
    Ref<FontDef> def = copyFromTextField(text->textField.get());
    // This second pass takes name and file from the text's own font, and sets bold and italic
    // again from that name, over the flags copied from the field.
    def->fromStr(text->_font.value_or(std::string()));
    def->border->style = text->borderStyle;
    def->border->color = text->borderColor;
    def->border->quality = text->borderQuality;
    def->border->size = text->borderSize;
    return def;
}

}  // namespace lumen

#include "lumen/addons/ui/UXml.hpp"
#include "lumen/text/LumTextReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace {

using lumen::FontDef;
using runtime::Args;
using runtime::Dynamic;

std::optional<std::string> optText(const Dynamic& d) {
    return d.isNull() ? std::nullopt : std::optional<std::string>(d.toString());
}

Dynamic extensionsValue() {
    // A new array is built on each read, so changing it does not touch EXTENSIONS.
    std::vector<Dynamic> items(FontDef::EXTENSIONS.begin(), FontDef::EXTENSIONS.end());
    return Dynamic::array(std::move(items));
}

}  // namespace

RT_REFLECT(lumen::FontDef, "lumen.addons.ui.FontDef", void) {
    using lumen::BorderDef;
    using lumen::LumText;
    using runtime::arg;
    using runtime::opt;
    b.constructor<std::string, std::optional<std::string>, std::optional<std::string>,
                  runtime::Ref<platform::TextFormat>, runtime::Ref<BorderDef>>(arg("Name"), opt("Extension"),
                                                                               opt("File"), opt("Format"),
                                                                               opt("Border"))
        .staticProperty("EXTENSIONS", &extensionsValue, nullptr)
        .field("name", &FontDef::name)
        .field("extension", &FontDef::extension)
        .field("file", &FontDef::file)
        .field("format", &FontDef::format)
        .field("border", &FontDef::border)
        .field("size", [](FontDef& d) { return Dynamic(d.get_size()); },
               [](FontDef& d, const Dynamic& v) { d.set_size(v.toInt()); })
        .field("_size", [](FontDef& d) { return Dynamic(d._size); }, [](FontDef& d, const Dynamic& v) { d._size = v.toInt(); })
        .property("size", &FontDef::get_size, &FontDef::set_size)
        .method("get_size", &FontDef::get_size)
        .method("set_size", &FontDef::set_size, arg("value"))
        .method("apply", &FontDef::apply, opt("txt"), opt("text"))
        .method("applyTxt", &FontDef::applyTxt, arg("txt"))
        .method("applyLum", &FontDef::applyLum, arg("text"))
        .method("clone", &FontDef::clone)
        .method("fromStr", &FontDef::fromStr, arg("str"), arg("recursion", 0))
        .rawMethod("stripFontExtensions",
                   [](FontDef& d, Args a) {
                       // A missing argument counts as null, and a null result goes back as null,
                       // not as empty text.
                       const auto s = d.stripFontExtensions(optText(a.empty() ? Dynamic() : a[0]));
                       return s ? Dynamic(*s) : Dynamic();
                   })
        .rawMethod("getFontExtension",
                   [](FontDef& d, Args a) { return Dynamic(d.getFontExtension(optText(a.empty() ? Dynamic() : a[0]))); })
        .rawMethod("getFontStyle",
                   [](FontDef& d, Args a) { return Dynamic(d.getFontStyle(optText(a.empty() ? Dynamic() : a[0]))); })
        .rawMethod("setFontStyle",
                   [](FontDef& d, Args a) {
                       d.setFontStyle(optText(a.empty() ? Dynamic() : a[0]));
                       return Dynamic();
                   })
        .method("fixFontName", &FontDef::fixFontName)
        .rawStaticMethod("fromXML",
                         [](Args a) {
                             const lumen::UXml* x = a.empty() ? nullptr : a[0].as<lumen::UXml>();
                             if (!x) runtime::throwNullObject();
                             return Dynamic::instance(FontDef::fromXML(x->node()).get());
                         })
        .staticMethod("copyFromTextField", &FontDef::copyFromTextField, arg("t"))
        .staticMethod("copyFromLumText", &FontDef::copyFromLumText, arg("t"));
}
