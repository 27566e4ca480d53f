#pragma once
// A new, empty folder of the test's own under the system's temporary folder.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace bmtest {

// Its path, named `prefix` and six random characters; empty when none could be made.
inline std::string makeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace bmtest
