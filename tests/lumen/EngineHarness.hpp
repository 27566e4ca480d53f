#pragma once
// A game object on a plain platform stage, driven frame by frame with a controlled
// millisecond clock: no window, no sleeping. Every test starts from fresh engine globals.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/LumGame.hpp"
#include "lumen/LumState.hpp"
#include "lumen/system/LumSplash.hpp"
#include "platform/Event.hpp"
#include "platform/FileReference.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "support/TempFolder.hpp"

namespace lumen::test {

// Shared record of what happened, in order ("A.create", "preUpdate", ...).
inline std::vector<std::string>& eventLog() {
    static std::vector<std::string> log;
    return log;
}
inline void logEvent(std::string what) { eventLog().push_back(std::move(what)); }

class EngineHarness : public ::testing::Test {
protected:
    void SetUp() override {
        // The default save slot the game binds lives in a folder of the test's own.
        std::string pattern = bmtest::makeTempFolder("bm_core");
        ASSERT_FALSE(pattern.empty());
        saveDir = pattern;
        if (const char* old = std::getenv("BRIGHTMORROW_SAVE_DIR")) oldSaveDir_ = old;
        setenv("BRIGHTMORROW_SAVE_DIR", saveDir.c_str(), 1);
        LumSplash::nextState = nullptr;
        LumG::staticInit();
        eventLog().clear();
        now = 1000;  // the clock need not start at zero
        platform::setTimerSource([this] { return now; });
        stage = std::make_unique<platform::Stage>(1280, 720, 60.0);
    }

    void TearDown() override {
        // A dialog left open must not deliver to the listeners of a test that has ended.
        platform::FileReference::closeAll();
        platform::FileReference::setAnswerProvider({});
        game = nullptr;
        LumG::staticInit();  // drops the game object before its stage goes
        stage.reset();
        platform::resetTimerSource();
        LumSplash::nextState = nullptr;
        eventLog().clear();
        if (oldSaveDir_) setenv("BRIGHTMORROW_SAVE_DIR", oldSaveDir_->c_str(), 1);
        else unsetenv("BRIGHTMORROW_SAVE_DIR");
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }

    // A 1280 x 720 game made and put on the stage: its first state exists before any frame.
    LumGame& start(const runtime::ClassInfo* initialState, int32_t updateRate = 60, int32_t drawRate = 60,
                   bool skipSplash = true) {
        construct(initialState, updateRate, drawRate, skipSplash);
        game->addToStage(*stage);
        return *game;
    }
    // The game made but not yet on the stage.
    LumGame& construct(const runtime::ClassInfo* initialState, int32_t updateRate = 60, int32_t drawRate = 60,
                       bool skipSplash = true) {
        game = runtime::make<LumGame>(1280, 720, initialState, updateRate, drawRate, skipSplash, false);
        return *game;
    }

    // Advances the clock by `ms`, delivers ended file dialogs as the application's frame
    // does, and dispatches the stage's "enterFrame".
    void frame(int32_t ms) {
        now += ms;
        platform::FileReference::dispatchPending();
        platform::Event e(platform::Event::ENTER_FRAME);
        stage->dispatchEvent(e);
    }

    template <class T = LumState>
    T* current() const {
        return dynamic_cast<T*>(game->_state.get());
    }

    int32_t now = 0;
    std::unique_ptr<platform::Stage> stage;
    runtime::Ref<LumGame> game;
    std::string saveDir;

private:
    std::optional<std::string> oldSaveDir_;
};

}  // namespace lumen::test
