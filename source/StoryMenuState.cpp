/*
 * Runs the story mode menu: it lists the weeks that may be shown, lets the player step through
 * weeks and difficulties, and starts the chosen week. create fills loadedWeeks and the title group
 * in the same order, so curWeek indexes both, while PlayState and the reset screen get positions
 * in WeekData::weeksList, which can hold more weeks. changeWeek sets the current mod directory and
 * the difficulty list, and changeDifficulty, updateText and selectWeek build on both. The chosen
 * week and difficulty name are static, so they outlive the screen.
 */
#include "source/StoryMenuState.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/util/LumAxes.hpp"
#include "lumen/util/LumTimer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/CoolUtil.hpp"
#include "source/DiscordClient.hpp"
#include "source/FreeplayState.hpp"
#include "source/GameplayChangersSubstate.hpp"
#include "source/Highscore.hpp"
#include "source/LoadingState.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuCharacter.hpp"
#include "source/MenuItem.hpp"
#include "source/MenuSound.hpp"
#include "source/MenuWeeks.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/ResetScoreSubState.hpp"
#include "source/Song.hpp"
#include "source/StoryPreview.hpp"
#include "source/WeekData.hpp"
#include "source/OnScreenTrace.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;

// Maps a week's name to whether it was finished. weekIsLocked reads it, and the reflection block
// below registers it with Highscore as a record.
runtime::Dynamic StoryMenuState::weekCompleted = runtime::Dynamic::stringMap();
// Index into loadedWeeks, not into weeksList. It survives from one visit to the next, so create
// has to bring it back into range when the list has become shorter.
int32_t StoryMenuState::curWeek = 0;
// Kept as a name because weeks can offer different difficulty lists, where the same index may mean
// another difficulty.
std::string StoryMenuState::lastDifficultyName;

namespace {

constexpr int32_t kWhite = int32_t(0xFFFFFFFF);

// The unsigned char parameter matters: passing tolower a negative char, as bytes above 127 can be,
// is undefined.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
// Null reads as an empty string, so optional week fields can be tested with empty().
std::string text(const Dynamic& v) { return v.isNull() ? std::string() : v.toString(); }

// The week's character at place k; a missing entry is the default one.
std::string weekCharacter(const WeekData& week, size_t k) {
    if (!week.weekCharacters.isArray() || week.weekCharacters.arr().items.size() <= k) return "bf";
    const Dynamic& name = week.weekCharacters.arr().items[k];
    return name.isNull() ? std::string("bf") : name.toString();
}

std::vector<std::string> songNames(const WeekData& week) {
    std::vector<std::string> names;
    for (const Dynamic& entry : menuweeks::songEntries(week)) names.push_back(menuweeks::songName(entry));
    return names;
}

runtime::Ref<lumen::LumSprite> uiSprite(lumen::LumAtlasFrames* ui, double x, double y) {
    auto s = runtime::make<lumen::LumSprite>(x, y);
    s->set_frames(ui);
    s->set_antialiasing(ClientPrefs::globalAntialiasing);
    return s;
}

bool keyJustPressed(int32_t key) { return LumG::keys && LumG::keys->justPressedKeys().check(key); }

}  // namespace

StoryMenuState::StoryMenuState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

StoryMenuState::~StoryMenuState() = default;

// A week is locked only when it exists, is not unlocked from the start, names a week before it,
// and that earlier week is absent from weekCompleted or false there. A name that matches no week
// counts as unlocked.
bool StoryMenuState::weekIsLocked(const std::string& name) {
    runtime::Ref<WeekData> week = WeekData::find(name);
    if (!week || week->startUnlocked) return false;
    const std::string before = text(week->weekBefore);
    if (before.empty()) return false;
    // smap() is only meant for a string map; with a value of another kind no week counts as
    // finished, and the week stays locked.
    if (weekCompleted.kind() != runtime::Kind::StringMap) return true;
    const auto& done = weekCompleted.smap().items;
    const auto it = done.find(before);
    return it == done.end() || !it->second.toBool();
}

// Null when no week is listed, since changeWeek then leaves curWeek at 0 or -1. Callers have to
// check before using the result.
WeekData* StoryMenuState::selected() const {
    if (curWeek < 0 || curWeek >= int32_t(loadedWeeks.size())) return nullptr;
    return loadedWeeks[size_t(curWeek)].get();
}

// weeksList also holds the weeks this menu leaves out. With three weeks of which the second is
// hidden, curWeek 1 is the third week and gives position 2. The result is -1 when nothing is
// selected or the week is no longer in the list.
int32_t StoryMenuState::selectedPosition() const {
    const WeekData* week = selected();
    if (!week) return -1;
    const auto& list = WeekData::weeksList;
    const auto it = std::find(list.begin(), list.end(), week->fileName);
    return it == list.end() ? -1 : int32_t(it - list.begin());
}

void StoryMenuState::create() {
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();

    PlayState::isStoryMode = true;
    {
        // The inner block ends the life of `refusals` as soon as the week files are read.
        const OnScreenTrace::Showing refusals;
        WeekData::reloadWeekFiles(true);
    }
    // A first bound against all weeks; the tighter one, against loadedWeeks, follows the loop,
    // once it is known which weeks were left out.
    if (curWeek >= int32_t(WeekData::weeksList.size())) curWeek = 0;
    persistentUpdate = persistentDraw = true;

    const double W = LumG::width;
    scoreText = runtime::make<lumen::LumText>(10, 10, 0, std::string("SCORE: 49324858"), 36);
    scoreText->setFormat(std::string("VCR OSD Mono"), 32);
    txtWeekTitle = runtime::make<lumen::LumText>(W * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, kWhite, std::string("right"));
    txtWeekTitle->set_alpha(0.7);

    runtime::Ref<lumen::LumAtlasFrames> ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");

    auto band = runtime::make<lumen::LumSprite>(0, 56);
    band->makeGraphic(int32_t(W), 386, int32_t(0xFFF9CF51));
    bgSprite = runtime::make<lumen::LumSprite>(0, 56);
    bgSprite->set_antialiasing(ClientPrefs::globalAntialiasing);

    // Members are drawn in the order they are added. The titles and locks go in before the black
    // bar, the band and the background, so a title that scrolls up disappears behind them.
    grpWeekText = runtime::make<lumen::LumTypedGroup<MenuItem>>();
    add(grpWeekText.get());
    auto blackBar = runtime::make<lumen::LumSprite>();
    blackBar->makeGraphic(int32_t(W), 56, int32_t(0xFF000000));
    add(blackBar.get());
    grpWeekCharacters = runtime::make<lumen::LumTypedGroup<MenuCharacter>>();
    grpLocks = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    add(grpLocks.get());

    DiscordClient::changePresence("In the Menus", std::nullopt);

    int32_t n = 0;
    for (const std::string& name : WeekData::weeksList) {
        runtime::Ref<WeekData> week = WeekData::find(name);
        if (!week) continue;
        const bool locked = weekIsLocked(name);
        if (locked && week->hiddenUntilUnlocked) continue;
        // A week file from a player may list nothing playable; it has no place in the list.
        if (menuweeks::songEntries(*week).empty()) {
            RT_TRACE(Dynamic("[ERROR] week \"" + name + "\" lists no songs; week skipped"));
            continue;
        }
        // From here on the week counts: loadedWeeks, grpWeekText and n grow together. Leaving a
        // week out after this point would shift titles and locks against the weeks they belong to.
        loadedWeeks.push_back(week);
        // Each title is built while its own week's directory is current; after the loop the
        // directory goes back to the first week.
        WeekData::setDirectoryFromWeek(week.get());
        auto title = runtime::make<MenuItem>(0, bgSprite->y + 396, name);
        // Titles start one height plus 20 apart. With titles 100 high, the third one (n is 2)
        // starts at 56 + 396 + 240 = 692.
        title->y += (title->height + 20) * n;
        title->targetY = n;
        grpWeekText->add(title.get());
        title->screenCenter(lumen::LumAxes::X);
        title->set_antialiasing(ClientPrefs::globalAntialiasing);

        if (locked) {
            auto lock = uiSprite(ui.get(), title->x + title->width + 10, 0);
            lock->animation->addByPrefix("lock", "lock");
            lock->animation->play("lock");
            // The ID is the index of the lock's title. update uses it to copy the title's y, which
            // is why the lock can be made at y 0.
            lock->ID = n;
            grpLocks->add(lock.get());
        }
        ++n;
    }
    if (curWeek >= int32_t(loadedWeeks.size())) curWeek = 0;

    WeekData* first = loadedWeeks.empty() ? nullptr : loadedWeeks.front().get();
    WeekData::setDirectoryFromWeek(first);
    for (size_t k = 0; k < 3; ++k) {
        // On a screen 1280 wide the three characters stand at x 170, 490 and 810.
        auto character = runtime::make<MenuCharacter>(W * 0.25 * double(1 + k) - 150,
                                                      first ? weekCharacter(*first, k) : std::string("bf"));
        character->y += 70;
        grpWeekCharacters->add(character.get());
    }

    difficultySelectors = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    add(difficultySelectors.get());
    // With no week shown the selector sits where the first title would start.
    MenuItem* firstTitle = grpWeekText->members.empty() ? nullptr : grpWeekText->members.front().get();
    const double arrowX = firstTitle ? firstTitle->x + firstTitle->width + 10 : W * 0.5;
    const double arrowY = firstTitle ? firstTitle->y + 10 : bgSprite->y + 406;
    leftArrow = uiSprite(ui.get(), arrowX, arrowY);
    leftArrow->animation->addByPrefix("idle", "arrow left");
    leftArrow->animation->addByPrefix("press", "arrow push left");
    leftArrow->animation->play("idle");
    difficultySelectors->add(leftArrow.get());

    // The working list is a copy, so changing it for one week leaves the defaults as they are.
    CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
    if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
    {
        const auto& d = CoolUtil::defaultDifficulties;
        const auto it = std::find(d.begin(), d.end(), lastDifficultyName);
        // A remembered name that is not among the defaults starts at 0 for now; changeWeek below
        // chooses again from the selected week's own list.
        curDifficulty = it == d.end() ? 0 : int32_t(it - d.begin());
    }

    sprDifficulty = runtime::make<lumen::LumSprite>(0, leftArrow->y);
    sprDifficulty->set_antialiasing(ClientPrefs::globalAntialiasing);
    difficultySelectors->add(sprDifficulty.get());
    rightArrow = uiSprite(ui.get(), leftArrow->x + 376, leftArrow->y);
    rightArrow->animation->addByPrefix("idle", "arrow right");
    rightArrow->animation->addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation->play("idle");
    difficultySelectors->add(rightArrow.get());

    add(band.get());
    add(bgSprite.get());
    add(grpWeekCharacters.get());
    auto tracks = runtime::make<lumen::LumSprite>(W * 0.07, bgSprite->y + 425);
    tracks->loadGraphic(Dynamic(Paths::image("Menu_Tracks")));
    tracks->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(tracks.get());
    txtTracklist = runtime::make<lumen::LumText>(W * 0.05, tracks->y + 60, 0, std::string(), 32);
    txtTracklist->set_alignment("center");
    txtTracklist->set_font(Paths::font("vcr.ttf"));
    txtTracklist->set_color(int32_t(0xFFE55777));
    add(txtTracklist.get());
    add(scoreText.get());
    add(txtWeekTitle.get());

    // Both calls use the texts, groups and arrows without null checks, so they come after
    // everything is built. changeWeek goes first because it sets up the difficulty list that
    // changeDifficulty indexes.
    changeWeek();
    changeDifficulty();
    MusicBeatState::create();
}

// Undoes the pause that handleInput sets before it opens a sub-state. changeWeek without a step
// keeps the selection but reads the score again, which matters after a reset.
void StoryMenuState::closeSubState() {
    persistentUpdate = true;
    changeWeek();
    MusicBeatState::closeSubState();
}

void StoryMenuState::update(double elapsed) {
    // In doubles: records lie anywhere in the 32-bit range, and their difference may not.
    lerpScore = int32_t(std::floor(lerpScore + (double(intendedScore) - lerpScore) * std::clamp(elapsed * 30, 0.0, 1.0)));
    // Rounding down alone would never reach a higher target. At 60 frames a second the factor is
    // 0.5, so 995 heading for 1000 goes 997, 998, 999 and then stays at 999. Any distance under 10
    // is therefore closed at once.
    if (std::abs(double(intendedScore) - lerpScore) < 10) lerpScore = intendedScore;
    if (scoreText && lerpScore != shownScore_) {
        shownScore_ = lerpScore;
        scoreText->set_text("WEEK SCORE:" + std::to_string(lerpScore));
    }

    if (!movedBack && !selectedWeek) handleInput();
    Controls* c = get_controls();
    // handleInput may have set selectedWeek in this same frame, so the flags are tested again:
    // when accept and back are pressed together and the week starts, the menu does not also go
    // back.
    if (c && c->get_BACK() && !movedBack && !selectedWeek) {
        playMenuSound("cancelMenu");
        movedBack = true;
        MusicBeatState::switchState(runtime::make<MainMenuState>().get());
    }

    MusicBeatState::update(elapsed);

    if (!grpLocks || !grpWeekText) return;
    // Runs after the parent's update, so that the locks take the position their titles have once
    // that update is done.
    for (const auto& lock : grpLocks->members) {
        // Scripts can reach both groups, so a lock whose ID has no title is passed over.
        if (!lock || lock->ID < 0 || size_t(lock->ID) >= grpWeekText->members.size()) continue;
        lock->y = grpWeekText->members[size_t(lock->ID)]->y;
        // A lock shows only while its title is in the lower half of the screen: at a height of 720
        // it shows at y 452 and is hidden at y 300.
        lock->set_visible(lock->y > LumG::height / 2.0);
    }
}

// Handles the week first, then the difficulty, then at most one of the three actions at the end:
// gameplay changers, score reset or accept. update stops calling it once the menu is being left.
void StoryMenuState::handleInput() {
    Controls* c = get_controls();
    if (!c) return;
    const bool upP = c->get_UI_UP_P(), downP = c->get_UI_DOWN_P();
    if (upP) {
        changeWeek(-1);
        playMenuSound("scrollMenu");
    }
    if (downP) {
        changeWeek(1);
        playMenuSound("scrollMenu");
    }
    const int32_t wheel = LumG::mouse ? LumG::mouse->wheel : 0;
    if (wheel != 0) {
        playMenuSound("scrollMenu", 0.4);
        // The sign is flipped, so a wheel value of 1 moves one week back, as the up key does.
        changeWeek(-wheel);
        changeDifficulty();
    }
    // The arrows show whether a key is held, while the difficulty moves only in the frame of the
    // press.
    rightArrow->animation->play(c->get_UI_RIGHT() ? "press" : "idle");
    leftArrow->animation->play(c->get_UI_LEFT() ? "press" : "idle");
    // Right wins when both are pressed in the same frame. The last branch takes no step: after a
    // change of week it brings the picture and score in line with that week's difficulty.
    if (c->get_UI_RIGHT_P()) changeDifficulty(1);
    else if (c->get_UI_LEFT_P()) changeDifficulty(-1);
    else if (upP || downP) changeDifficulty();

    if (keyJustPressed(lumen::LumKey::CONTROL)) {
        // Stops this menu from updating beneath the sub-state; closeSubState turns it on again.
        persistentUpdate = false;
        openSubState(runtime::make<GameplayChangersSubstate>().get());
    } else if (c->get_RESET()) {
        persistentUpdate = false;
        // The week is passed as its weeksList position, which differs from curWeek once an earlier
        // week has been left out of this menu.
        openSubState(runtime::make<ResetScoreSubState>("", curDifficulty, "", selectedPosition()).get());
    } else if (c->get_ACCEPT()) {
        selectWeek();
    }
}

// Wraps at both ends: with five weeks, -1 from week 0 gives 4 and 1 from week 4 gives 0. A step of
// 0 refreshes the screen for the current week. When no week is listed, nothing beyond the index
// changes.
void StoryMenuState::changeWeek(int32_t change) {
    const int32_t count = int32_t(loadedWeeks.size());
    curWeek += change;
    if (curWeek >= count) curWeek = 0;
    if (curWeek < 0) curWeek = count - 1;
    WeekData* week = selected();
    if (!week) return;
    // Comes before the background and the difficulties are looked up. selectWeek later loads its
    // chart with this directory still current.
    WeekData::setDirectoryFromWeek(week);

    storypreview::showWeekTitle(*txtWeekTitle, text(week->storyName));

    const bool unlocked = !weekIsLocked(week->fileName);
    int32_t k = 0;
    for (const auto& title : grpWeekText->members) {
        if (!title) continue;
        // Places are relative to the selection: with week 2 chosen, the titles get -2, -1, 0, 1
        // and so on. Only the title at 0 is drawn at full strength, and only when its week is
        // unlocked.
        title->targetY = k - curWeek;
        title->set_alpha(title->targetY == 0 && unlocked ? 1 : 0.6);
        ++k;
    }

    bgSprite->set_visible(true);
    const std::string background = text(week->weekBackground);
    if (background.empty()) bgSprite->set_visible(false);
    else bgSprite->loadGraphic(Dynamic(Paths::image("menubackgrounds/menu_" + background)));

    // Stored as a weeksList position, so weeks left out of this menu still count. It is set before
    // getCurrentWeek, which is not told the week by an argument.
    PlayState::storyWeek = selectedPosition();
    menuweeks::applyWeekDifficulties(WeekData::getCurrentWeek().get());
    difficultySelectors->set_visible(unlocked);
    // The old index may point at another difficulty in the new list, so it is worked out again
    // from the remembered name. This has to follow applyWeekDifficulties and precede updateText,
    // which reads the score for this index.
    curDifficulty = menuweeks::openingDifficulty(lastDifficultyName);
    updateText();
}

// Wraps as changeWeek does: with three difficulties, 1 from index 2 gives 0. The new name is
// remembered for later weeks and visits.
void StoryMenuState::changeDifficulty(int32_t change) {
    const int32_t count = int32_t(CoolUtil::difficulties.size());
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = count - 1;
    if (curDifficulty >= count) curDifficulty = 0;
    WeekData* week = selected();
    WeekData::setDirectoryFromWeek(week);
    // An empty list has no entry to read, so the picture, the remembered name and the score stay
    // as they were.
    if (count == 0) return;

    const std::string name = CoolUtil::difficulties[size_t(curDifficulty)];
    runtime::Ref<lumen::LumGraphic> image = Paths::image("menudifficulties/" + Paths::formatToSongPath(name));
    // An unchanged picture does not start the slide again, so a mere refresh stays still. When the
    // image is missing the previous picture remains, yet the name and the score below still
    // change.
    if (image && sprDifficulty->graphic != image) {
        sprDifficulty->loadGraphic(Dynamic(image));
        sprDifficulty->x = leftArrow->x + 60;
        // Needs the width of the picture just loaded. One that is 200 wide moves a further (308 -
        // 200) / 3 = 36, which puts it 96 to the right of the left arrow's x.
        sprDifficulty->x += (308 - sprDifficulty->width) / 3;
        sprDifficulty->set_alpha(0);
        // The picture starts transparent, 15 above the arrow's y, and the tween brings it to 15
        // below within 0.07 seconds.
        sprDifficulty->y = leftArrow->y - 15;
        // A tween still running would go on moving the same sprite against the new one.
        if (tweenDifficulty) tweenDifficulty->cancel();
        lumen::TweenOptions options;
        // The callback keeps its own reference, so the state cannot be destroyed while the tween
        // may still call it.
        runtime::Ref<StoryMenuState> self(this);
        options.onComplete = [self](lumen::LumTween*) { self->tweenDifficulty = nullptr; };
        tweenDifficulty = runtime::Ref<lumen::LumTween>(lumen::LumTween::tween(
            Dynamic::instance(sprDifficulty.get()),
            Dynamic::record({{"y", Dynamic(leftArrow->y + 15)}, {"alpha", Dynamic(1)}}), 0.07, options));
    }
    lastDifficultyName = name;
    if (week) intendedScore = Highscore::getWeekScore(week->fileName, curDifficulty);
}

// Expects curWeek and curDifficulty to be settled, since the characters, the track list and the
// score all follow from them. The characters from create are changed in place, not made again.
void StoryMenuState::updateText() {
    WeekData* week = selected();
    if (!week) return;
    for (size_t k = 0; k < grpWeekCharacters->members.size() && k < 3; ++k)
        grpWeekCharacters->members[k]->changeCharacter(weekCharacter(*week, k));

    storypreview::showTrackList(*txtTracklist, songNames(*week));

    intendedScore = Highscore::getWeekScore(week->fileName, curDifficulty);
}

// Loads the first chart before changing any play state, so a chart that fails leaves the menu as
// it was and the player can choose again. Only then does it play the confirm effects, fill in
// PlayState and set the timer for the switch.
void StoryMenuState::selectWeek() {
    WeekData* week = selected();
    if (!week || weekIsLocked(week->fileName)) {
        playMenuSound("cancelMenu");
        return;
    }
    const std::vector<std::string> playlist = songNames(*week);
    const std::string suffix = CoolUtil::getDifficultyFilePath(curDifficulty);
    // front() needs at least one song, which holds for the weeks from create because it leaves out
    // those without any.
    const std::string firstSong = lower(playlist.front());
    // The week's mod folder is the current one since the last week or difficulty change.
    Dynamic chart;
    try {
        // A first song "Bopeebo" with the suffix "-hard" is read as file "bopeebo-hard" in folder
        // "bopeebo".
        chart = Song::loadFromJson(firstSong + suffix, firstSong);
    } catch (const std::exception& e) {
        // A week whose first chart is missing or broken starts nothing.
        OnScreenTrace::trace(std::string("[ERROR] ") + e.what());
        playMenuSound("cancelMenu");
        return;
    }

    // Scripts can call selectWeek too; the flag keeps the sound, the flashing and the confirm
    // animations from starting a second time.
    if (!stopspamming) {
        playMenuSound("confirmMenu");
        if (size_t(curWeek) < grpWeekText->members.size()) grpWeekText->members[size_t(curWeek)]->startFlashing();
        for (const auto& character : grpWeekCharacters->members) {
            if (character && !text(character->character).empty() && character->hasConfirmAnimation)
                character->animation->play("confirm");
        }
        stopspamming = true;
    }

    Dynamic names = Dynamic::array();
    // The playlist keeps the names as the week spells them; the lower-case form served only to
    // find the first chart.
    for (const std::string& song : playlist) names.arr().items.emplace_back(song);
    PlayState::storyPlaylist = names;
    PlayState::isStoryMode = true;
    // From now on update ignores input and the back key, so the menu stays in place until the
    // timer fires.
    selectedWeek = true;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::SONG = chart;
    PlayState::startWeekFromMenu(playlist, curDifficulty, week->fileName);
    // The totals are cleared after startWeekFromMenu, so the week begins at zero whatever they
    // held before.
    PlayState::campaignScore = 0;
    PlayState::campaignMisses = 0;

    // The second's wait gives the confirm effects time to be seen. The play state is created
    // inside the callback, so it does not exist until the switch, and it reads the values set
    // above only then.
    runtime::make<lumen::LumTimer>()->start(1, [](lumen::LumTimer*) {
        MusicBeatState::switchState(LoadingState::getNextState(runtime::make<PlayState>().get(), true));
        FreeplayState::destroyFreeplayVocals();
    });
}

RT_REFLECT(StoryMenuState, "StoryMenuState", MusicBeatState) {
    using S = StoryMenuState;
    using runtime::arg;
    // The finished weeks are the player's records, as the scores are.
    Highscore::addRecordMap(S::staticClass(), "weekCompleted", &S::weekCompleted);
    // These are the names scripts use. loadedWeeks passes through a pair of functions because it
    // is a C++ vector, and the zero defaults let a script call changeWeek or changeDifficulty
    // without an argument, as C++ callers can.
    b.constructor<>()
        .staticField("curWeek", &S::curWeek)
        .staticField("lastDifficultyName", &S::lastDifficultyName)
        .field("scoreText", &S::scoreText)
        .field("curDifficulty", &S::curDifficulty)
        .field("txtWeekTitle", &S::txtWeekTitle)
        .field("bgSprite", &S::bgSprite)
        .field("txtTracklist", &S::txtTracklist)
        .field("grpWeekText", &S::grpWeekText)
        .field("grpWeekCharacters", &S::grpWeekCharacters)
        .field("grpLocks", &S::grpLocks)
        .field("difficultySelectors", &S::difficultySelectors)
        .field("sprDifficulty", &S::sprDifficulty)
        .field("leftArrow", &S::leftArrow)
        .field("rightArrow", &S::rightArrow)
        .field(
            "loadedWeeks", [](S& s) { return menuweeks::refList(s.loadedWeeks); },
            [](S& s, const Dynamic& v) { menuweeks::setRefList(s.loadedWeeks, v); })
        .field("movedBack", &S::movedBack)
        .field("selectedWeek", &S::selectedWeek)
        .field("stopspamming", &S::stopspamming)
        .field("tweenDifficulty", &S::tweenDifficulty)
        .field("lerpScore", &S::lerpScore)
        .field("intendedScore", &S::intendedScore)
        .method("create", &S::create)
        .method("update", &S::update, arg("elapsed"))
        .method("closeSubState", &S::closeSubState)
        .method("changeWeek", &S::changeWeek, arg("change", 0))
        .method("changeDifficulty", &S::changeDifficulty, arg("change", 0))
        .method("selectWeek", &S::selectWeek)
        .method("updateText", &S::updateText)
        .rawMethod("weekIsLocked",
                   [](S&, runtime::Args a) { return Dynamic(S::weekIsLocked(a.empty() ? "" : a[0].toString())); });
    refuseUnlessRunning(StoryMenuState::staticClass());
}
