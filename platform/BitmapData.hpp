#pragma once
// An image: CPU pixels as 32-bit ARGB values (straight alpha, not premultiplied) plus a
// GL texture that is made and uploaded when the image is first drawn, and uploaded
// again only after its pixels changed (see version()).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/MemoryAccount.hpp"

#include "platform/Rect.hpp"
#include "runtime/Object.hpp"

namespace platform {

class BitmapData : public runtime::Object {
public:
    // Largest accepted side and area, for new bitmaps and decoded files alike.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t(8192) * 8192;
    // Whether a bitmap of that size may be made (not for NaN or a negative side).
    static constexpr bool fits(double width, double height) noexcept {
        return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= double(kMaxPixels);
    }
    // Raises the error a new bitmap of a size that does not fit raises.
    static void checkFits(int width, int height);

    // What the pixels of all live bitmaps may take together: three of the largest pictures
    // (256 MB each) beside what a song of the game's own holds (about 130 MB), so ordinary content
    // never meets it, while files or scripts that would make picture after picture are refused
    // long before memory runs out (a picture is held twice: its pixels and its texture).
    static constexpr int64_t kDefaultMaxHeldBytes = int64_t(1) << 30;
    static int64_t maxHeldBytes;
    // The pixel bytes all live bitmaps hold now.
    static int64_t heldBytes() noexcept;
    // Whether `bytes` more of pixels fit beside what all bitmaps hold, and twice as many (pixels
    // and texture) in the memory account. When not, `error` tells why with the sizes, and a script
    // call running now is stopped for memory: the script that asked is the one its guard ends.
    static bool admits(int64_t bytes, std::string* error = nullptr);
    static constexpr int64_t bytesOf(int width, int height) noexcept { return int64_t(width) * height * 4; }

    // Throws runtime::Exception for a negative or oversized size, or, while a script's call
    // runs and is not stopped, one that admits() refuses. A bitmap that is not
    // transparent keeps every alpha at 0xFF.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData() override;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    bool transparent() const noexcept { return transparent_; }
    Rect rect() const noexcept { return Rect{0, 0, width_, height_}; }
    bool disposed() const noexcept { return disposed_; }

    // ARGB of a pixel; 0 outside the bitmap.
    uint32_t getPixel32(int x, int y) const noexcept;
    // RGB of a pixel (alpha dropped); 0 outside the bitmap.
    uint32_t getPixel(int x, int y) const noexcept;
    // Writes outside the bitmap are ignored.
    void setPixel32(int x, int y, uint32_t argb) noexcept;

    // Fills the part of `r` inside the bitmap.
    void fillRect(const Rect& r, uint32_t argb) noexcept;
    // Copies `sourceRect` of `source` to (destX, destY), clipped to both bitmaps.
    // With mergeAlpha the source is composited over the destination instead of replacing it.
    void copyPixels(const BitmapData& source, const Rect& sourceRect, int destX, int destY,
                    bool mergeAlpha = false) noexcept;

    runtime::Ref<BitmapData> clone() const;
    // Frees the pixels and the texture; the bitmap becomes 0 x 0 and ignores later writes.
    void dispose() noexcept;

    // Raised by every change of the pixels.
    uint32_t version() const noexcept { return version_; }
    // Row-major ARGB, width() * height() values.
    const uint32_t* data() const noexcept { return pixels_.data(); }
    // The same pixels for writing in bulk; counts as a change.
    uint32_t* pixelsForWrite() noexcept {
        touch();
        return pixels_.data();
    }

    // PNG through libspng. On failure they return null and, when `error` is given,
    // store a message that names the file (or `name` for bytes).
    static runtime::Ref<BitmapData> loadPng(const std::string& path, std::string* error = nullptr);
    static runtime::Ref<BitmapData> fromPngBytes(const void* bytes, size_t size,
                                                 std::string* error = nullptr,
                                                 const std::string& name = "PNG data");
    bool savePng(const std::string& path, std::string* error = nullptr) const;
    std::vector<uint8_t> encodePng(std::string* error = nullptr) const;

    // The texture, made or uploaded as needed and bound to texture unit `unit` with the
    // given filtering. Needs a current GL context (a Renderer).
    void bindTexture(int unit, bool smoothing);
    bool hasTexture() const noexcept { return texture_ != 0; }
    // A picture shown straight from memory its owner keeps (a video decoder's buffer):
    // 32-bit rows of B, G, R and an ignored byte. The CPU pixels stay black; the texture is
    // filled from those bytes at the next draw after each call, with no copy on this side.
    // The bytes must stay valid until the next call, streamFrom(nullptr) or dispose().
    static runtime::Ref<BitmapData> makeStreamed(int width, int height);
    void streamFrom(const uint8_t* bgrx) noexcept {
        streamSource_ = bgrx;
        touch();
    }
    bool streamed() const noexcept { return streamed_; }

    // Texture uploads done by all bitmaps since the start; tests read it.
    static uint64_t textureUploads() noexcept;

private:
    friend class RenderTarget;  // attaches the texture to draw into it

    void touch() noexcept { ++version_; }
    uint32_t fixAlpha(uint32_t argb) const noexcept {
        return transparent_ ? argb : (argb | 0xFF000000u);
    }
    void releaseTexture() noexcept;
    // The premultiplied RGBA bytes of `rows` rows from row `y`, written to `out`.
    const uint8_t* premultiplied(int y, int rows, uint8_t* out) const noexcept;
    static constexpr size_t kUploadBand = size_t(4) << 20;

    int width_;
    int height_;
    bool transparent_;
    bool disposed_ = false;
    uint32_t version_ = 1;
    std::vector<uint32_t> pixels_;
    int64_t heldBytes_ = 0;  // what this bitmap adds to heldBytes()
    // Its pixels and its texture's bytes (counted from its birth) in the account, for the
    // script whose code made it, wherever it is freed.
    runtime::MemoryAccount::Share pixelsCounted_{runtime::MemoryAccount::Kind::Pictures};
    runtime::MemoryAccount::Share textureCounted_{runtime::MemoryAccount::Kind::Textures};

    unsigned texture_ = 0;
    uint32_t textureContext_ = 0;  // the context generation the texture belongs to
    uint32_t uploadedVersion_ = 0;
    int textureFilter_ = -1;  // -1 unknown, 0 nearest, 1 linear
    bool streamed_ = false;
    const uint8_t* streamSource_ = nullptr;
};

// Straight-alpha "over": the source pixel composited onto the destination, both ARGB.
uint32_t compositeOver(uint32_t source, uint32_t dest) noexcept;

}  // namespace platform
