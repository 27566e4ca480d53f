#pragma once
// A play screen built by hand, without its own set-up: receptor groups, the note group, the
// camera follow pieces and a queue of notes placed at chosen times. Tests and the play-screen
// benchmark build on it so that only the song's flow runs.

#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Note.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"

namespace flowtest {

using runtime::Dynamic;
using runtime::Ref;

// A chart record with the fields the flow reads.
inline Dynamic chart(const std::string& song, double bpm, double speed) {
    return Dynamic::record({{"song", Dynamic(song)},
                            {"bpm", Dynamic(bpm)},
                            {"speed", Dynamic(speed)},
                            {"needsVoices", Dynamic(false)},
                            {"validScore", Dynamic(true)},
                            {"player2", Dynamic("dad")},
                            {"notes", Dynamic::array()}});
}

class HandBuiltPlay : public PlayState {
public:
    void create() override {
        instance = this;
        recordStart();
        MusicBeatState::create();
        persistentUpdate = true;
        persistentDraw = true;
    }
    // What the set-up would give the flow, on the default camera.
    void build(const Dynamic& song) {
        camGame = camHUD = Ref<lumen::LumCamera>(lumen::LumG::camera.get());
        strumLine = runtime::make<lumen::LumSprite>(PlayState::STRUM_X, ClientPrefs::downScroll ? 570 : 50);
        strumLineNotes = runtime::make<lumen::LumTypedGroup<StrumNote>>();
        opponentStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();
        playerStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();
        notes = runtime::make<lumen::LumTypedGroup<Note>>();
        add(strumLineNotes.get());
        add(notes.get());
        camFollow = lumen::LumPoint::_new();
        camFollowPos = runtime::make<lumen::LumObject>();
        startingSong = true;
        generatedMusic = true;
        set_songSpeed(runtime::Reflect::field(song, "speed").toFloat());
    }
    // A head note into the queue, in time order.
    Ref<Note> queue(double time, int32_t lane, bool player) {
        Ref<Note> note = runtime::make<Note>(time, lane);
        note->mustPress = player;
        if (player) note->x += lumen::LumG::width / 2.0;
        unspawnNotes.push_back(note);
        return note;
    }
    // `count` notes from `start`, `gap` ms apart, over all lanes, sides taking turns in runs of 8.
    void queueMany(int count, double start, double gap) {
        for (int i = 0; i < count; ++i) queue(start + gap * i, i % 4, (i / 8) % 2 == 0);
    }
};

}  // namespace flowtest
