#pragma once
// A running game (GameTest) whose working folder is a fresh one holding the letter atlas and
// a typing sound as mod files, with the path caches reset around each test.

#include <filesystem>
#include <fstream>

#include "AlphabetAtlas.hpp"
#include "GameFixture.hpp"
#include "GameTree.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"

namespace alphabet_test {

// Reaches the folder tests' reset of the path service and the caches.
struct PathsReset : GameTree {
    using GameTree::resetPaths;
};

class LetterTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        home_ = std::filesystem::current_path();
        folder_ = std::filesystem::path(saveDir) / "game";
        std::filesystem::create_directories(folder_ / "mods/images");
        std::filesystem::create_directories(folder_ / "mods/sounds");
        std::filesystem::current_path(folder_);
        PathsReset::resetPaths();
        std::ofstream("mods/images/alphabet.xml") << atlasXml();
        writeAtlasPng("mods/images/alphabet.png");
        ASSERT_TRUE(soundtest::writeTone("mods/sounds/dialogue.ogg", 440, 0.1));
        ASSERT_TRUE(soundtest::writeTone("mods/sounds/confirmMenu.ogg", 660, 0.1));
    }
    void TearDown() override {
        PathsReset::resetPaths();
        std::filesystem::current_path(home_);
        GameTest::TearDown();
    }
    // Sounds the front end has played so far (none of them is updated to its end here).
    int soundsPlayed() const {
        int n = 0;
        for (const auto& s : lumen::LumG::sound->get_list()->members)
            if (s) ++n;
        return n;
    }

private:
    std::filesystem::path home_;
    std::filesystem::path folder_;
};

}  // namespace alphabet_test
