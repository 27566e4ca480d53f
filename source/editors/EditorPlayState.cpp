/*
 * Builds the chart editor's test play and starts its song. The constructor records the start time
 * and a count-in of one beat; create then makes the receptors and sounds, has generateSong turn
 * the chart's rows into time-sorted notes, starts a script host for each scripted note type, and
 * adds the text and key handlers. The steps depend on one another: receptors read the strum line's
 * height, generateSong pauses a vocals object that must already exist, and the hosts come from the
 * type names it collects. Timer and music callbacks hold the screen through a weak handle, so they
 * do nothing once it is freed. The reflection table at the end publishes fields and methods under
 * their string names.
 */
#include "source/editors/EditorPlayState.hpp"

#include <cmath>
#include <filesystem>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumColor.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Note.hpp"
#include "source/NoteLayout.hpp"
#include "source/NoteSplash.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Rating.hpp"
#include "source/Song.hpp"
#include "source/StrumNote.hpp"
#include "source/editors/ChartingState.hpp"
#include "source/editors/EditorLua.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;

namespace editors {

EditorPlayState* EditorPlayState::instance = nullptr;

namespace {

const Dynamic& chart() { return PlayState::SONG; }

// Without a chart every field reads as null, so callers that want text test isNull before
// toString.
Dynamic chartField(const char* name) {
    return chart().isNull() ? Dynamic() : runtime::Reflect::field(chart(), name);
}

bool isList(const Dynamic& v) { return v.isArray() || v.isList(); }

// Anything that is not a list gives the shared empty vector, so loops over missing sections or
// rows simply run zero times. It is static because the result is a reference.
const std::vector<Dynamic>& itemsOf(const Dynamic& v) {
    static const std::vector<Dynamic> none;
    return isList(v) ? v.arr().items : none;
}

// The error_code overload makes a file system error count as "no file" instead of throwing out of
// create.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A numeric note type indexes the chart editor's type list; outside it the note has no type.
Dynamic noteTypeOf(const std::vector<Dynamic>& entry) {
    // A row with no fourth entry, or a null one, counts as index 0 and so takes the first type of
    // the list. The sign is tested before the cast to size_t, as a negative index would otherwise
    // turn into a huge one.
    const Dynamic type = entry.size() > 3 ? entry[3] : Dynamic();
    if (type.isString()) return type;
    const int32_t i = type.isNull() ? 0 : type.toInt();
    const auto& types = ChartingState::noteTypeList;
    return i >= 0 && size_t(i) < types.size() ? Dynamic(types[size_t(i)]) : Dynamic();
}

}  // namespace

EditorPlayState::EditorPlayState(double start) {
    startPos = start;
    Conductor::songPosition = startPos - startOffset;
    startOffset = Conductor::crochet;
    timerToStart = startOffset;
}

EditorPlayState::~EditorPlayState() {
    // A newer screen may have set the pointer in its own create before this one is freed; only
    // this screen's own value is cleared, so the newer one stays reachable.
    if (instance == this) instance = nullptr;
    if (self_) *self_ = nullptr;
}

// Made on first use. The screen owns the only lasting shared pointer and callbacks keep weak ones,
// so they must both lock the handle and check that the pointer inside is not null, which the
// destructor sets.
std::weak_ptr<EditorPlayState*> EditorPlayState::weakSelf() {
    if (!self_) self_ = std::make_shared<EditorPlayState*>(this);
    return self_;
}

void EditorPlayState::create() {
    instance = this;

    auto bg = runtime::make<lumen::LumSprite>();
    bg->loadGraphic(Dynamic::instance(Paths::image("menuDesat").get()));
    bg->scrollFactor.set(0, 0);
    lumen::LumRandom& random = *LumG::random;
    const int32_t hue = random.int_(0, 359);
    const double saturation = random.float_(0, 0.8);
    const double brightness = random.float_(0.3, 1);
    bg->set_color(int32_t(lumen::LumColor::fromHSB(hue, saturation, brightness)));
    add(bg.get());

    // The order left, down, up, right fixes each action's position, 0 to 3. Clearing first keeps a
    // repeated create from appending four more lists.
    keysArray.clear();
    for (const char* action : {"note_left", "note_down", "note_up", "note_right"})
        keysArray.push_back(runtime::TypedArray<int32_t>(ClientPrefs::copyKeyList(action)));

    // Never added to the screen here: it only carries the height that generateStaticArrows reads,
    // so its y, including the downscroll one, must be final before those calls.
    strumLine = runtime::make<lumen::LumSprite>(ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL
                                                                         : PlayState::STRUM_X,
                                                50.0);
    strumLine->makeGraphic(LumG::width, 10);
    if (ClientPrefs::downScroll) strumLine->y = LumG::height - 150;
    strumLine->scrollFactor.set(0, 0);

    comboGroup = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    add(comboGroup.get());
    strumLineNotes = runtime::make<lumen::LumTypedGroup<StrumNote>>();
    add(strumLineNotes.get());
    // These two groups only sort the receptors by side. They are not added to the screen, because
    // strumLineNotes already holds all eight and is the group that was added.
    opponentStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();
    playerStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();
    generateStaticArrows(0);
    generateStaticArrows(1);

    grpNoteSplashes = runtime::make<lumen::LumTypedGroup<NoteSplash>>();
    add(grpNoteSplashes.get());
    auto splash = runtime::make<NoteSplash>(100, 100, 0);
    grpNoteSplashes->add(splash.get());
    splash->set_alpha(0);  // loads the splash graphics before the first hit

    const std::string song = chartField("song").isNull() ? std::string() : chartField("song").toString();
    // Made even when the chart has no voices, so the later pause, volume and play calls need no
    // null test.
    vocals = runtime::make<lumen::LumSound>();
    if (chartField("needsVoices").toBool()) vocals->loadEmbedded(Dynamic(Paths::voices(song)));

    try {
        generateSong(song);
    } catch (const runtime::Exception& e) {
        // Played from the editor, a chart whose notes would not fit goes back to it.
        RT_TRACE(Dynamic(std::string("The chart cannot be played: ") + e.what()));
        // The note count check throws before generateSong makes its group, so an empty one is put
        // in place for code that reads notes. After endSong, create still runs on to its end.
        if (!notes) {
            notes = runtime::make<lumen::LumTypedGroup<Note>>();
            add(notes.get());
        }
        endSong();
    }
    // Has to follow generateSong, which fills noteTypeMap, and uses that map up.
    startNoteTypeScripts();

    addText(scoreTxt, LumG::height - 50, "Hits: 0 | Misses: 0");
    scoreTxt->set_visible(!ClientPrefs::hideHud);
    addText(sectionTxt, 580, "Section: 0");
    addText(beatTxt, sectionTxt->y + 30, "Beat: 0");
    addText(stepTxt, beatTxt->y + 30, "Step: 0");
    auto tip = runtime::make<lumen::LumText>(10, LumG::height - 24, 0, std::string("Press ESC to Go Back to Chart Editor"), 16);
    tip->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("left"),
                   lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    tip->set_borderSize(2);
    tip->scrollFactor.set(0, 0);
    add(tip.get());

    if (LumG::mouse) LumG::mouse->set_visible(false);
    // In controller mode no key handlers are registered at all.
    if (!ClientPrefs::controllerMode) registerKeyHandlers();
    MusicBeatState::create();
}

// Stores the new text in the caller's member and adds it to the screen. Starting at x 10 with a
// width 20 less than the screen leaves equal margins, so centred text sits in the middle: on a
// 1280 wide screen it spans 10 to 1270.
void EditorPlayState::addText(Ref<lumen::LumText>& field, double y, const std::string& text) {
    field = runtime::make<lumen::LumText>(10, y, LumG::width - 20, text, 20);
    field->setFormat(Paths::font("vcr.ttf"), 20, int32_t(0xFFFFFFFF), std::string("center"),
                     lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    field->set_borderSize(1.25);
    field->scrollFactor.set(0, 0);
    add(field.get());
}

// One host per used note type that has a script in the mod folders, stopped 0.1 s later.
void EditorPlayState::startNoteTypeScripts() {
    for (const auto& [type, used] : noteTypeMap.smap().items) {
        const std::string path = Paths::modFolders("custom_notetypes/" + type + ".lua");
        if (!fileExists(path)) continue;
        Ref<EditorLua> host = runtime::make<EditorLua>(path);
        scripts_.push_back(host);
        auto timer = runtime::make<lumen::LumTimer>();
        std::weak_ptr<EditorPlayState*> screen = weakSelf();
        // The timer's callback holds the host strongly, so the host is stopped even if the screen
        // has gone by then. The screen is held weakly and is only needed to take the host off its
        // list.
        timer->start(0.1, [host, screen](lumen::LumTimer*) {
            host->stop();
            if (auto live = screen.lock(); live && *live) {
                auto& list = (*live)->scripts_;
                for (size_t i = 0; i < list.size(); ++i)
                    if (list[i] == host) {
                        // Erasing shifts the later entries, so the loop ends here; each host was
                        // added once.
                        list.erase(list.begin() + std::ptrdiff_t(i));
                        break;
                    }
            }
        });
    }
    noteTypeMap = Dynamic();
}

// The argument is ignored: the song's name is read from the chart again.
void EditorPlayState::generateSong(const std::string& /*dataPath*/) {
    const std::string song = chartField("song").isNull() ? std::string() : chartField("song").toString();
    // Started at volume 0 and paused at once, so the track and its length are available without
    // being heard; startSong seeks, plays and restores the volume. It does not loop, since
    // reaching its end is what calls endSong.
    LumG::sound->playMusic(Dynamic(Paths::inst(song)), 0, false);
    lumen::LumSound* music = LumG::sound->music.get();
    if (music) {
        music->pause();
        std::weak_ptr<EditorPlayState*> screen = weakSelf();
        music->onComplete = [screen] {
            if (auto live = screen.lock(); live && *live) (*live)->endSong();
        };
    }
    vocals->pause();
    vocals->set_volume(0);

    // Counted before any note is made, as the play screen counts them.
    Song::checkNotesFit(PlayState::SONG, Song::nameOf(PlayState::SONG), music ? music->get_length() : 0);
    // Set before stepCrochet is read below, because hold pieces are counted and spaced by the step
    // length of this chart's tempo.
    Conductor::changeBPM(chartField("bpm").toFloat());
    notes = runtime::make<lumen::LumTypedGroup<Note>>();
    add(notes.get());

    const double stepCrochet = Conductor::stepCrochet;
    const double roundedSpeed = lumen::LumMath::roundDecimal(songSpeed(), 2);
    const bool middle = ClientPrefs::middleScroll;

    unspawnNotes.clear();
    for (const Dynamic& section : itemsOf(chartField("notes"))) {
        const bool mustHit = runtime::Reflect::field(section, "mustHitSection").toBool();
        for (const Dynamic& entry : itemsOf(runtime::Reflect::field(section, "sectionNotes"))) {
            const std::vector<Dynamic>& e = itemsOf(entry);
            if (e.size() < 2 || !e[0].isNumber() || !e[1].isNumber()) continue;  // not a note row
            const double laneCode = e[1].toFloat();
            // Codes from 0 to 3 belong to the section's own side and higher ones to the other
            // side. Code 6 in a mustHitSection section gives lane 2 for the opponent; in any other
            // section it gives lane 2 for the player. A fraction between -1 and 0 passes and
            // truncates to lane 0.
            if (laneCode <= -1) continue;
            const double time = e[0].toFloat();
            if (time < startPos) continue;  // its hold goes with it
            const int32_t lane = int32_t(std::fmod(laneCode, 4));
            const bool mustPress = laneCode > 3 ? !mustHit : mustHit;

            // The note made last, which may be the final hold piece of the row before. This is
            // chart order, as sorting happens only after all rows are read.
            Note* prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back().get();
            Ref<Note> head = runtime::make<Note>(time, lane, prev);
            head->mustPress = mustPress;
            head->sustainLength = e.size() > 2 ? e[2].toFloat() : 0;
            head->set_noteType(noteTypeOf(e));
            head->scrollFactor.set(0, 0);
            // Pushed before its hold pieces are made, because the first piece takes the last list
            // entry as its predecessor.
            unspawnNotes.push_back(head);

            // A hold shorter than one step gets no pieces. The loop below includes its upper
            // bound, so a 500 ms hold with 125 ms steps gives 4 here and makes five pieces. The
            // test for a positive step avoids a division by zero.
            const int32_t pieces = stepCrochet > 0 ? int32_t(std::floor(head->sustainLength / stepCrochet)) : 0;
            if (pieces >= 1)
                for (int32_t k = 0; k <= pieces; ++k) {
                    // The head for the first piece, then the piece before, so a hold forms a
                    // chain.
                    Note* before = unspawnNotes.back().get();
                    // Pieces are one step apart, shifted by a step divided by the scroll speed.
                    // With a head at 1000 ms, 125 ms steps and speed 2.5, they fall at 1050, 1175,
                    // 1300 and so on.
                    Ref<Note> piece = runtime::make<Note>(time + stepCrochet * k + stepCrochet / roundedSpeed, lane,
                                                          before, true);
                    piece->mustPress = mustPress;
                    piece->set_noteType(head->noteType);
                    piece->scrollFactor.set(0, 0);
                    unspawnNotes.push_back(piece);
                    notelayout::placeInStrumLine(*piece, middle);
                }
            notelayout::placeInStrumLine(*head, middle);
            // Used as a set of names: the first note of a type adds it and repeats change nothing.
            // Notes without a type are kept under the empty name.
            const std::string typeName = head->noteType.isNull() ? std::string() : head->noteType.toString();
            if (!noteTypeMap.smap().items.count(typeName)) noteTypeMap.smap().items.emplace(typeName, Dynamic(true));
        }
    }
    // Needed because hold pieces can lie later than the next row's head, and rows need not be in
    // time order, while the frame takes notes from the front. Being stable, it keeps notes that
    // compare equal in the order they were made.
    unspawnNotes.stableSort([](const Ref<Note>& a, const Ref<Note>& b) { return sortByShit(a.get(), b.get()) < 0; });
    // Reached only when the whole chart was built; it stays false if the count check threw.
    generatedMusic = true;
}

// Makes four receptors for one side: 0 is the opponent, 1 the player. Hidden opponent receptors
// are still made, with alpha 0, so the group has its four members whatever the settings.
void EditorPlayState::generateStaticArrows(int32_t player) {
    for (int32_t i = 0; i < 4; ++i) {
        double targetAlpha = 1;
        if (player < 1) {
            if (!ClientPrefs::opponentStrums) targetAlpha = 0;
            else if (ClientPrefs::middleScroll) targetAlpha = 0.35;
        }
        const double x = ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X;
        Ref<StrumNote> strum = runtime::make<StrumNote>(x, strumLine ? strumLine->y : 50.0, i, player);
        strum->downScroll = ClientPrefs::downScroll;
        strum->set_alpha(targetAlpha);
        if (player == 1) {
            playerStrums->add(strum.get());
        } else {
            if (ClientPrefs::middleScroll) {
                // In middle scroll the opponent's receptors are split into two pairs. On a 1280
                // wide screen the first two move by 310 and the last two by 310 + 640 + 25 = 975.
                strum->x += 310;
                if (i > 1) strum->x += LumG::width / 2.0 + 25;
            }
            opponentStrums->add(strum.get());
        }
        strumLineNotes->add(strum.get());
        strum->postAddedToGroup();
    }
}

void EditorPlayState::sayGo() {
    auto go = runtime::make<lumen::LumSprite>();
    go->loadGraphic(Dynamic::instance(Paths::image("go").get()));
    go->scrollFactor.set(0, 0);
    go->updateHitbox();
    go->screenCenter();
    go->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(go.get());
    go->y += 100;
    lumen::TweenOptions options;
    options.ease = lumen::LumEase::cubeInOut;
    // The callback's own reference keeps the sprite alive until the tween ends, and then destroys
    // it.
    options.onComplete = [go](lumen::LumTween*) { go->destroy(); };
    // The duration is in seconds while crochet is in milliseconds: a 500 ms beat gives 0.5.
    lumen::LumTween::tween(Dynamic::instance(go.get()), Dynamic::record({{"y", Dynamic(go->y)}, {"alpha", Dynamic(0)}}),
                           Conductor::crochet / 1000, options);
    LumG::sound->play(Dynamic::instance(Paths::sound("introGo").get()), 0.6);
}

// Ends the count-in. Both tracks are moved to the same startPos and raised from the volume 0 that
// generateSong left them at. The music may be missing, in which case the vocals still start.
void EditorPlayState::startSong() {
    startingSong = false;
    if (lumen::LumSound* music = LumG::sound->music.get()) {
        music->set_time(startPos);
        music->play();
        music->set_volume(1);
    }
    vocals->set_volume(1);
    vocals->set_time(startPos);
    vocals->play(false, startPos);  // never played yet: a plain play would start it at 0
}

int32_t EditorPlayState::sortByShit(Note* a, Note* b) { return PlayState::sortByShit(a, b); }

}  // namespace editors

namespace {
// Called with loose arguments, so a missing one or one that is not a Note gives 0, meaning equal,
// instead of reaching the comparison as a null pointer. The instance is unused because the
// comparison is static.
Dynamic sortByShitBody(editors::EditorPlayState&, runtime::Args a) {
    Note* x = a.size() > 0 ? a[0].as<Note>() : nullptr;
    Note* y = a.size() > 1 ? a[1].as<Note>() : nullptr;
    return Dynamic(x && y ? editors::EditorPlayState::sortByShit(x, y) : 0);
}
Dynamic sortHitNotesBody(editors::EditorPlayState&, runtime::Args a) {
    Note* x = a.size() > 0 ? a[0].as<Note>() : nullptr;
    Note* y = a.size() > 1 ? a[1].as<Note>() : nullptr;
    return Dynamic(x && y ? editors::EditorPlayState::sortHitNotes(x, y) : 0);
}
}  // namespace

// The strings are the names that note-type scripts reach this screen by, so renaming a C++ member
// is harmless as long as its string stays. Helpers such as pressAt, songSpeed and musicTimeAt are
// left out and cannot be reached by name through this table.
RT_REFLECT(editors::EditorPlayState, "editors.EditorPlayState", MusicBeatState) {
    using E = editors::EditorPlayState;
    using runtime::arg;
    using runtime::opt;
    b.constructor<double>(arg("startPos", 0.0))
        .staticField("instance", &E::instance)
        .field("strumLine", &E::strumLine)
        .field("comboGroup", &E::comboGroup)
        .field("strumLineNotes", &E::strumLineNotes)
        .field("opponentStrums", &E::opponentStrums)
        .field("playerStrums", &E::playerStrums)
        .field("grpNoteSplashes", &E::grpNoteSplashes)
        .field("notes", &E::notes)
        .field("unspawnNotes", &E::unspawnNotes)
        .field("generatedMusic", &E::generatedMusic)
        .field("vocals", &E::vocals)
        .field("startOffset", &E::startOffset)
        .field("startPos", &E::startPos)
        .field("scoreTxt", &E::scoreTxt)
        .field("stepTxt", &E::stepTxt)
        .field("beatTxt", &E::beatTxt)
        .field("sectionTxt", &E::sectionTxt)
        .field("timerToStart", &E::timerToStart)
        .field("noteTypeMap", &E::noteTypeMap)
        .field("keysArray", &E::keysArray)
        .field("songHits", &E::songHits)
        .field("songMisses", &E::songMisses)
        .field("startingSong", &E::startingSong)
        .field("noteKillOffset", &E::noteKillOffset)
        .field("spawnTime", &E::spawnTime)
        .field("combo", &E::combo)
        .field("COMBO_X", &E::COMBO_X)
        .field("COMBO_Y", &E::COMBO_Y)
        .method("create", &E::create)
        .method("generateSong", &E::generateSong, arg("dataPath"))
        .method("generateStaticArrows", &E::generateStaticArrows, arg("player"))
        .method("sayGo", &E::sayGo)
        .method("startSong", &E::startSong)
        .rawMethod("sortByShit", sortByShitBody)
        .method("update", &E::update, arg("elapsed"))
        .method("beatHit", &E::beatHit)
        .method("stepHit", &E::stepHit)
        .method("resyncVocals", &E::resyncVocals)
        .method("onFocus", &E::onFocus)
        .method("onFocusLost", &E::onFocusLost)
        .method("endSong", &E::endSong)
        .method("destroy", &E::destroy)
        .method("onKeyPress", &E::onKeyPress, arg("event"))
        .method("onKeyRelease", &E::onKeyRelease, arg("event"))
        .method("getKeyFromEvent", &E::getKeyFromEvent, arg("key"))
        .method("keyShit", &E::keyShit)
        .method("goodNoteHit", &E::goodNoteHit, arg("note"))
        .method("noteMiss", &E::noteMiss)
        .method("popUpScore", &E::popUpScore, arg("note"))
        .rawMethod("sortHitNotes", sortHitNotesBody)
        .method("spawnNoteSplashOnNote", &E::spawnNoteSplashOnNote, arg("note"))
        .method("spawnNoteSplash", &E::spawnNoteSplash, arg("x"), arg("y"), arg("data"), opt("note"))
        .method("StrumPlayAnim", &E::StrumPlayAnim, arg("isDad"), arg("id"), arg("time"));
    refuseUnlessRunning(editors::EditorPlayState::staticClass());
}
