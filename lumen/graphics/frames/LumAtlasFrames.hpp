#pragma once
// The frames collection of type ATLAS: the named regions of one graphic listed by an atlas
// description. Readers: Sparrow XML, packer text, TexturePacker XML and JSON, LibGDX text.
//
// Every reader takes the image as anything the bitmap cache's add accepts (a LumGraphic, a
// platform bitmap, or an asset id as a string) and the description as an asset id of the
// description file or as its text. An image that already has an atlas collection gets that
// collection back without the description being read. The new collection is filed on the
// graphic before reading, so a reading error leaves it filed, partly filled.
//
// Outside files are checked: malformed XML or JSON raises runtime::Exception naming the
// description; regions reaching outside the image are cut to it with a traced warning.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/graphics/frames/LumFramesCollection.hpp"

namespace runtime {
class Dynamic;
}

namespace lumen {

class LumAtlasFrames : public LumFramesCollection {
    RT_CLASS(LumAtlasFrames)
public:
    explicit LumAtlasFrames(runtime::Ref<LumGraphic> parent, runtime::Ref<LumPoint> border = nullptr);

    // The first atlas collection of the graphic with this border ((0, 0) when null).
    static runtime::Ref<LumAtlasFrames> findFrame(LumGraphic* graphic, LumPoint* border = nullptr);

    // The most frames one description may give; far above any real atlas.
    static constexpr int32_t kMaxFrames = 100000;
    static runtime::Ref<LumAtlasFrames> fromSparrow(const runtime::Dynamic& source,
                                                    const std::optional<std::string>& description);
    static runtime::Ref<LumAtlasFrames> fromSpriteSheetPacker(const runtime::Dynamic& source,
                                                              const std::optional<std::string>& description);
    static runtime::Ref<LumAtlasFrames> fromTexturePackerXml(const runtime::Dynamic& source,
                                                             const std::optional<std::string>& description);
    static runtime::Ref<LumAtlasFrames> fromLibGdx(const runtime::Dynamic& source,
                                                   const std::optional<std::string>& description);
    // The description is a string (asset id or JSON text) or already parsed data.
    static runtime::Ref<LumAtlasFrames> fromTexturePackerJson(const runtime::Dynamic& source,
                                                              const runtime::Dynamic& description);
    static void texturePackerHelper(const std::optional<std::string>& frameName, const runtime::Dynamic& entry,
                                    LumAtlasFrames* frames);

    struct Dimensions {
        std::optional<int32_t> x;
        std::optional<int32_t> y;
    };
    // "label: X, Y" -> X between the first ':' and the first ',', Y after the ','.
    static Dimensions getDimensions(const std::string& line);

    runtime::Ref<LumFramesCollection> addBorder(LumPoint* border) override;
};

}  // namespace lumen
