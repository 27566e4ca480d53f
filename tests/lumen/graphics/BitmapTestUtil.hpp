#pragma once
// Helpers of the bitmap, frame and atlas tests: bitmaps whose pixels tell where they came
// from, and by-name calls of static operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Reflect.hpp"

namespace bitmap_test {

// Opaque, and each pixel names its own position: 0xFF, then x in the green and y in the blue byte.
inline uint32_t marker(int x, int y) { return 0xFF000000u | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF); }

inline runtime::Ref<platform::BitmapData> pattern(int w, int h) {
    auto b = runtime::make<platform::BitmapData>(w, h, true, 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, marker(x, y));
    return b;
}

inline runtime::Ref<platform::BitmapData> solid(int w, int h, uint32_t argb) {
    return runtime::make<platform::BitmapData>(w, h, true, argb);
}

inline runtime::Dynamic classValue(const char* name) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass(name);
    EXPECT_NE(c, nullptr) << name;
    return runtime::Dynamic::classValue(c);
}

inline runtime::Dynamic callStatic(const char* className, const char* method,
                                   std::initializer_list<runtime::Dynamic> args) {
    std::vector<runtime::Dynamic> list(args);
    return runtime::Reflect::callMethod(classValue(className), method, runtime::Args(list.data(), list.size()));
}

inline runtime::Dynamic call(const runtime::Dynamic& self, const char* method,
                             std::initializer_list<runtime::Dynamic> args) {
    std::vector<runtime::Dynamic> list(args);
    return runtime::Reflect::callMethod(self, method, runtime::Args(list.data(), list.size()));
}

}  // namespace bitmap_test
