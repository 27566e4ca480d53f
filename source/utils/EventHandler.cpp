/*
 * Plays the timed stage effects of two songs, chosen by song name; other songs get just the flash
 * sprite from onStart. That set-up call belongs before the cues, since it creates the sprites and
 * starting values they change. onStep and onBeat both pass through walk, which calls the song's
 * cue function for the numbers reached since the last call. Cues then start tweens, change the
 * camera zoom, swap lyrics or write shader uniforms, while onUpdate advances the shaders frame by
 * frame.
 */
#include "source/utils/EventHandler.hpp"

#include <cmath>
#include <memory>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumEase.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/ui/LumBar.hpp"
#include "platform/ShaderFilter.hpp"
#include "platform/ShaderParameter.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "source/AttachedSprite.hpp"
#include "source/Boyfriend.hpp"
#include "source/Character.hpp"
#include "source/ClientPrefs.hpp"
#include "source/HealthIcon.hpp"
#include "source/LumTweenPlayState.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/StrumNote.hpp"
#include "source/utils/Bloom.hpp"
#include "source/utils/ChromaticAberration.hpp"
#include "source/utils/ContrastShader.hpp"
#include "source/utils/ModShaders.hpp"
#include "source/utils/NoiseShader.hpp"
#include "vlcvideo/VideoSprite.hpp"

using runtime::Dynamic;
using runtime::Ref;
using lumen::LumEase;
using lumen::LumSprite;

namespace utils {

Ref<EventHandler> EventHandler::instanceEH;

// Cues count these lines from 1, so lyric(9) shows the last entry, at index 8.
const std::array<const char*, 9> EventHandler::dadeZarozeLyrics{
    "The lamps go out one by one",   "Ash is falling soft as snow", "Hold the line until the dawn",
    "Every page is burning now",     "Sing it louder, sing it back", "Paper hearts and paper skies",
    "Nothing left but what we are",  "Feel the heat behind your eyes", "Bright tomorrow, burn it down",
};

namespace {

// The top byte is alpha, so opaque black is not 0. The casts keep the bit pattern in a signed
// integer, which makes white -1.
constexpr int32_t kWhite = int32_t(0xFFFFFFFF);
constexpr int32_t kBlack = int32_t(0xFF000000);

// Sets the easing alone and leaves the other options at their defaults; a caller may change the
// copy further, as the rocking tween does with its type.
lumen::TweenOptions eased(double (*ease)(double)) {
    lumen::TweenOptions options;
    options.ease = ease;
    return options;
}

// One property tween on the play screen's own manager; a missing target starts nothing.
void tweenTo(runtime::Object* target, Dynamic values, double duration, const lumen::TweenOptions& options = {}) {
    if (target) LumTweenPlayState::tween(Dynamic::instance(target), values, duration, options);
}

// Takes a plain object instead of a sprite because the cues fade whole cameras as well.
void tweenAlpha(runtime::Object* target, double alpha, double duration, const lumen::TweenOptions& options = {}) {
    tweenTo(target, Dynamic::record({{"alpha", Dynamic(alpha)}}), duration, options);
}

void setAlpha(LumSprite* sprite, double alpha) {
    if (sprite) sprite->set_alpha(alpha);
}

// Element 0 of a shader parameter's value list.
void setUniform(lumen::ShaderParameter* parameter, double value) {
    if (!parameter) return;
    auto& list = parameter->value;
    // A parameter without values gets a one-element list. Otherwise the remaining elements are
    // kept, unlike in Effect::setValue, which replaces the list.
    if (!list || list->empty()) list = std::vector<double>{value};
    else (*list)[0] = value;
}

template <class Fn>
void forEachReceptor(lumen::LumTypedGroup<StrumNote>* group, Fn fn) {
    if (!group) return;
    // Group slots can be empty, so they are tested before the callback sees them; callbacks may
    // rely on a non-null receptor.
    for (size_t i = 0; i < group->members.size(); ++i)
        if (StrumNote* receptor = group->members[i].get()) fn(receptor);
}

// Uses the sprite's present size, so it has to follow the loading of its graphic. In a game 1280
// wide, a sprite of 3840 lands at x = (1280 - 3840) / 2 = -1280, which leaves one screen of margin
// on either side.
void centre(LumSprite& sprite) {
    sprite.x = (lumen::LumG::width - sprite.width) / 2;
    sprite.y = (lumen::LumG::height - sprite.height) / 2;
}

// A full-screen solid three times the game size each way, centred.
Ref<LumSprite> screenSolid(double x, double y) {
    auto solid = runtime::make<LumSprite>(x, y);
    solid->makeGraphic(3 * lumen::LumG::width, 3 * lumen::LumG::height);
    centre(*solid);
    return solid;
}

Ref<LumSprite> picture(double x, double y, const std::string& key) {
    auto sprite = runtime::make<LumSprite>(x, y);
    // A missing image still yields a sprite, without this graphic, so callers can use the result
    // without a null test.
    if (Ref<lumen::LumGraphic> graphic = Paths::image(key)) sprite->loadGraphic(Dynamic(graphic));
    return sprite;
}

Ref<LumSprite> animated(double x, double y, const std::string& atlas, const std::string& name) {
    auto sprite = runtime::make<LumSprite>(x, y);
    sprite->set_frames(Paths::getSparrowAtlas(atlas).get());
    // The frames must be in place before the prefix is looked up among them. One name serves as
    // both the prefix in the atlas and the key to play, looping at 24 frames a second.
    sprite->animation->addByPrefix(name, name, 24, true);
    sprite->animation->play(name);
    return sprite;
}

void setFilters(lumen::LumCamera* camera, std::initializer_list<lumen::LumGraphicsShader*> shaders) {
    if (!camera) return;
    auto list = std::make_shared<platform::DisplayFilterList>();
    // Keeps the order of the arguments, which is the order in which the effects are chained.
    for (lumen::LumGraphicsShader* shader : shaders) list->push_back(runtime::make<platform::ShaderFilter>(shader));
    camera->setFilters(list);
}

}  // namespace

// Takes the play screen that is current at this moment, so the handler has to be created after
// PlayState::instance is set. With a null instance, set-up and song cues do nothing.
EventHandler::EventHandler(const std::string& songName)
    : playStateInstance(PlayState::instance), shaders(runtime::make<ModShaders>()), songName(songName) {}

EventHandler::~EventHandler() = default;

// Compares the exact spelling, case included, and reads songName afresh on each call, so a changed
// name counts from the next hook.
EventHandler::Show EventHandler::show() const {
    if (songName == "rizavu") return Show::Rizavu;
    if (songName == "dade-zaroze") return Show::DadeZaroze;
    return Show::None;
}

// ---- set-up ----

void EventHandler::onStart() {
    PlayState* ps = playStateInstance;
    if (!ps) return;
    blackHUD = screenSolid(0, 0);  // white: each flash sets its colour
    // A flash on camFlash does not depend on the alpha of camHUD, which "rizavu" holds at 0 until
    // step 64.
    blackHUD->set_camera(ps->camFlash.get());
    blackHUD->set_alpha(0);
    add(blackHUD.get());

    switch (show()) {
        case Show::Rizavu: startRizavu(); break;
        case Show::DadeZaroze: startDadeZaroze(); break;
        case Show::None: break;
    }
}

void EventHandler::startRizavu() {
    PlayState* ps = playStateInstance;
    if (ClientPrefs::shaders) {
        setUniform(shaders->chroma->aberrationAmount.get(), 0.041);
        // One is the neutral contrast. Left unset, the uniform would be zero and turn the whole
        // picture grey.
        setUniform(shaders->contrast->intensity.get(), 1.0);
        setFilters(ps->camGame.get(), {shaders->noise.get(), shaders->bloom.get(), shaders->chroma.get(),
                                       shaders->contrast.get()});
    }
    setAlpha(ps->timeTxt.get(), 0);
    setAlpha(ps->timeBar.get(), 0);
    setAlpha(ps->timeBarBG.get(), 0);

    if (lumen::LumTypedSpriteGroup* gfGroup = ps->gfGroup.get()) {
        // The girlfriend rocks for the whole song; she waits high up until step 192.
        lumen::TweenOptions rock = eased(LumEase::quadInOut);
        // Swings back and forth without an end, so no cue has to renew it.
        rock.type = lumen::LumTween::PINGPONG;
        tweenTo(gfGroup, Dynamic::record({{"angle", Dynamic(0.5)}}), 2, rock);
        gfGroup->set_y(-850);
        // Moves the pivot to the top edge, so the half-degree rock swings the lower part of the
        // group.
        gfGroup->origin.setY(0);
        gfGroup->origin.setX(150);
    }
    // Step 64 fades the HUD camera in again, together with the vignettes placed on it below.
    if (ps->camHUD) ps->camHUD->set_alpha(0);

    // These names must match the ones played by onSongStart and by step 1200.
    PlayState::preloadvideo("CUTSCENE_1");
    PlayState::preloadvideo("CUTSCENE_Rizavu");

    for (double alpha : {1.0, 0.0}) {
        Ref<LumSprite> vignette = picture(0, 0, "vignette");
        vignette->scrollFactor.set(0, 0);
        centre(*vignette);
        add(vignette.get());
        vignette->set_camera(ps->camHUD.get());
        vignette->set_alpha(alpha);
    }
}

void EventHandler::startDadeZaroze() {
    PlayState* ps = playStateInstance;
    if (ClientPrefs::shaders) {
        PlayState::preloadvideo("CUTSCENE_2");
        setFilters(ps->camGame.get(), {shaders->noise.get(), shaders->bloom.get(), shaders->chroma.get()});
        setUniform(shaders->chroma->aberrationAmount.get(), 0.041);
        // At zero the glow adds nothing; bloomPulse raises it briefly and returns it to this
        // value.
        setUniform(shaders->bloom->intensity.get(), 0);
    }
    setAlpha(ps->iconP1.get(), 0);
    setAlpha(ps->iconP2.get(), 0);

    // Back to front around the girlfriend: yfBgFire, daVoid, gfGroup, fire.
    auto gfIndex = [ps] { return ps->indexOf(ps->gfGroup.get()); };
    yfBgFire = picture(-1200, -500, "stage/backgroundFire");
    yfBgFire->set_alpha(0);
    // Inserting at her index puts the sprite directly behind her and pushes her up by one, which
    // is why the index is asked for again each time. If she starts at 5, yfBgFire takes 5 and she
    // moves to 6, fire goes in at 7, and daVoid then takes 6, leaving her at 7 and fire at 8.
    add(yfBgFire.get(), gfIndex());

    fire = animated(-2000, -1000, "stage/fire", "fire");
    fire->scale.set(0.6, 0.6);
    fire->scrollFactor.set(1, 1);
    fire->set_alpha(0);
    add(fire.get(), gfIndex() + 1);

    paper = animated(0, 0, "paper", "paper");
    centre(*paper);
    // Scale 0.3, alpha 0 and angle -120 are the values from which the tweens of step 2464 start,
    // so the paper does not jump when they begin.
    paper->scale.set(0.3, 0.3);
    paper->set_alpha(0);
    paper->set_angle(-120);
    paper->set_camera(ps->camHUD.get());
    add(paper.get());

    setAlpha(ps->timeTxt.get(), 0);
    setAlpha(ps->timeBar.get(), 0);
    setAlpha(ps->timeBarBG.get(), 0);

    // While opaque, this black sheet covers the burning background behind it; later cues stage
    // their reveals by fading it.
    daVoid = screenSolid(-500, -500);
    daVoid->set_color(kBlack);
    add(daVoid.get(), gfIndex());

    overlay = picture(0, 0, "stage/overlay");
    centre(*overlay);
    overlay->set_alpha(0);
    overlay->set_blend(platform::BlendMode::ADD);
    add(overlay.get(), 1);
    overlay->set_camera(ps->camHUD.get());

    Ref<LumSprite> vignette = picture(0, 0, "stage/vignette");
    vignette->scrollFactor.set(0, 0);
    centre(*vignette);
    // Going into slot 1 after the overlay did pushes the overlay up, so the overlay is drawn over
    // the vignette.
    add(vignette.get(), 1);
    vignette->set_camera(ps->camHUD.get());

    // The two singers start as flat white silhouettes; nobody is seen yet.
    for (LumSprite* singer : std::initializer_list<LumSprite*>{ps->dad.get(), ps->boyfriend.get()})
        if (singer) singer->setColorTransform(1, 1, 1, 1, 255, 255, 255, 0);
    // Comes after the colour transform, which carries an alpha factor of 1 itself.
    setAlpha(ps->boyfriend.get(), 0);
    setAlpha(ps->dad.get(), 0);
    setAlpha(ps->gf.get(), 0);
    // With the two icons hidden above, the bar, its background and the score are the five pieces
    // that step 320 fades in.
    setAlpha(ps->healthBar.get(), 0);
    setAlpha(ps->healthBarBG.get(), 0);
    setAlpha(ps->scoreTxt.get(), 0);

    // The placeholder never shows: the first lyric replaces it before the line fades in.
    lyricsText = runtime::make<lumen::LumText>(0, 600, lumen::LumG::width, std::string("fartttt"), 50);
    lyricsText->x = (lumen::LumG::width - lyricsText->width) / 2;
    lyricsText->setFormat(Paths::font("DadozuzEzired.odi"), 30, kWhite, std::string("center"),
                          lumen::LumTextBorderStyle::OUTLINE, kBlack);
    lyricsText->scrollFactor.set(0, 0);
    lyricsText->set_borderSize(0);
    lyricsText->set_alpha(0);
    add(lyricsText.get());
    lyricsText->set_camera(ps->camHUD.get());

    // Reaches just the receptors that are in the group by now, so they have to be created before
    // onStart.
    forEachReceptor(ps->strumLineNotes.get(), [](StrumNote* r) { r->set_alpha(0); });
}

void EventHandler::onSongStart() {
    // The other song starts its video from a step cue, 1984, instead.
    if (show() == Show::Rizavu && playStateInstance) playStateInstance->playVideo("CUTSCENE_1");
}

void EventHandler::startAndEnd() {
    PlayState* ps = playStateInstance;
    if (!ps) return;
    // One entry point serves both ends of a song: endingSong decides whether to finish it or to
    // begin the countdown.
    if (ps->endingSong) ps->endSong();
    else ps->startCountdown();
}

// Layers are positions in the play screen's list, with lower ones drawn further back. Leaving the
// layer out places the object in front of what is there already.
void EventHandler::add(lumen::LumBasic* object, std::optional<int32_t> layer) {
    PlayState* ps = playStateInstance;
    if (!ps || !object) return;
    // An index past the end appends.
    ps->insert(layer ? *layer : ps->length + 1, object);
}

// ---- hooks ----

void EventHandler::onStep(int32_t curStep) {
    // lastStep goes in by reference and walk moves it on. Beats have a counter of their own, so
    // the two hooks can be called independently.
    walk(lastStep, curStep, &EventHandler::rizavuStep, &EventHandler::dadeZarozeStep);
}

void EventHandler::onBeat(int32_t curBeat) {
    walk(lastBeat, curBeat, &EventHandler::rizavuBeat, &EventHandler::dadeZarozeBeat);
}

// Every step (beat) after the last one handled, in order, then the new one becomes the last:
// a frame that skips some still runs them all, and going back runs nothing until they return.
void EventHandler::walk(int32_t& last, int32_t to, Cues rizavu, Cues dadeZaroze) {
    const Show s = show();
    const Cues cues = s == Show::Rizavu ? rizavu : s == Show::DadeZaroze ? dadeZaroze : nullptr;
    // With last at 318 and to at 321, cues 319, 320 and 321 run in this call. After a jump back
    // from 100 to 90 nothing runs, but 91 to 100 will run a second time as the song passes them.
    // The 64-bit counter lets the loop end even when to is the largest 32-bit value.
    if (cues)
        for (int64_t n = int64_t(last) + 1; n <= to; ++n) (this->*cues)(int32_t(n));
    // Moves on for songs without cues too.
    last = to;
}

void EventHandler::onUpdate(double elapsed) {
    if (ClientPrefs::shaders) shaders->update(elapsed);
}

// ---- cue operations ----

void EventHandler::camZoomEvent(double zoom, double duration) {
    // The screen eases back to its default zoom for the rest of the song.
    if (!std::isfinite(zoom))
        throw runtime::Exception("EventHandler.camZoomEvent: " + runtime::formatFloat(zoom) +
                                 " is not a zoom (a finite number)");
    PlayState* ps = playStateInstance;
    if (!ps) return;
    tweenTo(ps->camGame.get(), Dynamic::record({{"zoom", Dynamic(zoom)}}), duration, eased(LumEase::sineOut));
    // The resting zoom changes at once, not when the tween ends, so the screen's own easing pulls
    // toward the same target as the tween. The finite check comes first because a NaN stored here
    // would spread into later zoom values.
    ps->defaultCamZoom = zoom;
}

void EventHandler::cameraFlashEvent(int32_t color, double duration) {
    if (!blackHUD) return;
    blackHUD->set_color(color);
    // Full strength first, so that the fade has somewhere to start from. A flash asked for before
    // onStart has made the sprite is dropped by the test above.
    blackHUD->set_alpha(1);
    tweenAlpha(blackHUD.get(), 0, duration);
}

void EventHandler::lyricsTextEvent(const std::string& text) {
    if (lyricsText) lyricsText->set_text(text);
}

void EventHandler::flash() {
    // The player's flashing setting is checked here and not in cameraFlashEvent, so song cues must
    // flash through this method.
    if (ClientPrefs::flashing) cameraFlashEvent(kWhite, 1);
}

// No tween: the play screen's easing toward its resting zoom pulls the bump back.
void EventHandler::bump(double zoom) {
    // Adds to the current zoom and leaves the resting zoom alone, so several bumps on one beat sum
    // up.
    if (PlayState* ps = playStateInstance; ps && ps->camGame) ps->camGame->set_zoom(ps->camGame->zoom + zoom);
}

void EventHandler::bloomPulse() {
    // The callback outlives this call, so it holds a counted reference that keeps the handler
    // alive while the tween can still use it.
    Ref<EventHandler> self(this);
    LumTweenPlayState::num(0.3, 0, 0.5, eased(LumEase::sineOut),
                           [self](double v) { setUniform(self->shaders->bloom->intensity.get(), v); });
}

// The line must be from 1 to 9, since the array access does not check its index.
void EventHandler::lyric(int32_t line) { lyricsTextEvent(dadeZarozeLyrics[size_t(line - 1)]); }

// ---- "rizavu" ----

void EventHandler::rizavuStep(int32_t step) {
    PlayState* ps = playStateInstance;
    if (!ps) return;
    Ref<EventHandler> self(this);
    // Starts from 1 whatever the uniform holds, so the cues that follow a ramp, 448 and 896, set
    // it back to 1. The inner callback copies self instead of borrowing it, because it runs after
    // this function has returned.
    auto contrastRamp = [&](double to) {
        LumTweenPlayState::num(1, to, 0.4, eased(LumEase::sineOut),
                               [self](double v) { setUniform(self->shaders->contrast->intensity.get(), v); });
    };
    // Entries may be null; setAlpha and tweenAlpha skip those.
    auto hudPieces = [ps] {
        return std::array<LumSprite*, 5>{ps->healthBar.get(), ps->healthBarBG.get(), ps->iconP1.get(),
                                         ps->iconP2.get(), ps->scoreTxt.get()};
    };
    switch (step) {
        // Clears away the opening video that onSongStart began.
        case 52: tweenAlpha(ps->midSongVideo.get(), 0, 1, eased(LumEase::sineOut)); break;
        case 64: tweenAlpha(ps->camHUD.get(), 1, 2, eased(LumEase::sineOut)); break;
        case 182: camZoomEvent(1.0, 0.6); break;
        case 188: camZoomEvent(1.15, 0.4); break;
        case 192:
            // Brings the group down from the -850 set at the start.
            tweenTo(ps->gfGroup.get(), Dynamic::record({{"y", Dynamic(0.0)}}), 1.5, eased(LumEase::quadInOut));
            // A duration of 0.001 seconds is in effect a cut, yet going through camZoomEvent still
            // updates the resting zoom.
            camZoomEvent(0.8, 0.001);
            break;
        case 444:
            camZoomEvent(1.0, 0.38);
            contrastRamp(1.7);
            break;
        case 448:
            if (ps->gf) {
                Ref<lumen::LumPoint> mid = ps->gf->getMidpoint();
                ps->snapCamFollowToPos(mid->x - 50, mid->y);
                // Gives the point back for reuse, so its coordinates have to be read before this
                // line.
                mid->put();
            }
            camZoomEvent(0.8, 0.001);
            setUniform(shaders->contrast->intensity.get(), 1.0);
            break;
        // Waits one step after the cut to 0.8, then creeps in slowly over 25.5 seconds.
        case 449: camZoomEvent(1.15, 25.5); break;
        case 688: camZoomEvent(1.3, 0.6); break;
        case 700: camZoomEvent(1.6, 0.4); break;
        case 704: camZoomEvent(0.8, 0.001); break;
        case 764: camZoomEvent(1.0, 0.4); break;
        case 768:
            flash();
            camZoomEvent(0.8, 1.0);
            break;
        case 892:
            contrastRamp(1.3);
            camZoomEvent(1.0, 0.4);
            break;
        case 896:
            flash();
            setUniform(shaders->contrast->intensity.get(), 1.0);
            camZoomEvent(0.8, 1.0);
            break;
        // These steps add nothing beyond the flash. The longer gap between 1088 and 1344 is filled
        // by 1216, which flashes too but also brings the HUD back.
        case 832:
        case 960:
        case 1088:
        case 1344:
        case 1472:
        case 1600:
        case 1728: flash(); break;
        case 1200:
            ps->playVideo1("CUTSCENE_Rizavu");
            // The first video sprite fades in, not the one the new video plays in.
            tweenAlpha(ps->midSongVideo.get(), 1, 0.6, eased(LumEase::sineOut));
            for (LumSprite* piece : hudPieces()) tweenAlpha(piece, 0, 0.6);
            forEachReceptor(ps->opponentStrums.get(), [](StrumNote* r) { tweenAlpha(r, 0, 0.6); });
            break;
        case 1216:
            // The HUD returns at once under cover of the flash, while the opponent's receptors
            // take a second to fade in.
            for (LumSprite* piece : hudPieces()) setAlpha(piece, 1);
            flash();
            forEachReceptor(ps->opponentStrums.get(), [](StrumNote* r) { tweenAlpha(r, 1, 1); });
            break;
        case 1856:
            // Fades and zooms in one tween, bypassing camZoomEvent, so the resting zoom is left
            // unchanged.
            tweenTo(ps->camGame.get(), Dynamic::record({{"alpha", Dynamic(0.0)}, {"zoom", Dynamic(1.5)}}), 4,
                    eased(LumEase::quadInOut));
            break;
        default: break;
    }
}

void EventHandler::rizavuBeat(int32_t beat) {
    // Both ends of these ranges count. Beats 191, 302 and 303 fall between them and get nothing.
    const bool bumps = (beat >= 48 && beat <= 107) || (beat >= 176 && beat <= 190) || (beat >= 192 && beat <= 301);
    const bool glows = beat >= 304 && beat <= 431;
    if (!bumps && !glows) return;
    bump(0.075);
    if (glows) bloomPulse();
    // Even beats hit harder: beat 48 adds 0.075 + 0.045 = 0.12 to the zoom, beat 49 just 0.075.
    if (beat % 2 == 0) bump(0.045);
}

// ---- "dade-zaroze" ----

void EventHandler::dadeZarozeStep(int32_t step) {
    PlayState* ps = playStateInstance;
    if (!ps) return;
    auto hudPieces = [ps] {
        return std::array<LumSprite*, 5>{ps->healthBar.get(), ps->healthBarBG.get(), ps->iconP1.get(),
                                         ps->iconP2.get(), ps->scoreTxt.get()};
    };
    auto singers = [ps] {
        return std::array<LumSprite*, 3>{ps->dad.get(), ps->boyfriend.get(), ps->gf.get()};
    };
    switch (step) {
        case 64:
            // He appears as a white silhouette, because the colour transform from the set-up stays
            // on until step 320.
            tweenAlpha(ps->dad.get(), 1, 2);
            forEachReceptor(ps->strumLineNotes.get(), [](StrumNote* r) { tweenAlpha(r, 1, 2); });
            break;
        case 96: tweenAlpha(ps->boyfriend.get(), 1, 2); break;
        case 304:
            camZoomEvent(0.8, 1.0);
            tweenAlpha(ps->boyfriend.get(), 0, 1);
            tweenAlpha(ps->dad.get(), 0, 1);
            break;
        case 320:
            flash();
            for (LumSprite* piece : hudPieces()) tweenAlpha(piece, 1, 2);
            tweenAlpha(ps->gf.get(), 1, 1);
            setAlpha(ps->dad.get(), 1);
            setAlpha(ps->boyfriend.get(), 1);
            // Called without arguments to drop the white offsets, so the singers show their real
            // colours as the flash fades.
            if (ps->dad) ps->dad->setColorTransform();
            if (ps->boyfriend) ps->boyfriend->setColorTransform();
            if (ps->camGame) ps->camGame->set_alpha(1);
            tweenAlpha(daVoid.get(), 0, 2);
            flash();  // the flash list's own cue: the fade starts over
            break;
        // A push in to 0.9 that is released eight steps later, at 864 and 1284, with a flash and a
        // return to 0.8.
        case 856:
        case 1276: camZoomEvent(0.9, 0.6); break;
        case 864:
        case 1284:
            camZoomEvent(0.8, 0.6);
            flash();
            break;
        // Two lead-in bumps, eight steps apart, build up to the stronger one of 0.2 at step 1344.
        case 1328:
        case 1336: bump(0.15); break;
        case 1344: {
            const lumen::TweenOptions sine = eased(LumEase::sineOut);
            tweenAlpha(daVoid.get(), 1, 2, sine);
            tweenAlpha(ps->dad.get(), 0, 2, sine);
            tweenAlpha(ps->boyfriend.get(), 0, 2, sine);
            tweenAlpha(ps->gf.get(), 0, 2, sine);
            if (ps->dad) {
                Ref<lumen::LumPoint> mid = ps->dad->getMidpoint();
                ps->snapCamFollowToPos(mid->x + 100, mid->y);
                mid->put();
            }
            bump(0.2);
            flash();
            break;
        }
        case 1440:
            tweenAlpha(daVoid.get(), 0, 2, eased(LumEase::sineOut));
            // Undoes the fade-out of step 1344 in one go, hidden by the flash below.
            for (LumSprite* singer : singers()) setAlpha(singer, 1);
            camZoomEvent(0.7, 1.0);
            flash();
            break;
        case 1824:
        case 2752: flash(); break;
        case 1936: camZoomEvent(0.8, 1.0); break;
        case 1952:
            camZoomEvent(0.7, 1.0);
            // The stage is rearranged while its camera is invisible: when step 2000 shows it
            // again, the void is opaque and the singers are gone. The HUD camera is untouched, so
            // the lyrics can still be seen.
            if (ps->camGame) ps->camGame->set_alpha(0);
            setAlpha(daVoid.get(), 1);
            for (LumSprite* singer : singers()) setAlpha(singer, 0);
            for (LumSprite* piece : hudPieces()) tweenAlpha(piece, 0, 2);
            forEachReceptor(ps->strumLineNotes.get(), [](StrumNote* r) { tweenAlpha(r, 0, 2); });
            break;
        case 1984:
            ps->playVideo("CUTSCENE_2");
            // The text is set before the line becomes visible, so the placeholder does not appear.
            lyric(1);
            setAlpha(lyricsText.get(), 1);
            break;
        case 2000:
            if (ps->camGame) ps->camGame->set_alpha(1);
            break;
        case 2008: lyric(2); break;
        case 2044: lyric(3); break;
        case 2072: lyric(4); break;
        case 2112: lyric(5); break;
        case 2136: lyric(6); break;
        case 2176: lyric(7); break;
        case 2204: lyric(8); break;
        case 2232:
            // Brings back the player's side alone; the opponent's receptors wait until step 2496.
            forEachReceptor(ps->playerStrums.get(), [](StrumNote* r) { tweenAlpha(r, 1, 2); });
            lyric(9);
            break;
        // Step 2360, handled just below, falls between these two fades: it shows line nine again,
        // and 2400 takes it away.
        case 2272:
        case 2400: tweenAlpha(lyricsText.get(), 0, 2); break;
        case 2360:
            lyric(9);
            setAlpha(lyricsText.get(), 1);
            break;
        case 2464: {
            Ref<EventHandler> self(this);
            const lumen::TweenOptions quad = eased(LumEase::quadOut);
            // Three tweens of equal length and easing keep turn, fade and growth together, so the
            // paper arrives upright, opaque and at scale 0.75 at the same time.
            LumTweenPlayState::num(-120, 0, 2.5, quad, [self](double v) {
                if (self->paper) self->paper->set_angle(v);
            });
            LumTweenPlayState::num(0, 1, 2.5, quad, [self](double v) { setAlpha(self->paper.get(), v); });
            LumTweenPlayState::num(0.3, 0.75, 2.5, quad, [self](double v) {
                if (!self->paper) return;
                self->paper->scale.setX(v);
                self->paper->scale.setY(v);
            });
            break;
        }
        case 2496:
            tweenAlpha(daVoid.get(), 0, 2, eased(LumEase::sineOut));
            setAlpha(overlay.get(), 0.35);
            // Removes the paper at once, while the void fades over two seconds to uncover the
            // burning stage.
            setAlpha(paper.get(), 0);
            setAlpha(ps->dad.get(), 1);
            setAlpha(ps->boyfriend.get(), 1);
            setAlpha(fire.get(), 1);
            setAlpha(yfBgFire.get(), 1);
            // Leaves the slot empty; nothing happens while no script has filled yfBg.
            if (ps->yfBg) ps->remove(ps->yfBg.get());
            // Turns the colour split off. The beat ranges from 624 on pulse the glow alone, so
            // they do not bring it back.
            setUniform(shaders->chroma->aberrationAmount.get(), 0);
            for (LumSprite* piece : hudPieces()) tweenAlpha(piece, 1, 1);
            forEachReceptor(ps->opponentStrums.get(), [](StrumNote* r) { tweenAlpha(r, 1, 2); });
            flash();
            break;
        case 3072:
            // Fades the stage but not the HUD, which is cut 64 steps later.
            tweenAlpha(ps->camGame.get(), 0, 2);
            flash();
            break;
        case 3136:
            if (ps->camHUD) ps->camHUD->set_alpha(0);
            break;
        default: break;
    }
}

void EventHandler::dadeZarozeBeat(int32_t beat) {
    auto in = [beat](int32_t from, int32_t to) { return beat >= from && beat <= to; };
    // Inside these ranges odd beats return early, so the pulse comes on every second beat.
    const bool pulses = in(80, 207) || in(216, 319) || in(322, 331) || in(360, 423) || in(428, 451) || in(456, 483);
    const bool even = beat % 2 == 0;
    if (pulses) {
        if (!even) return;
        bump(0.075);
        Ref<EventHandler> self(this);
        // Falls back to 0.041, the resting value given in startDadeZaroze, so the split settles
        // where it was before the pulse.
        LumTweenPlayState::num(0.141, 0.041, 0.5, eased(LumEase::sineOut),
                               [self](double v) { setUniform(self->shaders->chroma->aberrationAmount.get(), v); });
        bloomPulse();
    } else if (in(624, 683) || in(688, 751)) {
        // In the late ranges each beat bumps and even ones bump twice: beat 624 adds 0.085 + 0.065
        // = 0.15, beat 625 adds 0.085.
        bump(0.085);
        if (!even) return;
        bump(0.065);
        bloomPulse();
    }
}

}  // namespace utils

RT_REFLECT(utils::EventHandler, "utils.EventHandler", void) {
    using E = utils::EventHandler;
    // Scripts may omit songName, and also the layer of add, which then puts the object in front.
    // Writing lastStep or lastBeat from a script moves the point from which walk goes on.
    b.constructor<std::string>(runtime::arg("songName", std::string()))
        .field("playStateInstance", &E::playStateInstance)
        .field("shaders", &E::shaders)
        .field("songName", &E::songName)
        .field("lastBeat", &E::lastBeat)
        .field("lastStep", &E::lastStep)
        .field("blackHUD", &E::blackHUD)
        .field("daVoid", &E::daVoid)
        .field("fire", &E::fire)
        .field("yfBgFire", &E::yfBgFire)
        .field("paper", &E::paper)
        .field("overlay", &E::overlay)
        .field("lyricsText", &E::lyricsText)
        .staticField("instanceEH", &E::instanceEH)
        .method("add", &E::add, runtime::arg("object"), runtime::opt("layer"))
        .method("camZoomEvent", &E::camZoomEvent, runtime::arg("zoom"), runtime::arg("duration"))
        .method("cameraFlashEvent", &E::cameraFlashEvent, runtime::arg("color"), runtime::arg("duration"))
        .method("lyricsTextEvent", &E::lyricsTextEvent, runtime::arg("text"))
        .method("onBeat", &E::onBeat, runtime::arg("curBeat"))
        .method("onStep", &E::onStep, runtime::arg("curStep"))
        .method("onSection", &E::onSection)
        .method("onStart", &E::onStart)
        .method("onSongStart", &E::onSongStart)
        .method("onUpdate", &E::onUpdate, runtime::arg("elapsed"))
        .method("startAndEnd", &E::startAndEnd);
}
