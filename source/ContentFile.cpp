#include "source/ContentFile.hpp"

#include <filesystem>

namespace contentfile {

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace contentfile
