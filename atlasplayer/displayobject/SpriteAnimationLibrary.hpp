#pragma once
// One parsed texture atlas: its symbols (prepared once for playing: layers in drawing order,
// atlas sprite instances wrapped as instances of the bitmap symbol), its sprite table, the
// sheet, and a pool of idle symbol players per symbol name.
//
// Atlas files come from outside: construction checks the structure it relies on and raises a
// runtime::Exception that says which file ("Animation.json: ..." or "spritemap.json: ...")
// and what is wrong, so that playing never meets a malformed record.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace atlasplayer {

class SpriteSymbol;
class SpriteMovieClip;

class SpriteAnimationLibrary : public runtime::Object {
    RT_CLASS(SpriteAnimationLibrary)
public:
    static constexpr const char* BITMAP_SYMBOL_NAME = "___atlas_sprite___";
    // Longest timeline accepted, in frames, and most symbol players one symbol may nest.
    static constexpr int32_t kMaxFrames = 1 << 16;
    static constexpr int64_t kMaxNestedPlayers = 1 << 18;
    // The identity "Matrix3D" record shared by every wrapped sprite instance.
    static const runtime::Dynamic& STD_MATRIX3D_DATA();

    SpriteAnimationLibrary(runtime::Dynamic animation, runtime::Dynamic spriteMap,
                           runtime::Ref<platform::BitmapData> texture);
    ~SpriteAnimationLibrary() override;

    double frameRate = 24;
    std::unordered_map<std::string, runtime::Dynamic> _atlas;
    std::unordered_map<std::string, runtime::Dynamic> _symbolData;
    std::unordered_map<std::string, std::vector<runtime::Ref<SpriteSymbol>>> _symbolPool;
    std::string _defaultSymbolName;
    runtime::Ref<platform::BitmapData> _texture;
    bool smoothing = true;

    // Raises "Symbol not found: NAME" for a name the atlas lacks.
    runtime::Ref<SpriteMovieClip> createAnimation(bool noAntialiasing = false,
                                                  const std::optional<std::string>& symbol = std::nullopt);
    bool hasAnimation(const std::string& name) const { return hasSymbol(name); }
    std::vector<std::string> getAnimationNames(const std::string& prefix = "") const;
    bool hasSymbol(const std::string& name) const { return _symbolData.count(name) != 0; }
    runtime::Dynamic getSymbolData(const std::string& name) const;
    runtime::Dynamic getSpriteData(const std::string& name) const;
    runtime::Ref<SpriteSymbol> getSymbol(const std::string& name);
    void putSymbol(SpriteSymbol* symbol);
    std::vector<runtime::Ref<SpriteSymbol>>& getSymbolPool(const std::string& name);

    void parseAnimationData(const runtime::Dynamic& data);
    void parseAtlasData(const runtime::Dynamic& data);
    runtime::Dynamic preprocessSymbolData(const runtime::Dynamic& symbol);

private:
    void checkSymbols() const;
};

}  // namespace atlasplayer
