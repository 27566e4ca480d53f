// libFuzzer target for the PNG loader (scripts/fuzz.sh builds and runs it). Any input must
// either decode or be refused; what decodes must encode and decode again to the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/BitmapData.hpp"
#include "runtime/Object.hpp"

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
