#pragma once
// A running game with listening input whose save folder is a temporary one, with every game
// static back at its start-up value and the trace output captured.

#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/input/InputHarness.hpp"
#include "lumen/util/LumSave.hpp"
#include "platform/KeyboardEvent.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/PlayerSettings.hpp"
#include "support/GameStatics.hpp"
#include "support/VirtualPad.hpp"
#include "support/TempFolder.hpp"
#include "support/TraceCapture.hpp"

namespace gametest {

class GameTest : public lumen::test::InputHarness {
protected:
    void SetUp() override {
        InputHarness::SetUp();
        bmtest::pumpGameInput();
        bmtest::resetGameStatics();
        traceCapture_.emplace(traces, bmtest::TraceCapture::Lines::Message);
        startListening();
    }
    void TearDown() override {
        pads.clear();
        bmtest::pumpGameInput();
        traceCapture_.reset();
        PlayerSettings::reset();
        InputHarness::TearDown();
        for (const std::string& dir : extraDirs_) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }

    // The title screen's binding of the engine's save object to the main slot.
    void bindMainSlot() { ASSERT_TRUE(lumen::LumG::save->bind("tamble", "saltmarsh42")); }
    std::string slotFile(const std::string& name) const { return saveDir + "/saltmarsh42/" + name + ".sol"; }

    // The next start of the game: the save files so far in a fresh folder (so the store reads
    // them from disk), every game static at its start-up value, the main slot bound again.
    void restart() {
        std::string pattern = bmtest::makeTempFolder("bm_game");
        ASSERT_FALSE(pattern.empty());
        std::filesystem::copy(saveDir, pattern, std::filesystem::copy_options::recursive);
        // The fresh folder is now the one the base fixture removes; the old one is ours to.
        extraDirs_.push_back(saveDir);
        saveDir = pattern;
        setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
        bmtest::resetGameStatics();
        lumen::LumG::save = runtime::make<lumen::LumSave>();
        bindMainSlot();
    }

    // With the character a letter, digit or space types, as the platform sends it.
    void key(const char* type, int32_t code) {
        int32_t typed = 0;
        if (code >= 'A' && code <= 'Z') typed = code + 32;
        else if ((code >= '0' && code <= '9') || code == ' ') typed = code;
        platform::KeyboardEvent e(type, true, false, typed, code);
        stage->dispatchEvent(e);
    }
    void press(int32_t code) { key(platform::KeyboardEvent::KEY_DOWN, code); }
    void release(int32_t code) { key(platform::KeyboardEvent::KEY_UP, code); }
    void engineStep() {
        bmtest::pumpGameInput();
        step();
    }
    bmtest::VirtualPad& plug() {
        pads.push_back(std::make_unique<bmtest::VirtualPad>("Xbox 360 Controller"));
        bmtest::pumpGameInput();
        return *pads.back();
    }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }

    std::vector<std::string> traces;
    std::vector<std::unique_ptr<bmtest::VirtualPad>> pads;

private:
    std::optional<bmtest::TraceCapture> traceCapture_;
    std::vector<std::string> extraDirs_;
};

}  // namespace gametest
