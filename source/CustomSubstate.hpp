#pragma once
// An empty overlay a script opens over the play screen and fills itself: it only tells the
// scripts of its life cycle.

#include "runtime/ScriptOwner.hpp"
#include "source/MusicBeatSubstate.hpp"

class CustomSubstate : public MusicBeatSubstate {
    RT_CLASS(CustomSubstate)
public:
    // The name of the one built last (null for a script's nil); every event carries it.
    static runtime::Dynamic name;
    // The one created last; cleared by closing it from a script, or as the script that made it
    // ends.
    static runtime::Ref<CustomSubstate> instance;

    explicit CustomSubstate(const runtime::Dynamic& name);
    ~CustomSubstate() override;

    void destroy() override;
    void update(double elapsed) override;
    void create() override;

    // Closes the play screen's sub-state when a custom one was created since the last close, or
    // takes back one asked for and not open yet; the play screen resumes when it was paused.
    // False when there was none.
    static bool closeOpen();
    // Updates in a row in which its script failed after which it closes: a script that fails
    // every time would hold the song under it for good.
    static constexpr int kFailedUpdatesToClose = 30;

private:
    // The play screen's sub-state closed (the screen resumed when paused), and `withdrawn`, asked
    // for, not opened; `instance` cleared.
    static void closeScreens(const CustomSubstate* withdrawn);
    // Whether the script whose code made it has ended since (closed, stopped, removed, its
    // screen gone): nothing else closes it.
    bool openerEnded() const;
    // Closed as its script's closeCustomSubstate would, unless another sub-state is already on
    // its way in.
    void closeInItsScriptsPlace();
    runtime::ScriptOwner::Link opener_;
    int failedUpdates_ = 0;
};
