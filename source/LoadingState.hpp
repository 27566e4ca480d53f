#pragma once
// The step between a screen and the play screen: makes the asset folder named by the last
// chart's stage the current level, stops the music when asked and hands the target back.
// The loading screen itself (backdrop, picture, progress bar while the asset libraries it
// needs load) exists for scripts that make it by name; the game itself never shows it.

#include <optional>
#include <string>

#include "source/MusicBeatState.hpp"

class MultiCallback;
namespace lumen {
class LumSprite;
}
namespace platform {
class Sound;
}

class LoadingState : public MusicBeatState {
    RT_CLASS(LoadingState)
public:
    static constexpr double MIN_TIME = 1.0;

    LoadingState(lumen::LumState* target = nullptr, bool stopMusic = false,
                 std::optional<std::string> directory = std::nullopt);
    ~LoadingState() override;

    runtime::Ref<lumen::LumState> target;
    bool stopMusic = false;
    std::optional<std::string> directory;
    runtime::Ref<MultiCallback> callbacks;
    double targetShit = 0;
    runtime::Ref<lumen::LumSprite> funkay;
    runtime::Ref<lumen::LumSprite> loadBar;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void onLoad();
    void checkLibrary(const std::string& library);
    void checkLoadSong(const std::string& path);

    static lumen::LumState* getNextState(lumen::LumState* target, bool stopMusic = false);
    static void loadAndSwitchState(lumen::LumState* target, bool stopMusic = false);
    static runtime::Ref<platform::Sound> getSongPath();
    static runtime::Ref<platform::Sound> getVocalPath();
    // Makes sure the "songs" library is loaded; false with the reason when it cannot be.
    static bool initSongsManifest(std::string* error = nullptr);
};
