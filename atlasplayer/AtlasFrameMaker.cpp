/*
 * Bakes the labelled frames of an atlas animation into separate bitmaps and gathers them as one
 * frame collection. The two JSON files and the sheet are loaded first, then a library built from
 * them supplies a single clip. That clip is shared by all labels and is moved from frame to frame,
 * so what gets measured or drawn depends on its current frame. Each label is handled in two passes
 * over the same frames, first sizes and then pictures.
 */
#include "atlasplayer/AtlasFrameMaker.hpp"

#include <cmath>

#include "atlasplayer/AtlasDraw.hpp"
#include "atlasplayer/displayobject/SpriteAnimationLibrary.hpp"
#include "atlasplayer/displayobject/SpriteMovieClip.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Trace.hpp"
#include "source/Paths.hpp"

namespace atlasplayer {

using runtime::Dynamic;

namespace {

Dynamic readJson(const std::string& path, bool dropByteOrderMarks) {
    std::optional<std::string> text = Paths::getTextFromFile(path);
    if (!text) throw runtime::Exception(path + ": file not found");
    if (dropByteOrderMarks) {
        static const std::string bom = "\xEF\xBB\xBF";
        // Removes the mark wherever it occurs, not just at the start. Each search begins again at
        // the front, so a mark formed by joining the bytes around a removed one is found too.
        for (size_t at; (at = text->find(bom)) != std::string::npos;) text->erase(at, bom.size());
    }
    return runtime::parseJson(*text, path);
}

// Whole pixels from the clip's origin to the far corner of its bounds; at least one, so that a
// frame whose content lies wholly above or left of the origin is an empty frame, not a hole.
int pixelsTo(double extent) {
    // Tested before the conversion, since turning an infinite, undefined or oversized double into
    // an int has no defined result. Fractions are cut off: 120.9 gives 120, while 0.4 and -50 both
    // give 1.
    if (!std::isfinite(extent) || extent > platform::BitmapData::kMaxSide)
        throw runtime::Exception("a frame is larger than " + std::to_string(platform::BitmapData::kMaxSide) + " pixels");
    return extent < 1 ? 1 : int(extent);  // compared first: a far negative extent fits no int
}

}  // namespace

runtime::Ref<lumen::LumFramesCollection> AtlasFrameMaker::construct(
    const std::string& key, const std::optional<std::vector<std::string>>& labels, bool noAntialiasing) {
    const std::string folder = "images/" + key + "/";
    if (Paths::fileExists(folder + "spritemap1.json", "TEXT")) {
        RT_TRACE("Only Spritemaps made with Adobe Animate 2018 are supported");
        return nullptr;
    }
    Dynamic animation = readJson(folder + "Animation.json", false);
    Dynamic spriteMap = readJson(folder + "spritemap.json", true);
    runtime::Ref<lumen::LumGraphic> sheet = Paths::image(key + "/spritemap");
    if (!sheet || !sheet->bitmap) throw runtime::Exception(folder + "spritemap.png: image not found");

    runtime::Ref<SpriteAnimationLibrary> library;
    // The library's messages begin with the bare file name, so putting the folder in front makes
    // them start with the file's path.
    try {
        library = runtime::make<SpriteAnimationLibrary>(animation, spriteMap, sheet->bitmap);
    } catch (const runtime::Exception& e) {
        throw runtime::Exception(folder + e.what());
    }
    auto clip = library->createAnimation(noAntialiasing);
    // Only an absent list falls back to the clip's own labels; a list that is given but empty
    // bakes no frames.
    const std::vector<std::string> names = labels ? *labels : clip->getFrameLabels();
    std::string list = "[";
    for (size_t i = 0; i < names.size(); ++i) list += (i ? "," : "") + names[i];
    RT_TRACE("Creating: " + list + "]");

    // The collection is tied to the sheet's graphic, although each frame pushed into it below has
    // a graphic of its own.
    auto collection = runtime::make<lumen::LumFramesCollection>(sheet, lumen::LumFrameCollectionType::IMAGE);
    std::vector<std::vector<runtime::Ref<lumen::LumFrame>>> perLabel;
    try {
        for (const std::string& label : names) perLabel.push_back(getFramesArray(*clip, label));
    } catch (const runtime::Exception& e) {
        throw runtime::Exception(folder + "Animation.json: " + e.what());
    }
    for (auto& frames : perLabel)
        for (auto& frame : frames) collection->pushFrame(frame);
    return collection;
}

std::vector<runtime::Ref<lumen::LumFrame>> AtlasFrameMaker::getFramesArray(SpriteMovieClip& clip,
                                                                           const std::string& label) {
    clip.set_currentLabel(label);
    std::vector<runtime::Ref<platform::BitmapData>> bitmaps;
    std::vector<runtime::Ref<lumen::LumFrame>> frames;
    // Each frame is baked into a picture of its own: their sizes are summed and held against
    // what pictures may take before any is made.
    struct Size {
        int width, height;
    };
    std::vector<Size> sizes;
    int64_t bytes = 0;
    const int32_t numFrames = clip.get_numFrames();
    const int32_t first = clip.getFrame(label);
    for (int32_t i = first; i < numFrames; ++i) {
        clip.set_currentFrame(i);
        // The label's run ends at the first frame that reports another label: starting from 0,
        // with a new label at frame 12, frames 0 to 11 are taken.
        if (clip.get_currentLabel() != label) break;
        const platform::DisplayRect bounds = atlasBounds(clip);
        // Width plus x is the right edge measured from the clip's origin. Bounds with x = -20 and
        // width 120 give 100 pixels; the 20 to the left fall outside the picture, because drawing
        // uses the same origin.
        sizes.push_back({pixelsTo(bounds.width + bounds.x), pixelsTo(bounds.height + bounds.y)});
        bytes += platform::BitmapData::bytesOf(sizes.back().width, sizes.back().height);
    }
    std::string refused;
    if (!platform::BitmapData::admits(bytes, &refused))
        throw runtime::Exception("the " + std::to_string(sizes.size()) + " frames of \"" + label + "\": " + refused);
    double sizeX = 0, sizeY = 0;
    // Must visit the same frames in the same order as the measuring pass, since sizes[n] belongs
    // to frame first + n.
    for (size_t n = 0; n < sizes.size(); ++n) {
        clip.set_currentFrame(first + int32_t(n));
        auto bitmap = runtime::make<platform::BitmapData>(sizes[n].width, sizes[n].height, true, 0);
        drawAtlas(*bitmap, clip);
        // The first picture's size becomes the source size of every frame of the label, while each
        // frame's rectangle keeps its own size. If the first is 100 by 80 and a later one 120 by
        // 90, the later one has source size 100 by 80 and a 120 by 90 rectangle.
        if (bitmaps.empty()) sizeX = bitmap->width(), sizeY = bitmap->height();
        bitmaps.push_back(bitmap);
    }
    for (size_t n = 0; n < bitmaps.size(); ++n) {
        auto graphic = lumen::LumGraphic::fromBitmapData(bitmaps[n]);
        auto frame = runtime::make<lumen::LumFrame>(graphic);
        frame->parent = graphic;
        // Numbering restarts at 0 for each label and does not follow the clip's frame number.
        frame->name = label + std::to_string(n);
        frame->sourceSize->set(sizeX, sizeY);
        frame->set_frame(runtime::make<lumen::LumRect>(0, 0, bitmaps[n]->width(), bitmaps[n]->height()));
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace atlasplayer

RT_REFLECT(atlasplayer::AtlasFrameMaker, "atlasplayer.AtlasFrameMaker", lumen::LumFramesCollection) {}
