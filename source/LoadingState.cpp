/*
 * Picks the asset folder for the next screen and switches to it, either directly or by way of a
 * loading screen. The direct way is loadAndSwitchState, which uses getNextState to set the folder
 * and stop the music before the switch. The screen way starts in create, which opens one callback
 * entry for the intro and one for each library it has to load. Once the entries are done, onLoad
 * switches to the target, while update animates the picture and the bar from the entry counts.
 */
#include "source/LoadingState.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/transition/TransitionData.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/LumSound.hpp"
#include "lumen/system/frontEnds/SoundFrontEnd.hpp"
#include "lumen/util/LumTimer.hpp"
#include "platform/Assets.hpp"
#include "platform/Sound.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/MultiCallback.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/StageData.hpp"
#include "source/ScreenGuard.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace {
void trace(const std::string& text) { RT_TRACE(Dynamic(text)); }

// Gives an empty name when no chart is set, so the two path getters below still make their
// request.
std::string chartSong() {
    const Dynamic& song = PlayState::SONG;
    if (!song.isRecord()) return {};
    return song.rec().get("song").toString();
}
}  // namespace

LoadingState::LoadingState(lumen::LumState* target_, bool stopMusic_, std::optional<std::string> directory_)
    : target(target_), stopMusic(stopMusic_), directory(std::move(directory_)) {}

LoadingState::~LoadingState() = default;

lumen::LumState* LoadingState::getNextState(lumen::LumState* target, bool stopMusic) {
    std::string directory = "shared";
    const Dynamic forced = StageData::forceNextDirectory;
    // The forced folder works once: it is cleared as soon as it is read, so a later switch falls
    // back to "shared" unless it is set again. A null or empty value also means "shared".
    StageData::forceNextDirectory = Dynamic();
    if (!forced.isNull() && !forced.toString().empty()) directory = forced.toString();
    Paths::setCurrentLevel(directory);
    trace("Setting asset folder to " + directory);
    if (stopMusic && LumG::sound && LumG::sound->music) LumG::sound->music->stop();
    return target;
}

void LoadingState::loadAndSwitchState(lumen::LumState* target, bool stopMusic) {
    // Holds a counted reference for the whole call, so the target stays alive through
    // getNextState, which passes it along as a bare pointer.
    runtime::Ref<lumen::LumState> keep(target);
    MusicBeatState::switchState(getNextState(target, stopMusic));
}

runtime::Ref<platform::Sound> LoadingState::getSongPath() { return Paths::inst(chartSong()); }
runtime::Ref<platform::Sound> LoadingState::getVocalPath() { return Paths::voices(chartSong()); }

bool LoadingState::initSongsManifest(std::string* error) {
    const std::string id = "songs";
    if (platform::Assets::hasLibrary(id)) return true;
    const auto listed = platform::Assets::libraryPaths.find(id);
    // An unlisted library is tried with its id as the manifest. On failure the message depends on
    // whether the library was listed; on success error is left untouched.
    const std::string manifest = listed != platform::Assets::libraryPaths.end() ? listed->second : id;
    std::string reason;
    if (platform::Assets::loadLibrary(id, manifest, &reason)) return true;
    if (error)
        *error = listed != platform::Assets::libraryPaths.end()
                     ? "Cannot parse asset manifest for library \"" + id + "\""
                     : "There is no asset library with an ID of \"" + id + "\"";
    return false;
}

// The order of the add calls is the drawing order: backdrop, picture, then bar. The callbacks must
// exist before checkLibrary runs, because it adds its entries to them.
void LoadingState::create() {
    auto backdrop = runtime::make<lumen::LumSprite>();
    backdrop->makeGraphic(LumG::width, LumG::height, int32_t(0xFFCAFF4D));
    add(backdrop.get());

    funkay = runtime::make<lumen::LumSprite>();
    const std::string picture = Paths::getPath("images/funkay.png", "IMAGE");
    if (platform::Assets::exists(picture, "IMAGE")) {
        funkay->loadGraphic(Dynamic(picture));
    } else {
        trace("[WARNING] loading picture \"" + picture + "\" is missing");
        // A transparent square stands in, so that the sizing here and in update has a graphic to
        // work on.
        funkay->makeGraphic(LumG::height, LumG::height, 0);
    }
    funkay->setGraphicSize(0, LumG::height);
    // Has to come before the centring below, which reads the width and height it refreshes.
    funkay->updateHitbox();
    funkay->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(funkay.get());
    funkay->scrollFactor.set(0, 0);
    funkay->x = (LumG::width - funkay->width) * 0.5;
    funkay->y = (LumG::height - funkay->height) * 0.5;

    loadBar = runtime::make<lumen::LumSprite>(0, LumG::height - 20);
    loadBar->makeGraphic(LumG::width, 10, int32_t(0xFFFF16D2));
    loadBar->screenCenter(lumen::LumAxes::X);
    loadBar->set_antialiasing(ClientPrefs::globalAntialiasing);
    add(loadBar.get());

    // The library arrives at once here; without it the screen still moves on, having said why.
    std::string error;
    if (!initSongsManifest(&error)) trace("[WARNING] " + error);

    callbacks = runtime::make<MultiCallback>(MultiCallback::Callback::method<&LoadingState::onLoad>(this));
    // This entry is opened before the library checks and closed by the timer. Libraries load in
    // place and finish their entries at once, so without an open one the count could run out
    // inside create and switch the screen too early.
    const MultiCallback::Callback introComplete = callbacks->add(std::string("introComplete"));
    checkLibrary("shared");
    if (directory && !directory->empty() && *directory != "shared") checkLibrary(*directory);
    if (LumG::camera) LumG::camera->fade(LumG::camera->bgColor, 0.5, true);
    runtime::make<lumen::LumTimer>()->start(1.5, [introComplete](lumen::LumTimer*) { introComplete(); });
}

// A library already loaded, or one that is not listed, opens no entry. A listed one is loaded
// before the call returns.
void LoadingState::checkLibrary(const std::string& library) {
    const bool listed = platform::Assets::libraryPaths.count(library) > 0;
    const bool loaded = platform::Assets::hasLibrary(library);
    trace(loaded || listed ? "true" : "false");
    if (loaded) return;
    if (!listed) {
        // Not fatal: the screen goes on without it.
        trace("[WARNING] Missing library: " + library);
        return;
    }
    const MultiCallback::Callback done = callbacks->add("library:" + library);
    std::string error;
    if (!platform::Assets::loadLibrary(library, &error)) trace("[WARNING] library \"" + library + "\": " + error);
    // Reached after a failed load too; an entry left open would keep the screen from moving on.
    done();
}

void LoadingState::checkLoadSong(const std::string& path) {
    if (platform::Assets::hasCachedSound(path)) return;
    const MultiCallback::Callback done = callbacks->add("song:" + path);
    if (!platform::Assets::getSound(path)) trace("[WARNING] song \"" + path + "\" could not be loaded");
    done();
}

void LoadingState::onLoad() {
    if (stopMusic && LumG::sound && LumG::sound->music) LumG::sound->music->stop();
    MusicBeatState::switchState(target.get());
}

void LoadingState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    const double goal = 0.88 * LumG::width;
    // Each update closes a tenth of the gap to 88% of the screen width. On a 1280 wide screen the
    // goal is 1126.4, so a width of 1280 becomes 1264.64, cut to 1264.
    funkay->setGraphicSize(int32_t(goal + 0.9 * (funkay->width - goal)));
    funkay->updateHitbox();
    if (Controls* c = get_controls(); c && c->get_ACCEPT()) {
        // The push of 60 is not lasting, as the easing above draws the picture back over the next
        // updates.
        funkay->setGraphicSize(int32_t(funkay->width + 60));
        funkay->updateHitbox();
    }
    // The length test also keeps the division from being by zero. With 1 of 4 entries remaining,
    // 0.25 maps to a target of 0.75, and the bar covers half of its distance to that in each
    // update.
    if (callbacks && callbacks->length > 0) {
        targetShit = lumen::LumMath::remapToRange(double(callbacks->numRemaining) / callbacks->length, 1, 0, 0, 1);
        loadBar->scale.setX(loadBar->scale.x() + 0.5 * (targetShit - loadBar->scale.x()));
    }
}

void LoadingState::destroy() {
    MusicBeatState::destroy();
    // update tests for this null before it reads the counts.
    callbacks = nullptr;
}

RT_REFLECT(LoadingState, "LoadingState", MusicBeatState) {
    using L = LoadingState;
    using runtime::arg;
    b.constructor<lumen::LumState*, bool, std::optional<std::string>>(arg("target"), arg("stopMusic", false),
                                                                     runtime::opt("directory"))
        .field("target", &L::target)
        .field("stopMusic", &L::stopMusic)
        .field("directory", &L::directory)
        .field("callbacks", &L::callbacks)
        .field("targetShit", &L::targetShit)
        .field("funkay", &L::funkay)
        .field("loadBar", &L::loadBar)
        .staticProperty("MIN_TIME", [] { return L::MIN_TIME; }, nullptr)
        .method("create", &L::create)
        .method("update", &L::update, arg("elapsed"))
        .method("destroy", &L::destroy)
        .method("onLoad", &L::onLoad)
        .method("checkLibrary", &L::checkLibrary, arg("library"))
        .method("checkLoadSong", &L::checkLoadSong, arg("path"))
        .staticMethod("getNextState", &L::getNextState, arg("target"), arg("stopMusic", false))
        .staticMethod("loadAndSwitchState", &L::loadAndSwitchState, arg("target"), arg("stopMusic", false))
        .staticMethod("getSongPath", &L::getSongPath)
        .staticMethod("getVocalPath", &L::getVocalPath)
        .rawStaticMethod("initSongsManifest", [](runtime::Args) {
            std::string error;
            return L::initSongsManifest(&error) ? Dynamic(true) : Dynamic(error);
        });
    refuseUnlessRunning(LoadingState::staticClass());
}
