#include "source/NoteLayout.hpp"

#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/KeptRoom.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"

namespace notelayout {

void placeInStrumLine(Note& note, bool middleScroll) {
    if (note.mustPress) {
        note.set_x(note.x + lumen::LumG::width / 2.0);
    } else if (middleScroll) {
        note.set_x(note.x + 310);
        if (note.noteData > 1) note.set_x(note.x + lumen::LumG::width / 2.0 + 25);
    }
}

namespace {

// Sets the note's clip rectangle, reusing the one it has so held notes cost no allocation.
void clipTo(Note& note, double x, double y, double width, double height) {
    lumen::LumRect* rect = note.clipRect();
    runtime::Ref<lumen::LumRect> made;
    if (!rect) {
        made = lumen::LumRect::get();
        rect = made.get();
    }
    rect->set(x, y, width, height);
    note.set_clipRect(rect);
}

}  // namespace

void clipAtCenter(Note& note, double center, bool downScroll) {
    const double sy = note.scale.y(), sx = note.scale.x();
    if (downScroll) {
        if (note.y - note.offset.y() * sy + note.height >= center) {
            const double height = (center - note.y) / sy;
            clipTo(note, 0, note.frameHeight - height, note.frameWidth, height);
        }
    } else if (note.y + note.offset.y() * sy <= center) {
        const double y = (center - note.y) / sy;
        clipTo(note, 0, y, note.width / sx, note.height / sy - y);
    }
}

int32_t laneOfKey(const runtime::TypedArray<runtime::TypedArray<int32_t>>& keys, int32_t keyCode) {
    if (keyCode == -1) return -1;
    for (size_t lane = 0; lane < keys.size(); ++lane)
        for (int32_t bound : keys[lane])
            if (bound == keyCode) return int32_t(lane);
    return -1;
}

void spawnDue(runtime::TypedArray<runtime::Ref<Note>>& waiting, lumen::LumTypedGroup<Note>& group, double window,
              std::vector<runtime::Ref<Note>>& due) {
    using runtime::Conv;
    using runtime::Ref;
    due.clear();
    if (waiting.empty()) return;
    // Scripts write this list: what is not a note is dropped where the frame meets it.
    const std::vector<runtime::Dynamic>& list = waiting.items();
    size_t lead = 0;
    while (lead < list.size() && !Conv<Ref<Note>>::from(list[lead])) ++lead;
    if (lead < list.size()) {
        // A speed that is none (0, below it, NaN) would make the window no time at all.
        const double speed = Conv<Ref<Note>>::from(list[lead])->multSpeed;
        if (speed > 0 && speed < 1) window /= speed;
    }
    runtime::KeptRoom<lumen::LumBasic*, struct Spawning> kept;
    std::vector<lumen::LumBasic*>& spawning = kept.items;
    // A note later than the one after it (a script moved its time) waits, where it stands,
    // without holding back the notes behind it.
    std::vector<runtime::Dynamic> held;
    size_t taken = lead;
    for (; taken < list.size(); ++taken) {
        Ref<Note> note = Conv<Ref<Note>>::from(list[taken]);
        if (!note) continue;
        if (!(note->strumTime - Conductor::songPosition < window)) {
            size_t next = taken + 1;
            while (next < list.size() && !Conv<Ref<Note>>::from(list[next])) ++next;
            if (next == list.size() || !(Conv<Ref<Note>>::from(list[next])->strumTime < note->strumTime)) break;
            held.push_back(list[taken]);
            continue;
        }
        spawning.push_back(note.get());
        due.push_back(std::move(note));
    }
    waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(taken));
    if (!held.empty()) waiting.items().insert(waiting.items().begin(), held.begin(), held.end());
    group.insertEachBasic(0, spawning);
    for (const Ref<Note>& note : due) note->spawned = true;
}

}  // namespace notelayout
