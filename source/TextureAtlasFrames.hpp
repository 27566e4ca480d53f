#pragma once
// Texture-atlas sheets ("images/KEY/" with Animation.json) as sprite frames, for the game's
// sprites. The atlas player builds on the game library, so it hands its frame maker in here
// when it is linked; without it an atlas sheet gives no frames (traced).

#include <functional>
#include <string>

#include "runtime/Object.hpp"

namespace lumen {
class LumFramesCollection;
}

namespace atlasframes {

// Raises runtime::Exception naming the file for a missing or malformed atlas; null for a
// refused one.
using Maker = std::function<runtime::Ref<lumen::LumFramesCollection>(const std::string& key)>;

// Returns the maker it replaces.
Maker setMaker(Maker maker);
runtime::Ref<lumen::LumFramesCollection> construct(const std::string& key);

}  // namespace atlasframes
