#pragma once
// A video over the whole game: placed in the game object below the mouse cursor, sized to
// the stage with the game's aspect ratio, following the game's volume and mute, skipped
// with keys, paused with the window's focus, and telling its owner through finishCallback,
// after cleaning itself up, that the video is over (ended, failed or skipped).

#include <cstdint>
#include <vector>

#include "platform/EventDispatcher.hpp"
#include "vlcvideo/vlc/VLCBitmap.hpp"

namespace vlcvideo {

class VideoHandler : public VLCBitmap {
    RT_CLASS(VideoHandler)
public:
    explicit VideoHandler(int32_t indexModifier = 0);
    ~VideoHandler() override;

    bool canSkip = true;
    std::vector<int32_t> skipKeys{32};  // SPACE
    bool canUseSound = true;
    bool canUseAutoResize = true;
    Callback openingCallback;
    Callback finishCallback;
    bool pauseMusic = false;

    void playVideo(const std::string& path, bool loop = false, bool pauseMusic = false);
    void update();
    int32_t calcSize(int32_t which) const;
    void onVLCOpening();
    void onVLCEndReached();
    void onVLCEncounteredError();
    void endWithScreen() override;

private:
    // Out of the game, its hooks and its player gone.
    void leave();
    void applyVolume();
    void removeFocusHooks();

    platform::ListenerId updateListener_ = 0;
    std::shared_ptr<VideoHandler*> handlerSelf_;
};

}  // namespace vlcvideo
