/*
 * Converts a collection kind to printable text and to and from its reflected enumeration value.
 * Both directions use the same integer for a kind, so the tag numbers, the name table and the
 * registered list must keep one order.
 */
#include "lumen/graphics/frames/LumFrameCollectionType.hpp"

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

namespace {

const char* const kNames[] = {"IMAGE", "TILES", "ATLAS", "FONT", "USER", "FILTER"};

const runtime::EnumInfo* enumInfo() {
    // The function-local static registers the enumeration once, on whichever call comes first,
    // even one made during another file's static initialisation.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.graphics.frames.LumFrameCollectionType",
        {{"IMAGE", 0}, {"TILES", 0}, {"ATLAS", 0}, {"FONT", 0}, {"USER", 1}, {"FILTER", 0}});
    return info;
}

// Registered at start-up so scripts can resolve it by name.
const runtime::EnumInfo* const registered = enumInfo();

}  // namespace

std::string LumFrameCollectionType::toString() const {
    std::string text = kNames[tag];
    if (tag == USER) text += "(" + userValue + ")";
    return text;
}

runtime::Dynamic LumFrameCollectionType::toDynamic() const {
    if (tag == USER) return enumInfo()->create(USER, {runtime::Dynamic(userValue)});
    return enumInfo()->value(tag);
}

bool LumFrameCollectionType::fromDynamic(const runtime::Dynamic& d, LumFrameCollectionType& out) {
    if (!d.isEnumValue() || d.enumData().type != enumInfo()) return false;
    const int index = d.enumData().index;
    if (index < IMAGE || index > FILTER) return false;
    // Replaces the whole of `out`, so a text left from an earlier USER kind cannot make two equal
    // kinds compare unequal.
    out = LumFrameCollectionType(static_cast<Tag>(index));
    if (index == USER)
        out.userValue = d.enumData().args.empty() ? std::string() : d.enumData().args[0].toString();
    return true;
}

}  // namespace lumen

lumen::LumFrameCollectionType runtime::Conv<lumen::LumFrameCollectionType, void>::from(const runtime::Dynamic& d) {
    lumen::LumFrameCollectionType t;
    // A failed conversion leaves `t` untouched, hence the ignored result.
    lumen::LumFrameCollectionType::fromDynamic(d, t);
    return t;
}

runtime::Dynamic runtime::Conv<lumen::LumFrameCollectionType, void>::to(const lumen::LumFrameCollectionType& t) {
    return t.toDynamic();
}
