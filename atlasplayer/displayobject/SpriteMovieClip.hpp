#pragma once
// The playable face of one atlas symbol: its only child is the symbol's player, whose frame,
// label, type and loop mode it exposes, and it turns elapsed milliseconds into frame steps at
// its own frame rate or the library's.

#include <optional>
#include <string>
#include <vector>

#include "platform/DisplaySprite.hpp"

namespace atlasplayer {

class SpriteSymbol;
class SpriteAnimationLibrary;

class SpriteMovieClip : public platform::DisplaySprite {
    RT_CLASS(SpriteMovieClip)
public:
    explicit SpriteMovieClip(runtime::Ref<SpriteSymbol> symbol);
    ~SpriteMovieClip() override;

    runtime::Ref<SpriteSymbol> symbol;
    std::optional<double> _framerate;
    double frameElapsed = 0;

    void update(int32_t elapsed);
    int32_t getFrame(const std::string& label) const;
    std::vector<std::string> getFrameLabels() const;

    double get_framerate() const;
    double set_framerate(double value);
    std::optional<std::string> get_currentLabel() const;
    std::string set_currentLabel(const std::string& label);
    int32_t get_currentFrame() const;
    int32_t set_currentFrame(int32_t value);
    const std::string& get_type() const;
    std::string set_type(const std::string& value);
    const std::string& get_loopMode() const;
    std::string set_loopMode(const std::string& value);
    const std::string& get_symbolName() const;
    int32_t get_numLayers() const;
    int32_t get_numFrames() const;
    const std::vector<platform::DisplaySprite*>& get_layers() const;

private:
    runtime::Ref<SpriteAnimationLibrary> library_;  // the players point at it
};

}  // namespace atlasplayer
