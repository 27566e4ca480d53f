/*
 * Builds the pause menu shown over a running song and carries out the entry the player accepts.
 * The constructor fills two lists, the main entries and the difficulty names, and menuItems points
 * at whichever is on screen; regenMenu turns that list into Alphabet items. Each frame update
 * moves the selection, adjusts the skip time and hands an accepted entry's text to carryOut, which
 * compares it with the literal names. Entries act mainly by writing PlayState's statics and then
 * closing the menu, resetting the state or switching to another one. Swapping the list therefore
 * has to be followed by regenMenu, or the items and the chosen text no longer match.
 */
#include "source/PauseSubState.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/LumTransitionableState.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Trace.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Controls.hpp"
#include "source/CoolUtil.hpp"
#include "source/FreeplayNew.hpp"
#include "source/Highscore.hpp"
#include "source/MenuSound.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/WeekData.hpp"
#include "source/OnScreenTrace.hpp"

using lumen::LumG;
using runtime::Dynamic;

Dynamic PauseSubState::songName = Dynamic("");

namespace {

// Compared by text in regenMenu, update and carryOut, so it has to stay equal to the literal the
// constructor inserts.
const std::string kSkipTime = "Skip Time";
// A named object, so that update can bind a reference to it when the chosen entry is no string.
const std::string kNoItem;

// Empty when no chart record is loaded, so callers need no test of their own.
std::string songField() {
    const Dynamic& song = PlayState::SONG;
    return song.isRecord() ? song.rec().get("song").toString() : std::string();
}

// An index past the end appends.
void insertAt(Dynamic& list, size_t index, const char* text) {
    auto& items = list.arr().items;
    items.insert(items.begin() + std::ptrdiff_t(std::min(index, items.size())), Dynamic(text));
}

// In milliseconds, like curTime; 0 when there is no sound front end or no music.
double musicLength() {
    lumen::LumSound* music = LumG::sound ? LumG::sound->music.get() : nullptr;
    return music ? music->get_length() : 0.0;
}

// A white 32-pixel vcr text, fixed on screen.
runtime::Ref<lumen::LumText> infoText(double y, const std::string& text) {
    auto t = runtime::make<lumen::LumText>(20, y, 0, text, 32);
    t->scrollFactor.set(0, 0);
    t->setFormat(Paths::font("vcr.ttf"), 32);
    return t;
}

// Leaves 20 pixels between the text and the right edge: a 200-pixel text on a 1280-pixel screen
// gets x = 1060. It measures the current width, so call it after font and string are set; a later
// change of either does not realign the text.
void alignRight(lumen::LumText& t) { t.x = LumG::width - (t.get_width() + 20); }

// Moves alpha to 1 and y to the given value over 0.4 seconds, after delay seconds. The starting
// alpha is not touched, so the caller must set it to 0 first for a fade to show.
void fadeInText(lumen::LumText& t, double y, double delay) {
    lumen::TweenOptions options;
    options.ease = lumen::LumEase::quartInOut;
    options.startDelay = delay;
    lumen::LumTween::tween(Dynamic::instance(&t), Dynamic::record({{"alpha", Dynamic(1)}, {"y", Dynamic(y)}}), 0.4,
                           options);
}

}  // namespace

// Both arguments are ignored; they are there for the reflected constructor's x and y.
PauseSubState::PauseSubState(double, double) {
    // Opened over a song that may hold all the account: the way out is the game's own,
    // counted and never refused.
    const runtime::MemoryAccount::Refusing counted(false);
    menuItemsOG = Dynamic::array({Dynamic("Resume"), Dynamic("Restart Song"), Dynamic("Change Difficulty"),
                                  Dynamic("Exit to menu")});
    // A reference into the list itself, so the erase below changes menuItemsOG. With fewer than
    // two difficulties there is nothing to change to and the entry goes.
    auto& main = menuItemsOG.arr().items;
    if (CoolUtil::difficulties.size() < 2)
        main.erase(std::remove(main.begin(), main.end(), Dynamic("Change Difficulty")), main.end());

    PlayState* play = PlayState::instance;
    // The charting entries go in after "Restart Song", and "Exit to menu" stays last. Once the
    // song runs, k is 1 and the order is Resume, Restart Song, Leave Charting Mode, Skip Time, End
    // Song, the two toggles, then Change Difficulty if kept. Before that, k is 0 and "End Song"
    // takes index 3.
    if (PlayState::chartingMode) {
        insertAt(menuItemsOG, 2, "Leave Charting Mode");
        size_t k = 0;
        if (play && !play->startingSong) {
            insertAt(menuItemsOG, 3, "Skip Time");
            k = 1;
        }
        insertAt(menuItemsOG, 3 + k, "End Song");
        insertAt(menuItemsOG, 4 + k, "Toggle Practice Mode");
        insertAt(menuItemsOG, 5 + k, "Toggle Botplay");
    }
    // Both names now refer to one list; showingDifficulties depends on such assignments keeping
    // the list's identity.
    menuItems = menuItemsOG;

    // Same order as CoolUtil::difficulties, with "BACK" after them, so a row's index is also its
    // difficulty index. changeDifficulty passes curSelected on as that index; an entry put in
    // front would shift every difficulty.
    for (const std::string& name : CoolUtil::difficulties) difficultyChoices.arr().items.emplace_back(name);
    difficultyChoices.arr().items.emplace_back("BACK");

    pauseMusic = runtime::make<lumen::LumSound>();
    pauseMusic->loadEmbedded(Dynamic(Paths::music("darkForest")), true, true);
    pauseMusic->set_volume(0);
    // Starts silent at a random point in the first half of the track; update then raises the
    // volume.
    pauseMusic->play(false, LumG::random->int_(0, int32_t(pauseMusic->get_length() / 2)));
    if (LumG::sound) LumG::sound->get_list()->add(pauseMusic.get());

    auto bg = runtime::make<lumen::LumSprite>();
    bg->makeGraphic(LumG::width, LumG::height, int32_t(0xFF000000));
    bg->set_alpha(0);
    bg->scrollFactor.set(0, 0);
    add(bg.get());

    auto levelInfo = infoText(15, songField());
    add(levelInfo.get());
    auto levelDifficulty = infoText(47, CoolUtil::difficultyString());
    add(levelDifficulty.get());
    auto blueballedTxt = infoText(79, "Blueballed: " + std::to_string(PlayState::deathCounter));
    add(blueballedTxt.get());

    practiceText = infoText(116, "PRACTICE MODE");
    alignRight(*practiceText);
    practiceText->visible = play && play->practiceMode;
    add(practiceText.get());

    auto chartingText = infoText(116, "CHARTING MODE");
    alignRight(*chartingText);
    // Measured from the bottom edge instead, which replaces the y of 116 it was made with and
    // keeps it clear of practiceText.
    chartingText->y = LumG::height - (chartingText->get_height() + 20);
    chartingText->visible = PlayState::chartingMode;
    add(chartingText.get());

    // Hidden and aligned before their tweens are made below: each then fades in while sliding 5
    // pixels down, from 15 to 20, 47 to 52 and 79 to 84, one after the other.
    for (lumen::LumText* t : {blueballedTxt.get(), levelDifficulty.get(), levelInfo.get()}) {
        t->set_alpha(0);
        alignRight(*t);
    }

    lumen::TweenOptions bounce;
    bounce.ease = lumen::LumEase::bounceInOut;
    lumen::LumTween::tween(Dynamic::instance(bg.get()), Dynamic::record({{"alpha", Dynamic(0.6)}}), 1.0, bounce);
    fadeInText(*levelInfo, 20, 0.3);
    fadeInText(*levelDifficulty, levelDifficulty->y + 5, 0.5);
    fadeInText(*blueballedTxt, blueballedTxt->y + 5, 0.7);

    // The group must exist before regenMenu, which reads its length at once.
    grpMenuShit = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpMenuShit.get());
    regenMenu();

    if (LumG::cameras && LumG::cameras->list && !LumG::cameras->list->empty())
        set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{LumG::cameras->list->back()}));
}

PauseSubState::~PauseSubState() = default;

// Compares which list it is, not what it holds: two lists with equal entries still count as
// different.
bool PauseSubState::showingDifficulties() const { return menuItems.identity() == difficultyChoices.identity(); }

// Throws away the shown items and builds new ones from menuItems, then selects the first row. It
// does not remove an earlier skip-time text; carryOut calls deleteSkipTimeText before it leaves
// the main list.
void PauseSubState::regenMenu() {
    for (int32_t n = grpMenuShit->length; n > 0; --n) {
        // The front item is taken each round because removal shortens the list. The Ref keeps the
        // item alive after the group lets go of it, so destroy still has an object to work on.
        runtime::Ref<Alphabet> first = grpMenuShit->members.empty() ? nullptr : grpMenuShit->members.front();
        if (!first) break;
        first->kill();
        grpMenuShit->remove(first.get(), true);
        first->destroy();
    }
    const int32_t count = int32_t(menuItems.arr().items.size());
    for (int32_t i = 0; i < count; ++i) {
        const std::string text = menuItems.arr().get(i).toString();
        auto item = runtime::make<Alphabet>(90, 320, text, true);
        item->isMenuItem = true;
        item->targetY = i;
        grpMenuShit->add(item.get());
        if (text == kSkipTime) {
            skipTimeText = runtime::make<lumen::LumText>(0, 0, 0, std::string(), 64);
            skipTimeText->setFormat(Paths::font("vcr.ttf"), 64, int32_t(0xFFFFFFFF), std::string("center"),
                                    lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
            skipTimeText->scrollFactor.set(0, 0);
            skipTimeText->set_borderSize(2);
            // Links the text to its row, which gives the text its position and visibility.
            skipTimeTracker = item;
            add(skipTimeText.get());
            updateSkipTextStuff();
            updateSkipTimeText();
        }
    }
    curSelected = 0;
    // Moves nothing, but sets each row's targetY and alpha for the new list. It also plays the
    // scroll sound, so opening the menu or swapping lists is heard.
    changeSelection();
}

// Moves the selection by change and wraps at both ends: with 9 entries, up from 0 gives 8 and down
// from 8 gives 0. A larger step past an end also lands on the opposite end, without carrying the
// remainder over.
void PauseSubState::changeSelection(int32_t change) {
    curSelected += change;
    playMenuSound("scrollMenu", 0.4);
    const int32_t count = int32_t(menuItems.arr().items.size());
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    int32_t n = 0;
    for (const runtime::Ref<Alphabet>& item : grpMenuShit->members) {
        if (!item) continue;
        // Distance from the selected row, which gets 0; with row 2 selected, row 0 gets -2 and row
        // 3 gets 1.
        item->targetY = n - curSelected;
        ++n;
        item->set_alpha(0.6);
        if (item->targetY != 0) continue;
        item->set_alpha(1);
        // Landing on the skip row starts again from the song's present position, so a time dialled
        // in earlier is lost when the player moves away and back. A position below 0 counts as 0.
        if (item == skipTimeTracker) {
            curTime = std::max(0.0, Conductor::songPosition);
            updateSkipTimeText();
        }
    }
}

void PauseSubState::deleteSkipTimeText() {
    if (skipTimeText) {
        skipTimeText->kill();
        remove(skipTimeText.get());
        skipTimeText->destroy();
    }
    // Cleared together, so updateSkipTextStuff returns early and no row matches the tracker until
    // regenMenu makes a new pair.
    skipTimeText = nullptr;
    skipTimeTracker = nullptr;
}

void PauseSubState::updateSkipTextStuff() {
    if (!skipTimeText || !skipTimeTracker) return;
    skipTimeText->x = skipTimeTracker->x + skipTimeTracker->get_width() + 60;
    skipTimeText->y = skipTimeTracker->y;
    // changeSelection gives alpha 1 to the selected row and 0.6 to the others, so the time shows
    // just while its row is selected.
    skipTimeText->visible = skipTimeTracker->alpha >= 1;
}

void PauseSubState::updateSkipTimeText() {
    if (!skipTimeText) return;
    // Whole seconds, rounded down and never negative: a curTime of 83456 is shown as 83 seconds.
    const double at = std::max(0.0, std::floor(curTime / 1000));
    const double length = std::max(0.0, std::floor(musicLength() / 1000));
    skipTimeText->set_text(lumen::LumStringUtil::formatTime(at) + " / " + lumen::LumStringUtil::formatTime(length));
}

// A press moves curTime by one second. Holding for more than half a second scrolls at 45 seconds
// of song per second held, so a frame of 1/60 second adds 750 ms. Left wins when both directions
// are held. The song itself does not move until the entry is accepted.
void PauseSubState::moveSkipTime(double elapsed) {
    Controls* c = get_controls();
    if (!c) return;
    if (c->get_UI_LEFT_P()) {
        playMenuSound("scrollMenu", 0.4);
        curTime -= 1000;
        holdTime = 0;
    }
    if (c->get_UI_RIGHT_P()) {
        playMenuSound("scrollMenu", 0.4);
        curTime += 1000;
        holdTime = 0;
    }
    const bool left = c->get_UI_LEFT();
    if (!left && !c->get_UI_RIGHT()) return;
    holdTime += elapsed;
    if (holdTime > 0.5) curTime += 45000 * elapsed * (left ? -1 : 1);
    const double length = musicLength();
    // Wraps round the song: with a length of 120000, going left from 500 gives -500 and then
    // 119500, and going right from 119500 gives 120500 and then 500.
    if (curTime >= length) curTime -= length;
    else if (curTime < 0) curTime += length;
    updateSkipTimeText();
}

void PauseSubState::update(double elapsed) {
    // What its entries, sounds and choices make is the game's own, as its opening is.
    const runtime::MemoryAccount::Refusing counted(false);
    cantUnpause -= elapsed;
    // At 0.04 a second, the rise from silence to 0.8 takes about 20 seconds.
    if (pauseMusic && pauseMusic->get_volume() < 0.8) pauseMusic->set_volume(pauseMusic->get_volume() + 0.04 * elapsed);
    MusicBeatSubstate::update(elapsed);
    // After the base update, so the text follows the place its row has reached in this frame.
    updateSkipTextStuff();

    Controls* c = get_controls();
    if (!c) return;
    // The player's keys, whatever a script switched off of them: this menu is the way out.
    const bool up = c->playerPressed(Control::UI_UP), down = c->playerPressed(Control::UI_DOWN),
               accept = c->playerPressed(Control::ACCEPT);
    if (up) changeSelection(-1);
    if (down) changeSelection(1);

    // Held by value: a rebuilt list may no longer hold the text.
    const Dynamic chosen = menuItems.arr().get(curSelected);
    const std::string& choice = chosen.isString() ? chosen.str() : kNoItem;
    if (choice == kSkipTime) moveSkipTime(elapsed);

    // While cantUnpause is above 0, accept is ignored in controller mode; with the keyboard it
    // works at once.
    if (accept && (cantUnpause <= 0 || !ClientPrefs::controllerMode)) carryOut(choice);
}

void PauseSubState::changeDifficulty(const std::string& choice) {
    // The song the player started, whatever a script renamed the chart's.
    const auto& started = PlayState::started;
    const std::string name = started && !started->songs.empty() ? started->songs.front() : songField();
    const std::string chart = Highscore::formatSong(name, curSelected);
    try {
        // SONG is assigned after the load has returned, so a throw leaves the old chart in place.
        // The difficulty and the flags are written further down for the same reason: a failed load
        // returns with nothing changed and the difficulty list still open.
        PlayState::SONG = Song::loadFromJson(chart, name);
    } catch (const runtime::Exception& e) {
        // A listed difficulty without its chart: the song goes on as it was.
        OnScreenTrace::trace("Cannot change the difficulty to " + choice + ": " + e.what());
        return;
    }
    PlayState::storyDifficulty = curSelected;
    // A run already started keeps its record and gets the new difficulty; without one, a run is
    // begun for this song.
    if (PlayState::started) PlayState::started->difficulty = CoolUtil::getDifficultyFilePath(curSelected);
    else PlayState::startFromMenu(name, curSelected);
    MusicBeatState::resetState();
    if (LumG::sound && LumG::sound->music) LumG::sound->music->set_volume(0);
    PlayState::changedDifficulty = true;
    PlayState::chartingMode = false;
}

void PauseSubState::carryOut(const std::string& choice) {
    if (showingDifficulties()) {
        const auto& items = difficultyChoices.arr().items;
        // Told by position, not by text, so a difficulty that is itself named "BACK" can still be
        // loaded.
        const bool isBack = curSelected == int32_t(items.size()) - 1;
        if (!isBack && std::find(items.begin(), items.end(), Dynamic(choice)) != items.end()) {
            changeDifficulty(choice);
            return;
        }
        // For "BACK" the main list returns, and the text then matches none of the branches below,
        // so nothing else happens.
        menuItems = menuItemsOG;
        regenMenu();
    }

    PlayState* play = PlayState::instance;
    if (choice == "Resume") {
        close();
    } else if (choice == "Change Difficulty") {
        menuItems = difficultyChoices;
        deleteSkipTimeText();
        regenMenu();
    } else if (choice == "Toggle Practice Mode") {
        if (!play) return;
        play->practiceMode = !play->practiceMode;
        PlayState::changedDifficulty = true;
        practiceText->visible = play->practiceMode;
    } else if (choice == "Restart Song") {
        restartSong();
    } else if (choice == "Leave Charting Mode") {
        restartSong();
        PlayState::chartingMode = false;
    } else if (choice == kSkipTime) {
        // Going back restarts the song, with startOnTime set beforehand because the restart
        // replaces the play state. Going forward stays in the running song: the notes before the
        // target are cleared, then the time is set. With the song at 60000, choosing 45000
        // restarts and 90000 jumps; an unchanged time just closes the menu.
        if (curTime < Conductor::songPosition) {
            PlayState::startOnTime = curTime;
            restartSong(true);
        } else {
            if (curTime != Conductor::songPosition && play) {
                play->clearNotesBefore(curTime);
                play->setSongTime(curTime);
            }
            close();
        }
    } else if (choice == "End Song") {
        close();
        if (play) play->finishSong(true);
    } else if (choice == "Toggle Botplay") {
        if (!play) return;
        play->cpuControlled = !play->cpuControlled;
        PlayState::changedDifficulty = true;
        if (play->botplayTxt) {
            play->botplayTxt->visible = play->cpuControlled;
            play->botplayTxt->set_alpha(1);
        }
        play->botplaySine = 0;
    } else if (choice == "Exit to menu") {
        // These are statics and outlive the play state, so leaving the song has to reset them or
        // the next one would start with the old count and flag.
        PlayState::deathCounter = 0;
        PlayState::seenCutscene = false;
        WeekData::loadTheFirstEnabledMod();
        MusicBeatState::switchState(runtime::make<FreeplayNew>().get());
        PlayState::cancelMusicFadeTween();
        if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("DadivOzar")));
        PlayState::changedDifficulty = false;
        PlayState::chartingMode = false;
    }
}

// Static, so it works without an open menu. It pauses the play state and mutes vocals and music
// before asking for the reset; noTrans also skips the outgoing transition, as the skip back in
// time does.
void PauseSubState::restartSong(bool noTrans) {
    if (PlayState* play = PlayState::instance) {
        play->paused = true;
        if (play->vocals) play->vocals->set_volume(0);
    }
    if (LumG::sound && LumG::sound->music) LumG::sound->music->set_volume(0);
    if (noTrans) {
        // Set before the reset, which is what it has to affect.
        lumen::LumTransitionableState::skipNextTransOut = true;
        LumG::resetState();
    } else {
        MusicBeatState::resetState();
    }
}

void PauseSubState::destroy() {
    // The music was never added to this substate as a member, so it is destroyed here by hand.
    if (pauseMusic) pauseMusic->destroy();
    MusicBeatSubstate::destroy();
}

// The strings are the names that reflection looks up, so renaming a C++ member must leave its
// string alone. restartSong is registered as static to match its declaration, and changeSelection
// defaults to 0, which refreshes the rows without moving.
RT_REFLECT(PauseSubState, "PauseSubState", MusicBeatSubstate) {
    using P = PauseSubState;
    using runtime::arg;
    b.constructor<double, double>(arg("x", 0.0), arg("y", 0.0))
        .field("grpMenuShit", &P::grpMenuShit)
        .field("menuItems", &P::menuItems)
        .field("menuItemsOG", &P::menuItemsOG)
        .field("difficultyChoices", &P::difficultyChoices)
        .field("curSelected", &P::curSelected)
        .field("pauseMusic", &P::pauseMusic)
        .field("practiceText", &P::practiceText)
        .field("skipTimeText", &P::skipTimeText)
        .field("skipTimeTracker", &P::skipTimeTracker)
        .field("curTime", &P::curTime)
        .field("holdTime", &P::holdTime)
        .field("cantUnpause", &P::cantUnpause)
        .staticField("songName", &P::songName)
        .staticMethod("restartSong", &P::restartSong, arg("noTrans", false))
        .method("regenMenu", &P::regenMenu)
        .method("changeSelection", &P::changeSelection, arg("change", int32_t(0)))
        .method("deleteSkipTimeText", &P::deleteSkipTimeText)
        .method("updateSkipTextStuff", &P::updateSkipTextStuff)
        .method("updateSkipTimeText", &P::updateSkipTimeText)
        .method("update", &P::update, arg("elapsed"))
        .method("destroy", &P::destroy);
}
