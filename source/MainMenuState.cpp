/*
 * Builds the menu's music, cameras and sprites in create, then runs them frame by frame in update.
 * Input moves curSelected through changeItem, which restyles the entries and places camFollow;
 * update eases camFollowPos toward that point, and the camera follows camFollowPos. Accepting an
 * entry goes to confirm, which sets selectedSomethin to shut input off and opens the chosen screen
 * from a delayed callback. A sprite's ID is its index in optionShit, which is how changeItem and
 * confirm tell the highlighted sprite from the rest.
 */
#include "source/MainMenuState.hpp"

#include <algorithm>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Sound.hpp"
#include "lumen/LumObject.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/effects/LumFlicker.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/CreditsState.hpp"
#include "source/DiscordClient.hpp"
#include "source/FreeplayNew.hpp"
#include "source/FreeplayState.hpp"
#include "source/LoadingState.hpp"
#include "source/MenuFilters.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TitleState.hpp"
#include "source/WeekData.hpp"
#include "source/options/OptionsState.hpp"
#include "source/MenuSound.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;

std::string MainMenuState::vireoEngineVersion = "0.6.2";
int32_t MainMenuState::curSelected = 0;

namespace {

// Shared by the backdrop's starting x, the far end of its tween and the cap on its offset, so the
// three stay in step when it changes.
constexpr double kSway = 100;

runtime::Ref<lumen::LumSprite> picture(const char* key, double x, double y) {
    auto s = runtime::make<lumen::LumSprite>(x, y);
    s->loadGraphic(Dynamic(Paths::image(key)));
    return s;
}

}  // namespace

MainMenuState::MainMenuState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut), playStateInstance(PlayState::instance) {}

MainMenuState::~MainMenuState() = default;

void MainMenuState::create() {
    Paths::pushGlobalMods();
    WeekData::loadTheFirstEnabledMod();
    DiscordClient::changePresence("Looking through the Menus...", std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::string("icon"));
    debugKeys = Dynamic::array();
    for (int32_t key : ClientPrefs::copyKeyList("debug_1")) debugKeys.arr().items.emplace_back(key);

    if (LumG::sound) {
        LumG::sound->playMusic(Dynamic(Paths::music("DadivOzar")), 0, true);
        if (LumG::sound->music) LumG::sound->music->fadeIn(4, 0, 0.7);
    }

    camGame = runtime::make<lumen::LumCamera>();
    camAchievement = runtime::make<lumen::LumCamera>();
    // Clears the top byte, the alpha, and keeps the colour: this camera is added after camGame and
    // an opaque background would cover the menu.
    camAchievement->bgColor = int32_t(uint32_t(camAchievement->bgColor) & 0x00FFFFFF);
    LumG::cameras->reset(camGame.get());
    LumG::cameras->add(camAchievement.get(), false);
    LumG::cameras->setDefaultDrawTarget(camGame.get(), true);

    persistentUpdate = true;
    persistentDraw = true;

    if (ClientPrefs::shaders) useChromaticAberration(camGame.get());

    magenta = picture("menuDesat", -80, 0);
    magenta->set_visible(false);
    magenta->set_color(int32_t(0xFFFD719B));
    magenta->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(magenta.get());

    // The backdrop sways between x 100 and -100. One wider than the screen is drawn half its extra
    // width to the left (at most the sway), so that at either end of the sway it covers the screen.
    auto background = picture("mainmenu/Background", kSway, 0);
    background->scrollFactor.set(0, 0);
    // With a 1480 wide picture on a 1280 wide screen the offset is 100: at x 100 it spans 0 to
    // 1480, at x -100 it spans -200 to 1280. A picture no wider than the screen gets 0.
    background->offset->x = std::clamp((background->width - LumG::width) / 2, 0.0, kSway);
    {
        lumen::TweenOptions options;
        options.type = lumen::LumTween::PINGPONG;
        options.ease = lumen::LumEase::sineOut;
        lumen::LumTween::tween(Dynamic::instance(background.get()), Dynamic::record({{"x", Dynamic(-kSway)}}), 4, options);
    }
    add(background.get());

    auto darkness = picture("mainmenu/TheDarkness", 0, 0);
    darkness->scrollFactor.set(0, 0);
    darkness->screenCenter();
    add(darkness.get());
    for (auto [key, x, y] : {std::tuple{"mainmenu/Title", 300.0, 80.0}, std::tuple{"mainmenu/Version", 350.0, 140.0},
                             std::tuple{"mainmenu/Credit", 0.0, 654.0}}) {
        auto s = picture(key, x, y);
        s->scrollFactor.set(0, 0);
        add(s.get());
    }

    camFollow = runtime::make<lumen::LumObject>(0, 0, 1, 1);
    camFollowPos = runtime::make<lumen::LumObject>(0, 0, 1, 1);
    add(camFollow.get());
    add(camFollowPos.get());

    menuItems = runtime::make<lumen::LumTypedGroup<lumen::LumSprite>>();
    add(menuItems.get());
    static const double kY[] = {220, 315, 410, 505};
    const int32_t count = int32_t(optionShit.size());
    for (int32_t i = 0; i < count; ++i) {
        const std::string& name = optionShit[size_t(i)];
        // The first four entries have fixed places; later ones are spaced 140 apart, and the whole
        // run moves up 80 for each entry beyond four. The fifth of five lands at 108 - 80 + 560 =
        // 588, the fifth of six at 508.
        const double y = i < 4 ? kY[i] : 108 - (std::max(count, 4) - 4) * 80 + 140 * i;
        auto item = runtime::make<lumen::LumSprite>(i < 4 ? 200 : 0, y);
        item->set_frames(Paths::getSparrowAtlas("mainmenu/menu_" + name).get());
        item->animation->addByPrefix("idle", name + " basic", 24, true);
        item->animation->addByPrefix("selected", name + " white", 24, true);
        item->animation->play("idle");
        item->ID = i;
        // Up to five entries stay fixed on screen; from six on they scroll with the camera, by (6
        // - 4) * 0.135 = 0.27 for six.
        item->scrollFactor.set(0, count >= 6 ? (count - 4) * 0.135 : 0);
        item->set_antialiasing(ClientPrefs::globalAntialiasing);
        item->updateHitbox();
        if (name == "story_mode") item->set_alpha(0.4);
        menuItems->add(item.get());
    }

    auto bars = picture("mainmenu/ResBars", 0, 0);
    bars->scrollFactor.set(0, 0);
    bars->screenCenter();
    add(bars.get());

    camGame->follow(camFollowPos.get(), std::nullopt, 1);

    // A step of 0 highlights the entry kept from the last visit and gives camFollow its first
    // target. It has to come after menuItems is filled, since changeItem works on those sprites.
    changeItem(0);
    MusicBeatState::create();
    if (LumG::mouse) LumG::mouse->set_visible(false);
}

// Stepping past either end lands on the opposite one: with four entries 3 + 1 gives 0 and 0 - 1
// gives 3. A larger step is not carried over, so anything past the end gives 0. The same check
// brings a kept index back into range when the list has become shorter.
void MainMenuState::changeItem(int32_t huh) {
    const int32_t count = int32_t(optionShit.size());
    curSelected += huh;
    if (curSelected >= count) curSelected = 0;
    else if (curSelected < 0) curSelected = count - 1;
    if (!menuItems) return;
    for (const auto& item : menuItems->members) {
        if (!item) continue;
        item->animation->play("idle");
        // Measured while the idle animation plays, so the hitbox keeps the idle size even for the
        // entry that switches to "selected" below; centerOffsets then adjusts that entry's offset.
        item->updateHitbox();
        if (item->ID == curSelected) {
            item->animation->play("selected");
            runtime::Ref<lumen::LumPoint> mid = item->getGraphicMidpoint();
            // Lists of five or more aim the camera above the entry's middle, by 40 for five and 48
            // for six.
            const double raise = menuItems->members.size() >= 5 ? 8.0 * double(menuItems->members.size()) : 0;
            camFollow->setPosition(mid->x, mid->y - raise);
            item->centerOffsets();
        }
    }
}

void MainMenuState::update(double elapsed) {
    // Adds half a unit of volume per second, on top of the fade begun in create, until the music
    // reaches 0.8; from 0.7 that takes 0.2 s. The vocals rise only in frames where the music is
    // still below that mark.
    if (LumG::sound && LumG::sound->music && LumG::sound->music->get_volume() < 0.8) {
        LumG::sound->music->set_volume(LumG::sound->music->get_volume() + 0.5 * elapsed);
        if (FreeplayState::vocals) FreeplayState::vocals->set_volume(FreeplayState::vocals->get_volume() + 0.5 * elapsed);
    }

    // The share of the remaining distance covered this frame: 0.125 at 60 frames a second. The
    // clamp keeps a long frame from overshooting, since from about 0.133 s on the camera point
    // lands exactly on its target.
    const double t = std::clamp(7.5 * elapsed, 0.0, 1.0);
    camFollowPos->setPosition(camFollowPos->x + (camFollow->x - camFollowPos->x) * t,
                              camFollowPos->y + (camFollow->y - camFollowPos->y) * t);

    Controls* c = get_controls();
    if (!selectedSomethin && c) {
        if (c->get_UI_UP_P()) {
            playMenuSound("scrollMenu");
            changeItem(-1);
        }
        if (c->get_UI_DOWN_P()) {
            playMenuSound("scrollMenu");
            changeItem(1);
        }
        if (c->get_BACK()) {
            selectedSomethin = true;
            playMenuSound("cancelMenu");
            MusicBeatState::switchState(runtime::make<TitleState>().get());
        }
        if (c->get_ACCEPT()) {
            // Refusing leaves selectedSomethin false, so the player can go on choosing at once.
            if (optionShit[size_t(curSelected)] == "story_mode") {
                camGame->shake(0.0025, 0.24);
                playMenuSound("cancelMenu");
            } else {
                confirm();
            }
        }
    }
    MusicBeatState::update(elapsed);
}

void MainMenuState::confirm() {
    selectedSomethin = true;
    playMenuSound("confirmMenu");
    if (ClientPrefs::flashing) lumen::LumFlicker::flicker(magenta.get(), 1.1, 0.15, false);
    for (const auto& item : menuItems->members) {
        if (!item) continue;
        if (item->ID != curSelected) {
            // The callback holds its own reference, so the sprite is still there to be killed when
            // the 0.4 s fade ends.
            runtime::Ref<lumen::LumSprite> held = item;
            lumen::TweenOptions options;
            options.ease = lumen::LumEase::quadOut;
            options.onComplete = [held](lumen::LumTween*) { held->kill(); };
            lumen::LumTween::tween(Dynamic::instance(item.get()), Dynamic::record({{"alpha", Dynamic(0)}}), 0.4, options);
            continue;
        }
        // Copied by value because the callback runs after this method has returned, when the
        // flicker ends about 1 s later. A new entry needs its own branch in the callback: a name
        // without one opens nothing.
        const std::string choice = optionShit[size_t(curSelected)];
        lumen::LumFlicker::flicker(item.get(), 1, 0.03, false, false, [choice](lumen::LumFlicker*) {
            if (choice == "freeplay") MusicBeatState::switchState(runtime::make<FreeplayNew>().get());
            else if (choice == "credits") MusicBeatState::switchState(runtime::make<CreditsState>().get());
            else if (choice == "options") LoadingState::loadAndSwitchState(runtime::make<options::OptionsState>().get());
        });
    }
}

RT_REFLECT(MainMenuState, "MainMenuState", MusicBeatState) {
    using M = MainMenuState;
    b.constructor<>()
        .staticField("vireoEngineVersion", &M::vireoEngineVersion)
        .staticField("curSelected", &M::curSelected)
        .field("menuItems", &M::menuItems)
        .field("camGame", &M::camGame)
        .field("camAchievement", &M::camAchievement)
        .field(
            "optionShit",
            [](M& m) {
                // Builds a new array on each read, so changing the returned one does not touch the
                // menu until it is assigned back.
                runtime::Dynamic list = runtime::Dynamic::array();
                for (const std::string& o : m.optionShit) list.arr().items.emplace_back(o);
                return list;
            },
            [](M& m, const runtime::Dynamic& v) {
                // Replaces the whole list, turning each element into text; a value that is not an
                // array leaves it empty. The sprites are made from the list in create, so a later
                // assignment does not rebuild them.
                m.optionShit.clear();
                if (v.isArray())
                    for (const runtime::Dynamic& o : v.arr().items) m.optionShit.push_back(o.toString());
            })
        .field("magenta", &M::magenta)
        .field("camFollow", &M::camFollow)
        .field("camFollowPos", &M::camFollowPos)
        .field("debugKeys", &M::debugKeys)
        .field("selectedSomethin", &M::selectedSomethin)
        .method("create", &M::create)
        .method("update", &M::update, runtime::arg("elapsed"))
        .method("changeItem", &M::changeItem, runtime::arg("huh", 0));
    refuseUnlessRunning(MainMenuState::staticClass());
}
