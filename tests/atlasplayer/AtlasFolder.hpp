#pragma once
// A game folder holding the "dancer" fixture atlas (tests/fixtures/atlas, made by its script)
// under mods/images/, where the asset paths find it.

#include <filesystem>

#include "game/GameTree.hpp"

class AtlasFolder : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        const std::filesystem::path to = root / "mods/images/dancer";
        std::filesystem::create_directories(to);
        for (const char* f : {"Animation.json", "spritemap.json", "spritemap.png"})
            std::filesystem::copy_file(std::filesystem::path(BM_FIXTURES) / "atlas/dancer" / f, to / f);
    }
};
