#pragma once
// Turns a texture-atlas folder ("images/<key>/" with Animation.json, spritemap.json and
// spritemap.png) into ordinary sprite frames: every frame of each label of the main
// animation is drawn once into a bitmap of its own, named after the label and a running
// number (idle0, idle1, ...), so that sprites play atlases through the engine's animations.

#include <optional>
#include <string>
#include <vector>

#include "lumen/graphics/frames/LumFramesCollection.hpp"

namespace atlasplayer {

class SpriteMovieClip;

class AtlasFrameMaker : public lumen::LumFramesCollection {
    RT_CLASS(AtlasFrameMaker)
public:
    using lumen::LumFramesCollection::LumFramesCollection;

    // Null for a refused folder (one split into several sprite maps). A missing or malformed
    // file raises a runtime::Exception whose text starts with the file's path.
    static runtime::Ref<lumen::LumFramesCollection> construct(
        const std::string& key, const std::optional<std::vector<std::string>>& labels = std::nullopt,
        bool noAntialiasing = false);
    static std::vector<runtime::Ref<lumen::LumFrame>> getFramesArray(SpriteMovieClip& clip, const std::string& label);
};

}  // namespace atlasplayer
