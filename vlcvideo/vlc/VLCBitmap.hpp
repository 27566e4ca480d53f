#pragma once
// A bitmap that plays one video file through libVLC. libVLC decodes on its own threads
// straight into one pixel buffer and reports player events by raising flags; once per
// stage frame the main thread runs the callbacks of the raised flags and hands the newest
// picture to a streamed bitmap, whose texture is filled from that buffer when it is drawn.
// The libVLC instance is shared by every bitmap and made at the first play, so a bitmap
// that never plays costs nothing.
//
// A player holds its decoder, its threads and its pictures: from the play to its end (the
// media's end, dispose, the bitmap's end, the screen's end) that is counted in the memory
// account, and at most kMostPlaying players live at once. A play past either is not made: it
// is traced, a script that asked is stopped for memory, and the end is reported as a media's
// end is, so what waits for the video goes on. A picture size the decoder announces later (a
// stream whose picture grows) is counted before its buffer is made: past the largest picture
// the game shows or past the account, libVLC is told no and the video ends the same way at the
// next frame.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DisplayBitmap.hpp"
#include "platform/EventDispatcher.hpp"
#include "runtime/Callable.hpp"
#include "runtime/MemoryAccount.hpp"

struct libvlc_instance_t;
struct libvlc_media_t;
struct libvlc_media_player_t;
struct libvlc_event_manager_t;
struct libvlc_event_t;

namespace platform {
class BitmapData;
class Stage;
}  // namespace platform

namespace vlcvideo {

class VLCBitmap : public platform::DisplayBitmap {
    RT_CLASS(VLCBitmap)
public:
    using Callback = runtime::Callable<void()>;
    static constexpr int kFlagCount = 8;

    // What one playing video holds beside the picture it shows (that one is a picture and a
    // texture in the account): libVLC's demuxer, decoder and output with their threads, and the
    // pictures they and this bitmap keep. Measured with libVLC 3.0.24 on the game's H.264
    // cut-scene re-encoded at 320x194, 640x386, 1280x738 and 1920x1122, ten players of each
    // looping through this bitmap's callbacks with the silent audio output, resident memory and
    // threads read from /proc/self/status once they played: the process grew by 13.8, 25.1,
    // 71.6 and 154 MB a player, about 10 MB and 70 bytes a pixel (17.5 pictures of four bytes a
    // pixel), with nine threads each. In the play screen eight of the 1280x738 cut-scene grew
    // the game by 81 MB each, two more than this counts with its picture and texture: hence the
    // 12 MB.
    static constexpr int64_t kPlayerBytes = int64_t(12) << 20;
    static constexpr int64_t kPicturesKept = 18;
    // Threads are what many videos cost first (nine a video): far above the game's own (three
    // at once, as the song that preloads two starts on a third).
    static constexpr int kMostPlaying = 8;
    // What a player of a picture of that size counts in the account.
    static int64_t playerBytes(int64_t width, int64_t height) noexcept {
        return kPlayerBytes + kPicturesKept * 4 * std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
    }
    // The players that live now.
    static int playing() noexcept;
    // The screen ended: every player is ended without its callbacks (see endWithScreen).
    static void endAll();

    VLCBitmap();
    ~VLCBitmap() override;

    double skipStepLimit = 0;
    int32_t videoWidth = 0;   // the decoded picture's size, as the main thread last saw it
    int32_t videoHeight = 0;
    Callback onOpening, onPlaying, onPaused, onStopped, onEndReached, onEncounteredError, onForward,
        onBackward;
    double currentTime = 0;

    bool get_isDisplaying() const noexcept { return isDisplaying_.load(std::memory_order_acquire); }
    bool flag(int index) const noexcept { return flags_[index].load(std::memory_order_relaxed); }
    // The texture-backed bitmap the pictures go to, or null before the first picture.
    const runtime::Ref<platform::BitmapData>& texture() const noexcept { return texture_; }

    void play(const std::string& path, bool repeat = false);
    void stop();
    void pause();
    void resume();
    // Ends the player and frees the picture; what the player held is given back.
    void dispose();
    // What the screen's end does to a bitmap that plays: dispose() here; a video over the game
    // also leaves it.
    virtual void endWithScreen();
    void checkFlags();
    void render(double elapsed, int32_t size);
    // Starts the per-frame work on the stage's "enterFrame".
    void onAddedToStage(platform::Stage& stage);
    void onEnterFrame();

    double set_width(double value);
    double set_height(double value);

    int32_t get_time() const;
    int32_t set_time(int32_t value);
    double get_position() const;
    double set_position(double value);
    int32_t get_length() const;
    int32_t get_duration() const;
    std::string get_mrl() const;
    int32_t get_volume() const;
    int32_t set_volume(int32_t value);
    int32_t get_delay() const;
    int32_t set_delay(int32_t value);
    double get_rate() const;
    double set_rate(double value);
    double get_fps() const;
    bool get_isPlaying() const;
    bool get_isSeekable() const;
    bool get_canPause() const;

    // The path as libVLC is given it: slashes unified, "." and ".." folded, repeated and
    // trailing slashes dropped, then the system's separator.
    static std::string systemPath(const std::string& path);
    // libVLC's player-event type numbers, by flag index.
    static int eventType(int flag);
    // Raises the flag of a libVLC player-event type number; other numbers are ignored.
    void raiseEvent(int type) noexcept;

    // libVLC's format callback (its decoder's thread): one buffer for the announced picture, or
    // 0 buffers for a picture past the largest the game shows or past the account.
    static unsigned handleVideoFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                      unsigned* pitches, unsigned* lines);

private:
    static void* handleFrameLock(void* opaque, void** planes);
    static void handleFrameDisplay(void* opaque, void* picture);
    static void handlePlayerEvent(const libvlc_event_t* event, void* opaque);
    // Stops and frees the player (what it held is given back); the picture stays.
    void releasePlayer();
    // Takes the account's share for a picture of that size, or ends the play: the refusal is
    // traced and the end reported. False when refused.
    bool holdFor(int64_t width, int64_t height, const std::string& what);
    // Ends a play that was refused: traced, the player and its pictures gone, and reported as
    // the media's end (never as an error), so that what waits for the video goes on.
    void endRefused(const std::string& what, const std::string& why);
    // On the format handler's thread, under formatLock: makes the buffer of a new picture size
    // once the account admits it, or says why not.
    bool admitFormat(int64_t width, int64_t height, std::string* why);
    // Frees the buffers a new picture size replaced, once the texture no longer reads them.
    void letGoReplaced();
    // The decoders' buffers, once neither the player nor a texture reads them.
    void dropBuffers();
    // Frees the texture and the shown bitmap and lowers isDisplaying.
    void freePicture();

    std::atomic<bool> flags_[kFlagCount] = {};
    std::atomic<bool> isDisplaying_{false};
    std::atomic<uint32_t> pictures_{0};  // finished pictures, counted by the display handler
    uint32_t uploadedPicture_ = 0;
    // The format handlers of all players and the main thread's reads of what they set: what
    // one handler admits is counted before the next asks, and a size is read with its buffer.
    static std::mutex& formatLock();
    // Set by the format handler under formatLock; the lock handler reads pixels_ alone.
    std::atomic<uint32_t> formatWidth_{0}, formatHeight_{0};
    std::atomic<uint8_t*> pixels_{nullptr};
    // The buffers the format handler made, under formatLock: the last is the one decoded into;
    // those before it were replaced by a new picture size, and go on the main thread once the
    // texture no longer reads them (letGoReplaced), or with the player.
    std::vector<std::unique_ptr<uint8_t[]>> buffers_;
    int64_t bufferBytes_ = 0;    // what buffers_ hold
    int64_t replacedBytes_ = 0;  // what the replaced ones of them hold
    // What the account counts for the player beside held_, under formatLock: a picture larger
    // than play() counted for (covered_), and the replaced buffers.
    runtime::MemoryAccount::Share formatHeld_{runtime::MemoryAccount::Kind::Videos};
    int64_t covered_ = 0;        // the player's share held_ took at play()
    int64_t coveredPixels_ = 0;  // and the picture size it took it for
    // A size the format handler refused, and why: the main thread ends the play at its next frame.
    std::atomic<bool> refused_{false};
    std::string refusal_;
    std::string path_;  // the file as play() was given it, for the refusal's line
    // The main thread's copy of the picture to upload (taken under formatLock with its size) and
    // the buffer the texture streams from.
    const uint8_t* framePixels_ = nullptr;
    int32_t frameWidth_ = 0, frameHeight_ = 0;
    const uint8_t* shown_ = nullptr;
    // While a player lives: what it and the buffers hold; after, what the buffers still hold.
    runtime::MemoryAccount::Share held_{runtime::MemoryAccount::Kind::Videos};

    runtime::Ref<platform::BitmapData> texture_;
    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_player_t* mediaPlayer_ = nullptr;
    libvlc_media_t* mediaItem_ = nullptr;
    libvlc_event_manager_t* eventManager_ = nullptr;

    platform::Stage* stage_ = nullptr;
    std::weak_ptr<const void> stageLife_;  // stage_ is used only while this holds
    platform::ListenerId frameListener_ = 0;
    std::shared_ptr<VLCBitmap*> self_;  // what the stage's listener reaches the bitmap through
};

}  // namespace vlcvideo
