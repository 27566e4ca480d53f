// libFuzzer target for the texture-atlas reader (scripts/fuzz.sh builds and runs it). The
// input is the animation file's text, a NUL byte, then the sprite map's text; the library
// built from them is played through every label and the first frames, each frame measured
// and drawn, as the frame maker does. A malformed atlas may raise runtime::Exception.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "atlasplayer/AtlasDraw.hpp"
#include "atlasplayer/displayobject/SpriteAnimationLibrary.hpp"
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view animation = input.substr(0, split);
    const std::string_view spriteMap = split == std::string_view::npos ? std::string_view("{}") : input.substr(split + 1);
    try {
        auto sheet = runtime::make<platform::BitmapData>(16, 16, true, 0xFF336699);
        auto library = runtime::make<atlasplayer::SpriteAnimationLibrary>(
            runtime::parseJson(animation, "Animation.json"), runtime::parseJson(spriteMap, "spritemap.json"), sheet);
        auto clip = library->createAnimation(size > 0 && (data[0] & 1));
        auto target = runtime::make<platform::BitmapData>(32, 32, true, 0);
        auto visit = [&] {
            const platform::DisplayRect bounds = atlasplayer::atlasBounds(*clip);
            (void)bounds;
            atlasplayer::drawAtlas(*target, *clip);
        };
        for (const std::string& label : clip->getFrameLabels()) {
            clip->set_currentLabel(label);
            visit();
        }
        const int32_t frames = std::min(clip->get_numFrames(), 40);
        for (int32_t i = 0; i < frames; ++i) {
            clip->update(42);
            visit();
        }
        clip->update(-1000);
        visit();
    } catch (const runtime::Exception&) {
    }
    return 0;
}
