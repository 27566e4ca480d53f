/*
 * Builds a small stage and two sets of controls over it, one to place the rating and digits, the
 * other to set the note delay, and accept swaps between them. Input on the combo side changes the
 * stored offsets first, and the sprites are then laid out again from them, so screen and store
 * can't drift apart. The delay goes through barPercent and updateNoteDelay. update copies the
 * music's time to the Conductor before the base update, and beatHit makes the characters, camera
 * and beat text follow the song.
 */
#include "source/options/NoteOffsetState.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/input/keyboard/LumKey.hpp"
#include "lumen/input/keyboard/LumKeyList.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRandom.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/tweens/misc/VarTween.hpp"
#include "lumen/ui/LumBar.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Alphabet.hpp"
#include "source/BGSprite.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/Controls.hpp"
#include "source/CustomFadeTransition.hpp"
#include "source/Paths.hpp"
#include "source/options/OptionsState.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using lumen::LumKey;
using runtime::Dynamic;

namespace options {

namespace {

// The setting made a list of at least four integers, so every entry the screen moves exists.
Dynamic& comboEntry(int i) {
    // Hands back a reference into the setting itself, so assigning to it changes ClientPrefs
    // directly. The index isn't checked and must be 0 to 3: 0 and 1 are the rating's x and height,
    // 2 and 3 the digits'.
    Dynamic& list = ClientPrefs::comboOffset;
    if (!list.isArray() && !list.isList()) list = Dynamic::array();
    auto& items = list.arr().items;
    while (items.size() < 4) items.push_back(Dynamic(0));
    return items[size_t(i)];
}

// An entry that isn't a number reads as 0. Others round to the nearest whole number with halves
// going up: 2.5 gives 3 and -2.5 gives -2.
int32_t combo(int i) {
    const Dynamic& v = comboEntry(i);
    return v.isNumber() ? int32_t(std::floor(v.asFloat() + 0.5)) : 0;
}

void setCombo(int i, int32_t value) { comboEntry(i) = Dynamic(value); }

int32_t roundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

lumen::LumCameraListRef only(const runtime::Ref<lumen::LumCamera>& camera) {
    return std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{camera});
}

// Width times the factor, truncated; the height follows.
void resize(lumen::LumSprite& sprite, double factor) {
    sprite.setGraphicSize(int32_t(sprite.width * factor));
    sprite.updateHitbox();
}

runtime::Ref<lumen::LumSprite> picture(const std::string& key) {
    auto sprite = runtime::make<lumen::LumSprite>();
    if (runtime::Ref<lumen::LumGraphic> image = Paths::image(key)) sprite->loadGraphic(Dynamic(image));
    return sprite;
}

bool justPressed(int32_t key) { return LumG::keys && LumG::keys->justPressedKeys().check(key); }

// Both edges count as inside. The point has to be in the same camera's screen space as the box,
// which is why the mouse is read through camHUD.
bool inside(const lumen::LumPoint& p, const lumen::LumObject& box) {
    const double dx = p.x - box.x;
    const double dy = p.y - box.y;
    return dx >= 0 && dx <= box.get_width() && dy >= 0 && dy <= box.get_height();
}

std::string upper(std::string text) {
    for (char& ch : text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Shifts the character from its stage spot by its own x and y offsets; a missing or non-numeric
// entry counts as 0, so a short list is fine.
void addToCharacterPlace(Character& who) {
    auto entry = [&](size_t i) {
        const Dynamic& a = who.positionArray;
        if (!a.isArray() && !a.isList()) return 0.0;
        const auto& items = a.arr().items;
        return i < items.size() && items[i].isNumber() ? items[i].asFloat() : 0.0;
    };
    who.set_x(who.x + entry(0));
    who.set_y(who.y + entry(1));
}

}  // namespace

NoteOffsetState::NoteOffsetState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut),
      startMousePos(lumen::LumPoint::get(0, 0)),
      startComboOffset(lumen::LumPoint::get(0, 0)) {}

NoteOffsetState::~NoteOffsetState() = default;

// The order matters: the cameras come first because later sprites are assigned to them,
// repositionCombo needs the rating, digits, anchor and text lines, and updateMode touches the
// parts of both modes, so it follows the last text. The base create runs at the end.
void NoteOffsetState::create() {
    camGame = runtime::make<lumen::LumCamera>();
    camHUD = runtime::make<lumen::LumCamera>();
    camOther = runtime::make<lumen::LumCamera>();
    // Clearing the alpha byte keeps the red, green and blue bits but makes the two upper cameras'
    // backgrounds transparent, so the stage drawn by camGame shows through.
    camHUD->bgColor = int32_t(uint32_t(camHUD->bgColor) & 0x00FFFFFF);
    camOther->bgColor = int32_t(uint32_t(camOther->bgColor) & 0x00FFFFFF);
    LumG::cameras->reset(camGame.get());
    LumG::cameras->add(camHUD.get(), false);
    LumG::cameras->add(camOther.get(), false);
    // camGame is the default draw target, so sprites without a set_cameras call, such as the stage
    // and the characters, land on it.
    LumG::cameras->setDefaultDrawTarget(camGame.get(), true);
    CustomFadeTransition::nextCamera = camOther;
    camGame->scroll->set(120, 130);

    persistentUpdate = true;
    if (LumG::sound) LumG::sound->pause();

    struct Prop {
        const char* image;
        double x, y, scroll, width;
        bool flip, always;
    };
    const Prop props[] = {
        {"stageback", -600, -200, 0.9, 1, false, true},
        {"stagefront", -650, 600, 0.9, 1.1, false, true},
        {"stage_light", -125, -100, 0.9, 1.1, false, false},
        {"stage_light", 1225, -100, 0.9, 1.1, true, false},
        {"stagecurtains", -500, -300, 1.3, 0.9, false, false},
    };
    for (const Prop& p : props) {
        if (!p.always && ClientPrefs::lowQuality) continue;
        auto prop = runtime::make<BGSprite>(std::string(p.image), p.x, p.y, p.scroll, p.scroll);
        if (p.width != 1) resize(*prop, p.width);
        if (p.flip) prop->set_flipX(true);
        add(prop.get());
    }

    gf = runtime::make<Character>(400, 130, "gf", false);
    addToCharacterPlace(*gf);
    gf->scrollFactor.set(0.95, 0.95);
    boyfriend = runtime::make<Character>(770, 100, "bf", true);
    addToCharacterPlace(*boyfriend);
    add(gf.get());
    add(boyfriend.get());

    // This text is never added to the state: it is an anchor whose x, 35% of the screen width, the
    // rating and digits are placed from. At a width of 1280 that is 448, so with zero offsets the
    // rating starts at 408 and the digits at 358.
    coolText = runtime::make<lumen::LumText>(0, 0, 0, std::string(), 32);
    coolText->screenCenter();
    coolText->set_x(LumG::width * 0.35);

    rating = picture("sick");
    rating->set_cameras(only(camHUD));
    resize(*rating, 0.7);
    rating->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(rating.get());

    comboNums = runtime::make<lumen::LumTypedSpriteGroup>();
    comboNums->set_cameras(only(camHUD));
    add(comboNums.get());
    for (int k = 0; k < 3; ++k) {
        const int32_t digit = LumG::random ? LumG::random->int_(0, 9) : k;
        auto num = picture("num" + std::to_string(digit));
        num->set_x(43 * k);
        num->set_y(0);
        num->set_cameras(only(camHUD));
        resize(*num, 0.5);
        num->set_antialiasing(ClientPrefs::globalAntialiasing);
        comboNums->add(num.get());
    }

    dumbTexts = runtime::make<lumen::LumTypedGroup<lumen::LumText>>();
    dumbTexts->set_cameras(only(camHUD));
    add(dumbTexts.get());
    createTexts();
    repositionCombo();

    beatText = runtime::make<Alphabet>(0, 0, "Beat Hit!", true);
    beatText->set_scaleX(0.6);
    beatText->set_scaleY(0.6);
    beatText->set_x(beatText->x + 260);
    beatText->set_alpha(0);
    beatText->acceleration().setY(250);
    beatText->set_visible(false);
    add(beatText.get());

    timeTxt = runtime::make<lumen::LumText>(0, 600, LumG::width, std::string(), 32);
    timeTxt->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"),
                       lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    timeTxt->scrollFactor.set(0, 0);
    timeTxt->set_borderSize(2);
    timeTxt->set_visible(false);
    timeTxt->set_cameras(only(camHUD));

    // updateNoteDelay writes barPercent back into the setting, so the stored delay has to be
    // loaded first or opening the screen would reset it to 0. The call also fills timeTxt, which
    // therefore has to exist already.
    barPercent = ClientPrefs::noteOffset;
    updateNoteDelay();

    timeBarBG = picture("timeBar");
    timeBarBG->set_y(timeTxt->y + 8);
    resize(*timeBarBG, 1.2);
    timeBarBG->set_cameras(only(camHUD));
    timeBarBG->screenCenter(lumen::LumAxes::X);
    timeBarBG->set_visible(false);

    // The bar reads its value from this state through the reflected name "barPercent", so that
    // string has to match the field registered in RT_REFLECT below. It sits 4 pixels in from each
    // edge of its frame, hence 8 less in both directions.
    timeBar = runtime::make<lumen::LumBar>(0, timeBarBG->y + 4, lumen::LumBarFillDirection::LEFT_TO_RIGHT,
                                           int32_t(timeBarBG->width - 8), int32_t(timeBarBG->height - 8),
                                           Dynamic::instance(this), "barPercent", delayMin, delayMax);
    timeBar->scrollFactor.set(0, 0);
    timeBar->screenCenter(lumen::LumAxes::X);
    timeBar->createFilledBar(int32_t(0xFF000000), int32_t(0xFFFFFFFF));
    timeBar->set_numDivisions(800);
    timeBar->set_visible(false);
    timeBar->set_cameras(only(camHUD));

    add(timeBarBG.get());
    add(timeBar.get());
    add(timeTxt.get());

    auto band = runtime::make<lumen::LumSprite>();
    band->makeGraphic(LumG::width, 40, int32_t(0xFF000000));
    band->scrollFactor.set(0, 0);
    band->set_alpha(0.6);
    band->set_cameras(only(camHUD));
    add(band.get());

    changeModeText = runtime::make<lumen::LumText>(0, 4, LumG::width, std::string(), 32);
    changeModeText->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"));
    changeModeText->scrollFactor.set(0, 0);
    changeModeText->set_cameras(only(camHUD));
    add(changeModeText.get());
    updateMode();

    // At 128 BPM a beat lasts 60000 / 128 = 468.75 ms, so the four beats between two zooms take
    // 1.875 seconds and the one-second tweens normally end before the next pair starts.
    Conductor::changeBPM(128);
    if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("offsetSong")), 1, true);

    MusicBeatState::create();
}

void NoteOffsetState::update(double elapsed) {
    const int32_t step = LumG::keys && LumG::keys->pressedKeys().get_SHIFT() ? 10 : 1;
    Controls* c = get_controls();

    if (onComboMenu) {
        struct KeyMove {
            int32_t key;
            int entry;
            int32_t sign;
        };
        // Keys here are fixed ones, not the player's bindings. Up and W add to the entry because
        // repositionCombo subtracts it from y: a larger value means higher on the screen.
        const KeyMove moves[] = {{LumKey::LEFT, 0, -1}, {LumKey::RIGHT, 0, 1}, {LumKey::UP, 1, 1}, {LumKey::DOWN, 1, -1},
                                 {LumKey::A, 2, -1},    {LumKey::D, 2, 1},     {LumKey::W, 3, 1},  {LumKey::S, 3, -1}};
        bool moved = false;
        for (const KeyMove& m : moves)
            if (justPressed(m.key)) {
                setCombo(m.entry, combo(m.entry) + m.sign * step);
                moved = true;
            }
        if (moved) repositionCombo();

        if (LumG::mouse && camHUD) {
            if (LumG::mouse->get_justPressed()) {
                // Each press starts afresh, so a click on empty space holds nothing. The digits
                // are tested first and win where the two boxes overlap.
                holdingObjectType.reset();
                LumG::mouse->getScreenPosition(camHUD.get(), startMousePos);
                if (inside(*startMousePos, *comboNums)) {
                    holdingObjectType = true;
                    startComboOffset->set(combo(2), combo(3));
                } else if (inside(*startMousePos, *rating)) {
                    holdingObjectType = false;
                    startComboOffset->set(combo(0), combo(1));
                }
            }
            if (LumG::mouse->get_justReleased()) {
                holdingObjectType.reset();
            } else if (holdingObjectType && LumG::mouse->get_justMoved()) {
                lumen::LumPointRef p = LumG::mouse->getScreenPosition(camHUD.get());
                const int k = *holdingObjectType ? 2 : 0;
                setCombo(k, roundHalfUp(p->x - startMousePos->x + startComboOffset->x));
                // The mouse's y grows downwards while the stored height grows upwards, so the sign
                // flips: starting at 10 and dragging 30 pixels down gives -(30 - 10) = -20.
                // Measuring from the press point, not from the last frame, keeps rounding from
                // adding up.
                setCombo(k + 1, -roundHalfUp(p->y - startMousePos->y - startComboOffset->y));
                p->put();
                repositionCombo();
            }
        }

        if (c && c->get_RESET()) {
            for (int i = 0; i < 4; ++i) setCombo(i, 0);
            repositionCombo();
        }
    } else if (c) {
        if (c->get_UI_LEFT_P()) {
            // A tap steps from the stored whole number, not from barPercent, so a fraction left by
            // a hold is dropped: 12.4 is stored as 12 and a tap right gives 13.
            barPercent = std::max<double>(delayMin, std::min<double>(ClientPrefs::noteOffset - 1, delayMax));
            updateNoteDelay();
        } else if (c->get_UI_RIGHT_P()) {
            barPercent = std::max<double>(delayMin, std::min<double>(ClientPrefs::noteOffset + 1, delayMax));
            updateNoteDelay();
        }

        double factor = 1;
        if (c->get_UI_LEFT() || c->get_UI_RIGHT()) {
            holdTime += elapsed;
            if (c->get_UI_LEFT()) factor = -1;
        }
        if (c->get_UI_LEFT_R() || c->get_UI_RIGHT_R()) {
            holdTime = 0;
        } else if (holdTime > 0.5) {
            // After half a second the value glides by 100 ms for each second held, about 1.67 a
            // frame at 60 frames a second. barPercent keeps the fraction between frames, while the
            // setting gets a whole number.
            barPercent += 100 * elapsed * factor;
            barPercent = std::max<double>(delayMin, std::min<double>(barPercent, delayMax));
            updateNoteDelay();
        }

        if (c->get_RESET()) {
            // Clearing holdTime makes a direction that is still held wait another half second
            // before it moves the value again.
            holdTime = 0;
            barPercent = 0;
            updateNoteDelay();
        }
    }

    if (c && c->get_ACCEPT()) {
        onComboMenu = !onComboMenu;
        updateMode();
    }

    if (c && c->get_BACK()) {
        // The tweens' callbacks capture this state, so both tweens are cancelled before it is
        // left.
        if (zoomTween) zoomTween->cancel();
        if (beatTween) beatTween->cancel();
        persistentUpdate = false;
        CustomFadeTransition::nextCamera = camOther;
        MusicBeatState::switchState(runtime::make<OptionsState>().get());
        if (LumG::sound) LumG::sound->playMusic(Dynamic(Paths::music("freakyMenu")), 1, true);
        if (LumG::mouse) LumG::mouse->set_visible(false);
    }

    // The song's clock is copied first so that the base update works from this frame's time, not
    // from the last one's.
    if (LumG::sound && LumG::sound->music) Conductor::songPosition = LumG::sound->music->get_time();
    MusicBeatState::update(elapsed);
}

void NoteOffsetState::beatHit() {
    MusicBeatState::beatHit();
    // lastBeatHit makes a second call for the same beat do nothing here, though the base has
    // already run by then.
    if (lastBeatHit == curBeat) return;

    if (curBeat % 2 == 0) {
        if (boyfriend) boyfriend->dance();
        if (gf) gf->dance();
    }
    if (curBeat % 4 == 2) {
        camGame->set_zoom(1.15);
        // An unfinished tween would keep pulling the zoom alongside the new one, so it is
        // cancelled first. onComplete drops the reference, leaving nothing stale to cancel later.
        if (zoomTween) zoomTween->cancel();
        lumen::TweenOptions zoomBack;
        zoomBack.ease = lumen::LumEase::circOut;
        zoomBack.onComplete = [this](lumen::LumTween*) { zoomTween = nullptr; };
        zoomTween = runtime::Ref<lumen::LumTween>(
            lumen::LumTween::tween(Dynamic::instance(camGame.get()), Dynamic::record({{"zoom", Dynamic(1.0)}}), 1, zoomBack));

        beatText->set_alpha(1);
        beatText->set_y(320);
        // With the downward acceleration of 250 set in create, a start at -150 rises for 0.6
        // seconds by about 45 pixels, from 320 to 275, and then sinks as it fades.
        beatText->velocity.setY(-150);
        if (beatTween) beatTween->cancel();
        lumen::TweenOptions fade;
        fade.ease = lumen::LumEase::sineIn;
        fade.onComplete = [this](lumen::LumTween*) { beatTween = nullptr; };
        beatTween = runtime::Ref<lumen::LumTween>(
            lumen::LumTween::tween(Dynamic::instance(beatText.get()), Dynamic::record({{"alpha", Dynamic(0.0)}}), 1, fade));
    }
    lastBeatHit = curBeat;
}

void NoteOffsetState::createTexts() {
    // The lines land at y 48, 78, 132 and 162: the extra 24 from the third on separates the
    // rating's pair from the digits' pair. Their order in the group is what reloadTexts goes by.
    for (int i = 0; i < 4; ++i) {
        auto text = runtime::make<lumen::LumText>(10, 48 + i * 30, 0, std::string(), 24);
        text->setFormat(Paths::font("vcr.ttf"), 24, int32_t(0xFFFFFFFF), std::string("left"),
                        lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        text->scrollFactor.set(0, 0);
        text->set_borderSize(2);
        dumbTexts->add(text.get());
        text->set_cameras(only(camHUD));
        if (i > 1) text->set_y(text->y + 24);
    }
}

void NoteOffsetState::reloadTexts() {
    const std::string lines[4] = {
        "Rating Offset:",
        "[" + std::to_string(combo(0)) + ", " + std::to_string(combo(1)) + "]",
        "Numbers Offset:",
        "[" + std::to_string(combo(2)) + ", " + std::to_string(combo(3)) + "]",
    };
    for (size_t i = 0; i < dumbTexts->members.size() && i < 4; ++i)
        if (dumbTexts->members[i]) dumbTexts->members[i]->set_text(lines[i]);
}

void NoteOffsetState::repositionCombo() {
    // Centring first gives a fresh y each time, so repeated calls don't pile up offsets; the x it
    // sets is then replaced by one measured from the anchor.
    rating->screenCenter();
    rating->set_x(coolText->x - 40 + combo(0));
    rating->set_y(rating->y - 60 - combo(1));

    comboNums->screenCenter();
    comboNums->set_x(coolText->x - 90 + combo(2));
    comboNums->set_y(comboNums->y + 80 - combo(3));
    reloadTexts();
}

void NoteOffsetState::updateNoteDelay() {
    // Through the setting's check: the bar's ends are the screen's fields, and script code
    // can move them.
    ClientPrefs::setSetting("noteOffset", Dynamic(std::floor(barPercent + 0.5)));
    timeTxt->set_text("Current offset: " + std::to_string(int64_t(std::floor(barPercent))) + " ms");
}

// The two sets are exact opposites, so one of them is on screen at a time. beatHit keeps running
// in both modes and merely animates a hidden beatText in combo mode.
void NoteOffsetState::updateMode() {
    rating->set_visible(onComboMenu);
    comboNums->set_visible(onComboMenu);
    dumbTexts->set_visible(onComboMenu);
    timeBarBG->set_visible(!onComboMenu);
    timeBar->set_visible(!onComboMenu);
    timeTxt->set_visible(!onComboMenu);
    beatText->set_visible(!onComboMenu);

    changeModeText->set_text(onComboMenu ? "< Combo Offset (Press Accept to Switch) >"
                                         : "< Note/Beat Delay (Press Accept to Switch) >");
    changeModeText->set_text(upper(changeModeText->text));
    if (LumG::mouse) LumG::mouse->set_visible(onComboMenu);
}

}  // namespace options

RT_REFLECT(options::NoteOffsetState, "options.NoteOffsetState", MusicBeatState) {
    using N = options::NoteOffsetState;
    using runtime::arg;
    b.constructor<>()
        .field("boyfriend", &N::boyfriend)
        .field("gf", &N::gf)
        .field("camHUD", &N::camHUD)
        .field("camGame", &N::camGame)
        .field("camOther", &N::camOther)
        .field("coolText", &N::coolText)
        .field("rating", &N::rating)
        .field("comboNums", &N::comboNums)
        .field("dumbTexts", &N::dumbTexts)
        .field("barPercent", &N::barPercent)
        .field("delayMin", &N::delayMin)
        .field("delayMax", &N::delayMax)
        .field("timeBarBG", &N::timeBarBG)
        .field("timeBar", &N::timeBar)
        .field("timeTxt", &N::timeTxt)
        .field("beatText", &N::beatText)
        .field("beatTween", &N::beatTween)
        .field("changeModeText", &N::changeModeText)
        .field("holdTime", &N::holdTime)
        .field("onComboMenu", &N::onComboMenu)
        .field(
            "holdingObjectType",
            [](N& n) { return n.holdingObjectType ? Dynamic(*n.holdingObjectType) : Dynamic(); },
            [](N& n, const Dynamic& v) {
                // Null stands for the empty optional, so a script can tell no drag from false,
                // which is the rating.
                if (v.isNull()) n.holdingObjectType.reset();
                else n.holdingObjectType = v.toBool();
            })
        .field("startMousePos", &N::startMousePos)
        .field("startComboOffset", &N::startComboOffset)
        .field("zoomTween", &N::zoomTween)
        .field("lastBeatHit", &N::lastBeatHit)
        .method("create", &N::create)
        .method("update", &N::update, arg("elapsed"))
        .method("beatHit", &N::beatHit)
        .method("createTexts", &N::createTexts)
        .method("reloadTexts", &N::reloadTexts)
        .method("repositionCombo", &N::repositionCombo)
        .method("updateMode", &N::updateMode)
        .method("updateNoteDelay", &N::updateNoteDelay);
    refuseUnlessRunning(options::NoteOffsetState::staticClass());
}
