#pragma once
// The engine's root object on the platform stage: owns the current state, runs one frame
// per "enterFrame" (fixed or variable steps, then one draw), reacts to focus changes and
// resizes, and performs the state switches and game resets requested through LumG.
//
// The platform layer has no display list, so the game keeps its own ordered children
// (the input container first, then the sound tray, then whatever addChildBelowMouse
// inserts) and its display position (x, y) and filters.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventDispatcher.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

namespace platform {
class Event;
class Stage;
}  // namespace platform

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumSoundTray;
class LumState;

class LumGame : public runtime::Object {
    RT_CLASS(LumGame)
public:
    using DisplayList = std::vector<runtime::Ref<runtime::Object>>;

    // initialState: a registered state class (null: LumState). Sizes of 0 take the stage's.
    LumGame(int32_t gameWidth = 0, int32_t gameHeight = 0, const runtime::ClassInfo* initialState = nullptr,
            int32_t updateFramerate = 60, int32_t drawFramerate = 60, bool skipSplash = false,
            bool startFullscreen = false);
    // Make it with runtime::make: LumG::game holds a reference to it from the constructor on.
    // The stage may go before or after the game; listeners of a game that is gone do nothing.
    // Ends the run if end() has not.
    ~LumGame() override;

    // The run is over: the states go as a switch would end them, so that what their members
    // hold of each other is let go; what they would still ask of the game (a screen change
    // at the end of a fade) is dropped. Once only.
    void end();
    bool ended() const noexcept { return ended_; }

    // ---- fields, in declaration order ----
    int32_t focusLostFramerate = 10;
    runtime::Ref<LumSoundTray> soundTray;
    int32_t ticks = 0;
    bool filtersEnabled = true;
    bool _gameJustStarted = false;
    const runtime::ClassInfo* _initialState = nullptr;
    runtime::Ref<LumState> _state;
    int32_t _total = 0;
    int32_t _startTime = 0;
    double _accumulator = 0;
    double _elapsedMS = 0;
    double _stepMS = 0;           // written by LumG::set_updateFramerate
    double _stepSeconds = 0;      // written by LumG::set_updateFramerate
    double _maxAccumulation = 0;  // written by both frame-rate setters of LumG
    bool _lostFocus = false;
    std::optional<DisplayList> _filters;
    runtime::Ref<runtime::Object> _inputContainer;
    const runtime::ClassInfo* _customSoundTray = nullptr;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    runtime::Ref<LumState> _requestedState;
    // The screen a switch is ending, while it ends: it cannot be asked for again, and script
    // code run meanwhile asks for no other (see LumG::refuseSwitchWhileEnding).
    LumState* _endingState = nullptr;
    bool _resetGame = false;
    // The loop's clock; the platform's millisecond timer unless replaced.
    runtime::Callable<int32_t()> getTimer;

    // A screen whose create runs out of memory (the allocator or the memory account refused)
    // is not shown, whichever screen it is: what it made goes, the screen `instead` makes is
    // opened in its place (without one, the first screen), and `tell` shows that screen why.
    // The game's own way back (`neverRefused`: its menus) is made and runs counted and never
    // refused, whatever the content holds.
    struct ScreenRefusal {
        runtime::Ref<LumState> (*instead)() = nullptr;
        void (*tell)(const std::string& why) = nullptr;
        bool (*neverRefused)(const LumState& screen) = nullptr;
    };
    static ScreenRefusal screenRefusal;
    // Run once a screen has ended, before the next is made: the game's caches let go of what
    // it left there, so that what it held is given back first.
    static void (*screenEnded)();

    // ---- display object ----
    double x = 0;
    double y = 0;
    DisplayList filters;  // the filters in effect on the display
    const DisplayList& children() const { return children_; }
    int32_t numChildren() const { return static_cast<int32_t>(children_.size()); }
    bool contains(const runtime::Object* child) const;
    int32_t getChildIndex(const runtime::Object* child) const;  // -1 when not a child
    runtime::Object* addChild(runtime::Object* child);
    runtime::Object* addChildAt(runtime::Object* child, int32_t index);
    runtime::Object* removeChild(runtime::Object* child);
    // The pointer in the game object's own coordinates (platform pixels).
    double get_mouseX() const;
    double get_mouseY() const;
    // Stage coordinates to the game object's.
    void globalToLocal(double stageX, double stageY, double& localX, double& localY) const {
        localX = stageX - x;
        localY = stageY - y;
    }
    void setPosition(double newX, double newY) {
        x = newX;
        y = newY;
    }

    // The stage this game is on, or null before addToStage.
    platform::Stage* stage() const { return stage_; }
    // Puts the game on the stage; this is what starts it (create).
    void addToStage(platform::Stage& stage);

    // ---- the loop ----
    void create();
    void onEnterFrame();
    void step();
    void update();
    void updateElapsed();
    void updateInput();
    void draw();
    void switchState();
    void resetGame();
    void gameStart();
    void onFocus();
    void onFocusLost();
    void onResize();
    void resizeGame(int32_t width, int32_t height);
    int32_t getTicks();
    void setFilters(std::optional<DisplayList> newFilters);
    void handleReplayRequests() {}

private:
    void listen(const char* type, void (LumGame::*handler)());
    // The new state's create, with the refusal above.
    void createState();
    // A screen has gone: the caches, the game's own hook, and what scripts changed for it.
    static void afterScreen();

    platform::Stage* stage_ = nullptr;
    std::shared_ptr<LumGame*> self_;  // what the stage's listeners reach the game through
    bool ended_ = false;
    DisplayList children_;
};

}  // namespace lumen
