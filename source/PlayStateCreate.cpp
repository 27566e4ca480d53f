/*
 * Builds the song screen from the chart, the stage file and the player's settings. create runs
 * setUp inside a try block, and a standard exception thrown there ends in abandonSetUp, which
 * leads back to a menu. setUp works in a strict order, because later steps read what earlier ones
 * made: cameras, chart, stage, first scripts, characters, HUD and notes, more scripts, then the
 * intro or countdown, and last the preloading. The script starters all append to luaArray, while
 * the character helpers place the cast and can also load more of it, and the HUD builders take
 * their positions and icons from objects made before them.
 */
#include "source/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <new>
#include <set>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/effects/LumTrail.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"
#include "source/PauseSubState.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/util/LumColor.hpp"
#include "platform/Assets.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Stage.hpp"
#include "runtime/Trace.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Sound.hpp"
#include "source/AttachedSprite.hpp"
#include "source/BGSprite.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/CoolUtil.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/DialogueBox.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/DiscordClient.hpp"
#include "source/FreeplayNew.hpp"
#include "source/GameOverSubstate.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/NoteSplash.hpp"
#include "source/Paths.hpp"
#include "source/Rating.hpp"
#include "source/Song.hpp"
#include "source/StageData.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"
#include "source/WeekData.hpp"
#include "source/utils/EventHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

using lumen::LumG;
using runtime::Dynamic;
using runtime::Ref;
namespace fs = std::filesystem;

namespace {

// The error_code overload turns a failed lookup, such as an unreadable folder, into false instead
// of an exception, so a caller can go on to the next candidate path.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// A numeric entry of a stage array ([x, y]); a missing or non-numeric entry counts as 0.
double entry(const Dynamic& list, size_t i) {
    // Anything that is not a list, null included, reads as 0, so a position or colour absent from
    // a stage or character file needs no check at the call.
    if (!(list.isArray() || list.isList())) return 0;
    const Dynamic v = list.arr().get(int64_t(i));
    return v.isNumber() ? v.toFloat() : 0;
}

Dynamic stageKey(const Dynamic& stage, const char* key) {
    return stage.isNull() ? Dynamic() : runtime::Reflect::field(stage, key);
}

// Null becomes an empty string here, which lets callers test for an unset chart field with
// empty().
std::string textOrEmpty(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// rfind limited to position 0 compares only at the start: "gf-pixel" begins with "gf", while
// "bf-gf" does not.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "fonts/vcr.ttf" in the mod folders when there, else the base folder's copy.
std::string hudFont() {
    const std::string mod = Paths::modFolders("fonts/vcr.ttf");
    return fileExists(mod) ? mod : Paths::getPreloadPath("fonts/vcr.ttf");
}

// Sets the look shared by the HUD texts. The zero scroll factor pins the text to its camera, so it
// stays put when that camera scrolls. The border size is left to the caller, since the texts
// differ in it.
void formatHudText(lumen::LumText& text, int32_t size) {
    text.setFormat(hudFont(), size, int32_t(0xFFFFFFFF), std::string("center"), lumen::LumTextBorderStyle::OUTLINE,
                   int32_t(0xFF000000));
    text.scrollFactor.set(0, 0);
}

Dynamic changer(const char* key, Dynamic fallback) { return ClientPrefs::getGameplaySetting(key, fallback); }

// The choreography's start hook, reached by name until its class declares it.
}  // namespace

// A script folder list walked from the front: the last global mod's folder first, the base
// folder last. Each .lua file name starts once, from the first folder that has it.
void PlayState::startScriptsIn(const std::vector<std::string>& folders) {
    std::set<std::string> started;
    for (const std::string& folder : folders) {
        // With the error code, a folder that does not exist is skipped quietly. Most songs and
        // mods need not have a script folder at all.
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to give the same start
        // order on every system. The comparison is by character code: "Z.lua" comes before
        // "a.lua".
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // The length test comes first because size() - 4 would wrap around for a shorter name
            // and make compare throw. The match is case sensitive, so "a.LUA" is passed over.
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".lua") != 0) continue;
            if (!started.insert(name).second) continue;
            // Folder and name are joined with no separator, so each folder string has to end in a
            // slash, as "scripts/" and "data/SONG/" do.
            luaArray.push_back(runtime::make<TambleLua>(folder + name));
        }
    }
}

// The folders of one kind ("scripts/", "data/SONG/"), each new one in front of the others.
std::vector<std::string> PlayState::scriptFolders(const std::string& sub) {
    // Every later folder is inserted at the front, so the list ends up in reverse order of these
    // steps. With a current mod C and global mods A and B it reads B, A, C, the shared mods
    // folder, base. A mod that is both current and global appears twice, which does no harm
    // because startScriptsIn starts each file name once.
    std::vector<std::string> folders{Paths::getPreloadPath(sub)};
    folders.insert(folders.begin(), Paths::mods(sub));
    if (!Paths::currentModDirectory.empty())
        folders.insert(folders.begin(), Paths::mods(Paths::currentModDirectory + "/" + sub));
    for (const std::string& mod : Paths::getGlobalMods()) folders.insert(folders.begin(), Paths::mods(mod + "/" + sub));
    return folders;
}

// A stage, note-type or event script: the mod folders' copy, else the base folder's.
void PlayState::startScriptFile(const std::string& key) {
    // At most one copy starts, and when neither exists nothing happens. There is no check against
    // luaArray here, so a key has to be passed once only: setUp does so with one stage name and
    // with map keys, which cannot repeat.
    const std::string mod = Paths::modFolders(key);
    if (fileExists(mod)) {
        luaArray.push_back(runtime::make<TambleLua>(mod));
        return;
    }
    const std::string base = Paths::getPreloadPath(key);
    if (fileExists(base)) luaArray.push_back(runtime::make<TambleLua>(base));
}

void PlayState::create() {
    // bad_alloc is itself a std::exception, so its handler must stay ahead of the general one or
    // it would never be reached. The loading guard belongs to the try block and has already been
    // destroyed when a handler runs, so the way back to the menu is not made under it.
    try {
        // A file the song cannot be set up with refuses it, a mod's atlas description included.
        const Paths::SongLoad loading;
        setUp();
    } catch (const std::bad_alloc&) {
        // What the chart made goes before anything else is asked of the memory.
        dropUnspawnNotes();
        abandonSetUp("there is not enough memory for it");
    } catch (const std::exception& e) {
        abandonSetUp(e.what());
    }
}

// A chart or stage that cannot be played: say why and go back to the menu.
void PlayState::abandonSetUp(const std::string& why) {
    const runtime::MemoryAccount::Refusing counted(false);  // the way back is never refused
    dropUnspawnNotes();
    eventNotes.clear();
    notesHeld.reset();
    eventsHeld.reset();
    RT_TRACE("The song could not be started: " + why);
    setUpFailed = true;
    generatedMusic = false;
    // Set-up can fail at nearly any step, so neither the sound front end nor its music is taken
    // for granted here.
    if (LumG::sound && LumG::sound->music) LumG::sound->music->stop();
    MusicBeatState::switchState(runtime::make<FreeplayNew>().get());
}

// The records this song's end saves: what a menu started, or before any did, what the
// statics hold now.
void PlayState::recordStart() {
    // Once started is filled it is kept, and a later call reuses it instead of reading the statics
    // again.
    if (!started) {
        // Outside story mode the week stays null, the playlist is not read and the list holds just
        // the current song. If no chart is set yet either, that one entry is an empty string, so
        // the list is never empty.
        const Dynamic week = isStoryMode ? WeekData::getWeekFileName() : Dynamic();
        std::vector<std::string> songs;
        if (!week.isNull() && storyPlaylist.isArray())
            for (const Dynamic& s : storyPlaylist.arr().items) songs.push_back(s.toString());
        if (songs.empty()) songs.push_back(SONG.isRecord() ? SONG.rec().get("song").toString() : std::string());
        started = Started{songs, CoolUtil::getDifficultyFilePath(storyDifficulty), week.isNull() ? "" : week.toString()};
    }
    // This is a copy, so changes made to recorded during the song leave started as it was.
    recorded = *started;
}

void PlayState::setUp() {
    recordStart();  // before any script of the screen runs

    // ---- input bindings, changers, cameras ----
    Paths::clearStoredMemory();
    instance = this;
    debugKeysChart = ClientPrefs::copyKeyList("debug_1");
    debugKeysCharacter = ClientPrefs::copyKeyList("debug_2");
    // Cleared here and read again when the preload list is filled. A value found at that point was
    // therefore put there during this set-up, and it takes precedence over the pause music
    // preference.
    PauseSubState::songName = Dynamic();

    set_playbackRate(changer("songspeed", Dynamic(1.0)).toFloat());

    // keysArray and controlArray run in the same order, left, down, up, right, so one index means
    // the same direction in both. Keep them in step when changing either.
    keysArray.clear();
    for (const char* bind : {"note_left", "note_down", "note_up", "note_right"})
        keysArray.push_back(runtime::TypedArray<int32_t>(ClientPrefs::copyKeyList(bind)));
    controlArray = {"NOTE_LEFT", "NOTE_DOWN", "NOTE_UP", "NOTE_RIGHT"};

    // The list runs from best to worst. "sick" keeps the values its constructor gives it, and the
    // loop below overrides the share, the score and the splash for the other three.
    ratingsData.clear();
    ratingsData.push_back(runtime::make<Rating>("sick"));
    struct Tier {
        const char* name;
        double mod;
        int32_t score;
    };
    for (const Tier& t : {Tier{"good", 0.7, 200}, Tier{"bad", 0.4, 100}, Tier{"shit", 0, 50}}) {
        Ref<Rating> r = runtime::make<Rating>(t.name);
        r->ratingMod = t.mod;
        r->score = t.score;
        r->noteSplash = false;
        ratingsData.push_back(r);
    }

    // Sized from keysArray, so it has to come after the bindings are read: one pressed flag for
    // each direction.
    keysPressed.assign(keysArray.size(), false);
    if (LumG::sound->music) LumG::sound->music->stop();

    healthGain = changer("healthgain", Dynamic(1.0)).toFloat();
    healthLoss = changer("healthloss", Dynamic(1.0)).toFloat();
    instakillOnMiss = changer("instakill", Dynamic(false)).toBool();
    practiceMode = changer("practice", Dynamic(false)).toBool();
    cpuControlled = changer("botplay", Dynamic(false)).toBool();

    camGame = runtime::make<lumen::LumCamera>();
    camVideo = runtime::make<lumen::LumCamera>();
    camFlash = runtime::make<lumen::LumCamera>();
    camHUD = runtime::make<lumen::LumCamera>();
    camOther = runtime::make<lumen::LumCamera>();
    // The mask clears the alpha byte and keeps the colour: 0xFF000000 becomes 0x00000000. Without
    // it these cameras would paint an opaque background over the game camera beneath them. camGame
    // is left out and keeps its background.
    for (lumen::LumCamera* cam : {camVideo.get(), camFlash.get(), camHUD.get(), camOther.get()})
        cam->bgColor &= 0x00FFFFFF;
    // reset makes camGame the first camera, and the others are added after it in the order they
    // should stack, with camOther last. Only camGame becomes a default draw target, which is why
    // the videos, the debug text and the HUD are each given a camera list explicitly.
    LumG::cameras->reset(camGame.get());
    for (lumen::LumCamera* cam : {camVideo.get(), camFlash.get(), camHUD.get(), camOther.get()})
        LumG::cameras->add(cam, false);
    // Made this early because buildHudTop adds the group to the screen.
    grpNoteSplashes = runtime::make<lumen::LumTypedGroup<NoteSplash>>();
    LumG::cameras->setDefaultDrawTarget(camGame.get(), true);
    CustomFadeTransition::nextCamera = camOther;
    persistentUpdate = true;
    persistentDraw = true;

    // ---- chart and clock ----
    if (SONG.isNull()) SONG = Song::loadFromJson("tutorial", "");
    // From here on the set-up calls SONG.rec() without further checks, so a chart of another shape
    // has to be turned away first.
    if (!SONG.isRecord()) throw runtime::Exception("the chart is not a record");
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG.rec().get("bpm").toFloat());

    // An index outside the list gives an empty text instead of a bad read: with three
    // difficulties, both -1 and 3 do.
    const int32_t diff = storyDifficulty;
    storyDifficultyText =
        diff >= 0 && size_t(diff) < CoolUtil::difficulties.size() ? CoolUtil::difficulties[size_t(diff)] : std::string();
    if (!isStoryMode) detailsText = "Freeplay";
    // Built from detailsText, so it must follow the line that sets it. In freeplay it reads
    // "Paused - Freeplay".
    detailsPausedText = "Paused - " + detailsText;

    // Has to come before the song-specific choice of characterName further down, which the reset
    // could otherwise undo.
    GameOverSubstate::resetVariables();
    // This path form of the name is what folders and song comparisons use. generateSong and the
    // presence text get the name as the chart spells it.
    const std::string songName = Paths::formatToSongPath(textOrEmpty(SONG.rec().get("song")));

    curStage = textOrEmpty(SONG.rec().get("stage"));
    if (curStage.empty()) curStage = "none";
    // The fallback is written back into the chart, so later readers of SONG see the same stage
    // name as curStage.
    SONG.rec().set("stage", Dynamic(curStage));

    midSongVideo = runtime::make<vlcvideo::VideoSprite>();
    add(midSongVideo.get());
    midSongVideo->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camVideo}));
    midSongVideo1 = runtime::make<vlcvideo::VideoSprite>();
    add(midSongVideo1.get());
    midSongVideo1->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camVideo}));

    // ---- stage ----
    Dynamic stage = StageData::getStageFile(curStage);
    if (stage.isNull()) stage = StageData::defaultStageFile();
    // A stage without a file uses the default one, but a file that holds something else, such as a
    // bare list, stops the set-up, and the message reaches abandonSetUp through create.
    if (!(stage.isRecord() || stage.isInstance())) throw runtime::Exception("the stage file of \"" + curStage + "\" is not an object");
    defaultCamZoom = stageKey(stage, "defaultZoom").toFloat();
    isPixelStage = stageKey(stage, "isPixelStage").toBool();
    const Dynamic bfPos = stageKey(stage, "boyfriend"), gfPos = stageKey(stage, "girlfriend"),
                  dadPos = stageKey(stage, "opponent");
    BF_X = entry(bfPos, 0);
    BF_Y = entry(bfPos, 1);
    GF_X = entry(gfPos, 0);
    GF_Y = entry(gfPos, 1);
    DAD_X = entry(dadPos, 0);
    DAD_Y = entry(dadPos, 1);
    const Dynamic camSpeed = stageKey(stage, "camera_speed");
    // When the stage gives no speed, cameraSpeed keeps the value it already had instead of
    // dropping to 0.
    if (!camSpeed.isNull()) cameraSpeed = camSpeed.toFloat();
    auto offset = [&](const char* key) {
        const Dynamic v = stageKey(stage, key);
        return v.isNull() ? Dynamic::array({Dynamic(0), Dynamic(0)}) : v;
    };
    boyfriendCameraOffset = offset("camera_boyfriend");
    opponentCameraOffset = offset("camera_opponent");
    girlfriendCameraOffset = offset("camera_girlfriend");

    boyfriendGroup = runtime::make<lumen::LumTypedSpriteGroup>(BF_X, BF_Y);
    dadGroup = runtime::make<lumen::LumTypedSpriteGroup>(DAD_X, DAD_Y);
    gfGroup = runtime::make<lumen::LumTypedSpriteGroup>(GF_X, GF_Y);

    // Runs before the three character groups are added, so props that it adds to the screen lie
    // behind the cast.
    createStageProps();

    // Comes after resetVariables, so the choice lasts into the game over screen.
    if (songName == "stress") GameOverSubstate::characterName = "bf-holding-gf-dead";
    if (isPixelStage) introSoundsSuffix = "-pixel";

    // Later members are drawn over earlier ones: the girlfriend is at the back and the boyfriend
    // in front. The addBehind methods look these groups up in the screen, so they work only once
    // the groups have been added.
    add(gfGroup.get());
    add(dadGroup.get());
    add(boyfriendGroup.get());
    if (curStage == "spooky" && halloweenWhite) add(halloweenWhite.get());

    luaDebugGroup = runtime::make<lumen::LumTypedGroup<DebugLuaText>>();
    luaDebugGroup->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camOther}));
    add(luaDebugGroup.get());

    // ---- global and stage scripts ----
    startScriptsIn(scriptFolders("scripts/"));
    // The scripts started up to here come before the cast and the HUD: setUp has not yet made dad,
    // boyfriend or healthBar. Code that scripts can reach this early has to allow for that, as
    // reloadHealthBarColors does.
    startScriptFile("stages/" + curStage + ".lua");

    // ---- characters ----
    std::string gfVersion = textOrEmpty(SONG.rec().get("gfVersion"));
    // A name in the chart wins. Otherwise the stage decides, and the song "stress" overrides the
    // stage: on "mall" it gives "pico-speaker", not "gf-christmas". The result is stored in the
    // chart so that later readers agree.
    if (gfVersion.empty()) {
        if (curStage == "mall" || curStage == "mallEvil") gfVersion = "gf-christmas";
        else if (curStage == "school" || curStage == "schoolEvil") gfVersion = "gf-pixel";
        else gfVersion = "gf";
        if (songName == "stress") gfVersion = "pico-speaker";
        SONG.rec().set("gfVersion", Dynamic(gfVersion));
    }

    // When the stage hides her, gf stays null, so every use of it needs a check. dad and boyfriend
    // are made unconditionally.
    if (!stageKey(stage, "hide_girlfriend").toBool()) {
        gf = runtime::make<Character>(0, 0, gfVersion);
        startCharacterPos(gf.get());
        // She scrolls slightly less than the camera, which gives depth: a scroll of 100 pixels
        // moves her by 95.
        gf->scrollFactor.set(0.95, 0.95);
        gfGroup->add(gf.get());
        startCharacterLua(gf->curCharacter);
    }
    dad = runtime::make<Character>(0, 0, textOrEmpty(SONG.rec().get("player2")));
    startCharacterPos(dad.get(), true);
    dadGroup->add(dad.get());
    startCharacterLua(dad->curCharacter);

    boyfriend = runtime::make<Boyfriend>(0, 0, textOrEmpty(SONG.rec().get("player1")));
    startCharacterPos(boyfriend.get());
    boyfriendGroup->add(boyfriend.get());
    startCharacterLua(boyfriend->curCharacter);

    // Where the camera starts. With an offset of (0, 0), a midpoint of (700, 500) and a
    // cameraPosition of [20, -10] it is (720, 490). Without a girlfriend only the stage's offset
    // is left.
    double camX = entry(girlfriendCameraOffset, 0), camY = entry(girlfriendCameraOffset, 1);
    if (gf) {
        const lumen::LumPointRef mid = gf->getGraphicMidpoint();
        camX += mid->x + entry(gf->cameraPosition, 0);
        camY += mid->y + entry(gf->cameraPosition, 1);
        // put hands the point back to its pool, so both coordinates have to be read before it.
        mid->put();
    }

    // An opponent who is a girlfriend character takes her place. The position is set again now
    // that dad is in dadGroup, and it replaces the offset startCharacterPos had added, so he
    // stands at exactly (GF_X, GF_Y). The real girlfriend is hidden because she would stand on the
    // same spot.
    if (startsWith(dad->curCharacter, "gf")) {
        dad->setPosition(GF_X, GF_Y);
        if (gf) gf->set_visible(false);
    }

    if (curStage == "schoolEvil") {
        // The trail is built from dad, so he must exist, and it goes in just behind his group so
        // that he is drawn over it.
        Ref<lumen::LumTrail> trail = runtime::make<lumen::LumTrail>(dad.get(), Dynamic(), 4, 24, 0.3, 0.069);
        addBehindDad(trail.get());
    }

    // ---- dialogue ----
    const std::string jsonPath = Paths::getPath("data/" + songName + "/dialogue.json", "TEXT");
    // Both dialogue files are optional. Without the text file, the box made below is simply given
    // whatever lines dialogue already held.
    if (platform::Assets::exists(jsonPath)) dialogueJson = DialogueBoxVireo::parseDialogue(jsonPath);
    const std::string txtPath = Paths::getPath("data/" + songName + "/" + songName + "Dialogue.txt", "TEXT");
    if (platform::Assets::exists(txtPath)) dialogue = CoolUtil::coolTextFile(txtPath);

    Dynamic lines = Dynamic::array();
    for (const std::string& l : dialogue) lines.arr().items.push_back(Dynamic(l));
    Ref<DialogueBox> doof = runtime::make<DialogueBox>(false, lines);
    doof->scrollFactor.set(0, 0);
    // The screen owns the box; destroy drops these before the screen goes.
    PlayState* self = this;
    doof->finishThing = Dynamic::function([self](runtime::Args) {
        self->startCountdown();
        return Dynamic();
    });
    doof->nextDialogueThing = Dynamic::function([self](runtime::Args) {
        self->startNextDialogue();
        return Dynamic();
    });
    doof->skipDialogueThing = Dynamic::function([self](runtime::Args) {
        self->skipDialogue();
        return Dynamic();
    });
    introDialogueBox = doof;

    // The countdown sets the real start; a clock at 0 would give -infinity here.
    Conductor::songPosition = Conductor::songPosition == 0 ? -5000 : -5000 / Conductor::songPosition;

    // ---- HUD, notes, camera target ----
    buildHudTop();

    // One splash is made and added during set-up with alpha 0, so it is not seen and the first one
    // is not created in the middle of play.
    Ref<NoteSplash> splash = runtime::make<NoteSplash>(100, 100, 0);
    grpNoteSplashes->add(splash.get());
    splash->set_alpha(0);
    opponentStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();
    playerStrums = runtime::make<lumen::LumTypedGroup<StrumNote>>();

    generateSong(textOrEmpty(SONG.rec().get("song")));

    camFollow = lumen::LumPoint::_new(0, 0);
    camFollowPos = runtime::make<lumen::LumObject>(0, 0, 1, 1);
    // The starting point is applied to the fresh camera objects only. If an earlier screen left
    // its own in prevCamFollow and prevCamFollowPos, those replace the fresh ones, and the view
    // carries on from where it was. Each is cleared once taken, so it is handed over a single
    // time.
    snapCamFollowToPos(camX, camY);
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    if (prevCamFollowPos) {
        camFollowPos = prevCamFollowPos;
        prevCamFollowPos = nullptr;
    }
    add(camFollowPos.get());
    LumG::camera->follow(camFollowPos.get(), lumen::LumCameraFollowStyle::LOCKON, 1.0);
    LumG::camera->set_zoom(defaultCamZoom);
    LumG::camera->focusOn(camFollow.get());
    LumG::worldBounds->set(0, 0, LumG::width, LumG::height);
    LumG::fixedTimestep = false;
    moveCameraSection();

    buildHudBottom();

    // One list is shared by all HUD objects. This runs after both HUD builders and generateSong,
    // since the objects must exist by then, and a null one is skipped.
    const auto hud = std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camHUD});
    for (lumen::LumBasic* b : std::initializer_list<lumen::LumBasic*>{
             strumLineNotes.get(), grpNoteSplashes.get(), notes.get(), healthBar.get(), healthBarBG.get(),
             iconP1.get(), iconP2.get(), scoreTxt.get(), botplayTxt.get(), timeBar.get(), timeBarBG.get(),
             timeTxt.get(), doof.get()})
        if (b) b->set_cameras(hud);

    startingSong = true;

    // ---- note-type, event and song scripts ----
    for (const auto& entry : noteTypeMap.smap().items) startScriptFile("custom_notetypes/" + entry.first + ".lua");
    for (const auto& entry : eventPushedMap.smap().items) startScriptFile("custom_events/" + entry.first + ".lua");
    // Each map has been read for its one purpose and is null from here on, so anything that needs
    // the names must run before this line.
    noteTypeMap = Dynamic();
    eventPushedMap = Dynamic();
    // The song's own scripts come last, after the global, stage, character, note-type and event
    // ones, and at this point the characters and HUD are built.
    startScriptsIn(scriptFolders("data/" + songName + "/"));

    // ---- the start of the song ----
    if (isStoryMode && !seenCutscene) {
        // The intro only sets tweens, timers or a dialogue box going and returns, so the rest of
        // setUp still runs while it plays. seenCutscene is set right after, so a later pass with
        // the flag still set goes straight to the countdown.
        startStoryIntro(Paths::formatToSongPath(curSong), doof.get());
        seenCutscene = true;
    } else {
        startCountdown();
    }
    RecalculateRating();

    // ---- what the run loads ahead ----
    if (ClientPrefs::hitsoundVolume > 0) precacheList.smap().items.insert_or_assign("hitsound", Dynamic("sound"));
    // The list maps a name to its kind, so entering a name twice keeps one entry with the last
    // kind given.
    for (const char* miss : {"missnote1", "missnote2", "missnote3"}) precacheList.smap().items.insert_or_assign(miss, Dynamic("sound"));
    if (!PauseSubState::songName.isNull())
        precacheList.smap().items.insert_or_assign(PauseSubState::songName.toString(), Dynamic("music"));
    else if (ClientPrefs::pauseMusic != "None")
        precacheList.smap().items.insert_or_assign(Paths::formatToSongPath(ClientPrefs::pauseMusic), Dynamic("music"));
    precacheList.smap().items.insert_or_assign("alphabet", Dynamic("image"));

    // Reads the icon from iconP2, so it has to follow buildHudBottom.
    DiscordClient::changePresence(detailsText, textOrEmpty(SONG.rec().get("song")), iconP2->getCharacter());

    if (!ClientPrefs::controllerMode) registerKeyHandlers();

    // Sent once cast, HUD and notes are in place, so a script can change any of them here, unlike
    // in the code it runs when it is first loaded.
    callOnLuas("onCreatePost", {});
    MusicBeatState::create();

    eventHandler = runtime::make<utils::EventHandler>(songName);
    eventHandler->onStart();

    cacheCountdown();
    cachePopUpScore();
    for (const auto& [key, kind] : precacheList.smap().items) {
        // The returned assets are not kept here: the calls are made so that loading happens now
        // and not during play. A kind other than these three is ignored. The cleanup follows the
        // loop, when everything the song asked for has been requested.
        const std::string k = kind.toString();
        if (k == "image") Paths::image(key);
        else if (k == "sound") Paths::sound(key);
        else if (k == "music") Paths::music(key);
    }
    Paths::clearUnusedMemory();
    CustomFadeTransition::nextCamera = camOther;
}

// ---- HUD ----

void PlayState::buildHudTop() {
    // Positions form a chain: timeBarBG takes its place from timeTxt, and timeBar from timeBarBG.
    // Moving the text up here moves all three. With downscroll on a 720 pixel high screen, the
    // strum line sits at 570 and the text at 676.
    const bool down = ClientPrefs::downScroll;
    strumLine = runtime::make<lumen::LumSprite>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, 50);
    strumLine->makeGraphic(LumG::width, 10);
    if (down) strumLine->set_y(LumG::height - 150);
    strumLine->scrollFactor.set(0, 0);

    const bool showTime = ClientPrefs::timeBarType != "Disabled";
    const bool songNameTime = ClientPrefs::timeBarType == "Song Name";
    timeTxt = runtime::make<lumen::LumText>(STRUM_X + LumG::width / 2.0 - 248, 19, 400, std::string(), 32);
    formatHudText(*timeTxt, 32);
    timeTxt->set_borderSize(2);
    timeTxt->set_visible(showTime);
    if (down) timeTxt->set_y(LumG::height - 44);
    if (songNameTime) timeTxt->set_text(textOrEmpty(SONG.rec().get("song")));
    updateTime = showTime;

    timeBarBG = runtime::make<AttachedSprite>(std::string("timeBar"));
    timeBarBG->set_x(timeTxt->x);
    timeBarBG->set_y(timeTxt->y + timeTxt->height / 4);
    timeBarBG->scrollFactor.set(0, 0);
    timeBarBG->set_visible(showTime);
    timeBarBG->set_color(int32_t(0xFF000000));
    // The bar is placed 4 pixels right of and below its background, and these offsets take the 4
    // back when the background follows the bar. sprTracker is set further down because the bar
    // does not exist yet.
    timeBarBG->xAdd = -4;
    timeBarBG->yAdd = -4;
    add(timeBarBG.get());

    // The size leaves a 4 pixel rim on each side, hence the 8. The bar reads the field songPercent
    // of this screen by name, from 0 to 1, so renaming the field would break it without a compile
    // error.
    timeBar = runtime::make<lumen::LumBar>(timeBarBG->x + 4, timeBarBG->y + 4, lumen::LumBarFillDirection::LEFT_TO_RIGHT,
                                           int32_t(timeBarBG->width - 8), int32_t(timeBarBG->height - 8),
                                           Dynamic::instance(this), "songPercent", 0, 1);
    timeBar->scrollFactor.set(0, 0);
    timeBar->createFilledBar(int32_t(0xFF000000), int32_t(0xFFFFFFFF));
    timeBar->set_numDivisions(800);
    timeBar->set_visible(showTime);
    add(timeBar.get());
    add(timeTxt.get());
    timeBarBG->sprTracker = timeBar;

    strumLineNotes = runtime::make<lumen::LumTypedGroup<StrumNote>>();
    add(strumLineNotes.get());
    add(grpNoteSplashes.get());

    // Has to stay after the bar and its background have taken their positions from the text. The
    // smaller font and the shift of 3 pixels then affect the text alone.
    if (songNameTime) {
        timeTxt->setFormat(hudFont(), 24, int32_t(0xFFFFFFFF), std::string("center"),
                           lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        timeTxt->set_y(timeTxt->y + 3);
    }
}

// Needs buildHudTop to have run, for timeBarBG, and the characters to exist, for the icons and bar
// colours.
void PlayState::buildHudBottom() {
    const bool down = ClientPrefs::downScroll;
    const bool showHud = !ClientPrefs::hideHud;
    healthBarBG = runtime::make<AttachedSprite>(std::string("HUD/healthBarBack"), std::string("HealthBar"),
                                                std::nullopt, true);
    healthBarBG->scale.set(1.1, 1.1);
    healthBarBG->set_y(down ? -0.7999999999999972 : 540);
    healthBarBG->set_x((LumG::width - healthBarBG->width) / 2);
    healthBarBG->scrollFactor.set(0, 0);
    healthBarBG->set_visible(showHud);
    healthBarBG->xAdd = -4;
    healthBarBG->yAdd = -4;
    if (down) healthBarBG->set_flipY(true);

    // The inset of 96 on each side accounts for the 192 taken from the width. The bar reads the
    // field health by name, from 0 to 2, and fills from the right: at health 1 it is half full.
    healthBar = runtime::make<lumen::LumBar>(healthBarBG->x + 96, healthBarBG->y + (down ? 90 : 70),
                                             lumen::LumBarFillDirection::RIGHT_TO_LEFT,
                                             int32_t(healthBarBG->width - 192), int32_t(healthBarBG->height - 170),
                                             Dynamic::instance(this), "health", 0, 2);
    healthBar->scrollFactor.set(0, 0);
    healthBar->set_visible(showHud);
    healthBar->set_alpha(ClientPrefs::healthBarAlpha);
    // The bar is added before its background, the reverse of the time bar, so the background's art
    // is drawn over it as a frame.
    add(healthBar.get());
    add(healthBarBG.get());

    auto icon = [&](Character* who, bool player) {
        // A character without an icon name gets "face", so both icons always exist.
        const std::string name = who->healthIcon.isNull() ? std::string("face") : who->healthIcon.toString();
        Ref<HealthIcon> i = runtime::make<HealthIcon>(name, player);
        i->set_y(healthBar->y - 75);
        i->set_visible(showHud);
        i->set_alpha(ClientPrefs::healthBarAlpha);
        add(i.get());
        return i;
    };
    iconP1 = icon(boyfriend.get(), true);
    iconP2 = icon(dad.get(), false);
    // healthBar, dad and boyfriend all exist by now, so this call does colour the bar, where an
    // earlier one would have returned at once.
    reloadHealthBarColors();

    scoreTxt = runtime::make<lumen::LumText>(0, healthBarBG->y + 20, LumG::width, std::string(), 24);
    formatHudText(*scoreTxt, 24);
    scoreTxt->set_borderSize(1.25);
    scoreTxt->set_visible(showHud);
    add(scoreTxt.get());

    // Equal margins of 400 keep the text centred: on a 1280 wide screen the field runs from 400 to
    // 880. It sits below the time bar, or above it with downscroll, where the bar is near the
    // bottom edge.
    botplayTxt = runtime::make<lumen::LumText>(400, timeBarBG->y + 55, LumG::width - 800, std::string("[AUTOPLAY]"), 32);
    formatHudText(*botplayTxt, 32);
    botplayTxt->set_borderSize(1.25);
    botplayTxt->set_visible(cpuControlled);
    add(botplayTxt.get());
    if (down) botplayTxt->set_y(timeBarBG->y - 78);
}

// ---- story-mode intros ----

void PlayState::startStoryIntro(const std::string& song, DialogueBox* doof) {
    // The tween and timer callbacks hold this Ref, so the screen stays alive until they have run
    // or been dropped. The flash sprites are captured the same way.
    Ref<PlayState> self(this);
    if (song == "monster") {
        Ref<lumen::LumSprite> white = runtime::make<lumen::LumSprite>(0, 0);
        white->makeGraphic(LumG::width * 2, LumG::height * 2, int32_t(0xFFFFFFFF));
        white->scrollFactor.set(0, 0);
        white->set_blend(platform::BlendMode::ADD);
        add(white.get());
        camHUD->set_visible(false);
        const lumen::LumPointRef mid = dad->getGraphicMidpoint();
        snapCamFollowToPos(mid->x + 150, mid->y - 100);
        mid->put();
        inCutscene = true;
        const Dynamic props = Dynamic::record({{"alpha", Dynamic(0)}});
        lumen::TweenOptions fade;
        // The white sheet waits 0.1 seconds and fades for 1, so the HUD returns and the countdown
        // starts after about 1.1 seconds.
        fade.startDelay = 0.1;
        fade.onComplete = [self, white](lumen::LumTween*) {
            self->camHUD->set_visible(true);
            self->remove(white.get());
            self->startCountdown();
        };
        lumen::LumTween::tween(Dynamic::instance(white.get()), props, 1, fade);
        LumG::sound->play(Dynamic(Paths::soundRandom("thunder_", 1, 2)));
        // gf can be null on a stage that hides her, while boyfriend has been made by the time an
        // intro starts.
        if (gf) gf->playAnim("scared", true);
        boyfriend->playAnim("scared", true);
    } else if (song == "winter-horrorland") {
        Ref<lumen::LumSprite> black = runtime::make<lumen::LumSprite>(0, 0);
        black->makeGraphic(LumG::width * 2, LumG::height * 2, int32_t(0xFF000000));
        black->scrollFactor.set(0, 0);
        add(black.get());
        camHUD->set_visible(false);
        inCutscene = true;
        const Dynamic props = Dynamic::record({{"alpha", Dynamic(0)}});
        lumen::TweenOptions fade;
        fade.onComplete = [self, black](lumen::LumTween*) { self->remove(black.get()); };
        lumen::LumTween::tween(Dynamic::instance(black.get()), props, 0.7, fade);
        LumG::sound->play(Dynamic(Paths::sound("Lights_Turn_On")));
        snapCamFollowToPos(400, -2050);
        LumG::camera->focusOn(camFollow.get());
        LumG::camera->set_zoom(1.5);
        // The timer fires at 0.8 seconds, just after the 0.7 second fade has ended. It brings back
        // the HUD and eases the zoom from 1.5 to the stage's default over 2.5 seconds, and only
        // then does the countdown start, about 3.3 seconds in. defaultCamZoom is read when the
        // timer fires, so a change made before that counts.
        runtime::make<lumen::LumTimer>()->start(0.8, [self, black](lumen::LumTimer*) {
            self->camHUD->set_visible(true);
            self->remove(black.get());
            const Dynamic zoom = Dynamic::record({{"zoom", Dynamic(self->defaultCamZoom)}});
            lumen::TweenOptions ease;
            ease.ease = &lumen::LumEase::quadInOut;
            ease.onComplete = [self](lumen::LumTween*) { self->startCountdown(); };
            lumen::LumTween::tween(Dynamic::instance(LumG::camera.get()), zoom, 2.5, ease);
        });
    } else if (song == "senpai" || song == "roses" || song == "thorns") {
        if (song == "roses") LumG::sound->play(Dynamic(Paths::sound("ANGRY")));
        schoolIntro(doof);
    } else {
        startCountdown();
    }
}

// ---- characters ----

void PlayState::addCharacterToList(const std::string& newCharacter, int32_t type) {
    // Each character loaded ahead is kept and drawn to the song's end: past the bound a
    // script's request makes none (a chart asking for more is refused before it plays).
    const size_t loaded = boyfriendMap.smap().items.size() + dadMap.smap().items.size() + gfMap.smap().items.size();
    // The bound is on the three maps together, not on each: 4, 5 and 1 entries count as 10. The
    // characters setUp makes itself are not counted unless they are in a map too.
    if (loaded >= size_t(Song::maxCharacters)) {
        const Dynamic& map = type == 0 ? boyfriendMap : type == 1 ? dadMap : gfMap;
        // Warns only when the request would have made a new character. One already in its map, or
        // an unknown type, returns without a message.
        if ((type == 0 || type == 1 || type == 2) && !map.smap().items.count(newCharacter))
            RT_TRACE(Dynamic("[WARNING] character \"" + newCharacter + "\" not loaded: at most " +
                             std::to_string(int32_t(Song::maxCharacters)) + " characters are loaded ahead"));
        return;
    }
    const runtime::GameMakes own;  // the screen's cast, whoever asked for it
    switch (type) {
        case 0:
            if (!boyfriendMap.smap().items.count(newCharacter)) {
                Ref<Boyfriend> c = runtime::make<Boyfriend>(0, 0, newCharacter);
                // The map entry is made before startCharacterLua runs, so a script that asks for
                // the same character again finds it and no second copy is made.
                boyfriendMap.smap().items.insert_or_assign(newCharacter, Dynamic::instance(c.get()));
                boyfriendGroup->add(c.get());
                startCharacterPos(c.get());
                // Nearly zero instead of zero: the character cannot be seen but still counts as
                // something to draw, so its graphics are ready when it is swapped in.
                c->set_alpha(0.00001);
                startCharacterLua(c->curCharacter);
            }
            break;
        case 1:
            if (!dadMap.smap().items.count(newCharacter)) {
                Ref<Character> c = runtime::make<Character>(0, 0, newCharacter);
                dadMap.smap().items.insert_or_assign(newCharacter, Dynamic::instance(c.get()));
                dadGroup->add(c.get());
                startCharacterPos(c.get(), true);
                c->set_alpha(0.00001);
                startCharacterLua(c->curCharacter);
            }
            break;
        case 2:
            // Without a girlfriend on the stage, a request for another one does nothing.
            if (gf && !gfMap.smap().items.count(newCharacter)) {
                Ref<Character> c = runtime::make<Character>(0, 0, newCharacter);
                c->scrollFactor.set(0.95, 0.95);
                gfMap.smap().items.insert_or_assign(newCharacter, Dynamic::instance(c.get()));
                gfGroup->add(c.get());
                startCharacterPos(c.get());
                c->set_alpha(0.00001);
                startCharacterLua(c->curCharacter);
            }
            break;
        default:
            break;
    }
}

// The object takes the group's index and pushes the group up by one. If the group is at 5, a first
// object lands at 5 and a second at 6, so later additions lie in front of earlier ones but still
// behind the group.
void PlayState::addBehindGF(lumen::LumObject* obj) { insert(indexOf(gfGroup.get()), obj); }
void PlayState::addBehindBF(lumen::LumObject* obj) { insert(indexOf(boyfriendGroup.get()), obj); }
void PlayState::addBehindDad(lumen::LumObject* obj) { insert(indexOf(dadGroup.get()), obj); }

void PlayState::startCharacterPos(Character* character, bool gfCheck) {
    // Scripts reach this by name with whatever they hold.
    if (!character) throw runtime::Exception("PlayState.startCharacterPos: the character is null");
    if (gfCheck && startsWith(character->curCharacter, "gf")) {
        // The absolute position must be set before the offset below is added, or it would wipe it
        // out. With GF at (400, 130) and a positionArray of [10, 20], the character ends at (410,
        // 150).
        character->setPosition(GF_X, GF_Y);
        character->scrollFactor.set(0.95, 0.95);
        character->danceEveryNumBeats = 2;
    }
    // The offset is added to the current position, so it works whether or not the character has
    // joined its group. For the same reason, a second call on one character shifts it twice,
    // unless the branch above resets the position.
    character->set_x(character->x + entry(character->positionArray, 0));
    character->set_y(character->y + entry(character->positionArray, 1));
}

void PlayState::startCharacterLua(const std::string& name) {
    const std::string key = "characters/" + name + ".lua";
    std::string path = Paths::modFolders(key);
    if (!fileExists(path)) {
        path = Paths::getPreloadPath(key);
        if (!fileExists(path)) return;
    }
    // Several characters can share a name, as when both sides use the same one, so a script
    // already in luaArray under this path is not started again.
    for (const Ref<TambleLua>& script : luaArray)
        if (script && script->scriptName == path) return;
    luaArray.push_back(runtime::make<TambleLua>(path));
}

void PlayState::reloadHealthBarColors() {
    auto colour = [](Character* who) {
        const Dynamic& rgb = who->healthColorArray;
        // Channels are clamped before the cast, and absent ones count as 0: [300, -5] becomes red
        // 255, green 0, blue 0, and a null array gives black.
        auto channel = [&](size_t i) { return int32_t(std::clamp(entry(rgb, i), 0.0, 255.0)); };
        return int32_t(uint32_t(lumen::LumColor::fromRGB(channel(0), channel(1), channel(2))));
    };
    // A swap can come before the HUD exists (a script's event in onCreate): nothing to colour yet.
    if (!healthBar || !dad || !boyfriend) return;
    // The first colour is the empty part and the second the filled part. Since the bar fills from
    // the right, the opponent's colour shows on the left and the boyfriend's on the right.
    healthBar->createFilledBar(colour(dad.get()), colour(boyfriend.get()));
    healthBar->updateBar();
}
