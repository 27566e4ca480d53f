#pragma once
// Every save test works in its own temporary save folder (BRIGHTMORROW_SAVE_DIR), never in
// the user's, with the game's company and file names, and with the trace output captured.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lumen/util/LumSharedObject.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Unserializer.hpp"
#include "support/TempFolder.hpp"
#include "support/TraceCapture.hpp"

class SaveFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = bmtest::makeTempFolder("bm_save");
        ASSERT_FALSE(pattern.empty());
        base_ = pattern;
        root = base_ + "/outer/saves";
        std::filesystem::create_directories(root);
        saveEnv("BRIGHTMORROW_SAVE_DIR", root.c_str());
        lumen::LumSharedObject::setApplicationMeta("Kestrelworks", "Brightmorrow");
        traceCapture_.emplace(traces, bmtest::TraceCapture::Lines::Message);
    }

    void TearDown() override {
        freeDisk();
        traceCapture_.reset();
        for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
        lumen::LumSharedObject::setApplicationMeta("", "");
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    // Sets (or, for null, unsets) an environment variable until the end of the test.
    void saveEnv(const char* name, const char* value) {
        const char* old = std::getenv(name);
        savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }

    static std::string readFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    static void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string fixture(const std::string& name) { return readFile(std::string(BM_FIXTURES) + "/save/" + name); }
    // The data record in a save file.
    static runtime::Dynamic readSaved(const std::string& path) { return runtime::Unserializer::run(readFile(path)); }

    // Where a slot's file should be: the save folder, the path, the name.
    std::string slotFile(const std::string& localPath, const std::string& name) const {
        return root + "/" + localPath + "/" + name + ".sol";
    }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }

    // Every write into a file fails from now on, as on a full disk (EFBIG instead of ENOSPC),
    // until freeDisk or the end of the test.
    void fillDisk() {
        if (!diskFull_) {
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &savedLimit_), 0);
            savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        }
        rlimit none = savedLimit_;
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        diskFull_ = true;
    }
    void freeDisk() {
        if (!diskFull_) return;
        setrlimit(RLIMIT_FSIZE, &savedLimit_);
        std::signal(SIGXFSZ, savedSignal_);
        diskFull_ = false;
    }
    // Files in `folder` whose names end in ".tmp": what a flush may leave behind.
    static std::vector<std::string> temporaryFiles(const std::string& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) out.push_back(name);
        }
        return out;
    }

    std::string root;  // the save folder, two levels below the test's temporary folder
    std::vector<std::string> traces;

    const std::string& base() const { return base_; }

private:
    bool diskFull_ = false;
    rlimit savedLimit_{};
    void (*savedSignal_)(int) = SIG_DFL;
    std::string base_;
    std::optional<bmtest::TraceCapture> traceCapture_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};
