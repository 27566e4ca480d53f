#pragma once
// Shared by the UI utility tests: the text of a raised error, and a fixture that runs each
// test in an empty folder of its own (asset ids are paths from the working folder).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "runtime/Exception.hpp"

namespace utest {

inline std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const runtime::Exception& e) {
        return e.value().toString();
    }
    return "(no error)";
}

class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("u_tests_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static void write(const std::string& path, const std::string& text) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path old_, dir_;
};

}  // namespace utest
