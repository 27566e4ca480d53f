// libFuzzer target for the PNG loader (scripts/fuzz.sh builds and runs it). Any input must
// either decode or be refused; what decodes must encode and decode again to the same pixels.
// Mutations get their chunk checksums mended, so that inputs reach past the CRC checks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/BitmapData.hpp"
#include "runtime/Object.hpp"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

uint32_t readBigEndian(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Walks the chunks after the 8-byte signature and writes each one's CRC over its type and data.
void mendChecksums(uint8_t* data, size_t size) {
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = readBigEndian(data + at);
        if (length > size - at - 12) return;
        const uint32_t crc = uint32_t(crc32(0, data + at + 4, length + 4));
        uint8_t* out = data + at + 8 + length;
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + length;
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    mendChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    runtime::Ref<platform::BitmapData> first = platform::BitmapData::fromPngBytes(data, size, &error);
    if (!first) {
        if (error.empty()) {
            std::fprintf(stderr, "refused without a message\n");
            std::abort();
        }
        return 0;
    }
    if (int64_t(first->width()) * first->height() > 1 << 20) return 0;  // keep each run quick
    const std::vector<uint8_t> png = first->encodePng(&error);
    if (png.empty()) {
        std::fprintf(stderr, "a decoded image does not encode: %s\n", error.c_str());
        std::abort();
    }
    runtime::Ref<platform::BitmapData> second = platform::BitmapData::fromPngBytes(png.data(), png.size(), &error);
    if (!second || second->width() != first->width() || second->height() != first->height() ||
        std::memcmp(first->data(), second->data(), size_t(first->width()) * first->height() * 4) != 0) {
        std::fprintf(stderr, "pixels change when written and read again: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
