/*
 * Tests paths on disk and loads JSON objects, reporting failure by return value and error text.
 */
#include "source/ContentFile.hpp"

#include <filesystem>

#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Json.hpp"

namespace contentfile {

bool exists(const std::string& path) {
    std::error_code ec;
    // With an error code passed in, a file system failure reads as false instead of throwing.
    return !path.empty() && runtime::mayOpen(path) && std::filesystem::is_regular_file(path, ec);
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool readObject(const std::string& path, runtime::Dynamic& out, std::string& error) {
    std::string text;
    if (!runtime::readWholeFile(path, text, error)) return false;
    try {
        out = runtime::parseJson(text, path);
    } catch (const runtime::Exception& e) {
        // Turns the parser's exception into the same failure result as an unreadable file.
        error = e.what();
        return false;
    }
    // Valid JSON may still be a list or a number. It is already in out by now, so callers use out
    // only after true.
    if (!out.isRecord()) {
        error = path + ": not a JSON object";
        return false;
    }
    return true;
}

}  // namespace contentfile
