// libFuzzer target for every atlas description reader (scripts/fuzz.sh builds and runs it).
// The first byte picks the reader, the rest is the description text, read against a fresh
// 64x32 image. A reader may raise runtime::Exception; the frames it makes must hold usable
// numbers and paint.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lumen/LumG.hpp"
#include "lumen/graphics/frames/LumAtlasFrames.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"

using lumen::LumAtlasFrames;
using runtime::Dynamic;
using runtime::Ref;

namespace {

[[noreturn]] void fail(const char* what, double a, double b) {
    std::fprintf(stderr, "%s: %g %g\n", what, a, b);
    std::abort();
}

void check(const LumAtlasFrames& atlas) {
    int painted = 0;
    for (const Ref<lumen::LumFrame>& f : atlas.frames) {
        const lumen::LumRect& r = *f->frame;
        if (!std::isfinite(r.x) || !std::isfinite(r.y)) fail("region place not finite", r.x, r.y);
        if (!(r.width >= 0 && r.height >= 0 && std::isfinite(r.width) && std::isfinite(r.height)))
            fail("region size not usable", r.width, r.height);
        if (r.x < 0 || r.y < 0 || r.x + r.width > 64 || r.y + r.height > 32) fail("region outside", r.x, r.y);
        if (!std::isfinite(f->sourceSize->x) || !std::isfinite(f->sourceSize->y))
            fail("source size not finite", f->sourceSize->x, f->sourceSize->y);
        if (!std::isfinite(f->offset->x) || !std::isfinite(f->offset->y))
            fail("offset not finite", f->offset->x, f->offset->y);
        // Painting allocates the source size: only small ones, and only a few per input.
        if (painted < 4 && f->sourceSize->x <= 256 && f->sourceSize->y <= 256) {
            ++painted;
            f->paint();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    runtime::setTraceHook(Dynamic::function([](runtime::Args) { return Dynamic(); }));  // warnings are expected
    lumen::LumG::bitmap = runtime::make<lumen::BitmapFrontEnd>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::error_code ec;
    if (text.empty() || std::filesystem::exists(text, ec)) return 0;  // a path would be read as a file
    Ref<platform::BitmapData> image = runtime::make<platform::BitmapData>(64, 32);
    Ref<LumAtlasFrames> atlas;
    try {
        switch (data[0] % 5) {
            case 0: atlas = LumAtlasFrames::fromSparrow(image, text); break;
            case 1: atlas = LumAtlasFrames::fromSpriteSheetPacker(image, text); break;
            case 2: atlas = LumAtlasFrames::fromTexturePackerXml(image, text); break;
            case 3: atlas = LumAtlasFrames::fromLibGdx(image, text); break;
            default: atlas = LumAtlasFrames::fromTexturePackerJson(image, Dynamic(text)); break;
        }
    } catch (const runtime::Exception&) {
    }
    if (atlas) check(*atlas);
    atlas = nullptr;
    lumen::LumG::bitmap->reset();
    return 0;
}
