#pragma once
// The chart editor's window driven as a user drives it: clicks at world points of the grid
// (where the main camera shows them), keys with Ctrl, Shift or Alt held around them, and the
// sounds the editor asks for and plays.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/editors/ChartEditorFixture.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/Sound.hpp"

namespace charttest {

enum Held : unsigned { kNone = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

class ChartInputWindow : public ChartEditorWindow {
protected:
    void SetUp() override {
        menutest::recordRequests();
        ChartEditorWindow::SetUp();
    }
    void TearDown() override {
        ChartEditorWindow::TearDown();
        menutest::stopRecording();
    }

    static void holdDown(unsigned held, bool down) {
        const char* names[] = {"Left Ctrl", "Left Shift", "Left Alt"};
        for (int i = 0; i < 3; ++i)
            if (held & (1u << i)) down ? bmtest::pushNamedKeyDown(names[i]) : bmtest::pushNamedKeyUp(names[i]);
    }
    // A key pressed in one frame and let go in the next, with the given keys held around it.
    void tapWith(const char* key, unsigned held) {
        holdDown(held, true);
        frame();
        tap(key);
        holdDown(held, false);
        frame();
    }
    void holdKey(const char* key, int frames, unsigned held = kNone) {
        holdDown(held, true);
        bmtest::pushNamedKeyDown(key);
        settle(frames);
        bmtest::pushNamedKeyUp(key);
        holdDown(held, false);
        frame();
    }
    // The window pixel over a world point of the grid, as the main camera shows it now.
    std::pair<int, int> windowAtWorld(double wx, double wy) const {
        const auto [gx, gy] = onScreen(wx, wy);
        return window(gx, gy);
    }
    void moveToWorld(double wx, double wy) {
        const auto [x, y] = windowAtWorld(wx, wy);
        bmtest::pushMotion(x, y);
        frame();
    }
    void clickWorld(double wx, double wy, unsigned held = kNone) {
        holdDown(held, true);
        const auto [gx, gy] = onScreen(wx, wy);
        clickAt(gx, gy);
        holdDown(held, false);
        frame();
    }
    // A click inside a grid cell: column 0 is the event column, 1 to 8 the lanes; `row` counts
    // snap rows (GRID_SIZE / (snap / 16) pixels each) from the top of the shown section.
    void clickCell(int column, double row, unsigned held = kNone) {
        const double cell = ChartingState::GRID_SIZE / (ChartingState::quantization / 16.0);
        clickWorld((column + 0.5) * ChartingState::GRID_SIZE, (row + 0.5) * cell, held);
    }

    Dynamic chartField(const char* name) const { return runtime::Reflect::field(editor()->_song, name); }
    Dynamic sectionAt(int i) const { return chartField("notes").arr().get(i); }
    Dynamic sectionNotes(int i) const { return runtime::Reflect::field(sectionAt(i), "sectionNotes"); }

    // Sounds of that name asked of the path service since the test began.
    static int soundsAsked(const std::string& name) { return menutest::soundsAsked(name); }
    // The pans of the front end's playing sounds whose file holds `name`, in list order.
    static std::vector<double> pansOf(const std::string& name) {
        std::vector<double> pans;
        auto* list = LumG::sound->get_list();
        for (size_t i = 0; list && i < list->members.size(); ++i) {
            lumen::LumSound* s = list->members[i].get();
            if (s && s->get_playing() && s->platformSound() && s->platformSound()->path().find(name) != std::string::npos)
                pans.push_back(s->get_pan());
        }
        return pans;
    }
};

}  // namespace charttest
