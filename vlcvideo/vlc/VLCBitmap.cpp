#include "vlcvideo/vlc/VLCBitmap.hpp"

#include <vlc/vlc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/Event.hpp"
#include "platform/Stage.hpp"
#include "platform/Timer.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Trace.hpp"

namespace vlcvideo {

namespace {

constexpr int kEventTypes[VLCBitmap::kFlagCount] = {
    libvlc_MediaPlayerOpening,     libvlc_MediaPlayerPlaying,          libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,     libvlc_MediaPlayerEndReached,       libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerForward,     libvlc_MediaPlayerBackward};
constexpr int kFlagEndReached = 4;
constexpr int kFlagEncounteredError = 5;

// Without a sound card (tests, CI) libVLC gets its silent output.
bool silentAudio() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

// Made at the first play and kept for the process: making an instance loads libVLC's
// plugins, far too slow for every screen that builds a video object.
libvlc_instance_t* sharedInstance() {
    static libvlc_instance_t* instance = [] {
        // No Lua plugins: the game's own Lua shares the process, and libVLC's Lua 5.2 plugins
        // would call into it (a crash when a file is opened).
        std::vector<const char*> args = {"--no-xlib", "--no-video-title-show", "--quiet", "--no-lua"};
        if (silentAudio()) args.push_back("--aout=adummy");
        libvlc_instance_t* made = libvlc_new(int(args.size()), args.data());
        if (made) libvlc_audio_output_list_release(libvlc_audio_output_list_get(made));
        return made;
    }();
    return instance;
}

void doNothing(void*) {}
void unlockNothing(void*, void*, void* const*) {}

// The bitmaps whose player lives (main thread only).
std::vector<VLCBitmap*>& live() {
    static std::vector<VLCBitmap*> bitmaps;
    return bitmaps;
}

}  // namespace

VLCBitmap::VLCBitmap() : platform::DisplayBitmap(nullptr, true), self_(std::make_shared<VLCBitmap*>(this)) {}

VLCBitmap::~VLCBitmap() {
    *self_ = nullptr;  // a stage that outlives us keeps a listener that does nothing
    releasePlayer();
    // The picture may be held elsewhere (a graphic cache); it must not read our buffers.
    if (texture_) texture_->streamFrom(nullptr);
}

std::mutex& VLCBitmap::formatLock() {
    static std::mutex* lock = new std::mutex;  // kept to the end: bitmaps held by statics end after it
    return *lock;
}

void VLCBitmap::releasePlayer() {
    if (mediaPlayer_) {
        // Stopping joins libVLC's threads, so no handler runs on this bitmap afterwards.
        libvlc_media_player_stop(mediaPlayer_);
        libvlc_media_player_release(mediaPlayer_);
        mediaPlayer_ = nullptr;
        eventManager_ = nullptr;
    }
    if (mediaItem_) {
        libvlc_media_release(mediaItem_);
        mediaItem_ = nullptr;
    }
    std::erase(live(), this);
    // No handler runs now: what the format handler counted goes back, the last buffer stays.
    letGoReplaced();
    int64_t buffers = 0;
    {
        const std::lock_guard<std::mutex> hold(formatLock());
        formatHeld_.reset();
        covered_ = coveredPixels_ = 0;
        buffers = bufferBytes_;
    }
    held_.set(buffers);
    refused_.store(false, std::memory_order_relaxed);
}

void VLCBitmap::letGoReplaced() {
    std::vector<std::unique_ptr<uint8_t[]>> replaced;
    {
        const std::lock_guard<std::mutex> hold(formatLock());
        if (buffers_.size() < 2) return;
        replaced.assign(std::make_move_iterator(buffers_.begin()), std::make_move_iterator(buffers_.end() - 1));
        buffers_.erase(buffers_.begin(), buffers_.end() - 1);
        formatHeld_.set(formatHeld_.bytes() - replacedBytes_);
        bufferBytes_ -= replacedBytes_;
        replacedBytes_ = 0;
    }
    // The texture keeps its last upload; it must not read a freed buffer again.
    for (const std::unique_ptr<uint8_t[]>& b : replaced) {
        if (shown_ == b.get()) {
            if (texture_) texture_->streamFrom(nullptr);
            shown_ = nullptr;
        }
        if (framePixels_ == b.get()) framePixels_ = nullptr;
    }
}

void VLCBitmap::dropBuffers() {
    {
        const std::lock_guard<std::mutex> hold(formatLock());
        pixels_.store(nullptr, std::memory_order_relaxed);
        buffers_.clear();
        bufferBytes_ = replacedBytes_ = 0;
    }
    framePixels_ = shown_ = nullptr;
    frameWidth_ = frameHeight_ = 0;
    held_.reset();
}

int VLCBitmap::playing() noexcept { return int(live().size()); }

void VLCBitmap::endAll() {
    // Held while they end: an end may let go of the last other reference.
    const std::vector<runtime::Ref<VLCBitmap>> ending(live().begin(), live().end());
    for (const runtime::Ref<VLCBitmap>& bitmap : ending) bitmap->endWithScreen();
}

void VLCBitmap::endWithScreen() { dispose(); }

bool VLCBitmap::holdFor(int64_t width, int64_t height, const std::string& what) {
    std::string refused;
    const int64_t bytes = playerBytes(width, height);
    if (held_.resize(bytes, &refused)) {
        // Read by the format handler, whose thread starts after this.
        covered_ = bytes;
        coveredPixels_ = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
        return true;
    }
    endRefused(what, refused);
    return false;
}

void VLCBitmap::endRefused(const std::string& what, const std::string& why) {
    RT_TRACE(runtime::Dynamic("[WARNING] video \"" + what + "\" not played: " + why));
    releasePlayer();
    freePicture();
    dropBuffers();
    // Reported as the media's end: whatever waits for the video (a cut-scene's song) goes on. A
    // decoder left without its output may have reported an error: the refusal is the end.
    flags_[kFlagEncounteredError].store(false, std::memory_order_relaxed);
    raiseEvent(kEventTypes[kFlagEndReached]);
}

std::string VLCBitmap::systemPath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    const bool absolute = !p.empty() && p[0] == '/';
    std::vector<std::string> taken;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string seg = p.substr(start, end - start);
        start = end + 1;
        if (seg == ".") continue;
        if (seg == "..") {
            if (!taken.empty() && taken.back() != "..") taken.pop_back();
            else taken.push_back(seg);
            continue;
        }
        if (seg.empty() && taken.empty() && !absolute) continue;
        taken.push_back(seg);
    }
    std::string joined;
    for (size_t i = 0; i < taken.size(); ++i) {
        if (i) joined += '/';
        joined += taken[i];
    }
    // One slash of a run stays; a slash right after a colon ("C:/") is kept as it is.
    std::string out;
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '/' && !out.empty() && out.back() == '/' && !(out.size() >= 2 && out[out.size() - 2] == ':'))
            continue;
        out += joined[i];
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
#ifdef _WIN32
    for (char& c : out)
        if (c == '/') c = '\\';
#endif
    return out;
}

int VLCBitmap::eventType(int flag) { return flag >= 0 && flag < kFlagCount ? kEventTypes[flag] : -1; }

void VLCBitmap::raiseEvent(int type) noexcept {
    for (int i = 0; i < kFlagCount; ++i)
        if (kEventTypes[i] == type) flags_[i].store(true, std::memory_order_release);
}

void VLCBitmap::freePicture() {
    if (texture_) {
        texture_->dispose();
        texture_ = nullptr;
    }
    if (bitmapData) {
        bitmapData->dispose();
        bitmapData = nullptr;
    }
    isDisplaying_.store(false, std::memory_order_release);
}

void VLCBitmap::play(const std::string& path, bool repeat) {
    // One player at a time: an earlier one would go on writing into the shared buffer.
    releasePlayer();
    freePicture();
    dropBuffers();
    path_ = path;
    // Its frames, made later on the decoder's thread, are the script's that plays it.
    held_.charge();
    {
        const std::lock_guard<std::mutex> hold(formatLock());
        formatHeld_.charge();
    }

    if (!instance_) instance_ = sharedInstance();
    if (instance_ && !path.empty()) mediaItem_ = libvlc_media_new_path(instance_, systemPath(path).c_str());
    if (mediaItem_) mediaPlayer_ = libvlc_media_player_new_from_media(mediaItem_);
    if (!mediaPlayer_) {
        // No libVLC, or nothing to play: reported the way libVLC reports a bad file.
        raiseEvent(kEventTypes[kFlagEncounteredError]);
        return;
    }
    // The synchronous parse fills in the duration before the first frame asks for it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    libvlc_media_parse(mediaItem_);
#pragma GCC diagnostic pop
    // libVLC ends a file it finds nothing to play in as if it had played it; such a file
    // is reported as broken instead, so that its owner takes the error path.
    libvlc_media_track_t** tracks = nullptr;
    const unsigned trackCount = libvlc_media_tracks_get(mediaItem_, &tracks);
    // The picture's size as the file tells it: what the player will hold is asked for before
    // it starts (a size found later is asked for when the first picture comes).
    int64_t width = 0, height = 0;
    for (unsigned i = 0; i < trackCount; ++i)
        if (tracks[i]->i_type == libvlc_track_video && tracks[i]->video) {
            width = std::max<int64_t>(width, tracks[i]->video->i_width);
            height = std::max<int64_t>(height, tracks[i]->video->i_height);
        }
    if (tracks) libvlc_media_tracks_release(tracks, trackCount);
    if (trackCount == 0 && libvlc_media_get_parsed_status(mediaItem_) == libvlc_media_parsed_status_done) {
        raiseEvent(kEventTypes[kFlagEncounteredError]);
        return;
    }
    if (playing() >= kMostPlaying) {
        runtime::ScriptBudget::stopForMemory();
        RT_TRACE(runtime::Dynamic("[WARNING] video \"" + path + "\" not played: at most " +
                                  std::to_string(kMostPlaying) + " videos play at once"));
        releasePlayer();
        raiseEvent(kEventTypes[kFlagEndReached]);
        return;
    }
    if (!holdFor(width, height, path)) return;
    live().push_back(this);
    // libVLC repeats at most 65535 times (hours of any video); a count below 1 repeats nothing.
    libvlc_media_add_option(mediaItem_, repeat ? "input-repeat=65535" : "input-repeat=0");

    libvlc_video_set_format_callbacks(mediaPlayer_, &VLCBitmap::handleVideoFormat, &doNothing);
    libvlc_video_set_callbacks(mediaPlayer_, &VLCBitmap::handleFrameLock, &unlockNothing,
                               &VLCBitmap::handleFrameDisplay, this);
    eventManager_ = libvlc_media_player_event_manager(mediaPlayer_);
    for (int type : {libvlc_MediaPlayerOpening, libvlc_MediaPlayerPlaying, libvlc_MediaPlayerStopped,
                     libvlc_MediaPlayerPaused, libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError,
                     libvlc_MediaPlayerForward, libvlc_MediaPlayerBackward})
        libvlc_event_attach(eventManager_, type, &VLCBitmap::handlePlayerEvent, this);
    libvlc_media_player_play(mediaPlayer_);
}

void VLCBitmap::stop() {
    if (mediaPlayer_) libvlc_media_player_stop(mediaPlayer_);
}
void VLCBitmap::pause() {
    if (mediaPlayer_) libvlc_media_player_set_pause(mediaPlayer_, 1);
}
void VLCBitmap::resume() {
    if (mediaPlayer_) libvlc_media_player_set_pause(mediaPlayer_, 0);
}

void VLCBitmap::dispose() {
    releasePlayer();
    if (stage_ && frameListener_ && !stageLife_.expired()) stage_->removeEventListener(frameListener_);
    frameListener_ = 0;
    stage_ = nullptr;
    freePicture();
    dropBuffers();
    for (Callback* c : {&onOpening, &onPlaying, &onPaused, &onStopped, &onEndReached, &onEncounteredError,
                        &onForward, &onBackward})
        *c = nullptr;
}

void VLCBitmap::checkFlags() {
    Callback* callbacks[kFlagCount] = {&onOpening,   &onPlaying,          &onPaused,  &onStopped,
                                       &onEndReached, &onEncounteredError, &onForward, &onBackward};
    for (int i = 0; i < kFlagCount; ++i) {
        if (!flags_[i].exchange(false, std::memory_order_acquire)) continue;
        // The media is over: what its player held goes back now (its last picture stays).
        if (i == kFlagEndReached || i == kFlagEncounteredError) releasePlayer();
        if (*callbacks[i]) {
            Callback run = *callbacks[i];  // the callback may clear its own slot
            run();
        }
    }
}

void VLCBitmap::onAddedToStage(platform::Stage& stage) {
    if (frameListener_) return;
    stage_ = &stage;
    stageLife_ = stage.lifetime();
    frameListener_ = stage.addEventListener(platform::Event::ENTER_FRAME, [self = self_](platform::Event&) {
        if (VLCBitmap* b = *self) b->onEnterFrame();
    });
}

void VLCBitmap::onEnterFrame() {
    runtime::Ref<VLCBitmap> keep(this);  // a callback may drop the owner's last reference
    // Written before the flag is raised, and by no one until the next play.
    if (refused_.load(std::memory_order_acquire)) endRefused(path_, refusal_);
    checkFlags();
    letGoReplaced();
    if (!get_isDisplaying()) return;
    {
        const std::lock_guard<std::mutex> hold(formatLock());
        frameWidth_ = int32_t(formatWidth_.load(std::memory_order_relaxed));
        frameHeight_ = int32_t(formatHeight_.load(std::memory_order_relaxed));
        framePixels_ = pixels_.load(std::memory_order_relaxed);
    }
    videoWidth = frameWidth_;
    videoHeight = frameHeight_;
    if (videoWidth > 0 && videoHeight > 0 && framePixels_ && get_isPlaying())
        render(platform::getTimer() - currentTime, videoWidth * videoHeight * 4);
}

void VLCBitmap::render(double elapsed, int32_t size) {
    if (texture_ && (texture_->width() != videoWidth || texture_->height() != videoHeight)) {
        texture_->dispose();  // the picture changed size
        texture_ = nullptr;
        bitmapData = nullptr;
    }
    if (!texture_) {
        if (!platform::BitmapData::fits(videoWidth, videoHeight)) return;
        texture_ = platform::BitmapData::makeStreamed(videoWidth, videoHeight);
        uploadedPicture_ = 0;
    }
    if (!bitmapData && texture_) bitmapData = texture_;
    if (!smoothing) smoothing = true;
    double limit = skipStepLimit;
    if (1000.0 / skipStepLimit == 0) limit = get_fps() * get_rate();
    if (!(elapsed > limit)) return;
    const uint32_t picture = pictures_.load(std::memory_order_acquire);
    // Only a buffer of the texture's own size is read (videoWidth and videoHeight are open to
    // scripts), and the size said no larger than the buffer.
    if (picture == uploadedPicture_ || !framePixels_ || !texture_ || frameWidth_ != videoWidth ||
        frameHeight_ != videoHeight || size < 0 || size > platform::BitmapData::bytesOf(frameWidth_, frameHeight_))
        return;
    currentTime = platform::getTimer();
    uploadedPicture_ = picture;
    shown_ = framePixels_;
    texture_->streamFrom(framePixels_);
}

double VLCBitmap::set_width(double value) {
    if (bitmapData && bitmapData->width() != 0) scaleX = value / bitmapData->width();
    else if (videoWidth != 0) scaleX = value / videoWidth;
    else scaleX = 1;
    return value;
}

double VLCBitmap::set_height(double value) {
    if (bitmapData && bitmapData->height() != 0) scaleY = value / bitmapData->height();
    else if (videoHeight != 0) scaleY = value / videoHeight;
    else scaleY = 1;
    return value;
}

// ---- libVLC's threads -----------------------------------------------------------------

// Runs on libVLC's thread: it counts in the account (atomic) and traces nothing; a refusal is
// ended by the main thread.
unsigned VLCBitmap::handleVideoFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                      unsigned* pitches, unsigned* lines) {
    auto* self = static_cast<VLCBitmap*>(*opaque);
    const std::lock_guard<std::mutex> hold(formatLock());
    if (self->refused_.load(std::memory_order_relaxed)) return 0;  // libVLC asks again for each picture
    std::string why;
    if (!self->admitFormat(*width, *height, &why)) {
        self->refusal_ = std::move(why);
        self->refused_.store(true, std::memory_order_release);
        return 0;
    }
    std::memcpy(chroma, "RV32", 4);
    pitches[0] = *width * 4;
    lines[0] = *height;
    return 1;
}

bool VLCBitmap::admitFormat(int64_t width, int64_t height, std::string* why) {
    using runtime::MemoryAccount;
    if (!platform::BitmapData::fits(double(width), double(height))) {
        *why = "its picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " is larger than the game shows (at most " + std::to_string(platform::BitmapData::kMaxSide) +
               " pixels a side and " + std::to_string(platform::BitmapData::kMaxPixels) + " in all)";
        return false;
    }
    const int64_t bytes = platform::BitmapData::bytesOf(int(width), int(height));
    const int64_t current = buffers_.empty() ? 0 : bufferBytes_ - replacedBytes_;
    const bool same = current > 0 && formatWidth_.load(std::memory_order_relaxed) == width &&
                      formatHeight_.load(std::memory_order_relaxed) == height;
    if (same) return true;  // announced again (libVLC restarts its output): the buffer serves
    // The player's pictures past what play() counted, and the buffer replaced until it goes.
    const int64_t replaced = replacedBytes_ + current;
    const int64_t wanted = std::max<int64_t>(0, playerBytes(width, height) - covered_) + replaced;
    const int64_t growth = wanted - formatHeld_.bytes();
    // The picture shown from the buffer (its pixels and texture) is counted when the main thread
    // makes it: its growth is asked for here with the rest, so that it too finds its room.
    const int64_t shown = 2 * std::max<int64_t>(0, bytes - std::max(current, coveredPixels_ * 4));
    // libVLC's output often comes a few rows taller than the file said (720 rows as 738): up to
    // a sixteenth more than play() counted is counted as the engine's growth in a frame is, never
    // refused, so the game's own videos play on beside a full account.
    const bool asFileSaid = width * height * 16 <= coveredPixels_ * 17;
    if (growth + shown > 0 && !asFileSaid && !MemoryAccount::admits(growth + shown, MemoryAccount::Kind::Videos, why))
        return false;
    std::unique_ptr<uint8_t[]> made(new (std::nothrow) uint8_t[size_t(bytes)]());
    if (!made) {
        *why = "not enough memory for videos (" + MemoryAccount::sizeText(bytes) + " asked)";
        return false;
    }
    formatHeld_.set(wanted);
    replacedBytes_ = replaced;
    bufferBytes_ += bytes;
    buffers_.push_back(std::move(made));
    formatWidth_.store(uint32_t(width), std::memory_order_relaxed);
    formatHeight_.store(uint32_t(height), std::memory_order_relaxed);
    pixels_.store(buffers_.back().get(), std::memory_order_relaxed);
    return true;
}

void* VLCBitmap::handleFrameLock(void* opaque, void** planes) {
    planes[0] = static_cast<VLCBitmap*>(opaque)->pixels_.load(std::memory_order_relaxed);
    return nullptr;
}

void VLCBitmap::handleFrameDisplay(void* opaque, void*) {
    auto* self = static_cast<VLCBitmap*>(opaque);
    self->pictures_.fetch_add(1, std::memory_order_release);
    self->isDisplaying_.store(true, std::memory_order_release);
}

void VLCBitmap::handlePlayerEvent(const libvlc_event_t* event, void* opaque) {
    static_cast<VLCBitmap*>(opaque)->raiseEvent(event->type);
}

// ---- properties ----------------------------------------------------------------------

int32_t VLCBitmap::get_time() const { return mediaPlayer_ ? int32_t(libvlc_media_player_get_time(mediaPlayer_)) : 0; }
int32_t VLCBitmap::set_time(int32_t value) {
    if (mediaPlayer_) libvlc_media_player_set_time(mediaPlayer_, int64_t(value));
    return value;
}
double VLCBitmap::get_position() const { return mediaPlayer_ ? libvlc_media_player_get_position(mediaPlayer_) : 0; }
double VLCBitmap::set_position(double value) {
    if (mediaPlayer_) libvlc_media_player_set_position(mediaPlayer_, float(value));
    return value;
}
int32_t VLCBitmap::get_length() const {
    return mediaPlayer_ ? int32_t(libvlc_media_player_get_length(mediaPlayer_)) : 0;
}
int32_t VLCBitmap::get_duration() const { return mediaItem_ ? int32_t(libvlc_media_get_duration(mediaItem_)) : 0; }
std::string VLCBitmap::get_mrl() const {
    if (!mediaItem_) return {};
    char* text = libvlc_media_get_mrl(mediaItem_);
    std::string out = text ? text : "";
    libvlc_free(text);  // libVLC hands out a copy
    return out;
}
int32_t VLCBitmap::get_volume() const { return mediaPlayer_ ? libvlc_audio_get_volume(mediaPlayer_) : 0; }
int32_t VLCBitmap::set_volume(int32_t value) {
    if (mediaPlayer_) libvlc_audio_set_volume(mediaPlayer_, value);
    return value;
}
int32_t VLCBitmap::get_delay() const { return mediaPlayer_ ? int32_t(libvlc_audio_get_delay(mediaPlayer_)) : 0; }
int32_t VLCBitmap::set_delay(int32_t value) {
    if (mediaPlayer_) libvlc_audio_set_delay(mediaPlayer_, int64_t(value));
    return value;
}
double VLCBitmap::get_rate() const { return mediaPlayer_ ? libvlc_media_player_get_rate(mediaPlayer_) : 0; }
double VLCBitmap::set_rate(double value) {
    if (mediaPlayer_) libvlc_media_player_set_rate(mediaPlayer_, float(value));
    return value;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
double VLCBitmap::get_fps() const { return mediaPlayer_ ? libvlc_media_player_get_fps(mediaPlayer_) : 0; }
#pragma GCC diagnostic pop
bool VLCBitmap::get_isPlaying() const { return mediaPlayer_ && libvlc_media_player_is_playing(mediaPlayer_) != 0; }
bool VLCBitmap::get_isSeekable() const { return mediaPlayer_ && libvlc_media_player_is_seekable(mediaPlayer_) != 0; }
bool VLCBitmap::get_canPause() const { return mediaPlayer_ && libvlc_media_player_can_pause(mediaPlayer_) != 0; }

}  // namespace vlcvideo

RT_REFLECT(vlcvideo::VLCBitmap, "vlcvideo.vlc.VLCBitmap", platform::DisplayBitmap) {
    using vlcvideo::VLCBitmap;
    using runtime::arg;
    b.constructor()
        .field("skipStepLimit", &VLCBitmap::skipStepLimit)
        .field("videoWidth", &VLCBitmap::videoWidth)
        .field("videoHeight", &VLCBitmap::videoHeight)
        .property("isDisplaying", &VLCBitmap::get_isDisplaying)
        .field("onOpening", &VLCBitmap::onOpening, runtime::mayBeNull)
        .field("onPlaying", &VLCBitmap::onPlaying, runtime::mayBeNull)
        .field("onPaused", &VLCBitmap::onPaused, runtime::mayBeNull)
        .field("onStopped", &VLCBitmap::onStopped, runtime::mayBeNull)
        .field("onEndReached", &VLCBitmap::onEndReached, runtime::mayBeNull)
        .field("onEncounteredError", &VLCBitmap::onEncounteredError, runtime::mayBeNull)
        .field("onForward", &VLCBitmap::onForward, runtime::mayBeNull)
        .field("onBackward", &VLCBitmap::onBackward, runtime::mayBeNull)
        .field("currentTime", &VLCBitmap::currentTime)
        .property("time", &VLCBitmap::get_time, &VLCBitmap::set_time)
        .property("position", &VLCBitmap::get_position, &VLCBitmap::set_position)
        .property("length", &VLCBitmap::get_length)
        .property("duration", &VLCBitmap::get_duration)
        .property("mrl", &VLCBitmap::get_mrl)
        .property("volume", &VLCBitmap::get_volume, &VLCBitmap::set_volume)
        .property("delay", &VLCBitmap::get_delay, &VLCBitmap::set_delay)
        .property("rate", &VLCBitmap::get_rate, &VLCBitmap::set_rate)
        .property("fps", &VLCBitmap::get_fps)
        .property("isPlaying", &VLCBitmap::get_isPlaying)
        .property("isSeekable", &VLCBitmap::get_isSeekable)
        .property("canPause", &VLCBitmap::get_canPause)
        .method("play", &VLCBitmap::play, arg("path"), arg("repeat", false))
        .method("stop", &VLCBitmap::stop)
        .method("pause", &VLCBitmap::pause)
        .method("resume", &VLCBitmap::resume)
        .method("dispose", &VLCBitmap::dispose)
        .method("checkFlags", &VLCBitmap::checkFlags)
        .method("render", &VLCBitmap::render, arg("elapsed"), arg("size"))
        .method("set_width", &VLCBitmap::set_width, arg("value"))
        .method("set_height", &VLCBitmap::set_height, arg("value"));
}
