#pragma once
// The chart editor in a real window (xvfb-run) over the shipped assets, from an empty save with
// the main slot bound and the default controls, the editor's statics back at their start-up
// values around each test. Charts are built here as the JSON reader makes them (records and
// arrays); keys and the mouse arrive as SDL events.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/MenuFixture.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/LumUITabMenu.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "lumen/ui/LumButton.hpp"
#include "platform/BitmapData.hpp"
#include "platform/TestWindow.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"
#include "source/Conductor.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/editors/ChartingState.hpp"

namespace charttest {

namespace fs = std::filesystem;
using editors::ChartingState;
using lumen::LumG;
using runtime::Dynamic;

// A note row [time, lane, hold] with an optional fourth value (a type name or number).
inline Dynamic noteRow(double time, int lane, double hold = 0, const Dynamic& type = Dynamic()) {
    std::vector<Dynamic> row{Dynamic(time), Dynamic(lane), Dynamic(hold)};
    if (!type.isNull()) row.push_back(type);
    return Dynamic::array(std::move(row));
}
// An event row [time, [[name, value 1, value 2], ...]].
inline Dynamic eventRow(double time, std::vector<std::vector<std::string>> entries) {
    std::vector<Dynamic> list;
    for (const auto& e : entries)
        list.push_back(Dynamic::array({Dynamic(e.at(0)), Dynamic(e.at(1)), Dynamic(e.at(2))}));
    return Dynamic::array({Dynamic(time), Dynamic::array(std::move(list))});
}
inline Dynamic section(double beats, bool mustHit, std::vector<Dynamic> notes = {}, bool changeBPM = false,
                       double bpm = 120) {
    return Dynamic::record({{"sectionBeats", Dynamic(beats)},
                            {"bpm", Dynamic(bpm)},
                            {"changeBPM", Dynamic(changeBPM)},
                            {"mustHitSection", Dynamic(mustHit)},
                            {"gfSection", Dynamic(false)},
                            {"sectionNotes", Dynamic::array(std::move(notes))},
                            {"typeOfSection", Dynamic(0)},
                            {"altAnim", Dynamic(false)}});
}
// A chart of the built-in song "Rizavu" (so its instrumental gives the music a length) at
// 120 beats a minute: 500 ms a beat, 125 ms a step, 2000 ms a 4-beat section.
inline Dynamic chart(std::vector<Dynamic> sections, std::vector<Dynamic> events = {}, double bpm = 120) {
    Dynamic c = editors::defaultChart();
    c.rec().set("song", Dynamic("Rizavu"));
    c.rec().set("notes", Dynamic::array(std::move(sections)));
    c.rec().set("events", Dynamic::array(std::move(events)));
    c.rec().set("bpm", Dynamic(bpm));
    c.rec().set("validScore", Dynamic(true));
    return c;
}
// Three 4-beat sections: two notes and a typed hold in the first, the player's side flipped in
// the second, one event in the first.
inline Dynamic smallChart() {
    return chart({section(4, true, {noteRow(0, 0), noteRow(500, 5), noteRow(1000, 2, 300, Dynamic("Hurt Note"))}),
                  section(4, false, {noteRow(2250, 1), noteRow(2500, 6)}), section(4, true)},
                 {eventRow(750, {{"Hey!", "BF", "0.5"}})});
}

inline int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

class ChartEditorWindow : public menutest::ControlledMenuWindow {
protected:
    void SetUp() override {
        ControlledMenuWindow::SetUp();
        if (game) bindMainSlot();
    }
    void TearDown() override {
        ControlledMenuWindow::TearDown();
        resetEditorStatics();
    }
    void clearGlobals() override {
        ControlledMenuWindow::clearGlobals();
        resetEditorStatics();
    }
    static void resetEditorStatics() {
        ChartingState::noteTypeList = {"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing", "No Animation"};
        ChartingState::quantization = 16;
        ChartingState::curQuant = 3;
        ChartingState::curSec = 0;
        ChartingState::vortex = false;
        ChartingState::lastSong.clear();
        ChartingState::goToPlayState = false;
        ChartingState::lastSection = 0;
        ChartingState::appendedSection = Dynamic();
    }

    // The editor on `song` (null: no chart loaded, so the default one), entered straight and
    // without fades, past its first update. The song's instrumental is the music, paused,
    // whatever the audio loading does with it.
    ChartingState* openEditor(const Dynamic& song = Dynamic()) {
        PlayState::SONG = song;
        if (!song.isNull()) {
            LumG::sound->playMusic(Dynamic(Paths::inst(Paths::formatToSongPath(runtime::Reflect::field(song, "song").toString()))), 0);
            if (LumG::sound->music) LumG::sound->music->pause();
        }
        lumen::LumTransitionableState::skipNextTransIn = true;
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::switchState(runtime::make<ChartingState>().get());
        frame();
        return editor();
    }
    ChartingState* editor() const { return dynamic_cast<ChartingState*>(game->_state.get()); }

    // Where a world point of the grid shows in the game's picture (the main camera, zoom 1).
    std::pair<double, double> onScreen(double wx, double wy) const {
        return {wx - LumG::camera->scroll->x, wy - LumG::camera->scroll->y};
    }

    // The widgets of the tab box, which stand fixed on the screen.
    lumen::LumUIGroup* tabGroup(const char* name) const { return editor()->UI_box->getTabGroup(std::string(name)); }
    void showTab(const char* name) {
        editor()->UI_box->showTabId(std::string(name));
        frame();
    }
    template <class T>
    T* widget(const char* tabName, const std::function<bool(T&)>& match) const {
        lumen::LumUIGroup* g = tabGroup(tabName);
        if (!g || !g->_sprites) return nullptr;
        for (const auto& s : *g->_sprites)
            if (auto* w = dynamic_cast<T*>(s.get()); w && match(*w)) return w;
        return nullptr;
    }
    lumen::LumButton* button(const char* tabName, const std::string& text) const {
        return widget<lumen::LumButton>(tabName, [&](lumen::LumButton& b) { return b.get_text() == text; });
    }
    // A check box is clicked on its box.
    void clickBox(const lumen::LumUICheckBox& b) { clickWidget(*b.box); }
    // A frame's picture at the game's own size, also kept as artefacts/editors/NAME.png under
    // the build folder.
    runtime::Ref<platform::BitmapData> keepEditorShot(const char* name) {
        const fs::path folder = home_ / "artefacts" / "editors";
        fs::create_directories(folder);
        runtime::Ref<platform::BitmapData> s = fullShot();
        s->savePng((folder / (std::string(name) + ".png")).string());
        return s;
    }
};

}  // namespace charttest
