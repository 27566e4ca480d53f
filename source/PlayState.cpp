#include "source/PlayState.hpp"

#include "lumen/LumCamera.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumSpriteGroup.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/tweens/LumTween.hpp"
#include "lumen/ui/LumBar.hpp"
#include "lumen/util/LumTimer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "source/AttachedSprite.hpp"
#include "source/BGSprite.hpp"
#include "source/BackgroundGirls.hpp"
#include "source/Boyfriend.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/DialogueBoxVireo.hpp"
#include "source/HealthIcon.hpp"
#include "source/Note.hpp"
#include "source/NoteSplash.hpp"
#include "source/Rating.hpp"
#include "source/StrumNote.hpp"
#include "source/TambleLua.hpp"
#include "source/WiggleEffect.hpp"
#include "source/utils/EventHandler.hpp"
#include "vlcvideo/VideoSprite.hpp"

using runtime::Dynamic;

int32_t PlayState::STRUM_X = 42;
int32_t PlayState::STRUM_X_MIDDLESCROLL = -278;
Dynamic PlayState::ratingStuff = Dynamic::array({
    Dynamic::array({Dynamic("You Suck!"), Dynamic(0.2)}),
    Dynamic::array({Dynamic("Shit"), Dynamic(0.4)}),
    Dynamic::array({Dynamic("Bad"), Dynamic(0.5)}),
    Dynamic::array({Dynamic("Bruh"), Dynamic(0.6)}),
    Dynamic::array({Dynamic("Meh"), Dynamic(0.69)}),
    Dynamic::array({Dynamic("Nice"), Dynamic(0.7)}),
    Dynamic::array({Dynamic("Good"), Dynamic(0.8)}),
    Dynamic::array({Dynamic("Great"), Dynamic(0.9)}),
    Dynamic::array({Dynamic("Sick!"), Dynamic(int32_t(1))}),
    Dynamic::array({Dynamic("Perfect!!"), Dynamic(int32_t(1))}),
});
std::string PlayState::curStage;
bool PlayState::isPixelStage = false;
Dynamic PlayState::SONG;
bool PlayState::isStoryMode = false;
int32_t PlayState::storyWeek = 0;
Dynamic PlayState::storyPlaylist = Dynamic::array();
int32_t PlayState::storyDifficulty = 1;
runtime::Ref<lumen::LumPoint> PlayState::prevCamFollow;
runtime::Ref<lumen::LumObject> PlayState::prevCamFollowPos;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;
int32_t PlayState::campaignScore = 0;
int32_t PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int32_t PlayState::deathCounter = 0;
double PlayState::daPixelZoom = 6.0;
PlayState* PlayState::instance = nullptr;
runtime::Ref<lumen::LumSprite> PlayState::lastRating;
runtime::Ref<lumen::LumSprite> PlayState::lastCombo;
Dynamic PlayState::lastScore = Dynamic::array();
double PlayState::startOnTime = 0;

PlayState::PlayState(lumen::TransitionData* transIn, lumen::TransitionData* transOut)
    : MusicBeatState(transIn, transOut), wiggleShit(runtime::make<WiggleEffect>()) {}

PlayState::~PlayState() {
    if (instance == this) instance = nullptr;
}

double PlayState::set_songSpeed(double value) {
    if (generatedMusic) {
        const double ratio = value / songSpeed;
        if (notes)
            for (const runtime::Ref<Note>& note : notes->members)
                if (note) note->resizeByRatio(ratio);
        for (const runtime::Ref<Note>& note : unspawnNotes)
            if (note) note->resizeByRatio(ratio);
    }
    songSpeed = value;
    noteKillOffset = 350 / value;
    return value;
}

double PlayState::set_playbackRate(double value) {
    if (generatedMusic) {
        if (vocals) vocals->set_pitch(value);
        if (lumen::LumSound* music = lumen::LumG::sound->music.get()) music->set_pitch(value);
    }
    playbackRate = value;
    lumen::LumAnimationController::globalSpeed = value;
    RT_TRACE("Anim speed: " + runtime::Dynamic(value).toString());
    Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000 * value;
    setOnLuas("playbackRate", Dynamic(value));
    return value;
}

RT_REFLECT(PlayState, "PlayState", MusicBeatState) {
    using P = PlayState;
    b.constructor<>()
        .staticField("STRUM_X", &P::STRUM_X)
        .staticField("STRUM_X_MIDDLESCROLL", &P::STRUM_X_MIDDLESCROLL)
        .staticField("ratingStuff", &P::ratingStuff)
        .staticField("curStage", &P::curStage)
        .staticField("isPixelStage", &P::isPixelStage)
        .staticField("SONG", &P::SONG)
        .staticField("isStoryMode", &P::isStoryMode)
        .staticField("storyWeek", &P::storyWeek)
        .staticField("storyPlaylist", &P::storyPlaylist)
        .staticField("storyDifficulty", &P::storyDifficulty)
        .staticField("changedDifficulty", &P::changedDifficulty)
        .staticField("chartingMode", &P::chartingMode)
        .staticField("campaignScore", &P::campaignScore)
        .staticField("campaignMisses", &P::campaignMisses)
        .staticField("seenCutscene", &P::seenCutscene)
        .staticField("deathCounter", &P::deathCounter)
        .staticField("daPixelZoom", &P::daPixelZoom)
        .staticField("instance", &P::instance)
        .staticField("startOnTime", &P::startOnTime)
        .method("create", &P::create);
}
