#pragma once
// The options menus in a real window (xvfb-run) over the game's assets, from an empty save,
// keys pushed as SDL events.

#include <gtest/gtest.h>

#include <string>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumState.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumSave.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"
#include "source/options/BaseOptionsMenu.hpp"
#include "source/options/OptionsState.hpp"

namespace optionstest {

using lumen::LumG;

class OptionsWindow : public menutest::ControlledMenuWindow {
protected:
    void clearGlobals() override {
        ControlledMenuWindow::clearGlobals();
        options::OptionsState::curSelected = 0;
    }
    // With the main slot bound as the title screen binds it; every asset asked for recorded.
    void SetUp() override {
        menutest::requests().clear();
        Paths::requestHook = &menutest::record;
        ControlledMenuWindow::SetUp();
        if (game) bindMainSlot();
    }
    void TearDown() override {
        ControlledMenuWindow::TearDown();
        Paths::requestHook = nullptr;
    }
    // The running state's sub-state as a T, null when another one (or none) is open.
    template <class T>
    T* sub() const {
        return game->_state ? dynamic_cast<T*>(game->_state->subState.get()) : nullptr;
    }
    // The options screen entered straight, its fade-in over.
    options::OptionsState* openOptions() {
        auto* screen = open<options::OptionsState>();
        settle(50);
        return screen;
    }
    // A list as the options screen opens it, past its first five updates.
    template <class T>
    T* openList(options::OptionsState* screen, const char* label) {
        screen->openSelectedSubstate(label);
        settle(8);
        return sub<T>();
    }
    // A key held down for that many frames, then let go.
    void hold(const char* key, int frames) {
        bmtest::pushNamedKeyDown(key);
        settle(frames);
        bmtest::pushNamedKeyUp(key);
        frame();
    }
    // Every sound stopped, and the count of sounds asked for started again.
    void hush() {
        auto* list = LumG::sound->get_list();
        for (size_t i = 0; list && i < list->members.size(); ++i)
            if (list->members[i]) list->members[i]->stop();
        menutest::requests().clear();
    }
    // How many times a sound of this name was played since the last hush: each play asks for
    // it once, however short the sound and however slow the frames.
    static int asked(const std::string& name) {
        int n = 0;
        for (const menutest::Request& r : menutest::requests())
            n += r.kind == "sound" && r.key.find(name) != std::string::npos;
        return n;
    }
};

}  // namespace optionstest
