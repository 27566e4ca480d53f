#pragma once
// A scratch game folder for fuzz targets whose readers read from disk: made under the system's
// temporary folder, made the working folder (the game reads "assets/", "mods/" and
// "modsList.txt" from there), and removed when the process ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <initializer_list>
#include <string_view>

#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

namespace fuzzing {

// Readers trace every fault they meet; a fuzz run would print millions of lines.
inline void quietTraces() {
    runtime::setTraceHook(runtime::Dynamic::function([](runtime::Args) { return runtime::Dynamic(); }));
}

inline std::filesystem::path& scratchFolder() {
    static std::filesystem::path dir;
    return dir;
}

inline void enterScratchFolder(const std::string& name) {
    auto& dir = scratchFolder();
    dir = std::filesystem::temp_directory_path() / ("bm-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(scratchFolder(), ec);
    });
}

inline void writeText(const std::filesystem::path& p, std::string_view text) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

inline void removeFile(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

// A Sparrow sheet of 8-pixel frames in one row, one frame per name, at assets/images/<key>.
inline void writeSparrowSheet(const std::string& key, std::initializer_list<const char*> names) {
    const std::filesystem::path png = "assets/images/" + key + ".png";
    std::filesystem::create_directories(png.parent_path());
    runtime::make<platform::BitmapData>(int32_t(8 * names.size()), 8, true, 0xFFFF0000)->savePng(png.string());
    std::string xml = "<TextureAtlas imagePath=\"" + png.filename().string() + "\">";
    int i = 0;
    for (const char* name : names)
        xml += "<SubTexture name=\"" + std::string(name) + "\" x=\"" + std::to_string(8 * i++) +
               "\" y=\"0\" width=\"8\" height=\"8\"/>";
    writeText("assets/images/" + key + ".xml", xml + "</TextureAtlas>");
}

}  // namespace fuzzing
