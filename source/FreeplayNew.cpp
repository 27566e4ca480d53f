/*
 * Runs a song menu in which portraits stand in a row and the camera glides to the chosen one. Keys
 * read in update only move curFocusedIdx; moveCamToCurSong and changePortraitState then ease the
 * camera, the portraits' opacity and the captions towards that index frame by frame. Accepting
 * calls enterSong, which blinks the portrait and, when the blinking ends, loads the chart, fills
 * PlayState's static fields and switches to it. Meanwhile isEntering blocks the menu keys, and
 * only a failed load clears it again.
 */
#include "source/FreeplayNew.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Sound.hpp"
#include "lumen/addons/display/LumBackdrop.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "platform/Assets.hpp"
#include "platform/BlendMode.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/CoolUtil.hpp"
#include "source/DiscordClient.hpp"
#include "source/LoadingState.hpp"
#include "source/MainMenuState.hpp"
#include "source/MenuFilters.hpp"
#include "source/MenuWeeks.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/Song.hpp"
#include "source/WeekData.hpp"
#include "source/MenuSound.hpp"
#include "source/OnScreenTrace.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {

// Taken as unsigned char because tolower is undefined for negative values, which bytes of
// non-ASCII text can be.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}


// A zero scroll factor keeps the picture in place on screen while the camera follows the
// portraits.
runtime::Ref<lumen::LumSprite> fixedPicture(const std::string& key, double x, double y) {
    auto s = runtime::make<lumen::LumSprite>(x, y);
    s->loadGraphic(Dynamic(Paths::returnGraphic(key)));
    s->scrollFactor.set(0, 0);
    return s;
}

// Starts empty: changePortraitState writes the text and centres it in each frame.
runtime::Ref<lumen::LumText> menuText(double size) {
    auto t = runtime::make<lumen::LumText>(0, 0, 0, std::string(), int32_t(size));
    t->setFormat(Paths::font("akira.ttf"), int32_t(size));
    t->scrollFactor.set(0, 0);
    return t;
}

// Per-frame easing written for 60 frames a second.
double frameRatio(double share) { return (LumG::elapsed / (1.0 / 60.0)) * share; }

// The difficulties the play screen and its pause menu go by: the list of the week that has
// the song (the default list when it gives none), at the default difficulty, whose chart is
// the one this menu loads. A week list without the default difficulty would name a chart
// other than the one played (and keep its score under it): the default list stands then.
void useSongDifficulties(const std::string& song) {
    {
        // Lives just for the reload; the inner braces end it before the difficulties are applied.
        const OnScreenTrace::Showing refusals;
        WeekData::reloadWeekFiles(false);
    }
    menuweeks::applyWeekDifficulties(menuweeks::weekOfSong(song).get());
    // A reference to the shared list, checked after the week's own difficulties have been applied
    // to it.
    const auto& list = CoolUtil::difficulties;
    if (std::find(list.begin(), list.end(), CoolUtil::defaultDifficulty) == list.end())
        CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
    // Chosen last, once the list is settled.
    PlayState::storyDifficulty = menuweeks::openingDifficulty(CoolUtil::defaultDifficulty);
}

}  // namespace

// Looks for the picture under the lower-case name with its spaces kept, so "Dade Zaroze" needs
// "dade zaroze.png"; without that file "none" is shown. The body reads name because songName has
// been moved from.
Portrait::Portrait(std::string songName, std::string credit) : name(std::move(songName)), musician(std::move(credit)) {
    // Only the base folder decides whether the song has its own picture.
    std::string image = lowered(name);
    if (!platform::Assets::exists("assets/images/freeplaymenu/Portraits/" + image + ".png", "IMAGE")) image = "none";
    loadGraphic(Dynamic(Paths::returnGraphic("freeplaymenu/Portraits/" + lowered(image))));
}

Portrait::~Portrait() = default;

FreeplayNew::FreeplayNew(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut), pointToFocus(runtime::make<lumen::LumPoint>(0, 0)) {
    // Made where the player leaves a song, which may hold all the account: the way back is
    // the game's own, counted and never refused.
    const runtime::MemoryAccount::Refusing counted(false);
    // The order here is the order on screen from left to right, and curFocusedIdx indexes this
    // list.
    songs.push_back(runtime::make<Portrait>("Rizavu", "Zandrip"));
    songs.push_back(runtime::make<Portrait>("Dade Zaroze", "Anselm Voorby"));
}

FreeplayNew::~FreeplayNew() = default;

void FreeplayNew::create() {
    MusicBeatState::create();
    DiscordClient::changePresence("Looking through the Menus...", std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::string("icon"));
    if (ClientPrefs::shaders) useChromaticAberration(LumG::camera.get());

    // What is added later is drawn over what came before: the backgrounds lie at the bottom, then
    // the portraits, captions and arrows, with the static and the bars on top.
    add(fixedPicture("mainmenu/Background", 0, 0).get());
    auto darkness = fixedPicture("mainmenu/TheDarkness", 0, 0);
    darkness->screenCenter();
    add(darkness.get());

    yummers = runtime::make<lumen::LumBackdrop>(Dynamic(Paths::returnGraphic("YumYum")), 1, 1, true, true, 0, 0);
    yummers->screenCenter();
    // Follows the camera at half its horizontal movement and not at all vertically, while the
    // velocity makes it drift left and down by itself.
    yummers->scrollFactor.set(0.5, 0);
    yummers->velocity.set(-60, 20);
    yummers->set_blend(platform::BlendMode::ADD);
    yummers->set_alpha(0.02);
    add(yummers.get());

    double sum = 0;
    for (const auto& p : songs) {
        // Each portrait's own width is counted before it is placed: two that are 400 wide stand at
        // x = 450 and 900, leaving a gap of 50.
        sum += p->width + 50;
        add(p.get());
        p->setPosition(sum, (720 - p->height) * 0.5);
    }

    songName = menuText(40);
    songName->y = 119;
    add(songName.get());
    musicianName = menuText(20);
    musicianName->y = 546;
    add(musicianName.get());

    arrowL = fixedPicture("freeplaymenu/ARROW", 214, 0);
    arrowL->screenCenter(lumen::LumAxes::Y);
    // 0.8 is the arrows' resting size; update shrinks them to 0.65 on a press and brings them back
    // on release.
    arrowL->scale.set(0.8, 0.8);
    add(arrowL.get());
    arrowR = fixedPicture("freeplaymenu/ARROW", 936, 0);
    arrowR->screenCenter(lumen::LumAxes::Y);
    arrowR->set_flipX(true);
    arrowR->scale.set(0.8, 0.8);
    add(arrowR.get());

    scoreText = runtime::make<lumen::LumText>(0, 0, LumG::width, std::string("0000"));
    scoreText->setFormat(Paths::font("options.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    // Plus 40: the line sits below the screen, as the layout has always had it. The height is
    // the formatted one (the field keeps the unformatted height until the text is redrawn).
    scoreText->y = LumG::height - scoreText->get_height() + 40;
    scoreText->scrollFactor.set(0, 0);
    add(scoreText.get());

    auto staticLayer = runtime::make<lumen::LumSprite>();
    staticLayer->set_frames(Paths::getSparrowAtlas("freeplaymenu/Static").get());
    staticLayer->animation->addByPrefix("Static", "Static", 24, true);
    staticLayer->animation->play("Static");
    staticLayer->scrollFactor.set(0, 0);
    staticLayer->set_alpha(0.1);
    add(staticLayer.get());

    add(fixedPicture("freeplaymenu/BARS", 0, 0).get());

    // Starts the focus on the first portrait, so the camera does not glide in from (0, 0). The
    // list must not be empty here.
    runtime::Ref<lumen::LumPoint> mid = songs.front()->getGraphicMidpoint();
    pointToFocus->set(mid->x, mid->y);
}

void FreeplayNew::closeSubState() {
    persistentUpdate = true;
    MusicBeatState::closeSubState();
}

void FreeplayNew::update(double elapsed) {
    MusicBeatState::update(elapsed);
    Controls* c = get_controls();
    if (c && !isEntering) {
        // Left and right are handled before accept, so when both come in one frame the newly
        // chosen song is entered.
        if (c->get_UI_LEFT_P()) {
            arrowL->scale.set(0.65, 0.65);
            switchSong(-1);
        }
        if (c->get_UI_RIGHT_P()) {
            arrowR->scale.set(0.65, 0.65);
            switchSong(1);
        }
        if (c->get_BACK()) {
            playMenuSound("cancelMenu");
            MusicBeatState::switchState(runtime::make<MainMenuState>().get());
        }
        // Cannot run twice for one entry, since enterSong sets isEntering. The camera tween lasts
        // 1.75 seconds and so outlives the one-second flicker, which is why enterSong cancels it
        // when loading fails.
        if (c->get_ACCEPT()) {
            enterSong();
            lumen::TweenOptions options;
            options.ease = lumen::LumEase::cubeOut;
            lumen::LumTween::tween(Dynamic::instance(LumG::camera.get()),
                                   Dynamic::record({{"alpha", Dynamic(0)}, {"zoom", Dynamic(1.5)}}), 1.75, options);
        }
    }
    // Outside the isEntering test, so an arrow held while a song is accepted still returns to its
    // size.
    if (c && c->get_UI_LEFT_R()) arrowL->scale.set(0.8, 0.8);
    if (c && c->get_UI_RIGHT_R()) arrowR->scale.set(0.8, 0.8);

    moveCamToCurSong();
    changePortraitState();

    // About 0.4 at 60 frames a second; a frame of 1/24 second or longer reaches the full score at
    // once.
    const double ratio = std::clamp(elapsed * 24, 0.0, 1.0);
    // In doubles: records lie anywhere in the 32-bit range, and their difference may not.
    lerpScore = int32_t(std::floor(lerpScore + (double(intendedScore) - lerpScore) * ratio));
    // Rounding down would otherwise stall a rising score short of its goal: at 998 of 1000 the
    // next step is 998.8, which is cut to 998 again.
    if (std::abs(double(lerpScore) - intendedScore) <= 10) lerpScore = intendedScore;
    scoreText->set_text("Score: " + std::to_string(lerpScore));
}

// Passing either end wraps to the other: with two songs, index 1 plus 1 gives 0, and 0 minus 1
// gives 1. Only the index changes here; the picture follows in the per-frame easing.
void FreeplayNew::switchSong(int32_t change) {
    curFocusedIdx += change;
    if (curFocusedIdx >= int32_t(songs.size())) curFocusedIdx = 0;
    else if (curFocusedIdx < 0) curFocusedIdx = int32_t(songs.size()) - 1;
    playMenuSound("scrollMenu");
}

void FreeplayNew::changePortraitState() {
    // 0.05 at 60 frames a second and 0.1 at 30, so the fade takes about the same time at either
    // rate.
    const double ratio = frameRatio(0.05);
    for (size_t i = 0; i < songs.size(); ++i) {
        Portrait& p = *songs[i];
        double target = 0.4;
        if (int32_t(i) == curFocusedIdx) {
            songName->set_text(p.name);
            // Measured after set_text, because the centring needs the new text's width.
            songName->x = (LumG::width - songName->width) * 0.5;
            musicianName->set_text(p.musician);
            musicianName->x = (LumG::width - musicianName->width) * 0.5;
            target = 1;
        }
        // Covers a share of the remaining distance: a portrait losing focus at alpha 1 goes to
        // 0.97 in the first frame at 60 frames a second, on its way to 0.4.
        p.set_alpha(p.alpha + (target - p.alpha) * ratio);
    }
}

void FreeplayNew::moveCamToCurSong() {
    if (songs.empty()) return;
    // Clamped because scripts can set both the index and the list.
    runtime::Ref<lumen::LumPoint> m = songs[size_t(std::clamp<int32_t>(curFocusedIdx, 0, int32_t(songs.size()) - 1))]
                                          ->getGraphicMidpoint();
    // Horizontal movement closes 10% of the distance per frame at 60 frames a second, vertical 7%:
    // for a target 500 to the right, 50 in the first frame and 95 after the second.
    pointToFocus->set(pointToFocus->x + (m->x - pointToFocus->x) * frameRatio(0.1),
                      pointToFocus->y + (m->y - pointToFocus->y) * frameRatio(0.07));
    // The scroll is the view's top left corner, so half the camera's size is taken off to centre
    // the focus point.
    if (lumen::LumCamera* cam = LumG::camera.get())
        cam->scroll->set(pointToFocus->x - cam->width * 0.5, pointToFocus->y - cam->height * 0.5);
}

// Needs curFocusedIdx to be a valid index into songs. Loading waits for the flicker's callback, so
// the blinking is seen first.
void FreeplayNew::enterSong() {
    playMenuSound("confirmMenu");
    runtime::Ref<Portrait> p = songs[size_t(curFocusedIdx)];
    const std::string song = Paths::formatToSongPath(p->name);
    isEntering = true;
    // This reference keeps the screen alive until the callback, which may still write isEntering.
    runtime::Ref<FreeplayNew> self(this);
    lumen::LumFlicker::flicker(p.get(), 1, 0.1, true, true, [song, self](lumen::LumFlicker*) {
        try {
            // When loading throws, the assignment does not happen and PlayState::SONG keeps its
            // former value.
            PlayState::SONG = Song::loadFromJson(song, song);
        } catch (const std::exception& e) {
            // A missing or broken chart is reported and the menu comes back.
            OnScreenTrace::trace(std::string("[ERROR] ") + e.what());
            self->isEntering = false;
            if (lumen::LumCamera* cam = LumG::camera.get()) {
                // The tween started in update is still running at this point and would go on
                // fading and zooming over the values restored below.
                lumen::LumTween::cancelTweensOf(Dynamic::instance(cam));
                cam->set_alpha(1);
                cam->set_zoom(1);
            }
            return;
        }
        PlayState::isStoryMode = false;
        // Must come before startFromMenu, which is given the storyDifficulty set here.
        useSongDifficulties(song);
        PlayState::startFromMenu(song, PlayState::storyDifficulty);
        LoadingState::loadAndSwitchState(runtime::make<PlayState>().get(), true);
    });
}

RT_REFLECT(Portrait, "Portrait", lumen::LumSprite) {
    b.constructor<std::string, std::string>(runtime::arg("name", std::string()), runtime::arg("musician", std::string()))
        .field("name", &Portrait::name)
        .field("musician", &Portrait::musician);
}

RT_REFLECT(FreeplayNew, "FreeplayNew", MusicBeatState) {
    using F = FreeplayNew;
    using runtime::arg;
    b.constructor<>()
        .field(
            "songs",
            [](F& f) {
                // Scripts receive a fresh array, so adding to it does not change the menu; they
                // have to assign the whole list back.
                std::vector<Dynamic> items;
                for (const auto& p : f.songs) items.push_back(Dynamic::instance(p.get()));
                return Dynamic::array(std::move(items));
            },
            [](F& f, const Dynamic& v) {
                // The old list goes first: a value that is not an array leaves it empty, and
                // elements that are not portraits are skipped. Only the list changes, as nothing
                // is added to or removed from the screen here.
                f.songs.clear();
                if (v.isArray())
                    for (const Dynamic& p : v.arr().items)
                        if (Portrait* portrait = p.as<Portrait>()) f.songs.emplace_back(portrait);
            })
        .field("curFocusedIdx", &F::curFocusedIdx)
        .field("pointToFocus", &F::pointToFocus)
        .field("arrowL", &F::arrowL)
        .field("arrowR", &F::arrowR)
        .field("songName", &F::songName)
        .field("musicianName", &F::musicianName)
        .field("isEntering", &F::isEntering)
        .field("scoreText", &F::scoreText)
        .field("lerpScore", &F::lerpScore)
        .field("intendedScore", &F::intendedScore)
        .field("yummers", &F::yummers)
        .method("update", &F::update, arg("elapsed"))
        .method("create", &F::create)
        .method("closeSubState", &F::closeSubState)
        .method("switchSong", &F::switchSong, arg("change"))
        .method("changePortraitState", &F::changePortraitState)
        .method("moveCamToCurSong", &F::moveCamToCurSong)
        .method("enterSong", &F::enterSong);
    refuseUnlessRunning(FreeplayNew::staticClass());
}
