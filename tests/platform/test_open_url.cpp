// Opening a web address runs the desktop's opener with the address as its one argument,
// never through a shell.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "platform/System.hpp"
#include "support/TempFolder.hpp"

namespace {

TEST(OpenURL, OpenerGetsTheAddressAsOneArgument) {
    std::string folder = bmtest::makeTempFolder("bm_open");
    ASSERT_FALSE(folder.empty());
    const std::string log = folder + "/args.txt";
    {
        std::ofstream script(folder + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << log << ".part\"\nmv \"" << log << ".part\" \""
               << log << "\"\n";
    }
    chmod((folder + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (folder + ":" + saved).c_str(), 1);

    // Characters a shell would act on reach the opener untouched.
    const std::string address = "https://example.com/a b?x=1&y=$(touch " + folder + "/pwned);`id`";
    EXPECT_TRUE(platform::openURL(address));
    for (int i = 0; i < 300 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));

    setenv("PATH", folder.c_str(), 1);
    std::filesystem::remove(folder + "/xdg-open");
    EXPECT_FALSE(platform::openURL("https://example.com"));  // no opener to start
    setenv("PATH", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
