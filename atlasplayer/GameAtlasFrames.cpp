// Hands the frame maker to the game's sprites (see source/TextureAtlasFrames.hpp).

#include "atlasplayer/AtlasFrameMaker.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/TextureAtlasFrames.hpp"

namespace {
const runtime::Registrar kGameAtlasFrames([] {
    atlasframes::setMaker([](const std::string& key) { return atlasplayer::AtlasFrameMaker::construct(key); });
});
}  // namespace
