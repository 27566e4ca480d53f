#pragma once
// Maps a font's own name (what the platform reports for a loaded font, and what text formats
// hold) back to the asset path it was loaded from. Entries are only added or replaced.

#include <map>
#include <string>

namespace runtime {
class ClassInfo;
}

namespace lumen {

class FontFixer {
public:
    FontFixer() = delete;
    static runtime::ClassInfo& staticClass();

    // Font name -> asset path; made by init on first use.
    static std::map<std::string, std::string>* name2File;

    static void init();
    // The registered path of a name; a text containing ".ttf" is returned unchanged.
    static std::string fix(const std::string& str);
    // Registers the font asset `file` under `name` (its own font name when empty); returns
    // the path for it, or `file` unchanged when it is no loadable font asset.
    static std::string add(const std::string& file, const std::string& name = {});
};

}  // namespace lumen
