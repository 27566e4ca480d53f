#pragma once
// A file's bytes as they are on disk, read whole and written whole (its folders made).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bmtest {

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace bmtest
