#pragma once
// Pictures of the options sub-menus kept as artefacts/options/NAME.png under the build folder.

#include <filesystem>
#include <string>

#include "platform/BitmapData.hpp"

namespace optstest {

inline void keepPicture(const std::filesystem::path& home, const platform::BitmapData& shot, const char* name) {
    const std::filesystem::path folder = home / "artefacts" / "options";
    std::filesystem::create_directories(folder);
    shot.savePng((folder / (std::string(name) + ".png")).string());
}

}  // namespace optstest
