/*
 * Keeps a process-wide table from font names to asset paths. The add call fills it from loadable
 * font assets and fix reads it; both run init first, so the table exists before the lookup.
 */
#include "lumen/addons/ui/FontFixer.hpp"

#include "lumen/text/FontAssets.hpp"
#include "platform/Font.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

std::map<std::string, std::string>* FontFixer::name2File = nullptr;

void FontFixer::init() {
    // Lives for the whole run: entries are only added or replaced.
    if (!name2File) name2File = new std::map<std::string, std::string>();
}

std::string FontFixer::fix(const std::string& str) {
    init();
    if (str.find(".ttf") == std::string::npos) {
        auto it = name2File->find(str);
        if (it != name2File->end()) return it->second;
    }
    return str;
}

std::string FontFixer::add(const std::string& file, const std::string& nameArg) {
    init();
    std::string name = nameArg;
    if (!name.empty()) {
        auto it = name2File->find(name);
        // A given name that is already registered keeps its stored path, and the new file is not
        // even checked.
        if (it != name2File->end()) return it->second;
    }
    if (!FontAssets::exists(file)) return file;
    platform::Font* font = FontAssets::getFont(file);
    if (!font) return file;
    // With no name given the font's family name is the key, and this path replaces an earlier
    // entry for it.
    if (name.empty()) name = font->familyName();
    (*name2File)[name] = file;
    return fix(file);
}

}  // namespace lumen

namespace {
runtime::Dynamic name2FileValue() {
    // Needed because the table is null until first use.
    lumen::FontFixer::init();
    runtime::Dynamic map = runtime::Dynamic::stringMap();
    for (const auto& [name, file] : *lumen::FontFixer::name2File) map.smap().items[name] = runtime::Dynamic(file);
    return map;
}
}  // namespace

RT_REFLECT(lumen::FontFixer, "lumen.addons.ui.FontFixer", void) {
    using lumen::FontFixer;
    using runtime::arg;
    b.staticProperty("name2File", &name2FileValue, nullptr)
        .staticMethod("init", &FontFixer::init)
        .staticMethod("fix", &FontFixer::fix, arg("str"))
        .staticMethod("add", &FontFixer::add, arg("file"), arg("name", std::string()));
}
