/*
 * Merges the families' host-function tables into one and holds the small helpers their bodies
 * share: reading arguments that may be missing, sending a script message, testing for a file and
 * cutting up text.
 */
#include "source/TambleLuaBodies.hpp"

#include <filesystem>

#include "source/TambleLua.hpp"

namespace tamblelua {

void addFamilyBodies(BodyTable& into) {
    // insert leaves a name already in the table untouched, so an entry present before the call, or
    // one from an earlier family, wins over a later one of the same name.
    for (const BodyTable* family : {&fileBodies(), &gameplayBodies(), &inputBodies(), &soundBodies(), &scriptBodies(),
                                    &spriteBodies(), &textBodies(), &tweenBodies()})
        into.insert(family->begin(), family->end());
}

void trace(const std::string& text, uint32_t color, bool deprecated) {
    if (TambleLua* host = servingHost()) host->luaTrace(text, false, deprecated, color);
}

bool fileAt(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string argText(runtime::Args a, size_t i) {
    return i < a.size() && !a[i].isNull() ? a[i].toString() : std::string();
}

runtime::Dynamic arg(runtime::Args a, size_t i) { return i < a.size() ? a[i] : runtime::Dynamic(); }

std::vector<std::string> splitText(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1) out.push_back(text.substr(start, at - start));
    // What follows the last separator is added even when empty: "a,,b," cut at ',' gives "a", "",
    // "b" and "".
    out.push_back(text.substr(start));
    return out;
}

std::string trimText(const std::string& text) {
    const char* space = " \t\n\v\f\r";
    const size_t b = text.find_first_not_of(space);
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(space) - b + 1);
}

}  // namespace tamblelua
