/*
 * Keeps ARGB pictures in main memory, draws into them on the CPU, reads and writes them as PNG,
 * and uploads them as GL textures. A new picture is checked for size and, while a script runs, for
 * memory; then its bytes are counted, and they stay counted until it is disposed or destroyed.
 * Each change of the pixels raises a version number and leaves the texture alone. The next
 * bindTexture compares that number with the one it last uploaded and sends the picture again if
 * they differ, so many edits between two draws cost one upload. PNG reading ends in fromPngBytes
 * and writing starts in encodePng; the path versions add the folder check and the file access.
 */
#include "platform/BitmapData.hpp"

#include <epoxy/gl.h>
#include <spng.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/Renderer.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptBudget.hpp"

namespace platform {

using runtime::MemoryAccount;
using runtime::Ref;

namespace {

uint64_t gTextureUploads = 0;
std::atomic<int64_t> gHeldBytes{0};  // bitmaps may be decoded off the main thread

// Shared by all bitmaps and overwritten by each upload that premultiplies. That works because GL
// has taken its copy of the bytes by the time an upload call returns.
std::vector<uint8_t> gUploadScratch;  // main thread only

// What a texture of the picture holds. It is counted in the account from the picture's birth,
// with its pixels, where the picture is admitted: a first draw adds nothing past the account's
// line, however many pictures a mod shows at once. An empty picture uploads one pixel.
int64_t textureBytes(int width, int height) {
    return BitmapData::bytesOf(std::max(width, 1), std::max(height, 1));
}

// Lets each early return in the PNG code free its context without a cleanup path of its own.
struct SpngFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using SpngPtr = std::unique_ptr<spng_ctx, SpngFree>;


std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Works in integers, with the result's alpha kept scaled by 255 until the end so that rounding
// happens once per channel. Half-transparent red 0x80FF0000 over opaque blue 0xFF0000FF: outA255 =
// 128*255 + 255*127 = 65025, which gives alpha 255, red 128 and blue 127, so 0xFF80007F. No sum
// exceeds 32 bits: num is at most 255*65025, about 16.6 million.
uint32_t compositeOver(uint32_t s, uint32_t d) noexcept {
    const uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    const uint32_t da = d >> 24;
    const uint32_t outA255 = sa * 255 + da * (255 - sa);
    if (outA255 == 0) return 0;
    uint32_t out = ((outA255 + 127) / 255) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        const uint32_t num = sc * sa * 255 + dc * da * (255 - sa);
        // Dividing by the result's alpha turns the weighted sum back into a straight colour;
        // adding half the divisor first rounds to nearest. The quotient can't pass 255, so it
        // never spills into the neighbouring channel.
        out |= ((num + outA255 / 2) / outA255) << shift;
    }
    return out;
}

void BitmapData::checkFits(int width, int height) {
    if (!fits(width, height))
        throw runtime::Exception("Invalid BitmapData size " + std::to_string(width) + "x" + std::to_string(height));
}

// Relaxed order is enough: the total is a plain number, and no other data is published through it.
int64_t BitmapData::heldBytes() noexcept { return gHeldBytes.load(std::memory_order_relaxed); }

int64_t BitmapData::maxHeldBytes = BitmapData::kDefaultMaxHeldBytes;

// Answers for this moment and reserves nothing; the bytes are counted later, in the constructor.
// An ask of zero bytes passes, so an empty picture can be made even when the limit is reached.
bool BitmapData::admits(int64_t bytes, std::string* error) {
    if (bytes <= 0 || MemoryAccount::neverRefused()) return true;
    const int64_t held = heldBytes();
    // Subtracting from the limit, rather than adding to what is held, keeps a huge ask from
    // overflowing. With the default limit of 1 GiB and 900 MiB held, 124 MiB are left, so an ask
    // for 200 MiB is refused.
    if (bytes > maxHeldBytes - held) {
        if (error)
            *error = "not enough memory for pictures (" + MemoryAccount::sizeText(bytes) + " asked; pictures hold " +
                     MemoryAccount::sizeText(held) + " of at most " + MemoryAccount::sizeText(maxHeldBytes) + ")";
        runtime::ScriptBudget::stopForMemory();
        return false;
    }
    // The finer limit above lies inside the one account of memory, where a drawn picture is
    // held twice: as pixels and as a texture of the same size.
    return MemoryAccount::admits(2 * bytes, MemoryAccount::Kind::Pictures, error);
}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    // Must come before the pixel count is worked out: a negative side cast to size_t would become
    // an enormous one.
    checkFits(width, height);
    // A script's ask is refused past the limit; the engine's own pictures (a text's, a camera's,
    // the one that shows a stopped script's error) are counted but never refused. Files are held
    // to it where they are read.
    using runtime::ScriptBudget;
    std::string refused;
    if (ScriptBudget::open() && ScriptBudget::stopped() == ScriptBudget::Stop::None &&
        !admits(bytesOf(width, height), &refused))
        throw runtime::Exception(std::to_string(width) + "x" + std::to_string(height) + " bitmap: " + refused);
    // The allocation comes before the counting. If it throws, the destructor does not run for the
    // half-built object, and gHeldBytes has nothing to take back.
    pixels_.assign(size_t(width) * size_t(height), fixAlpha(fillColor));
    heldBytes_ = int64_t(pixels_.size()) * 4;
    gHeldBytes.fetch_add(heldBytes_, std::memory_order_relaxed);
    pixelsCounted_.set(heldBytes_);
    textureCounted_.set(textureBytes(width, height));
}

BitmapData::~BitmapData() {
    releaseTexture();
    // After dispose() heldBytes_ is 0, so the bytes are not subtracted twice. The two account
    // shares are members and end with the object.
    gHeldBytes.fetch_sub(heldBytes_, std::memory_order_relaxed);
}

uint32_t BitmapData::getPixel32(int x, int y) const noexcept {
    // The test comes first because a negative coordinate would otherwise index outside the vector.
    // A result of 0 can also be a real, fully transparent black pixel, so it does not prove that
    // the point lies outside.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * width_ + x];
}

uint32_t BitmapData::getPixel(int x, int y) const noexcept { return getPixel32(x, y) & 0xFFFFFFu; }

void BitmapData::setPixel32(int x, int y, uint32_t argb) noexcept {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = fixAlpha(argb);
    // A write outside the bitmap returns earlier and so causes no upload; one that stores the
    // value already there still counts as a change.
    touch();
}

void BitmapData::fillRect(const Rect& r, uint32_t argb) noexcept {
    // Clipping first lets the loops run without a test per pixel, and a rectangle wholly outside
    // leaves the version as it was.
    const Rect c = r.intersection(rect());
    if (c.empty()) return;
    const uint32_t value = fixAlpha(argb);
    for (int y = c.y; y < c.bottom(); ++y) {
        uint32_t* row = pixels_.data() + size_t(y) * width_;
        std::fill(row + c.x, row + c.right(), value);
    }
    touch();
}

void BitmapData::copyPixels(const BitmapData& source, const Rect& sourceRect, int destX, int destY,
                            bool mergeAlpha) noexcept {
    // Clip against the source, moving the destination by the same amount, then against us.
    Rect src = sourceRect.intersection(source.rect());
    if (src.empty()) return;
    // Example with two 10x10 bitmaps, sourceRect {-2, 0, 8, 4} and destX -5: the source clip gives
    // x 0 and width 6, so dx becomes -3. The destination clip leaves x 0 and width 3, and src.x
    // moves on by 3. Source columns 3 to 5 land in columns 0 to 2.
    int dx = destX + (src.x - sourceRect.x);
    int dy = destY + (src.y - sourceRect.y);
    const Rect dst = Rect{dx, dy, src.width, src.height}.intersection(rect());
    if (dst.empty()) return;
    src.x += dst.x - dx;
    src.y += dst.y - dy;
    dx = dst.x;
    dy = dst.y;

    const uint32_t* from = source.pixels_.data();
    int fromStride = source.width_;
    std::vector<uint32_t> temp;
    // Without the snapshot, a copy shifted down or to the right would read pixels it had already
    // overwritten. The snapshot holds just the clipped area, hence the new stride and the source
    // origin set to 0.
    if (&source == this) {
        // Overlapping self-copies read from a snapshot of the source area.
        temp.resize(size_t(dst.width) * dst.height);
        for (int y = 0; y < dst.height; ++y)
            std::copy_n(pixels_.data() + size_t(src.y + y) * width_ + src.x, dst.width,
                        temp.data() + size_t(y) * dst.width);
        from = temp.data();
        fromStride = dst.width;
        src.x = src.y = 0;
    }
    for (int y = 0; y < dst.height; ++y) {
        const uint32_t* s = from + size_t(src.y + y) * fromStride + src.x;
        uint32_t* d = pixels_.data() + size_t(dy + y) * width_ + dx;
        // fixAlpha runs last, so an opaque destination stays opaque even when a translucent source
        // replaces its pixels.
        for (int x = 0; x < dst.width; ++x)
            d[x] = fixAlpha(mergeAlpha ? compositeOver(s[x], d[x]) : s[x]);
    }
    touch();
}

Ref<BitmapData> BitmapData::clone() const {
    // Going through the constructor means the copy is admitted and counted like any new picture,
    // and may throw as one. The texture and the stream source are not carried over: the clone gets
    // the CPU pixels and uploads its own texture when first drawn.
    Ref<BitmapData> copy(runtime::make<BitmapData>(width_, height_, transparent_, 0));
    copy->pixels_ = pixels_;
    copy->disposed_ = disposed_;
    return copy;
}

Ref<BitmapData> BitmapData::makeStreamed(int width, int height) {
    // The CPU pixels are allocated and counted here too, although the picture comes from
    // elsewhere: the first upload needs them if no source has been set.
    Ref<BitmapData> b(runtime::make<BitmapData>(width, height, false, 0xFF000000));
    b->streamed_ = true;
    return b;
}

void BitmapData::dispose() noexcept {
    releaseTexture();
    // The owner may free its buffer after this call, so the pointer must not outlive it.
    streamSource_ = nullptr;
    // Swapping with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<uint32_t>().swap(pixels_);
    gHeldBytes.fetch_sub(heldBytes_, std::memory_order_relaxed);
    // Makes a second dispose(), and the destructor, subtract nothing.
    heldBytes_ = 0;
    pixelsCounted_.reset();
    textureCounted_.reset();
    // With both sides 0 the bounds tests and clipping turn away later reads and writes, so nothing
    // else has to look at disposed_.
    width_ = height_ = 0;
    disposed_ = true;
    touch();
}

// ---- PNG -------------------------------------------------------------------------------

Ref<BitmapData> BitmapData::fromPngBytes(const void* bytes, size_t size, std::string* error,
                                         const std::string& name) {
    auto fail = [&](const std::string& why) -> Ref<BitmapData> {
        if (error) *error = "Cannot read PNG " + quoted(name) + ": " + why;
        return nullptr;
    };
    if (!bytes || size == 0) return fail("the file is empty");
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first so that memcmp never reads past a short buffer.
    if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
        return fail("not a PNG file (bad signature)");

    SpngPtr ctx(spng_ctx_new(0));
    if (!ctx) return fail("out of memory");
    spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
    spng_set_chunk_limits(ctx.get(), size_t(64) << 20, size_t(64) << 20);
    int rc = spng_set_png_buffer(ctx.get(), bytes, size);
    spng_ihdr ihdr{};
    if (rc == 0) rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc != 0) return fail(spng_strerror(rc));
    // Each side is already capped at kMaxSide, but the area needs its own test: 16384x4096 is
    // exactly kMaxPixels and passes, 16384x16384 is four times too large. The sides being capped
    // also makes the casts to int below lossless.
    if (int64_t(ihdr.width) * ihdr.height > kMaxPixels)
        return fail("the image is too large (" + std::to_string(ihdr.width) + "x" +
                    std::to_string(ihdr.height) + ")");
    // Refused before anything is decoded.
    std::string refused;
    if (!admits(bytesOf(int(ihdr.width), int(ihdr.height)), &refused))
        return fail(std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) + ": " + refused);

    size_t outSize = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &outSize);
    if (rc != 0) return fail(spng_strerror(rc));
    Ref<BitmapData> bmp(runtime::make<BitmapData>(int(ihdr.width), int(ihdr.height), true, 0));
    // The decoder writes straight into pixels_, so its idea of the size must match the vector's
    // exactly.
    if (outSize != bmp->pixels_.size() * 4) return fail("unexpected decoded size");
    // Decoded straight into the picture's own pixels, four bytes each, then turned into ARGB
    // words in place: a large picture is never held twice while it is read.
    uint32_t* out = bmp->pixels_.data();
    // SPNG_DECODE_TRNS applies the transparency that a PNG without an alpha channel may keep in a
    // separate chunk.
    rc = spng_decode_image(ctx.get(), out, outSize, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc != 0) return fail(spng_strerror(rc));
    const size_t n = bmp->pixels_.size();
    for (size_t i = 0; i < n; ++i) {
        uint8_t p[4];
        // Reading single bytes gives the same result on any byte order, and the copy in p lets the
        // word be overwritten. Bytes 11 22 33 44 (R, G, B, A) become 0x44112233.
        std::memcpy(p, out + i, 4);
        out[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return bmp;
}

Ref<BitmapData> BitmapData::loadPng(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> Ref<BitmapData> {
        if (error) *error = "Cannot read PNG " + quoted(path) + ": " + why;
        return nullptr;
    };
    // Asked before the file system is touched, so a refused path reveals nothing about whether it
    // exists.
    if (!runtime::mayOpen(path)) return fail("it leaves the game's folders");
    // With an error code the directory test does not throw; a missing path simply counts as no
    // directory and fails at the open below.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(errno ? std::strerror(errno) : "cannot open the file");
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("read error");
    // An empty file arrives here with size 0 and is reported there, under the same path.
    return fromPngBytes(bytes.data(), bytes.size(), error, path);
}

std::vector<uint8_t> BitmapData::encodePng(std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::vector<uint8_t>();
    };
    // An empty vector is the sign of failure that savePng tests for.
    if (width_ == 0 || height_ == 0) return fail("Cannot encode an empty bitmap as PNG");

    std::vector<uint8_t> rgba(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint32_t c = pixels_[i];
        rgba[i * 4 + 0] = uint8_t(c >> 16);
        rgba[i * 4 + 1] = uint8_t(c >> 8);
        rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    SpngPtr ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return fail("Cannot encode PNG: out of memory");
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(width_);
    ihdr.height = uint32_t(height_);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int rc = spng_set_ihdr(ctx.get(), &ihdr);
    // SPNG_FMT_PNG says that the rows already have the layout set in the header, here 8-bit RGBA;
    // SPNG_ENCODE_FINALIZE also writes the closing chunk.
    if (rc == 0)
        rc = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (rc != 0) return fail(std::string("Cannot encode PNG: ") + spng_strerror(rc));
    size_t len = 0;
    void* png = spng_get_png_buffer(ctx.get(), &len, &rc);
    if (!png || rc != 0) return fail(std::string("Cannot encode PNG: ") + spng_strerror(rc));
    std::vector<uint8_t> out(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + len);
    // libspng hands the buffer over to the caller, and it comes from malloc, so it is released
    // with free and not delete.
    std::free(png);
    return out;
}

bool BitmapData::savePng(const std::string& path, std::string* error) const {
    std::string why;
    // Encoding and the path check both precede the open, which truncates: a failure in either
    // leaves an existing file untouched.
    const std::vector<uint8_t> png = encodePng(&why);
    if (png.empty()) {
        if (error) *error = why + " (" + quoted(path) + ")";
        return false;
    }
    if (!runtime::mayOpen(path)) {
        if (error) *error = "Cannot write PNG " + quoted(path) + ": it leaves the game's folders";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Closing flushes what is still buffered, so a disk that fills up at the very end shows in the
    // stream's state before success is reported.
    if (out) out.close();
    if (!out) {
        if (error) *error = "Cannot write PNG " + quoted(path) + ": " +
                            (errno ? std::strerror(errno) : "write error");
        return false;
    }
    return true;
}

// ---- texture ---------------------------------------------------------------------------

void BitmapData::bindTexture(int unit, bool smoothing) {
    if (!Renderer::current()) throw runtime::Exception("BitmapData: no GL context to draw with");
    const uint32_t generation = Renderer::contextGeneration();
    // The name is forgotten, not deleted: in the new context the same number may belong to another
    // texture.
    if (texture_ && textureContext_ != generation) texture_ = 0;  // died with its context

    glActiveTexture(GL_TEXTURE0 + unit);
    if (!texture_) {
        GLuint id = 0;
        glGenTextures(1, &id);
        texture_ = id;
        textureContext_ = generation;
        // version_ starts at 1, so 0 stands for "nothing uploaded yet" and forces the first
        // upload, which also allocates the storage.
        uploadedVersion_ = 0;
        // Forces the filter to be set below. GL's default minifying filter expects mipmaps, which
        // are not made here, and the texture would be incomplete without the change.
        textureFilter_ = -1;
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture_);
    }

    // A disposed streamed picture takes the other branch and becomes a single transparent pixel.
    if (uploadedVersion_ != version_ && streamed_ && !disposed_) {
        // An opaque picture: the RGB internal format drops the fourth byte, so alpha reads 1
        // and the colours are already premultiplied.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Until the owner has a picture, the black CPU pixels (ARGB words are B, G, R, A in
        // memory) stand in.
        const void* source = streamSource_ ? static_cast<const void*>(streamSource_) : pixels_.data();
        // The first upload allocates the storage; later ones overwrite it in place, as the size
        // can't change while the texture lives. If the source has gone back to null by then, the
        // texture keeps the last picture it was given.
        if (uploadedVersion_ == 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, source);
        } else if (streamSource_)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE,
                            streamSource_);
        uploadedVersion_ = version_;
        ++gTextureUploads;
    } else if (uploadedVersion_ != version_) {
        // Textures hold premultiplied alpha, so filtering and blending stay correct. The rows
        // go up a band at a time through a scratch of at most kUploadBand bytes: what the
        // account counts for a drawn picture (its pixels and its texture) is what it holds,
        // with no third copy of the largest picture kept for the next upload.
        const bool empty = pixels_.empty();
        const int w = empty ? 1 : width_;
        const int h = empty ? 1 : height_;
        // Rows per band. A picture 1024 wide takes 4096 bytes a row, so 4 MiB hold 1024 rows, and
        // 3000 rows go up as 1024, 1024 and 952. A small picture is clamped to its height and goes
        // up in one piece.
        const int band = std::clamp(int(kUploadBand / (size_t(w) * 4)), 1, h);
        gUploadScratch.resize(size_t(w) * band * 4);
        uint8_t* out = gUploadScratch.data();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (empty) {
            std::memset(out, 0, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
        } else {
            // If one band covers the picture, this call both allocates and fills. Otherwise the
            // null pointer just allocates, and the loop below fills the storage; its band < h test
            // keeps it from running in the first case.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, band == h ? premultiplied(0, h, out) : nullptr);
            for (int y = 0; band < h && y < h; y += band) {
                const int rows = std::min(band, h - y);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied(y, rows, out));
            }
        }
        uploadedVersion_ = version_;
        ++gTextureUploads;
    }

    const int filter = smoothing ? 1 : 0;
    // Filtering is stored in the texture object, so it is set again just when the wish changes,
    // independently of any upload.
    if (filter != textureFilter_) {
        const GLint mode = smoothing ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
        textureFilter_ = filter;
    }
}

// Scales each colour by its alpha, rounded to nearest: 200 at alpha 128 gives (25600 + 127) / 255
// = 100. Returns `out` so that the call can stand as an upload's argument; `out` needs room for
// rows * width_ * 4 bytes.
const uint8_t* BitmapData::premultiplied(int y, int rows, uint8_t* out) const noexcept {
    const uint32_t* from = pixels_.data() + size_t(y) * width_;
    const size_t n = size_t(rows) * width_;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = from[i];
        const uint32_t a = c >> 24;
        out[i * 4 + 0] = uint8_t((((c >> 16) & 0xFF) * a + 127) / 255);
        out[i * 4 + 1] = uint8_t((((c >> 8) & 0xFF) * a + 127) / 255);
        out[i * 4 + 2] = uint8_t(((c & 0xFF) * a + 127) / 255);
        out[i * 4 + 3] = uint8_t(a);
    }
    return out;
}

void BitmapData::releaseTexture() noexcept {
    // A texture dies with its context, so it is deleted just while that context lives. This lets a
    // bitmap outlive the renderer.
    if (texture_ && Renderer::contextAlive(textureContext_)) {
        GLuint id = texture_;
        glDeleteTextures(1, &id);
    }
    texture_ = 0;
    uploadedVersion_ = 0;
}

uint64_t BitmapData::textureUploads() noexcept { return gTextureUploads; }

}  // namespace platform
