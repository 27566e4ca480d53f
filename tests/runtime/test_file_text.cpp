#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/Json.hpp"
#include "runtime/Xml.hpp"

using testing::StartsWith;

namespace {

// A folder, or a file that opens but cannot be read, gives the runtime's error with the path
// in every file reader, not a stream error without one.
TEST(FileReaders, FoldersAndUnreadableFilesNameTheirPath) {
    const std::string folder = testing::TempDir() + "file_text_a_folder";
    std::filesystem::create_directories(folder);
    const struct {
        const char* reader;
        std::function<void(const std::string&)> read;
    } readers[] = {
        {"whole file", [](const std::string& p) { runtime::readWholeFile(p); }},
        {"JSON", [](const std::string& p) { runtime::parseJsonFile(p); }},
        {"XML", [](const std::string& p) { runtime::loadXmlFile(p); }},
    };
    // /proc/self/mem opens but cannot be read from its start, whoever runs the test.
    for (const auto& r : readers) {
        for (const std::string& path : {folder, std::string("/proc/self/mem")}) {
            SCOPED_TRACE(std::string(r.reader) + " " + path);
            try {
                r.read(path);
                ADD_FAILURE() << "no error";
            } catch (const runtime::Exception& e) {
                EXPECT_THAT(e.what(), StartsWith(path + ": cannot read the file ("));
            } catch (const std::exception& e) {
                ADD_FAILURE() << "not the runtime's error: " << e.what();
            }
        }
    }
    std::string out = "kept", error;
    EXPECT_FALSE(runtime::readWholeFile(folder, out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(runtime::readWholeFile(folder + "/missing", out, error));
    EXPECT_THAT(out, StartsWith("kept"));
    std::filesystem::remove(folder);
}

}  // namespace
