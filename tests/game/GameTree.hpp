#pragma once
// A game folder of its own for each test: a fresh temporary working folder with helpers to
// put assets, mods and list files in it, the path service and the asset registry reset,
// and every trace line collected.

#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/Assets.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"
#include "source/Paths.hpp"
#include "support/CachedGraphics.hpp"
#include "support/SoundTestSupport.hpp"
#include "support/TraceCapture.hpp"

using bmtest::traceLine;

class GameTree : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        home_ = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() /
               ("bm-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::current_path(root);
        resetPaths();
        traceCapture_.emplace(traces, bmtest::TraceCapture::Lines::WithParams);
    }
    void TearDown() override {
        traceCapture_.reset();
        resetPaths();
        std::filesystem::current_path(home_);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static void resetPaths() {
        platform::Assets::reset();
        Paths::currentLevel.reset();
        Paths::currentModDirectory.clear();
        Paths::globalMods.clear();
        bmtest::destroyCachedGraphics();
        Paths::currentTrackedSounds.clear();
        Paths::localTrackedAssets.clear();
        Paths::dumpExclusions = {"assets/music/freakyMenu.ogg", "assets/shared/music/breakfast.ogg",
                                 "assets/shared/music/tea-time.ogg"};
    }

    void write(const std::string& rel, const std::string& text) {
        const std::filesystem::path p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A solid w x h PNG.
    void png(const std::string& rel, uint32_t color = 0xFFFF0000, int w = 2, int h = 2) {
        const std::filesystem::path p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        runtime::make<platform::BitmapData>(w, h, true, color)->savePng(p.string());
    }
    // A tenth of a second of a tone.
    void ogg(const std::string& rel) {
        const std::filesystem::path p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        ASSERT_TRUE(soundtest::writeTone(p, 440, 0.1));
    }
    // Runs the build's manifest generator over assets/ into manifest/, without the sanitizer
    // runtime that a sanitized test preloads.
    void generateManifests() {
        const std::string cmd = "env -u LD_PRELOAD python3 \"" BM_SOURCE_DIR "/tools/make_manifests.py\" assets manifest";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // The same, then the four libraries loaded from it.
    void makeManifests() {
        generateManifests();
        for (const char* lib : {"videos", "songs", "shared", "default"}) {
            std::string error;
            ASSERT_TRUE(platform::Assets::loadLibrary(lib, std::string("manifest/") + lib + ".json", &error)) << error;
        }
    }
    // A level library as a level pack ships it: every file under assets/NAME/, by hand.
    void loadLevelLibrary(const std::string& name) {
        std::string list;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root / "assets" / name, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const std::string rel = std::filesystem::relative(it->path(), root).generic_string();
            list += std::string(list.empty() ? "" : ",") + R"({"id":")" + rel + R"(","path":")" + rel + "\"}";
        }
        write("manifest/" + name + ".json", R"({"rootPath":"../","assets":[)" + list + "]}");
        std::string error;
        ASSERT_TRUE(platform::Assets::loadLibrary(name, "manifest/" + name + ".json", &error)) << error;
    }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }

    std::filesystem::path root;
    std::vector<std::string> traces;

private:
    std::filesystem::path home_;
    std::optional<bmtest::TraceCapture> traceCapture_;
};
