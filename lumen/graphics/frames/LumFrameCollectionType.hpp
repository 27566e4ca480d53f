#pragma once
// The kind under which a frames collection is filed on its graphic. USER carries a text;
// two kinds are equal when their member and that text are.

#include <compare>
#include <cstdint>
#include <string>

#include "runtime/ConvFwd.hpp"

namespace lumen {

struct LumFrameCollectionType {
    enum Tag : int32_t { IMAGE = 0, TILES = 1, ATLAS = 2, FONT = 3, USER = 4, FILTER = 5 };

    Tag tag = IMAGE;
    std::string userValue;  // USER only

    LumFrameCollectionType(Tag t = IMAGE) : tag(t) {}
    static LumFrameCollectionType user(std::string value) {
        LumFrameCollectionType t(USER);
        t.userValue = std::move(value);
        return t;
    }

    friend bool operator==(const LumFrameCollectionType&, const LumFrameCollectionType&) = default;
    friend auto operator<=>(const LumFrameCollectionType&, const LumFrameCollectionType&) = default;

    // "ATLAS"; a USER kind prints as "USER(text)".
    std::string toString() const;
    // The value of the reflected enumeration "lumen.graphics.frames.LumFrameCollectionType".
    runtime::Dynamic toDynamic() const;
    // False when `d` is not a value of that enumeration.
    static bool fromDynamic(const runtime::Dynamic& d, LumFrameCollectionType& out);
};

}  // namespace lumen

// Reflection sees a collection type as a value of its enumeration; anything else reads as IMAGE.
template <>
struct runtime::Conv<lumen::LumFrameCollectionType, void> {
    static lumen::LumFrameCollectionType from(const runtime::Dynamic& d);
    static runtime::Dynamic to(const lumen::LumFrameCollectionType& t);
};
