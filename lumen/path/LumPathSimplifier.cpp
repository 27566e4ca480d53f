/*
 * Carries a choice of route thinning between C++ and scripts, in both directions. toDynamic turns
 * the struct into a value of the registered enumeration and fromDynamic reads one back, so both
 * depend on enumInfo, whose entries must stand in the order of Kind. A custom function is wrapped
 * on the way, and the wrapper converts the point lists around the call. The lists are made new,
 * but the point objects in them are shared by both sides.
 */
#include "lumen/path/LumPathSimplifier.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/path/LumTypedPathfinderData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

LumPathSimplifier LumPathSimplifier::rayStep(double resolution) {
    LumPathSimplifier s = of(RAY_STEP);
    s.resolution = resolution;
    return s;
}

LumPathSimplifier LumPathSimplifier::rayBox(double width, double height) {
    LumPathSimplifier s = of(RAY_BOX);
    s.width = width;
    s.height = height;
    return s;
}

LumPathSimplifier LumPathSimplifier::customFn(Custom fn) {
    LumPathSimplifier s = of(CUSTOM);
    s.custom = std::move(fn);
    return s;
}

const runtime::EnumInfo* LumPathSimplifier::enumInfo() {
    // The number beside each name is its count of arguments, and its position is the index
    // toDynamic passes to create. RAY_BOX is fifth here and 4 in Kind; a new kind has to go at the
    // same place in both.
    static const runtime::EnumInfo* info = runtime::registry::defineEnum(
        "lumen.path.LumPathSimplifier",
        {{"NONE", 0}, {"LINE", 0}, {"RAY", 0}, {"RAY_STEP", 1}, {"RAY_BOX", 2}, {"CUSTOM", 1}});
    return info;
}

runtime::Dynamic LumPathSimplifier::toDynamic() const {
    using runtime::Dynamic;
    const runtime::EnumInfo* e = enumInfo();
    switch (kind) {
        case RAY_STEP: return e->create(RAY_STEP, {Dynamic(resolution)});
        case RAY_BOX: return e->create(RAY_BOX, {Dynamic(width), Dynamic(height)});
        case CUSTOM: {
            // A function that came from a script goes back as itself, so a round trip through
            // fromDynamic adds no wrapper.
            if (!scriptFunction.isNull()) return e->create(CUSTOM, {scriptFunction});
            Custom fn = custom;
            return e->create(CUSTOM, {Dynamic::function([fn](runtime::Args a) -> Dynamic {
                                 // The function works on a new list, so its changes reach the
                                 // script only through the list it returns. A second argument that
                                 // is no list of points gives null without a call.
                                 std::optional<LumPointList> points =
                                     pointListFromDynamic(a.size() > 1 ? a[1] : Dynamic());
                                 if (!fn || !points) return Dynamic();
                                 std::optional<LumPointList> out =
                                     fn(a.empty() ? nullptr : a[0].as<LumTypedPathfinderData>(), *points);
                                 return out ? pointListToDynamic(*out) : Dynamic();
                             })});
        }
        default: return e->value(kind);
    }
}

LumPathSimplifier LumPathSimplifier::fromDynamic(const runtime::Dynamic& given) {
    // As every enumeration argument: a value, or an argument-less one by name or index.
    const runtime::Dynamic v = given.isNull() ? given : runtime::Type::toEnumValue(enumInfo(), given);
    if (v.isNull()) return of(LINE);
    const auto& args = v.enumData().args;
    // A missing argument reads as 0.
    auto number = [&](size_t i) { return i < args.size() ? args[i].toFloat() : 0.0; };
    switch (v.enumData().index) {
        case NONE: return of(NONE);
        case RAY: return of(RAY);
        case RAY_STEP: return rayStep(number(0));
        case RAY_BOX: return rayBox(number(0), number(1));
        case CUSTOM: {
            const runtime::Dynamic fn = args.empty() ? runtime::Dynamic() : args[0];
            LumPathSimplifier s = customFn([fn](LumTypedPathfinderData* data, LumPointList& points) {
                const runtime::Dynamic call[] = {runtime::Dynamic::instance(data), pointListToDynamic(points)};
                return pointListFromDynamic(runtime::callFunction(fn, call));
            });
            s.scriptFunction = fn;
            return s;
        }
        default: return of(LINE);
    }
}

runtime::Dynamic pointListToDynamic(const LumPointList& points) {
    std::vector<runtime::Dynamic> items;
    items.reserve(points.size());
    for (const auto& p : points) items.push_back(runtime::Dynamic::instance(p.get()));
    return runtime::Dynamic::array(std::move(items));
}

std::optional<LumPointList> pointListFromDynamic(const runtime::Dynamic& list) {
    if (!list.isArray() && !list.isList()) return std::nullopt;
    LumPointList points;
    points.reserve(list.arr().items.size());
    for (const runtime::Dynamic& item : list.arr().items) {
        LumPoint* p = item.as<LumPoint>();
        // One element that is no point rejects the whole list, while an empty list is still a
        // valid, empty route.
        if (!p) return std::nullopt;
        points.emplace_back(p);
    }
    return points;
}

}  // namespace lumen

namespace {
// Has the enumeration defined without C++ code having to convert a value first.
const runtime::Registrar registrar([] { lumen::LumPathSimplifier::enumInfo(); });
}  // namespace
