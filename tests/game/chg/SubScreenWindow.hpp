#pragma once
// A menu sub-screen in a real window (xvfb-run): the game runs over the shipped assets in a
// scratch folder, a white screen stands in for the opening menu, and keys are pushed as SDL
// events. The save folder can be carried into a fresh store, as the next start of the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/BitmapData.hpp"
#include "platform/Sound.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Highscore.hpp"
#include "source/PlayerSettings.hpp"
#include "support/GameFolderWindow.hpp"
#include "support/TempFolder.hpp"

namespace chgtest {

namespace fs = std::filesystem;

inline int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

class SubScreenWindow : public bmtest::GameFolderWindow {
protected:
    SubScreenWindow() : GameFolderWindow("bm_chg") {}

    void fillFolder() override { shippedAssets(); }
    void SetUp() override {
        GameFolderWindow::SetUp();
        if (!game) return;
        ASSERT_NO_FATAL_FAILURE(titleStart());
        menu = runtime::make<lumen::LumState>();
        auto white = runtime::make<lumen::LumSprite>();
        white->makeGraphic(1280, 720, int32_t(0xFFFFFFFF));
        menu->add(white.get());
        lumen::LumG::switchState(menu.get());
        frame();
    }
    void TearDown() override {
        menu = nullptr;
        GameFolderWindow::TearDown();
        std::error_code ec;
        for (const std::string& dir : extraDirs_) fs::remove_all(dir, ec);
    }

    // The menu opens the screen over itself, its own updates off, and the screen has its
    // first update.
    template <class S>
    S* open(const runtime::Ref<S>& screen) {
        menu->persistentUpdate = false;
        menu->openSubState(screen.get());
        frame();
        return screen.get();
    }
    bool isOpen() const { return menu->subState != nullptr; }

    // Effect sounds of this name playing now.
    int playing(const std::string& name) const { return soundsPlaying(name); }
    // Every effect sound stopped, so the next count starts from nothing.
    void hush() {
        auto* list = lumen::LumG::sound->get_list();
        for (size_t i = 0; list && i < list->members.size(); ++i)
            if (list->members[i]) list->members[i]->stop();
    }
    // The window pixels over a box of the game, channel by channel, for telling two looks apart.
    std::vector<int> region(const platform::BitmapData& shot, double x0, double y0, double w, double h) const {
        std::vector<int> out;
        for (double y = y0; y < y0 + h; y += 4)
            for (double x = x0; x < x0 + w; x += 4) {
                const uint32_t c = at(shot, x, y);
                for (int shift : {16, 8, 0}) out.push_back(channel(c, shift));
            }
        return out;
    }

    // The next start of the game: the save files so far in a fresh folder, read from disk by
    // a new store, every setting and score at its start-up value, the main slot bound again.
    void restart() {
        std::string fresh = bmtest::makeTempFolder("bm_chg_save");
        ASSERT_FALSE(fresh.empty());
        fs::copy(saveDir, fresh, fs::copy_options::recursive);
        // The fresh folder is now the one the base fixture removes; the old one is ours to.
        extraDirs_.push_back(saveDir);
        saveDir = fresh;
        setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
        ClientPrefs::staticInit();
        Highscore::staticInit();
        lumen::LumG::save = runtime::make<lumen::LumSave>();
        bindMainSlot();
    }

    runtime::Ref<lumen::LumState> menu;

private:
    std::vector<std::string> extraDirs_;
};

}  // namespace chgtest
