/*
 * Keeps one replaceable frame maker for the whole program and passes sheet keys on to it; until
 * setMaker has supplied one, construct traces the key and returns null.
 */
#include "source/TextureAtlasFrames.hpp"

#include <utility>

#include "lumen/graphics/frames/LumFramesCollection.hpp"
#include "runtime/Trace.hpp"

namespace atlasframes {

namespace {
Maker& current() {
    static Maker maker;
    return maker;
}
}  // namespace

Maker setMaker(Maker maker) { return std::exchange(current(), std::move(maker)); }

runtime::Ref<lumen::LumFramesCollection> construct(const std::string& key) {
    if (!current()) {
        RT_TRACE("images/" + key + "/: texture atlases cannot be played in this build");
        return nullptr;
    }
    return current()(key);
}

}  // namespace atlasframes
