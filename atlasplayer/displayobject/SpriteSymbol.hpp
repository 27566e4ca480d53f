#pragma once
// One symbol of a texture atlas shown at one frame of its timeline: one container per layer
// (the symbol itself when it has at most one), each holding one nested player per element of
// the layer's keyframe at that frame. Leaves are players of the bitmap symbol, whose only
// child is a piece of the atlas sheet.
//
// An instance's placement is a full affine matrix (skew included), kept in `transformMatrix`;
// the atlas drawing (AtlasDraw) reads it in place of the container's x, y, scale and rotation.

#include <optional>
#include <string>
#include <vector>

#include "platform/DisplaySprite.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class BitmapData;
class DisplayBitmap;
}  // namespace platform
namespace lumen {
class LumMatrix;
}

namespace atlasplayer {

class SpriteAnimationLibrary;

struct FrameLabel {
    std::string name;
    int32_t frame = 0;
};

// A layer's container, named after the layer.
class AtlasLayer : public platform::DisplaySprite {
public:
    std::string name;
};

class SpriteSymbol : public platform::DisplaySprite {
    RT_CLASS(SpriteSymbol)
public:
    // Only the library makes players; it outlives every player it hands out (the movie clip
    // keeps it), so the player points at it without owning it.
    SpriteSymbol(runtime::Dynamic data, SpriteAnimationLibrary* library, runtime::Ref<platform::BitmapData> texture);
    ~SpriteSymbol() override;

    runtime::Dynamic _data;
    SpriteAnimationLibrary* _library;
    std::string _symbolName;
    std::string _type;
    std::string _loopMode;
    int32_t _currentFrame = 0;
    int32_t _composedFrame = -1;
    runtime::Ref<platform::DisplayBitmap> _bitmap;
    int32_t _numFrames = 1;
    int32_t _numLayers = 0;
    std::vector<FrameLabel> _frameLabels;
    std::vector<platform::DisplaySprite*> _layers;  // children, or this symbol itself
    runtime::Ref<platform::BitmapData> _texture;
    platform::DisplayRect _tempRect;
    bool smoothing = true;
    runtime::Ref<lumen::LumMatrix> transformMatrix;  // never null

    void update();
    void updateLayer(int32_t layerIndex);
    void createLayers();
    void nextFrame();
    void prevFrame();
    void moveMovieclip_MovieClips(int32_t direction = 1);
    void reset();
    void setTransformationMatrix(const runtime::Dynamic& matrix3D);
    void setColor(const runtime::Dynamic& color);
    void setBitmap(const runtime::Dynamic& bitmap);
    void setFilterData(const runtime::Dynamic& filters);
    void setLoop(const runtime::Dynamic& mode);
    void setType(const runtime::Dynamic& type);
    int32_t getNumFrames() const;
    std::vector<FrameLabel> _getFrameLabels() const;
    std::vector<std::string> getFrameLabels() const;
    static int sortLabels(const FrameLabel& a, const FrameLabel& b);
    int32_t getFrame(const std::string& label) const;
    std::optional<std::string> getNextLabel(const std::optional<std::string>& afterLabel = std::nullopt) const;
    platform::DisplaySprite* getLayer(int32_t index) const;
    runtime::Dynamic getLayerData(int32_t index) const;
    runtime::Dynamic getFrameData(int32_t layerIndex, int32_t frameIndex) const;
    const runtime::Ref<platform::BitmapData>& getTexture() const { return _texture; }

    int32_t get_currentFrame() const { return _currentFrame; }
    int32_t set_currentFrame(int32_t value);
    std::optional<std::string> get_currentLabel() const;
    const std::string& get_type() const { return _type; }
    std::string set_type(const std::string& value);
    const std::string& get_loopMode() const { return _loopMode; }
    std::string set_loopMode(const std::string& value);
    const std::string& get_symbolName() const { return _symbolName; }
    int32_t get_numLayers() const { return _numLayers; }
    int32_t get_numFrames() const { return _numFrames; }

private:
    runtime::Dynamic layerRecords() const;
};

}  // namespace atlasplayer
