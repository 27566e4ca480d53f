#pragma once
// What the sweeps of the live play screen share: the play screen boots once per test, in a
// child of the test (on a plain stage: no window, no sound device, so a fork carries no display
// connection or mixer thread), and each case is a fork of that child, with a working folder of
// its own (the save folder is read against it, so saves never meet). After a case the game goes
// on as it would and the player plays on (see goOn): frames, a later note of the player's that
// must spawn, be drawn, be hit by its key sent as the window sends it and score; the pause key
// opening the pause menu; the song's end and the screen it leads to, free play (taking the
// player's keys) and the main menu opened and drawn; the game's own settings save and a
// restart (settings, bindings and scores read back from the saved files by a fresh store, then
// a fresh play screen); the memory account back at the level an untouched
// game comes back to. What the game's own code raises on the way fails the case, as would a
// crash report in the game, and so does what the player would see go wrong. The booted child
// tells the test what it walked, chose and found through a pipe, a line per item.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "platform/KeyMapping.hpp"
#include "platform/MouseEvent.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Collections.hpp"
#include "runtime/Exception.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptOwner.hpp"
#include "source/Achievements.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/FreeplayNew.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/Highscore.hpp"
#include "source/Main.hpp"
#include "source/MainMenuState.hpp"
#include "source/ManifestResources.hpp"
#include "source/MusicBeatState.hpp"
#include "source/Note.hpp"
#include "source/NoteLayout.hpp"
#include "source/Paths.hpp"
#include "source/PauseSubState.hpp"
#include "source/PlayerSettings.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/TambleLua.hpp"
#include "source/StrumNote.hpp"
#include "support/ChildSweep.hpp"
#include "support/GameRestart.hpp"
#include "support/TempFolder.hpp"

namespace bmtest::live {

namespace fs = std::filesystem;

constexpr size_t kSections = 4;
constexpr int kFramesAfterCase = 5;
constexpr int kFramesAfterRestart = 5;

// The booted child's game: a plain stage, its frame, and the folder it runs in.
struct Game {
    std::function<void()> frame;
    std::string folder;
};
inline Game& game() {
    static Game g;
    return g;
}

inline void frames(int n) {
    for (int i = 0; i < n; ++i) game().frame();
}

// The player's keys for the four lanes as the game started: what their fingers press.
inline std::vector<int32_t>& laneKeys() {
    static std::vector<int32_t> keys;
    return keys;
}
inline void keepLaneKeys() {
    laneKeys().clear();
    for (const char* lane : {"note_left", "note_down", "note_up", "note_right"}) {
        const std::vector<int32_t> bound = ClientPrefs::copyKeyList(lane);
        laneKeys().push_back(bound.empty() ? -1 : bound.front());
    }
}

inline PlayState* playing() { return dynamic_cast<PlayState*>(lumen::LumG::get_state()); }

// The built-in song's chart under another name, so the song's own show stays out; no voices,
// and only its sections up to the kSections-th that has notes: a screen with the song's every
// note costs each case's restart the making of them all, and one with none never plays a note.
inline runtime::Dynamic chart() {
    runtime::Dynamic c = Song::loadFromJson("rizavu", "rizavu");
    c.rec().set("song", runtime::Dynamic("Script Check"));
    c.rec().set("needsVoices", runtime::Dynamic(false));
    if (runtime::Dynamic sections = c.rec().get("notes"); sections.isArray()) {
        auto& items = sections.arr().items;
        size_t end = 0;
        for (size_t withNotes = 0; end < items.size() && withNotes < kSections; ++end) {
            const runtime::Dynamic notes = items[end].isRecord() ? items[end].rec().get("sectionNotes") : runtime::Dynamic();
            if (notes.isArray() && !notes.arr().items.empty()) ++withNotes;
        }
        items.resize(end);
    }
    return c;
}

// A new play screen, its frames run until the song plays (or `limit` frames went by).
inline bool enterPlayScreen(int limit) {
    PlayState::SONG = chart();
    lumen::LumG::switchState(runtime::make<PlayState>().get());
    for (int i = 0; i < limit && (!playing() || playing()->startingSong); ++i) game().frame();
    return playing() && !playing()->startingSong;
}

// The booted child's folder: the game's assets and manifests, a mod script, a save folder.
inline bool fillFolder(const std::string& folder) {
    const fs::path root(folder);
    std::error_code ec;
    bool made = true;
    auto step = [&](auto&& work) {
        work();
        made = made && !ec;
    };
    for (const char* name : {"assets", "manifest"})
        step([&] { fs::create_directory_symlink(fs::path(BM_SOURCE_DIR) / name, root / name, ec); });
    step([&] { fs::create_directories(root / "mods/scripts", ec); });
    step([&] {
        fs::copy_file(BM_SOURCE_DIR "/tests/fixtures/mods/luatest/scripts/scores.lua", root / "mods/scripts/scores.lua", ec);
    });
    step([&] { fs::create_directories(root / "saves", ec); });
    return made;
}

// The menus each case's game opens, opened once before the song: their pictures are kept read,
// as the game keeps its own menu music, so that no case spends its time decoding them again.
inline void keepMenuPictures() {
    for (runtime::Ref<lumen::LumState> menu :
         {runtime::Ref<lumen::LumState>(runtime::make<FreeplayNew>()), runtime::Ref<lumen::LumState>(runtime::make<MainMenuState>())}) {
        lumen::LumG::switchState(menu.get());
        for (int i = 0; i < 10 && lumen::LumG::get_state() != menu.get(); ++i) frames(1);
    }
    for (const auto& [key, graphic] : Paths::currentTrackedAssets) Paths::dumpExclusions.push_back(key);
}

// Runs in the booted child: the play screen up, the song playing, its Lua host present.
inline bool boot() {
    // No sound device can open: the game runs silent, with no mixer thread to fork.
    setenv("ALSOFT_DRIVERS", "bm-no-device", 1);
    bmtest::resetGameStatics();
    ManifestResources::init(runtime::Dynamic());
    ManifestResources::loadLibraries();
    game().frame = bmtest::startGame();
    bmtest::titleStart();
    // The player's progress from earlier runs, on disk: a record, an achievement.
    Highscore::saveScore("Dade Zaroze", 99999, 1, 0.97);
    Achievements::unlockAchievement("bright_morrow_play");
    ClientPrefs::saveSettings();
    keepLaneKeys();
    keepMenuPictures();
    if (!enterPlayScreen(400)) return false;
    frames(30);
    return playing() && !playing()->luaArray.empty();
}

// The cases of faults known and being mended on another branch, left out of the share each
// build runs of either sweep (never out of BM_SWEEP_ONLY or the whole walk): a method case by
// any of its keys (see the method sweep's Case::hasKey), a field case by its path or name.
// Once that branch is in, its entries go.
inline const std::set<std::string>& mendedElsewhere() {
    static const std::set<std::string> keys = {
    };
    return keys;
}

// ---- the walk ----

inline runtime::Dynamic readAsScript(const runtime::Dynamic& holder, const std::string& name) {
    runtime::Dynamic v;
    bmtest::survive([&] { bmtest::asScript([&] { v = runtime::Reflect::getProperty(holder, name); }); });
    return v;
}

inline bool heapKind(const runtime::Dynamic& v) {
    using runtime::Kind;
    switch (v.kind()) {
        case Kind::Instance: case Kind::Array: case Kind::List: case Kind::StringMap: case Kind::IntMap:
        case Kind::ObjectMap: case Kind::Record: return true;
        default: return false;
    }
}

// A member a script reads by name, and whether it can write it.
struct Member {
    std::string name;
    bool writable;
};

inline std::vector<Member> membersOf(const runtime::Dynamic& v) {
    std::vector<Member> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& name, bool writable) {
        if (!seen.insert(name).second) {
            for (Member& m : out)
                if (m.name == name) m.writable = m.writable || writable;
            return;
        }
        out.push_back({name, writable});
    };
    if (v.isInstance()) {
        for (const runtime::ClassInfo* c = v.object()->classInfo(); c; c = c->superClass()) {
            for (const runtime::FieldInfo& f : c->fields()) add(f.name, bool(f.set));
            for (const runtime::PropertyInfo& p : c->properties())
                if (p.get) add(p.name, bool(p.set));
        }
    } else if (v.isClass()) {
        for (const runtime::FieldInfo& f : v.classInfo()->staticFields()) add(f.name, bool(f.set));
        for (const runtime::PropertyInfo& p : v.classInfo()->staticProperties())
            if (p.get) add(p.name, bool(p.set));
    } else if (v.isRecord()) {
        for (const auto& f : v.rec().fields) add(f.first, true);
    }
    return out;
}

// A case's stable number: the same name picks the same case in every run, however many notes
// the screen had spawned when it was walked (the silent song runs on the wall clock).
// The keys of a map, in its own order; none for anything else.
inline std::vector<runtime::Dynamic> mapKeys(const runtime::Dynamic& m) {
    using runtime::Kind;
    std::vector<runtime::Dynamic> keys;
    if (m.kind() == Kind::StringMap)
        for (const auto& [k, v] : m.smap().items) keys.emplace_back(k);
    if (m.kind() == Kind::IntMap)
        for (const auto& [k, v] : m.imap().items) keys.emplace_back(k);
    if (m.kind() == Kind::ObjectMap)
        for (const auto& [k, v] : m.omap().items) keys.push_back(k);
    return keys;
}

// A map key as a case's name shows it.
inline std::string keyText(const runtime::Dynamic& key) {
    return key.isString() ? "'" + key.str() + "'" : key.toString();
}

// One object reached on a walk: its value, the path a script names it by, how deep it lies.
struct Reached {
    runtime::Dynamic value;
    std::string path;
    int depth;
};

// What a walk has reached, by identity. Each value is kept too: a copy a read hands out would
// otherwise be freed once walked, and a later one made at its address taken for it.
struct Seen {
    std::set<const void*> ids;
    std::vector<runtime::Dynamic> kept;
    bool add(const runtime::Dynamic& v) {
        if (!ids.insert(v.identity()).second) return false;
        kept.push_back(v);
        return true;
    }
};

// Walks what a script reaches from `root`, breadth first down to `depth`, each object once:
// `visit(node)` sees every node, and `onMember(node, member, path)` every member of a node above
// the last depth before it is followed; of a list or map, the first `itemsWalked` items are.
template <class Visit, class OnMember>
void walkReachable(const runtime::Dynamic& root, const std::string& name, int depth, size_t itemsWalked,
                   Seen& seen, Visit visit, OnMember onMember) {
    std::deque<Reached> queue{{root, name, 0}};
    if (root.identity()) seen.add(root);
    while (!queue.empty()) {
        Reached node = std::move(queue.front());
        queue.pop_front();
        visit(node);
        if (node.depth >= depth) continue;
        auto follow = [&](const runtime::Dynamic& v, std::string path) {
            if (heapKind(v) && seen.add(v)) queue.push_back({v, std::move(path), node.depth + 1});
        };
        for (const Member& m : membersOf(node.value)) {
            const std::string path = node.path + "." + m.name;
            onMember(node, m, path);
            follow(readAsScript(node.value, m.name), path);
        }
        if (node.value.isArray() || node.value.isList()) {
            const auto& items = node.value.arr().items;
            for (size_t i = 0; i < items.size() && i < itemsWalked; ++i)
                follow(items[i], node.path + "[" + std::to_string(i) + "]");
        } else if (node.value.isMap()) {
            const std::vector<runtime::Dynamic> keys = mapKeys(node.value);
            for (size_t i = 0; i < keys.size() && i < itemsWalked; ++i)
                follow(runtime::mapGet(node.value, keys[i]), node.path + "[" + keyText(keys[i]) + "]");
        }
    }
}

inline uint64_t nameHash(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// ---- what a player notices after a case ----

[[noreturn]] inline void notice(const std::string& what) { throw runtime::Exception(runtime::Dynamic(what)); }

inline std::string ms(double t) { return std::to_string(std::llround(t)) + " ms"; }

// Frames with the child's clock moved on by `step` milliseconds each.
inline void framesOf(int n, int32_t step) {
    int32_t& clock = bmtest::frameMilliseconds();
    const int32_t was = clock;
    clock = step;
    frames(n);
    clock = was;
}

// A key going down or up as the window sends it: the SDL key the platform's table gives that
// code, made into the stage's event by the window's own translation, stamped as it arrives.
inline void sendKey(int32_t keyCode, bool down) {
    int32_t sym = 0, scancode = 0;
    platform::KeyMapping::eachRow([&](int32_t s, int32_t c, int code) {
        if (code != keyCode || sym) return;
        sym = s;
        scancode = c;
    });
    platform::Stage* stage = lumen::LumG::get_stage();
    if (!sym || !stage) notice("no key of the keyboard sends code " + std::to_string(keyCode));
    platform::KeyboardEvent e = platform::KeyMapping::event(down, sym, scancode, 0);
    e.timestamp = platform::getTimer();
    stage->watchKey(e);
    stage->dispatchEvent(e);
}
inline void pressKey(int32_t keyCode) {
    sendKey(keyCode, true);
    framesOf(1, 16);
    sendKey(keyCode, false);
    framesOf(1, 16);
}
constexpr int32_t kEnter = 13;

// A mouse button clicked where the mouse is, as the window sends it.
inline void click(bool right) {
    platform::Stage* stage = lumen::LumG::get_stage();
    if (!stage) notice("no stage to click on");
    using M = platform::MouseEvent;
    for (const char* type : {right ? M::RIGHT_MOUSE_DOWN : M::MOUSE_DOWN, right ? M::RIGHT_MOUSE_UP : M::MOUSE_UP}) {
        platform::MouseEvent e(type);
        e.timestamp = platform::getTimer();
        stage->dispatchMouse(e);
        framesOf(1, 16);
    }
}

// Whether the state is `s` and no switch from it is asked for.
inline bool settledOn(const lumen::LumState* s) {
    return s && lumen::LumG::get_state() == s && lumen::LumG::game && lumen::LumG::game->_requestedState.get() == s;
}

// The play screen playing its song again as the player gets it back: a pause menu resumed
// with Enter, the game-over screen's retry taken with the right button, a new screen's
// count-in waited for; none when the game left the play screen for another.
inline PlayState* playingAgain() {
    for (int i = 0; i < 200; ++i) {
        PlayState* play = playing();
        if (!play) return nullptr;
        lumen::LumSubState* over = play->subState.get();
        if (settledOn(play) && !over && !play->startingSong && !play->paused && !play->isDead) return play;
        if (i % 10 == 9 && dynamic_cast<PauseSubState*>(over)) pressKey(kEnter);
        else if (i % 10 == 9 && dynamic_cast<GameOverSubstate*>(over)) click(true);
        else framesOf(1, 100);
    }
    const lumen::LumState* state = lumen::LumG::get_state();
    PlayState* play = playing();
    notice(std::string("the song does not play again: 20 s on, the screen is ") +
           (state ? state->classInfo()->name() : "none") +
           (play && play->subState ? std::string(" under ") + play->subState->classInfo()->name() : "") +
           (play && play->paused ? ", paused" : "") + (play && play->isDead ? ", dead" : ""));
}

// Whether the frame just drawn put the note's picture where the note stands, on a camera the
// game shows (the note draws on its group's cameras).
inline bool drawnWhereItIs(Note& note) {
    const lumen::LumCameraListRef& shown = lumen::LumG::cameras ? lumen::LumG::cameras->list : nullptr;
    if (!shown || !note.graphic) return false;
    for (const runtime::Ref<lumen::LumCamera>& cam : *shown) {
        if (!cam || !cam->visible || !(cam->alpha > 0)) continue;
        const runtime::Ref<lumen::LumPoint> point = note.getScreenPosition(nullptr, cam.get());
        const double x = point->x, y = point->y;
        point->put();
        const double reach = note.frameWidth + note.frameHeight + 2;
        const auto& quads = cam->_drawnQuads;
        for (size_t i = 0, n = quads.size(); i < n; ++i) {
            const lumen::LumCamera::QueuedQuad q = quads[i];
            if (q.frame && q.frame->parent.get() == note.graphic.get() && std::abs(q.tx - x) <= reach &&
                std::abs(q.ty - y) <= reach)
                return true;
        }
    }
    return false;
}

// Whether the script took the notes off the screen itself: their group ended or no longer one
// of the screen's members (the screen neither updates nor draws them).
inline bool notesTakenAway(PlayState& play) {
    lumen::LumTypedGroup<Note>* group = play.notes.get();
    return !group || !group->exists || !group->alive ||
           std::find(play.members.begin(), play.members.end(), runtime::Ref<lumen::LumBasic>(group)) == play.members.end();
}

// Whether the script hid the note from view itself: the screen, the note, its group, its lane's
// receptor or every camera it could show on made invisible or taken away, the note's pictures
// taken from it, or the receptor put where none of them looks.
inline bool hiddenByTheScript(PlayState& play, Note& note) {
    lumen::LumTypedGroup<Note>* group = play.notes.get();
    if (notesTakenAway(play) || !play.visible || !note.visible || !(note.alpha > 0) || !group->visible || !note.frames ||
        !note._frame)
        return true;
    auto* strums = play.playerStrums.get();
    StrumNote* strum = strums && size_t(note.noteData) < strums->members.size() ? strums->members[size_t(note.noteData)].get() : nullptr;
    if (!strum || !strum->exists) return true;
    const lumen::LumCameraListRef& shown = lumen::LumG::cameras ? lumen::LumG::cameras->list : nullptr;
    const lumen::LumCameraListRef& own = group->get_cameras();
    if (!shown || !own) return true;
    bool showable = false, receptorInView = false;
    for (const runtime::Ref<lumen::LumCamera>& cam : *own)
        if (cam && cam->visible && cam->alpha > 0 && std::find(shown->begin(), shown->end(), cam) != shown->end()) {
            showable = true;
            receptorInView = receptorInView || strum->isOnScreen(cam.get());
        }
    // The note comes to its receptor: one the script moved out of view takes it along (a place
    // of no number is no place a script can move it to).
    return !showable || (!receptorInView && std::isfinite(strum->x) && std::isfinite(strum->y));
}

// The key that plays the lane: the player's own, or, where the script bound the lane to other
// keys, the first of those; none when the screen binds the lane to no key.
inline int32_t keyOfLane(PlayState& play, int32_t lane) {
    const int32_t own = laneKeys().at(size_t(lane));
    if (notelayout::laneOfKey(play.keysArray, own) == lane) return own;
    if (size_t(lane) < play.keysArray.size())
        for (int32_t k : play.keysArray[size_t(lane)])
            if (k > 0 && notelayout::laneOfKey(play.keysArray, k) == lane) return k;
    return -1;
}

// A note of the player's, to be hit.
inline bool playable(const runtime::Ref<Note>& n) {
    return n && n->exists && n->alive && n->mustPress && !n->isSustainNote && !n->ignoreNote && !n->hitCausesMiss &&
           !n->wasGoodHit && !n->tooLate && n->strumTime > Conductor::songPosition + 50 && n->noteData >= 0 && n->noteData < 4;
}

// The player's next note the screen has not spawned yet (of those spawned, the next, when the
// script left none waiting) spawns before its time, is drawn where it stands, is hit by its
// lane's key and scores. The song plays on to it in frames of up to a tenth of a second, as the
// game allows a slow machine. What the script chose itself is not held against the game: a
// note it hid is not looked for on screen, a lane it bound to no key is not pressed, a screen
// it emptied of ratings, or set to practise or play itself, scores nothing; notes it took off
// the screen are not played, and a song it ended, left or took all the player's notes from has
// no later note.
inline void playLaterNote() {
    // The player's controls as the game starts them: a case may have bound the live ones to
    // other inputs (pause to a wheel at rest, say), the script's own choice, which lasts no
    // longer than the run.
    PlayerSettings::reset();
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    // A pause or a death on the way is the player's to get out of, and the note is chosen anew.
    for (int attempt = 0; attempt < 3; ++attempt) {
        PlayState* play = playingAgain();
        if (!play) return;
        runtime::Ref<Note> note;
        for (const runtime::Ref<Note>& n : play->unspawnNotes)
            if (playable(n) && !n->spawned) {
                note = n;
                break;
            }
        if (!note && play->notes)
            for (const runtime::Ref<Note>& n : play->notes->members)
                if (playable(n) && (!note || n->strumTime < note->strumTime)) note = n;
        if (!note) return;
        const double at = note->strumTime;
        const std::string which = "the player's next note (lane " + std::to_string(note->noteData) + " at " + ms(at) + ")";
        double last = Conductor::songPosition;
        bool interrupted = false;
        for (int i = 0, still = 0; at - Conductor::songPosition > 4 && !interrupted; ++i) {
            const double left = at - Conductor::songPosition;
            const double rate = std::isfinite(play->playbackRate) && play->playbackRate > 0.1 ? play->playbackRate : 1;
            const double step = std::clamp((left - 2) / rate, 1.0, 100.0);
            framesOf(1, int32_t(step));
            if (playing() != play) return;
            interrupted = play->paused || play->isDead || play->subState;
            still = Conductor::songPosition > last ? 0 : still + 1;
            last = Conductor::songPosition;
            if (!interrupted && (still > 30 || i > 400))
                notice("the song's clock stands at " + ms(Conductor::songPosition) + " before " + which);
        }
        if (interrupted) continue;
        const bool spawned = play->notes && std::find(play->notes->members.begin(), play->notes->members.end(), note) != play->notes->members.end();
        if (!spawned) notice(which + " has not spawned by its time (the song at " + ms(Conductor::songPosition) + ")");
        if (notesTakenAway(*play)) return;
        if (!hiddenByTheScript(*play, *note) && !drawnWhereItIs(*note)) notice(which + " is not drawn where it stands");
        const int32_t score = play->songScore;
        if (play->cpuControlled) {
            framesOf(2, 16);
            if (!note->wasGoodHit) notice(which + " is not played by the game playing itself");
            return;
        }
        const int32_t key = keyOfLane(*play, note->noteData);
        if (key < 0 || !lumen::LumG::keys->enabled) return;  // a keyboard the script switched off for its screen
        pressKey(key);
        if (!note->wasGoodHit) notice(which + " is not hit by its key (code " + std::to_string(key) + ") at " + ms(Conductor::songPosition));
        // A score a case put at the top of its range stays there.
        if (play->songScore <= score && score != std::numeric_limits<int32_t>::max() && !play->practiceMode &&
            !play->ratingsData.empty())
            notice(which + " was hit but scored nothing (score " + std::to_string(play->songScore) + ")");
        return;
    }
    notice("the song stops again and again before the player's next note");
}

// The player's way out, whatever the script did to input: the pause key as the window sends
// it opens the pause menu (unless the script itself said the song may not pause), and the
// menu's Enter resumes the song.
constexpr int32_t kEscape = 27;
inline void thePauseOpens() {
    PlayState* play = playingAgain();
    if (!play || !play->canPause || !play->startedCountdown || play->endingSong) return;
    pressKey(kEscape);
    if (playing() == play && !dynamic_cast<PauseSubState*>(play->subState.get()))
        notice("the pause key opens no pause menu (the song at " + ms(Conductor::songPosition) + ")");
    playingAgain();
}

// The play screen's scripts end, as their own close() ends them.
inline void theScriptsEnd(PlayState& play) {
    for (const runtime::Ref<TambleLua>& script : play.luaArray)
        if (script) script->closed = true;
}

// The player's way out needs nothing the case's script left behind: once the screen's scripts
// have ended, the pause key opens the pause menu within a second, whatever they left of the
// pause's and the song clock's fields, and whatever plain sub-screen they left over the song.
// The game's own ways (a death's game-over screen, a fade out, the song's end) are theirs.
inline void thePauseOpensOnceTheScriptsEnd() {
    PlayState* play = playing();
    if (!play || !settledOn(play)) return;
    theScriptsEnd(*play);
    framesOf(1, 16);
    if (playing() != play || play->isDead || play->heldSubState() || (play->endingSong && !play->canPause)) return;
    auto menuOpen = [play] { return dynamic_cast<PauseSubState*>(play->subState.get()) != nullptr; };
    if (!menuOpen()) {
        // A sub-screen with a way back of its own (an options menu's) takes the first press and
        // closes; the next press is the pause's.
        for (int press = 0; press < 2 && !menuOpen() && playing() == play; ++press) {
            const bool under = play->subState != nullptr;
            sendKey(kEscape, true);
            framesOf(1, 16);
            sendKey(kEscape, false);
            for (int i = 0; i < 29 && !menuOpen() && playing() == play && !(under && !play->subState); ++i)
                framesOf(1, 16);
        }
        if (playing() != play) return;
        if (!menuOpen())
            notice("once the script has ended, the pause key opens no pause menu within a second (the song at " +
                   ms(Conductor::songPosition) + (play->subState ? ", under " + play->subState->classInfo()->name() : "") +
                   (play->canPause ? "" : ", canPause false") + (play->startedCountdown ? "" : ", no countdown") + ")");
    }
    playingAgain();
}

// The same in a fork of the case's game, which goes on with its scripts as they were: what
// they hear later (the song's end, the screen's destroy) is still theirs to hear.
inline void thePauseOpensOnceTheScriptsEndApart() {
    const std::string why = game().folder + "/pause." + std::to_string(getpid()) + ".why";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) notice("no fork for the pause's check");
    if (pid == 0) {
        try {
            thePauseOpensOnceTheScriptsEnd();
        } catch (const std::exception& e) {
            std::ofstream(why) << e.what();
            _exit(7);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    std::ifstream in(why);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(why, ec);
    notice(said.empty() ? "the pause's check ended abnormally (status " + std::to_string(status) + ")" : said);
}

// Runs `f` as the screen's script runs its code: its run, its budget, and as its owner, so that
// what it holds of the game (a pause held off) is that script's, and ends with it.
template <class F>
void asTheScreensScript(F&& f) {
    PlayState* play = playing();
    TambleLua* host = play && !play->luaArray.empty() ? play->luaArray.front().get() : nullptr;
    const runtime::ScriptOwner::Running owner(host ? host->scriptOwner().get() : nullptr);
    bmtest::asScript(std::forward<F>(f));
}

// On a screen of the game's after the script's has ended, the session's input is the
// player's: the keyboard, the mouse and player one's controls are on, every control keeps a
// key, and a key of the menu's moves it.
inline void theInputIsThePlayers(FreeplayNew& menu) {
    if (!lumen::LumG::keys->enabled || !lumen::LumG::mouse->enabled) notice("the keyboard or the mouse is left off");
    Controls* c = PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
    if (!c || !c->active) notice("player one's controls are gone or off");
    for (int i = 0; i < kControlCount; ++i)
        if (c->getInputsFor(Control(i), Device::keys()).empty()) notice("a control of player one's has no key");
    if (menu.songs.size() < 2) return;
    const int32_t was = menu.curFocusedIdx;
    const std::vector<int32_t> right = ClientPrefs::copyKeyList("ui_right");
    pressKey(right.front());
    if (menu.curFocusedIdx == was) notice("free play does not take the player's keys");
}

// The song's end, and the screen the end leads to, reached as the game gets there; a death
// the notes left unplayed cost is left for the menu by the game-over screen's own way.
inline void endTheSong() {
    runtime::Ref<lumen::LumState> was(playing());
    if (!was) return;
    static_cast<PlayState*>(was.get())->endSong();
    for (int i = 0; i < 200 && lumen::LumG::get_state() == was.get(); ++i) {
        if (i % 10 == 9 && dynamic_cast<GameOverSubstate*>(was->subState.get())) click(false);
        else framesOf(1, 100);
    }
    if (lumen::LumG::get_state() == was.get()) notice("the song's end leads nowhere: 20 s on, the play screen is up");
}

// A screen opened as the menus open one another (unless the game has just opened one of its
// kind), waited for (its fade in included), and a frame of it drawn with something on its
// cameras.
template <class Screen>
void openScreen(const char* name) {
    runtime::Ref<lumen::LumState> screen(dynamic_cast<Screen*>(lumen::LumG::get_state()));
    if (!screen || !settledOn(screen.get())) {
        screen = runtime::make<Screen>();
        MusicBeatState::switchState(screen.get());
    }
    int i = 0;
    for (; i < 200 && !(settledOn(screen.get()) && !screen->subState); ++i) framesOf(1, 100);
    if (i == 200) {
        const lumen::LumState* state = lumen::LumG::get_state();
        notice(std::string(name) + " does not open: 20 s on, the screen is " + (state ? state->classInfo()->name() : "none"));
    }
    frames(1);
    size_t drawn = 0;
    if (lumen::LumG::cameras && lumen::LumG::cameras->list)
        for (const runtime::Ref<lumen::LumCamera>& cam : *lumen::LumG::cameras->list)
            if (cam) drawn += cam->_drawnQuads.size();
    if (drawn == 0) notice(std::string(name) + " opened with nothing drawn");
}

// What the game's account holds once the game went on from an untouched screen as far as its
// restart; each case's game comes back to it (a margin for what a fresh screen varies by).
inline int64_t& accountLevel() {
    static int64_t level = -1;
    return level;
}
constexpr int64_t kAccountMargin = int64_t(16) << 20;
inline std::string accountLevelFile() { return game().folder + "/account.level"; }

inline void accountBack() {
    const int64_t held = runtime::MemoryAccount::held();
    if (accountLevel() < 0) {
        std::ofstream(accountLevelFile()) << held;
        return;
    }
    if (held > accountLevel() + kAccountMargin)
        notice("the account holds " + runtime::MemoryAccount::sizeText(held) + " where the untouched game's holds " +
               runtime::MemoryAccount::sizeText(accountLevel()));
}

// ---- a case, in its child ----

// The next start of the game, and a new play screen.
inline void restart() {
    bmtest::startAgain("saves", "saves-next");
    enterPlayScreen(kFramesAfterRestart);
}

// The game's own work after a case and what the player notices of it, each stage raising what
// the game would end on or the player would see wrong: frames, `check` (when given: what the
// sweep itself looks at), a later note played, the song's end with the screen it leads to,
// free play and the main menu opened, the save, the restart, `restarted` (when given), the
// account back at its level, and `last` (when given: what the sweep looks at once all that is
// done).
inline void goOn(const std::string& name, const std::function<void()>& check = {},
                 const std::function<void()>& restarted = {}, const std::function<void()>& last = {}) {
    const std::string log = game().folder + "/why.log";
    auto gameWork = [&](const char* stage, const std::function<void()>& work) { bmtest::gameWork(stage, name, log, work); };
    gameWork("a frame", [] { frames(kFramesAfterCase); });
    if (check) gameWork("the game going on", check);
    gameWork("a later note", playLaterNote);
    gameWork("the pause", thePauseOpens);
    gameWork("the pause once the script has ended", thePauseOpensOnceTheScriptsEndApart);
    gameWork("the song's end", endTheSong);
    gameWork("free play", [] {
        openScreen<FreeplayNew>("free play");
        if (auto* menu = dynamic_cast<FreeplayNew*>(lumen::LumG::get_state())) theInputIsThePlayers(*menu);
    });
    gameWork("the main menu", [] { openScreen<MainMenuState>("the main menu"); });
    gameWork("the save", [] { ClientPrefs::saveSettings(); });
    gameWork("the restart", restart);
    if (restarted) gameWork("the restarted game", restarted);
    gameWork("the account", accountBack);
    if (last) gameWork("the case's end", last);
    // Only a failed case's folder is left, to be looked at until the test ends.
    const fs::path own = fs::current_path();
    std::error_code ec;
    if (chdir(game().folder.c_str()) == 0) fs::remove_all(own, ec);
}

// Each case's child works in a folder of its own beside the booted child's.
inline void enterFolder(const std::string& name) {
    const fs::path own = fs::path(game().folder) / name;
    std::error_code ec;
    // A case run again (late the first time on a busy machine) finds what its killed child left.
    fs::remove_all(own, ec);
    ec.clear();
    fs::create_directories(own, ec);
    for (const char* name : {"assets", "manifest"}) fs::create_directory_symlink(fs::path(BM_SOURCE_DIR) / name, own / name, ec);
    fs::create_directory_symlink(fs::path(game().folder) / "mods", own / "mods", ec);
    fs::copy(fs::path(game().folder) / "saves", own / "saves", fs::copy_options::recursive, ec);
    if (ec || chdir(own.c_str()) != 0) _exit(4);
}
inline void enterOwnFolder(size_t i) { enterFolder("c" + std::to_string(i)); }

// The account's level an untouched game comes back to, from a child of its own that goes on
// as a case's does with no case: empty when it did, else why it did not.
inline std::string measureAccountLevel() {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "no fork for the untouched game";
    if (pid == 0) {
        enterFolder("untouched");
        goOn("(the untouched game)");
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(accountLevelFile());
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) || !(in >> accountLevel())) {
        std::string why = "the untouched game did not go on as a player's does";
        for (const std::string& line : gameWorkReasons(game().folder + "/why.log")) why += "; " + line;
        return why;
    }
    return {};
}

// ---- the booted child, and what it tells the test ----

// What the crash report a case's child left says, in one line: the error, then the first places
// of its stack; empty when it left none.
inline std::string crashReportOf(size_t i) {
    std::error_code ec;
    const fs::path folder = fs::path(game().folder) / ("c" + std::to_string(i)) / "crash";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::ifstream in(entry.path());
        std::string error, places;
        int shown = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Uncaught Error: ", 0) == 0) error = line.substr(16);
            else if (line.find(" (line ") != std::string::npos && shown++ < 3) places += (shown == 1 ? " at " : " < ") + line;
        }
        return "crash: " + error + places;
    }
    return {};
}

inline void say(int out, const std::string& kind, const std::string& text) {
    std::string line = kind + "\t" + text;
    for (char& ch : line)
        if (ch == '\n') ch = ' ';
    line += '\n';
    (void)!write(out, line.data(), line.size());
}

// What a sweep walked on the booted screen: the number of cases, the names of those chosen to
// run, and how to run the i-th chosen one.
struct Walked {
    size_t total = 0;
    std::string note;  // what else the walk tells about itself
    std::vector<std::string> names;
    std::function<void(size_t)> run;
};

struct Result {
    SweepOutcome outcome;
    std::vector<std::string> errors, reasons;
    size_t walked = 0, chosen = 0;
    std::string note;
    bool late = false, ended = false;
    std::chrono::seconds took{0};
    size_t ran() const { return chosen - outcome.unrun.size(); }
    std::string why() const {
        std::string text;
        for (const std::string& r : reasons) text += "\n  " + r;
        return text.empty() ? text : "\nwhat the game raised:" + text;
    }
};

[[noreturn]] inline void bootedChild(int out, const std::string& folder, bool quiet, std::chrono::seconds budget,
                                     const std::function<Walked()>& walk) {
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
    }
    game().folder = folder;
    if (!fillFolder(folder)) {
        say(out, "error", "the game folder could not be made");
        _exit(1);
    }
    bmtest::neutraliseOutside(folder, "saves");
    bool up = false;
    try {
        up = boot();
    } catch (const std::exception& e) {
        say(out, "error", std::string("the play screen raised on its way up: ") + e.what());
        _exit(1);
    }
    if (!up) {
        say(out, "error", "the play screen did not come up with its song playing and its script");
        _exit(1);
    }
    const Walked walked = walk();
    say(out, "walked", std::to_string(walked.total));
    say(out, "chosen", std::to_string(walked.names.size()));
    if (!walked.note.empty()) say(out, "note", walked.note);

    if (const std::string why = measureAccountLevel(); !why.empty()) {
        say(out, "error", why);
        _exit(1);
    }
    SweepLimits limits;
    limits.lastStart = std::chrono::steady_clock::now() + budget - limits.perChild;
    limits.enter = enterOwnFolder;
    // A case's child that faults leaves a crash report, as the game does, to tell the causes
    // apart by; the sanitizer's own report says more in its build.
    if (!sanitized()) Main::installSignalHandlers();
    const SweepOutcome outcome = sweepInChildren(walked.names, quiet, walked.run, limits);
    for (size_t i = 0; i < walked.names.size(); ++i)
        if (const std::string crash = crashReportOf(i); !crash.empty()) say(out, "why", walked.names[i] + "\t" + crash);
    for (const std::string& c : outcome.crashed) say(out, "crashed", c);
    for (const std::string& h : outcome.hung) say(out, "hung", h);
    for (const std::string& u : outcome.unrun) say(out, "unrun", u);
    for (const std::string& line : gameWorkReasons(folder + "/why.log")) say(out, "why", line);
    _exit(0);
}

// Boots the play screen in a child, walks it there with `walk` and runs the chosen cases, no
// child starting after `budget`; the test reads what it found.
inline Result sweepLivePlayScreen(bool quiet, std::chrono::seconds budget, const std::function<Walked()>& walk) {
    Result result;
    const auto started = std::chrono::steady_clock::now();
    const std::string folder = makeTempFolder("bm_live_sweep");
    if (folder.empty()) {
        result.errors.push_back("no scratch folder");
        return result;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        result.errors.push_back("no pipe");
        return result;
    }
    std::fflush(nullptr);
    const pid_t test = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        result.errors.push_back("no fork");
        return result;
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        // A test stopped by hand (a whole walk runs for hours) takes its booted game with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != test) _exit(1);
        bootedChild(pipeEnds[1], folder, quiet, budget, walk);
    }
    close(pipeEnds[1]);

    // Read what it tells until it ends, or past the budget and the boot's time.
    const auto deadline = std::chrono::steady_clock::now() + budget + std::chrono::seconds(60);
    std::string text;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.late = true;
            break;
        }
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, int(std::min<long>(left.count(), 1000))) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(pipeEnds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    close(pipeEnds[0]);
    if (result.late) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ec;
    fs::remove_all(folder, ec);

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab), rest = tab == std::string::npos ? "" : line.substr(tab + 1);
        if (kind == "walked") result.walked = std::stoul(rest);
        else if (kind == "chosen") result.chosen = std::stoul(rest);
        else if (kind == "note") result.note = rest;
        else if (kind == "crashed") result.outcome.crashed.push_back(rest);
        else if (kind == "hung") result.outcome.hung.push_back(rest);
        else if (kind == "unrun") result.outcome.unrun.push_back(rest);
        else if (kind == "why") result.reasons.push_back(rest);
        else if (kind == "error") result.errors.push_back(rest);
    }
    for (auto* list : {&result.outcome.crashed, &result.outcome.hung}) std::sort(list->begin(), list->end());
    result.took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    return result;
}

}  // namespace bmtest::live
