#pragma once
// The engine's one sound front end (LumG::sound): the music, a recycling list of effect
// sounds, the master volume and mute flag every sound multiplies in, two default groups,
// and the volume keys, which act on release and show the volume tray.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace platform {
class Sound;
}

namespace lumen {

class LumSound;
class LumSoundGroup;
class LumSoundTray;
template <class T>
class LumTypedGroup;

class SoundFrontEnd : public runtime::Object {
    RT_CLASS(SoundFrontEnd)
public:
    using VolumeHandler = runtime::Callable<void(double)>;
    using Callback = runtime::Callable<void()>;
    // Whether any of the keys went up since the previous frame; the keyboard answers it
    // (tests may put their own answer in).
    using KeysReleased = bool (*)(const std::vector<int32_t>& keys);
    static KeysReleased keysReleased;

    // Reads "volume" and "mute" from the engine's save when it is bound.
    SoundFrontEnd();
    ~SoundFrontEnd() override;

    // ---- fields, in declaration order ----
    runtime::Ref<LumSound> music;
    bool muted = false;
    VolumeHandler volumeHandler;
    std::vector<int32_t> volumeUpKeys{187, 107};    // PLUS, NUMPADPLUS
    std::vector<int32_t> volumeDownKeys{189, 109};  // MINUS, NUMPADMINUS
    std::vector<int32_t> muteKeys{48, 96};          // ZERO, NUMPADZERO
    bool soundTrayEnabled = true;
    runtime::Ref<LumSoundGroup> defaultMusicGroup;
    runtime::Ref<LumSoundGroup> defaultSoundGroup;

    LumTypedGroup<LumSound>* get_list() const { return list_.get(); }
    LumSoundTray* get_soundTray() const;
    double get_volume() const { return volume_; }
    double set_volume(double volume);
    // The player's own volume and mute, the ones the save keeps. Only the volume keys and the
    // saved settings read back set them: any other change (a script's) lasts the session.
    double get_playerVolume() const { return playerVolume_; }
    bool get_playerMuted() const { return playerMuted_; }
    // The player's volume or mute read back from the saved settings: heard now, and kept as theirs.
    void restorePlayerVolume(double volume);
    void restorePlayerMuted(bool muted);

    void playMusic(const runtime::Dynamic& music, double volume = 1, bool looped = true, LumSoundGroup* group = nullptr);
    LumSound* load(const runtime::Dynamic& asset = {}, double volume = 1, bool looped = false,
                   LumSoundGroup* group = nullptr, bool autoDestroy = false, bool autoPlay = false,
                   const std::optional<std::string>& url = std::nullopt, Callback onComplete = nullptr,
                   Callback onLoad = nullptr);
    LumSound* loadHelper(LumSound* sound, double volume, LumSoundGroup* group, bool autoPlay = false);
    runtime::Ref<platform::Sound> cache(const std::string& id);
    void cacheAll();
    LumSound* play(const runtime::Dynamic& asset, double volume = 1, bool looped = false, LumSoundGroup* group = nullptr,
                   bool autoDestroy = true, Callback onComplete = nullptr);
    LumSound* stream(const std::string& url, double volume = 1, bool looped = false, LumSoundGroup* group = nullptr,
                     bool autoDestroy = true, Callback onComplete = nullptr, Callback onLoad = nullptr);
    void pause();
    void resume();
    // Destroys the music and sounds that are not persistent; force ignores persistence.
    virtual void destroy(bool forceDestroy = false);
    void destroySound(LumSound* sound);
    // What destroy(forceDestroy) would destroy: the music and the listed sounds it takes.
    std::vector<const runtime::Object*> endedByDestroy(bool forceDestroy) const;
    void toggleMuted();
    void changeVolume(double amount);
    void showSoundTray(bool up = false);
    // Once per step, after the inputs.
    virtual void update(double elapsed);
    virtual void onFocusLost();
    virtual void onFocus();
    void loadSavedPrefs();

private:
    bool released(const std::vector<int32_t>& keys) const;
    runtime::Ref<LumSound> recycleSound();

    runtime::Ref<LumTypedGroup<LumSound>> list_;
    double volume_ = 1;
    double playerVolume_ = 1;
    bool playerMuted_ = false;
};

}  // namespace lumen
