#pragma once
// A bitmap that plays one video file through libVLC. libVLC decodes on its own threads
// straight into one pixel buffer and reports player events by raising flags; once per
// stage frame the main thread runs the callbacks of the raised flags and hands the newest
// picture to a streamed bitmap, whose texture is filled from that buffer when it is drawn.
// The libVLC instance is shared by every bitmap and made at the first play, so a bitmap
// that never plays costs nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayBitmap.hpp"
#include "platform/EventDispatcher.hpp"
#include "runtime/Callable.hpp"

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
    void dispose();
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

private:
    static unsigned handleVideoFormat(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                      unsigned* pitches, unsigned* lines);
    static void* handleFrameLock(void* opaque, void** planes);
    static void handleFrameDisplay(void* opaque, void* picture);
    static void handlePlayerEvent(const libvlc_event_t* event, void* opaque);
    void releasePlayer();
    // Frees the texture and the shown bitmap and lowers isDisplaying.
    void freePicture();

    std::atomic<bool> flags_[kFlagCount] = {};
    std::atomic<bool> isDisplaying_{false};
    std::atomic<uint32_t> pictures_{0};  // finished pictures, counted by the display handler
    uint32_t uploadedPicture_ = 0;
    // Written by the format handler before isDisplaying is raised, read after it is seen.
    std::atomic<uint32_t> formatWidth_{0}, formatHeight_{0};
    std::atomic<uint8_t*> pixels_{nullptr};
    // Every buffer a format handler made: a picture-size change must not free memory an
    // upload may still read, so they go only with the bitmap.
    std::vector<std::unique_ptr<uint8_t[]>> buffers_;

    runtime::Ref<platform::BitmapData> texture_;
    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_player_t* mediaPlayer_ = nullptr;
    libvlc_media_t* mediaItem_ = nullptr;
    libvlc_event_manager_t* eventManager_ = nullptr;

    platform::Stage* stage_ = nullptr;
    platform::ListenerId frameListener_ = 0;
    std::shared_ptr<VLCBitmap*> self_;  // what the stage's listener reaches the bitmap through
};

}  // namespace vlcvideo
