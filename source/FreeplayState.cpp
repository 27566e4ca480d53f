/*
 * Runs the song list menu: create gathers songs from the unlocked weeks and builds one text line
 * and one icon per song, in matching order, so an index into songs also finds its line and icon.
 * Each frame update eases the displayed score towards the stored record, then turns input into
 * calls that move the selection, change the difficulty, open a sub-state, preview or play.
 * changeSelection picks the song and its week's difficulties, and changeDiff then settles the
 * difficulty and reads its record, so a move is followed by changeDiff. The selection, difficulty
 * name and preview vocals are static and outlast one menu instance.
 */
#include "source/FreeplayState.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/ColorTween.hpp"
#include "platform/Application.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/Alphabet.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/CoolUtil.hpp"
#include "source/DiscordClient.hpp"
#include "source/GameplayChangersSubstate.hpp"
#include "source/HealthIcon.hpp"
#include "source/Highscore.hpp"
#include "source/LoadingState.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuSound.hpp"
#include "source/MenuWeeks.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/StateByName.hpp"
#include "source/ResetScoreSubState.hpp"
#include "source/Song.hpp"
#include "source/StoryMenuState.hpp"
#include "source/WeekData.hpp"
#include "source/OnScreenTrace.hpp"

using lumen::LumG;
using runtime::Dynamic;

int32_t FreeplayState::curSelected = 0;
// Kept as a name rather than an index, because the difficulty list is set again for each song's
// week and the same index could mean another difficulty there.
std::string FreeplayState::lastDifficultyName;
runtime::Ref<lumen::LumSound> FreeplayState::vocals;

namespace {

constexpr const char* kInfo =
    "Press SPACE to listen to the Song / Press CTRL to open the Gameplay Changers Menu / Press RESET to Reset your "
    "Score and Accuracy.";

std::string lowered(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// An entry's third element as an opaque colour; anything short of three numbers gives the default.
int32_t entryColor(const Dynamic& entry) {
    const Dynamic rgb = entry.isArray() && entry.arr().items.size() > 2 ? entry.arr().items[2] : Dynamic();
    // The default applies when the third element is not a list or has fewer than three items;
    // longer lists have their extra items ignored.
    if (!rgb.isArray() || rgb.arr().items.size() < 3) return SongMetadata::kDefaultColor;
    uint32_t color = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const Dynamic& v = rgb.arr().items[size_t(k)];
        // An item that is not a number counts as 0 rather than rejecting the colour.
        const double c = v.isNumber() ? v.toFloat() : 0;
        // NaN becomes 0 and the value is clamped before the cast, since converting an out-of-range
        // double to an integer is undefined. So 300 gives 255, -5 gives 0 and 99.9 gives 99.
        const uint32_t channel = uint32_t(std::clamp(std::isnan(c) ? 0.0 : std::trunc(c), 0.0, 255.0));
        // The shifts are 16, 8 and 0, so 146, 113, 253 becomes 0xFF9271FD.
        color |= channel << (16 - 8 * k);
    }
    return int32_t(color);
}

// "95.34" from 95.34, "90.00" from 90, "0.00" from 0.
std::string percentText(double rating) {
    // The rating is a fraction here: 0.9534 is scaled to 95.34 before it is cut to two decimals.
    const std::string whole = runtime::formatFloat(Highscore::floorDecimal(rating * 100, 2));
    std::vector<std::string> parts = runtime::utf::split(whole, ".");
    // A whole number may print without a point, leaving one part; the empty second part is then
    // padded to "00". A single decimal such as 90.5 is padded to "90.50".
    if (parts.size() < 2) parts.emplace_back();
    while (parts[1].size() < 2) parts[1] += "0";
    return parts[0] + "." + parts[1];
}

// With no keyboard present, both helpers report the key as up instead of dereferencing null.
bool keyJustPressed(int32_t key) { return LumG::keys && LumG::keys->justPressedKeys().check(key); }
bool keyHeld(int32_t key) { return LumG::keys && LumG::keys->pressedKeys().check(key); }

}  // namespace

SongMetadata::SongMetadata(const std::string& song, int32_t weekNum, const std::string& character, int32_t colour)
    : songName(song), week(weekNum), songCharacter(character), color(colour), folder(Paths::currentModDirectory) {}

SongMetadata::~SongMetadata() = default;

FreeplayState::FreeplayState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

FreeplayState::~FreeplayState() = default;

// The new entry records the mod folder current at this moment, so the caller sets that first.
// Lines and icons are built once in create, so a song added after that gets neither.
void FreeplayState::addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter,
                            int32_t color) {
    songs.push_back(runtime::make<SongMetadata>(songName, weekNum, songCharacter, color));
}

bool FreeplayState::weekIsLocked(const std::string& name) { return StoryMenuState::weekIsLocked(name); }

void FreeplayState::create() {
    persistentUpdate = true;
    PlayState::isStoryMode = false;
    {
        // The braces limit this object to the reload; it is gone before the rest of the menu is
        // built.
        const OnScreenTrace::Showing refusals;
        WeekData::reloadWeekFiles(false);
    }
    DiscordClient::changePresence("Looking through the Menus...", std::nullopt);

    for (size_t i = 0; i < WeekData::weeksList.size(); ++i) {
        const std::string& name = WeekData::weeksList[i];
        if (weekIsLocked(name)) continue;
        runtime::Ref<WeekData> week = WeekData::find(name);
        if (!week) continue;
        // Must come before addSong, because each SongMetadata copies the current mod folder when
        // it is constructed.
        WeekData::setDirectoryFromWeek(week.get());
        // The week number is the index in weeksList, not a count of listed weeks. If week 0 is
        // locked, the songs of the next week still carry 1, which changeSelection later stores in
        // PlayState::storyWeek.
        for (const Dynamic& entry : menuweeks::songEntries(*week))
            addSong(menuweeks::songName(entry), int32_t(i), menuweeks::entryText(entry, 1), entryColor(entry));
    }
    // The loop leaves the directory of the last week it visited in force; this replaces it before
    // the background is looked up.
    WeekData::loadTheFirstEnabledMod();

    const double W = LumG::width, H = LumG::height;
    bg = runtime::make<lumen::LumSprite>();
    bg->loadGraphic(Dynamic(Paths::image("menuDesat")));
    bg->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(bg.get());
    bg->screenCenter();

    grpSongs = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpSongs.get());
    for (size_t i = 0; i < songs.size(); ++i) {
        const SongMetadata& song = *songs[i];
        auto line = runtime::make<Alphabet>(90, 320, song.songName, true);
        line->isMenuItem = true;
        line->targetY = int32_t(i) - curSelected;
        grpSongs->add(line.get());
        const double width = line->get_width();
        if (width > 980) line->set_scaleX(980 / width);
        // Puts the line at its place at once, after targetY and the scale are known, so the list
        // does not slide in from the constructor position.
        line->snapToPosition();

        // The song's own mod folder is made current before its icon is built, so that a lookup by
        // mod folder uses the right one.
        Paths::currentModDirectory = song.folder;
        auto icon = runtime::make<HealthIcon>(song.songCharacter);
        icon->sprTracker = line;
        iconArray.push_back(icon);
        add(icon.get());
    }
    // Undoes the icon loop's changes to the current mod folder; changeSelection sets it again for
    // the selected song.
    WeekData::setDirectoryFromWeek();

    scoreText = runtime::make<lumen::LumText>(W * 0.7, 5, 0, std::string(), 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("right"));
    scoreBG = runtime::make<lumen::LumSprite>(scoreText->x - 6, 0);
    // Only one pixel wide: positionHighscore stretches it through scale to fit the score text.
    scoreBG->makeGraphic(1, 66, int32_t(0xFF000000));
    scoreBG->set_alpha(0.6);
    add(scoreBG.get());
    diffText = runtime::make<lumen::LumText>(scoreText->x, scoreText->y + 36, 0, std::string(), 24);
    diffText->set_font(scoreText->get_font());
    add(diffText.get());
    add(scoreText.get());

    auto infoBar = runtime::make<lumen::LumSprite>(0, H - 26);
    infoBar->makeGraphic(int32_t(W), 26, int32_t(0xFF000000));
    infoBar->set_alpha(0.6);
    add(infoBar.get());
    auto info = runtime::make<lumen::LumText>(0, infoBar->y + 4, W, std::string(kInfo), 16);
    info->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("right"));
    info->scrollFactor.set(0, 0);
    add(info.get());

    // curSelected survives from an earlier visit, when the list may have been longer, so it is
    // brought into range before it is used as an index.
    if (curSelected >= int32_t(songs.size())) curSelected = 0;
    if (!songs.empty()) {
        // Setting both the tint and intendedColor means the changeSelection call below finds the
        // colour already right and starts no fade on opening.
        bg->set_color(songs[size_t(curSelected)]->color);
        intendedColor = songs[size_t(curSelected)]->color;
    }
    if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;

    // changeSelection installs the week's difficulties and chooses curDifficulty, which starts at
    // -1; changeDiff then reads the record for that choice and fills in the label. The order
    // cannot be swapped.
    changeSelection();
    changeDiff();
    MusicBeatState::create();
}

void FreeplayState::closeSubState() {
    // A change of 0 keeps the song but reads its score and rating again, in case the sub-state
    // altered them; no sound is played.
    changeSelection(0, false);
    // update turned this off before opening the sub-state.
    persistentUpdate = true;
    MusicBeatState::closeSubState();
}

void FreeplayState::cancelColorTween() {
    // Does nothing but clear the reference when no fade is running, so callers need not check
    // first.
    if (colorTween) colorTween->cancel();
    colorTween = nullptr;
}

void FreeplayState::changeSelection(int32_t change, bool playSound) {
    if (playSound) playMenuSound("scrollMenu", 0.4);
    const int32_t count = int32_t(songs.size());
    curSelected += change;
    // Overshooting wraps to the nearest end, not by remainder. With 10 songs, moving +3 from 8
    // gives 11 and lands on 0, while -3 from 1 gives -2 and lands on 9.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    // An empty list keeps the default difficulties and shows nothing selected.
    if (count == 0) {
        CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
        curDifficulty = menuweeks::openingDifficulty(lastDifficultyName);
        return;
    }
    const SongMetadata& song = *songs[size_t(curSelected)];

    // Compared with the fade's target, not the colour on screen, so moving between songs of one
    // colour does not restart a fade in progress.
    if (song.color != intendedColor && bg) {
        cancelColorTween();
        intendedColor = song.color;
        lumen::TweenOptions options;
        runtime::Ref<FreeplayState> self(this);
        // The callback holds a Ref to the state while the state holds the tween. Clearing
        // colorTween on completion, or through cancelColorTween, releases that loop.
        options.onComplete = [self](lumen::LumTween*) { self->colorTween = nullptr; };
        // Starts from the background's present colour, so a fade interrupted halfway continues
        // from there without a jump.
        colorTween = runtime::Ref<lumen::LumTween>(lumen::LumTween::color(bg.get(), 1, bg->color, intendedColor, options));
    }

    // This uses the difficulty from before the move; curDifficulty is chosen anew at the end of
    // this method, and changeDiff then reads the record again.
    intendedScore = Highscore::getScore(song.songName, curDifficulty);
    intendedRating = Highscore::getRating(song.songName, curDifficulty);

    for (const auto& icon : iconArray) icon->set_alpha(0.6);
    // The bounds check covers songs that have no icon, as when the list grew after create.
    if (size_t(curSelected) < iconArray.size()) iconArray[size_t(curSelected)]->set_alpha(1);
    if (grpSongs) {
        int32_t n = 0;
        for (const auto& line : grpSongs->members) {
            // Empty slots are skipped without advancing n, so n stays in step with the song index.
            // With song 2 selected, the lines get targets -2, -1, 0, 1 and so on, and only the one
            // at 0 is fully opaque.
            if (!line) continue;
            line->targetY = n - curSelected;
            line->set_alpha(line->targetY == 0 ? 1 : 0.6);
            ++n;
        }
    }

    Paths::currentModDirectory = song.folder;
    // Set before getCurrentWeek is asked for the week whose difficulties are applied.
    PlayState::storyWeek = song.week;
    menuweeks::applyWeekDifficulties(WeekData::getCurrentWeek().get());
    // Finds the remembered difficulty name in the list just installed, since the old index may not
    // fit it.
    curDifficulty = menuweeks::openingDifficulty(lastDifficultyName);
}

void FreeplayState::changeDiff(int32_t change) {
    const int32_t count = int32_t(CoolUtil::difficulties.size());
    curDifficulty += change;
    // Wraps at both ends: with three difficulties, 2 + 1 gives 0 and 0 - 1 gives 2.
    if (curDifficulty < 0) curDifficulty = count - 1;
    if (curDifficulty >= count) curDifficulty = 0;
    // Remembers the choice by name, for changeSelection to look up in the next song's list.
    if (count > 0) lastDifficultyName = CoolUtil::difficulties[size_t(curDifficulty)];
    if (!songs.empty()) {
        const SongMetadata& song = *songs[size_t(curSelected)];
        intendedScore = Highscore::getScore(song.songName, curDifficulty);
        intendedRating = Highscore::getRating(song.songName, curDifficulty);
    }
    PlayState::storyDifficulty = curDifficulty;
    if (diffText) diffText->set_text("< " + CoolUtil::difficultyString() + " >");
    positionHighscore();
}

void FreeplayState::positionHighscore() {
    // Scripts can call this through reflection, including before create has made these objects.
    if (!scoreText || !scoreBG || !diffText) return;
    const double W = LumG::width;
    // On a 1280-wide screen with text 400 wide, the text starts at 874, the bar is scaled to 412
    // and its x becomes 1074. As the one-pixel bar grows about its centre, it reaches from 6
    // pixels left of the text to the screen's right edge.
    scoreText->x = W - scoreText->get_width() - 6;
    scoreBG->scale.setX(W - scoreText->x + 6);
    scoreBG->x = W - scoreBG->scale.x() * 0.5;
    // The difficulty label is centred on the bar, so its text must be set before this runs.
    diffText->x = std::trunc(scoreBG->x + scoreBG->width * 0.5);
    diffText->x -= diffText->get_width() * 0.5;
}

void FreeplayState::showScore() {
    // The shown values start at -1, so the first call builds the text even when the score and
    // rating are both 0. The caller checks that scoreText exists.
    if (lerpScore == shownScore_ && lerpRating == shownRating_) return;
    shownScore_ = lerpScore;
    shownRating_ = lerpRating;
    scoreText->set_text("PERSONAL BEST: " + std::to_string(lerpScore) + " (" + percentText(lerpRating) + "%)");
}

void FreeplayState::update(double elapsed) {
    if (LumG::sound && LumG::sound->music && LumG::sound->music->get_volume() < 0.7)
        LumG::sound->music->set_volume(LumG::sound->music->get_volume() + 0.5 * LumG::elapsed);

    // In doubles: records lie anywhere in the 32-bit range, and their difference may not.
    lerpScore = int32_t(std::floor(lerpScore + (double(intendedScore) - lerpScore) * std::clamp(elapsed * 24, 0.0, 1.0)));
    // The step depends on frame time: at 60 frames a second it covers a fifth of the remaining
    // gap, and from a twelfth of a second upward it reaches the target in one go.
    lerpRating = lerpRating + (intendedRating - lerpRating) * std::clamp(elapsed * 12, 0.0, 1.0);
    // Needed to finish the count, not just to shorten it: rounding down would hold 998 forever on
    // the way to 1000, as 998.8 becomes 998 again at 60 frames a second.
    if (std::abs(double(lerpScore) - intendedScore) <= 10) lerpScore = intendedScore;
    // Ratings are fractions, so 0.01 is one percentage point on screen.
    if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;
    if (scoreText) {
        // Text first, then layout, because positionHighscore measures the width of the new text.
        showScore();
        positionHighscore();
    }

    Controls* c = get_controls();
    if (c) {
        const bool upP = c->get_UI_UP_P(), downP = c->get_UI_DOWN_P(), accepted = c->get_ACCEPT();
        const bool space = keyJustPressed(lumen::LumKey::SPACE);
        const bool ctrl = keyJustPressed(lumen::LumKey::CONTROL);
        // Shift triples the step for key presses, held keys and the wheel alike.
        const int32_t m = keyHeld(lumen::LumKey::SHIFT) ? 3 : 1;

        // With fewer than two songs there is nothing to move to, but the difficulty can still be
        // changed below.
        if (songs.size() > 1) {
            if (upP) {
                changeSelection(-m);
                holdTime = 0;
            }
            if (downP) {
                changeSelection(m);
                holdTime = 0;
            }
            if (c->get_UI_DOWN() || c->get_UI_UP()) {
                // Counts tenths of a second past the first half second, giving ten steps a second
                // while held. Going from 0.58 to 0.62 moves floor from 0 to 1, one step; a slow
                // frame from 0.58 to 0.85 moves it to 3, and all three steps go into one call.
                const double before = std::floor((holdTime - 0.5) * 10);
                holdTime += elapsed;
                const double after = std::floor((holdTime - 0.5) * 10);
                if (holdTime > 0.5 && after - before > 0) {
                    changeSelection(int32_t(after - before) * (c->get_UI_UP() ? -m : m));
                    changeDiff();
                }
            }
            const int32_t wheel = LumG::mouse ? LumG::mouse->wheel : 0;
            if (wheel != 0) {
                playMenuSound("scrollMenu", 0.2);
                // A positive wheel value moves up the list. The selection's own sound is turned
                // off because a quieter one was just played.
                changeSelection(-m * wheel, false);
                changeDiff();
            }
        }

        // One changeDiff call serves both purposes: a left or right press also refreshes the
        // record after an up or down press in the same frame, so the plain refresh is needed only
        // without one.
        if (c->get_UI_LEFT_P()) changeDiff(-1);
        else if (c->get_UI_RIGHT_P()) changeDiff(1);
        else if (upP || downP) changeDiff();

        if (c->get_BACK()) {
            persistentUpdate = false;
            cancelColorTween();
            playMenuSound("cancelMenu");
            MusicBeatState::switchState(runtime::make<MainMenuState>().get());
        }

        // The order sets priority: a key press that counts as both space and accept previews the
        // song instead of playing it.
        if (ctrl) {
            // Stops this menu from updating under the sub-state; closeSubState turns it back on.
            persistentUpdate = false;
            openSubState(runtime::make<GameplayChangersSubstate>().get());
        } else if (space) {
            startPreview();
        } else if (accepted) {
            playSelected(keyHeld(lumen::LumKey::SHIFT));
        } else if (c->get_RESET() && !songs.empty()) {
            persistentUpdate = false;
            const SongMetadata& song = *songs[size_t(curSelected)];
            openSubState(runtime::make<ResetScoreSubState>(song.songName, curDifficulty, song.songCharacter).get());
            playMenuSound("scrollMenu");
        }
    }
    MusicBeatState::update(elapsed);
}

void FreeplayState::startPreview() {
    // Asking again for the song already previewed is ignored. instPlaying belongs to this instance
    // and starts at -1, so a newly opened menu can start any song.
    if (instPlaying == curSelected || songs.empty()) return;
    destroyFreeplayVocals();
    // Silences the current music while the chart loads. If loading fails, update fades it back up
    // towards 0.7.
    if (LumG::sound && LumG::sound->music) LumG::sound->music->set_volume(0);
    const SongMetadata& song = *songs[size_t(curSelected)];
    Paths::currentModDirectory = song.folder;
    const std::string folder = lowered(song.songName);
    try {
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong(folder, curDifficulty), folder);
    } catch (const std::exception& e) {
        // A missing or broken chart leaves the menu as it was.
        OnScreenTrace::trace(std::string("[ERROR] ") + e.what());
        return;
    }
    const Dynamic chart = PlayState::SONG;
    // The audio is looked up by the name written in the chart, not by the name shown in the list.
    const std::string name = chart.rec().get("song").toString();
    // A preview may outlive every screen: it goes while the application still has its mixer.
    static bool exitHooked = false;
    // Registered once per process. If no application exists yet, the flag stays false and the next
    // preview tries again.
    if (!exitHooked)
        if (platform::Application* app = platform::Application::current()) {
            app->onExit([](int) { destroyFreeplayVocals(); });
            exitHooked = true;
        }
    vocals = runtime::make<lumen::LumSound>();
    {
        // A song without its audio files plays nothing: the player is told why.
        const OnScreenTrace::Showing missingAudio;
        // A song without voices still gets a sound object, just with nothing loaded, so the calls
        // below need no separate case.
        if (chart.rec().get("needsVoices").toBool()) vocals->loadEmbedded(Dynamic(Paths::voices(name)));
        if (LumG::sound) {
            LumG::sound->get_list()->add(vocals.get());
            LumG::sound->playMusic(Dynamic(Paths::inst(name)), 0.7);
        }
    }
    // Started after playMusic, so that voices and instrumental begin together once both are
    // loaded.
    vocals->play();
    vocals->persist = true;
    vocals->looped = true;
    vocals->set_volume(0.7);
    // Recorded last, so a chart that failed to load is not taken for the one playing.
    instPlaying = curSelected;
}

void FreeplayState::playSelected(bool toChartEditor) {
    if (songs.empty()) return;
    persistentUpdate = false;
    const std::string folder = Paths::formatToSongPath(songs[size_t(curSelected)]->songName);
    const std::string chart = Highscore::formatSong(folder, curDifficulty);
    RT_TRACE(Dynamic(chart));
    try {
        // If loading throws, the assignment never happens and the previous SONG stays in place.
        PlayState::SONG = Song::loadFromJson(chart, folder);
    } catch (const std::exception& e) {
        // A missing or broken chart is reported and the menu stays.
        OnScreenTrace::trace(std::string("[ERROR] ") + e.what());
        persistentUpdate = true;
        return;
    }
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    // Called once SONG, the story flag and the difficulty are all set for the chosen song.
    PlayState::startFromMenu(folder, curDifficulty);
    const Dynamic week = WeekData::getWeekFileName();
    RT_TRACE(Dynamic("CURRENT WEEK: " + week.toString()));
    cancelColorTween();

    runtime::Ref<lumen::LumState> next;
    if (toChartEditor) {
        // The editor is looked up by class name, so this file does not depend on it; a null result
        // falls through to the play screen.
        next = makeStateByName("editors.ChartingState");
        if (!next) RT_TRACE(Dynamic("[WARNING] no chart editor in this build; playing the song instead"));
    }
    if (!next) next = runtime::make<PlayState>();
    LoadingState::loadAndSwitchState(next.get(), false);

    if (LumG::sound && LumG::sound->music) LumG::sound->music->set_volume(0);
    // The vocals are persistent and would carry on into the next screen unless ended here.
    destroyFreeplayVocals();
}

void FreeplayState::destroyFreeplayVocals() {
    // Can be called with no preview running; clearing the reference afterwards makes a second call
    // do nothing.
    if (vocals) {
        vocals->stop();
        vocals->destroy();
    }
    vocals = nullptr;
}

RT_REFLECT(SongMetadata, "SongMetadata", void) {
    using S = SongMetadata;
    using runtime::arg;
    // The default arguments repeat those of the C++ constructor and have to be kept in step with
    // it.
    b.constructor<std::string, int32_t, std::string, int32_t>(arg("songName", std::string()), arg("week", 0),
                                                             arg("songCharacter", std::string()),
                                                             arg("color", SongMetadata::kDefaultColor))
        .field("songName", &S::songName)
        .field("week", &S::week)
        .field("songCharacter", &S::songCharacter)
        .field("color", &S::color)
        .field("folder", &S::folder);
}

RT_REFLECT(FreeplayState, "FreeplayState", MusicBeatState) {
    using F = FreeplayState;
    using runtime::arg;
    // Vectors of Refs are exposed through refList and setRefList instead of directly. The static
    // weekIsLocked is wrapped as an instance method that ignores its object and treats a missing
    // argument as an empty name. Defaults such as change = 0 are written out again here and must
    // match the header. vocals is marked as possibly null because it is empty whenever no preview
    // is loaded.
    b.constructor<>()
        .field(
            "songs", [](F& f) { return menuweeks::refList(f.songs); },
            [](F& f, const Dynamic& v) { menuweeks::setRefList(f.songs, v); })
        .field("selector", &F::selector)
        .field("curDifficulty", &F::curDifficulty)
        .field("scoreBG", &F::scoreBG)
        .field("scoreText", &F::scoreText)
        .field("diffText", &F::diffText)
        .field("lerpScore", &F::lerpScore)
        .field("lerpRating", &F::lerpRating)
        .field("intendedScore", &F::intendedScore)
        .field("intendedRating", &F::intendedRating)
        .field("grpSongs", &F::grpSongs)
        .field("curPlaying", &F::curPlaying)
        .field(
            "iconArray", [](F& f) { return menuweeks::refList(f.iconArray); },
            [](F& f, const Dynamic& v) { menuweeks::setRefList(f.iconArray, v); })
        .field("bg", &F::bg)
        .field("intendedColor", &F::intendedColor)
        .field("colorTween", &F::colorTween)
        .field("instPlaying", &F::instPlaying)
        .field("holdTime", &F::holdTime)
        .staticField("curSelected", &F::curSelected)
        .staticField("lastDifficultyName", &F::lastDifficultyName)
        .staticField("vocals", &F::vocals, runtime::mayBeNull)
        .method("update", &F::update, arg("elapsed"))
        .method("create", &F::create)
        .method("closeSubState", &F::closeSubState)
        .method("addSong", &F::addSong, arg("songName"), arg("weekNum"), arg("songCharacter"), arg("color"))
        .rawMethod("weekIsLocked",
                   [](F&, runtime::Args a) { return Dynamic(F::weekIsLocked(a.empty() ? "" : a[0].toString())); })
        .method("changeSelection", &F::changeSelection, arg("change", 0), arg("playSound", true))
        .method("changeDiff", &F::changeDiff, arg("change", 0))
        .method("positionHighscore", &F::positionHighscore)
        .staticMethod("destroyFreeplayVocals", &F::destroyFreeplayVocals);
}
