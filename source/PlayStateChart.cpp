/*
 * Turns the loaded chart into the two time-ordered queues the running song consumes: notes not yet
 * shown and pending events. generateSong drives it all: it sets speed and tempo, loads the audio,
 * reserves memory, queues events from the optional events file, builds notes section by section,
 * adds the chart's own events, then sorts both queues. The order matters, since the size check
 * needs the song's length and the first event check needs a sorted queue. Malformed lists, times
 * or lanes throw a runtime exception naming the part at fault. clearNotesBefore later trims both
 * waiting and shown notes by time.
 */
#include "source/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "lumen/LumG.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/NoteLayout.hpp"
#include "source/Paths.hpp"
#include "source/Song.hpp"
#include "source/editors/ChartingState.hpp"
#include "source/OnScreenTrace.hpp"
#include "platform/Assets.hpp"
#include "platform/Sound.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace {

bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }

// The reference points into the chart's own array, not a copy, so that array has to stay held and
// unchanged while a caller walks it.
const std::vector<Dynamic>& listOf(const Dynamic& v, const char* what) {
    if (!isList(v)) throw runtime::Exception(std::string("the chart's ") + what + " is not a list");
    return v.arr().items;
}

double numberOf(const Dynamic& v, const char* what) {
    if (!v.isNumber()) throw runtime::Exception(std::string("the chart's ") + what + " is not a number");
    return v.toFloat();
}

// Null becomes empty text instead of whatever toString would make of it, so an absent name or
// value reads as blank.
std::string textOf(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// The error_code overload makes a failed file lookup count as absent instead of throwing.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// With load false the sound is still created and put in the sound list, just with no audio, so the
// caller gets an object it can use without a null check.
Ref<lumen::LumSound> songSound(const std::string& song, const char* part, bool load) {
    Ref<lumen::LumSound> s = runtime::make<lumen::LumSound>();
    if (load) s->loadEmbedded(Dynamic(Paths::returnSound("songs", Paths::formatToSongPath(song) + part)));
    LumG::sound->get_list()->add(s.get());
    return s;
}

}  // namespace

// The chart's event entries ([time, [[name, value 1, value 2], ...]]) queued in order.
void PlayState::queueChartEvents(const Dynamic& events) {
    if (events.isNull()) return;
    for (const Dynamic& entry : listOf(events, "events")) {
        const std::vector<Dynamic>& e = listOf(entry, "event entry");
        if (e.size() < 2) throw runtime::Exception("the chart has an event entry without sub-events");
        const double time = numberOf(e[0], "event time");
        for (const Dynamic& sub : listOf(e[1], "event list")) {
            const std::vector<Dynamic>& s = listOf(sub, "event");
            EventNoteRecord record;
            // The early trigger is asked for last because it receives the filled record, offset
            // included. An entry at 1000 ms with a note offset of 20 and an early trigger of 280
            // is queued at 1000 + 20 - 280 = 740.
            record.strumTime = time + ClientPrefs::noteOffset;
            record.event = s.size() > 0 ? textOf(s[0]) : std::string();
            record.value1 = s.size() > 1 ? textOf(s[1]) : std::string();
            record.value2 = s.size() > 2 ? textOf(s[2]) : std::string();
            record.strumTime -= eventNoteEarlyTrigger(record);
            eventNotes.push_back(record);
            // Runs once per queued record, in chart order, before the queue is sorted.
            eventPushed(record);
        }
    }
}

void PlayState::generateSong(const std::string& /*dataPath*/) {
    if (!SONG.isRecord()) throw runtime::Exception("PlayState.generateSong: no chart is loaded (PlayState.SONG is null)");
    const runtime::RecordData& song = SONG.rec();
    songSpeedType = textOf(ClientPrefs::getGameplaySetting("scrolltype", Dynamic("multiplicative")));
    const double scrollSpeed = ClientPrefs::getGameplaySetting("scrollspeed", Dynamic(1.0)).toFloat();
    // Any scroll type other than these two leaves songSpeed as it was.
    if (songSpeedType == "multiplicative") set_songSpeed(song.get("speed").toFloat() * scrollSpeed);
    else if (songSpeedType == "constant") set_songSpeed(scrollSpeed);

    // Has to precede the read of Conductor::stepCrochet below, which sets the spacing of sustain
    // pieces.
    Conductor::changeBPM(song.get("bpm").toFloat());
    curSong = textOf(song.get("song"));

    const std::string songName = Paths::formatToSongPath(curSong);
    const std::string eventsKey = "data/" + songName + "/events.json";
    Dynamic fileEvents;
    if (fileExists(Paths::modFolders(eventsKey)) || platform::Assets::exists(Paths::getPath(eventsKey, "TEXT")))
        fileEvents = runtime::Reflect::field(Song::loadFromJson("events", songName), "events");

    {
        // A song without its audio files plays silent: the player is told why.
        const OnScreenTrace::Showing missingAudio;
        vocals = songSound(curSong, "/Voices", song.get("needsVoices").toBool());
        vocals->set_pitch(playbackRate);
        // The instrumental is loaded here for its length, which the fit check needs. This local
        // hides the member songLength, which is not written here.
        const double songLength = songSound(curSong, "/Inst", true)->get_length();
        // Counted before any note or event is made: a hold or a count past the bound makes
        // none, and what they take is held in the memory account while the screen has them.
        const std::string name = Song::nameOf(SONG);
        const Song::Fit fit = Song::checkNotesFit(SONG, name, songLength, fileEvents);
        std::string why;
        if (!notesHeld.resize(int64_t(fit.notes) * Song::noteBytes, &why) ||
            !eventsHeld.resize(int64_t(fit.events) * Song::eventBytes, &why))
            throw runtime::Exception(name + ": " + why);
    }

    notes = runtime::make<lumen::LumTypedGroup<Note>>();
    add(notes.get());

    // Events from the file go in before the chart's own, and the stable sort keeps them first
    // where times are equal.
    if (!fileEvents.isNull()) queueChartEvents(fileEvents);

    const double stepCrochet = Conductor::stepCrochet;
    const double roundedSpeed = lumen::LumMath::roundDecimal(songSpeed, 2);
    const bool middle = ClientPrefs::middleScroll;

    // Called again (a script's call): the notes not yet shown go. Those shown stay in the old
    // group, a member.
    dropUnspawnNotes();
    for (const Dynamic& section : listOf(song.get("notes"), "notes")) {
        const bool mustHit = runtime::Reflect::field(section, "mustHitSection").toBool();
        const bool gfSection = runtime::Reflect::field(section, "gfSection").toBool();
        for (const Dynamic& entry : listOf(runtime::Reflect::field(section, "sectionNotes"), "section notes")) {
            const std::vector<Dynamic>& e = listOf(entry, "note");
            if (e.size() < 2) throw runtime::Exception("the chart has a note without a lane");
            const double time = numberOf(e[0], "note time");
            const double laneCode = numberOf(e[1], "note lane");
            // Lane codes 0 to 3 belong to the section's own side and 4 to 7 to the other side.
            // Code 6 gives lane 2; in a mustHit section it is the opponent's note, otherwise the
            // player's.
            const int32_t lane = int32_t(std::fmod(laneCode, 4));
            const bool mustPress = laneCode > 3 ? !mustHit : mustHit;
            const bool gfNote = gfSection && laneCode < 4;

            // The previous note is the last one queued, which may be a sustain piece of the note
            // before; the first note gets null.
            Note* prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back().get();
            Ref<Note> head = runtime::make<Note>(time, lane, prev);
            head->mustPress = mustPress;
            head->sustainLength = e.size() > 2 ? e[2].toFloat() : 0;
            head->gfNote = gfNote;
            // A missing type counts as number 0, the first entry of the list. An index outside the
            // list gives empty text.
            Dynamic type = e.size() > 3 ? e[3] : Dynamic(0);
            if (!type.isString()) {
                // A numeric note type indexes the chart editor's list of built-in types.
                const runtime::TypedArray<std::string>& types = editors::ChartingState::noteTypeList;
                const int32_t i = type.toInt();
                type = Dynamic(i >= 0 && i < int32_t(types.size()) ? types[size_t(i)] : std::string());
            }
            head->set_noteType(type);
            head->scrollFactor.set(0, 0);
            const double susLength = head->sustainLength / stepCrochet;
            unspawnNotes.push_back(head);

            // A hold shorter than one step gets no pieces.
            const int32_t floorSus = int32_t(std::floor(susLength));
            if (floorSus > 0) {
                // The bound is inclusive, so there is one piece more than whole steps. With 150 ms
                // steps, a 450 ms hold gives floorSus 3 and four pieces; at speed 2 they lie 75,
                // 225, 375 and 525 ms after the head.
                for (int32_t k = 0; k <= floorSus; ++k) {
                    Note* before = unspawnNotes.back().get();
                    Ref<Note> piece = runtime::make<Note>(time + stepCrochet * k + stepCrochet / roundedSpeed, lane,
                                                          before, true);
                    piece->mustPress = mustPress;
                    piece->gfNote = gfNote;
                    piece->set_noteType(head->noteType);
                    piece->scrollFactor.set(0, 0);
                    head->tail.arr().items.push_back(Dynamic::instance(piece.get()));
                    piece->parent = head;
                    unspawnNotes.push_back(piece);
                    notelayout::placeInStrumLine(*piece, middle);
                }
            }
            notelayout::placeInStrumLine(*head, middle);
            // The names are let go once create has started the note types' scripts.
            if (noteTypeMap.kind() == runtime::Kind::StringMap)
                noteTypeMap.smap().items.try_emplace(textOf(head->noteType), Dynamic(true));
        }
    }
    queueChartEvents(song.get("events"));

    // Needed because pieces of a long hold are queued before later notes that start during it, and
    // sections need not be in time order. Stability keeps chart order among notes with equal
    // times.
    unspawnNotes.stableSort([](const Ref<Note>& a, const Ref<Note>& b) { return sortByShit(a.get(), b.get()) < 0; });
    if (eventNotes.size() > 1)
        eventNotes.stableSort([](const EventNoteRecord& a, const EventNoteRecord& b) { return sortByTime(a, b) < 0; });
    // Only valid after the sort, as events are consumed from the front.
    checkEventNote();
    // Set last, so an exception above leaves the flag unchanged.
    generatedMusic = true;
}

void PlayState::dropUnspawnNotes() {
    for (const runtime::Ref<Note>& old : unspawnNotes)
        if (old) old->destroy();
    unspawnNotes.clear();
}

// Removes notes whose time is below time + 350: for 10000, a note at 10349 goes and one at 10350
// stays. The 350 is fixed here and does not follow noteKillOffset. Queued events are untouched.
void PlayState::clearNotesBefore(double time) {
    auto gone = [time](Note& n) { return n.strumTime - 350 < time; };
    auto drop = [](Note& n) {
        n.active = false;
        n.set_visible(false);
        n.ignoreNote = true;
        n.kill();
    };
    // Taken out in one pass: an erase for each would move all the notes after it.
    std::vector<Ref<Note>> dropped;
    if (!unspawnNotes.empty()) {
        std::vector<Dynamic>& waiting = unspawnNotes.items();
        size_t kept = waiting.size();
        // Survivors are packed toward the end in their order, then the free front is erased. From
        // A, B, C, D with A and C gone, D stays, B moves to index 2, and the first two slots are
        // erased. Null entries count as survivors.
        for (size_t i = waiting.size(); i-- > 0;) {
            Ref<Note> n = runtime::Conv<Ref<Note>>::from(waiting[i]);
            if (n && gone(*n)) dropped.push_back(std::move(n));
            else if (--kept != i) waiting[kept] = std::move(waiting[i]);
        }
        waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(kept));
    }
    // The queue is whole again before any note is destroyed, and the references in dropped keep
    // the notes alive until then.
    for (const Ref<Note>& n : dropped) {
        drop(*n);
        n->destroy();
    }
    if (!notes) return;
    // Walking from the end means a removal can shift only members already visited.
    for (size_t i = notes->members.size(); i-- > 0;) {
        // This reference keeps the note alive between its removal from the group and destroy.
        Ref<Note> n = notes->members[i];
        if (!n || !gone(*n)) continue;
        drop(*n);
        notes->remove(n.get(), true);
        n->destroy();
    }
}

int32_t PlayState::sortByShit(Note* a, Note* b) {
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

// Compares the shifted times, so an event can overtake an earlier entry: one at 1000 with an early
// trigger of 280 sorts at 720, ahead of one at 800 with none.
int32_t PlayState::sortByTime(const EventNoteRecord& a, const EventNoteRecord& b) {
    if (a.strumTime < b.strumTime) return -1;
    if (a.strumTime > b.strumTime) return 1;
    return 0;
}
