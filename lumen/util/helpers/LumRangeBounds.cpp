/*
 * Supplies the class description, debug text and script reflection of the four-value holder for
 * dynamic values, double, int32_t and LumColor. Script calls have their arguments converted to the
 * element type and then pass through the same constructor and set() as C++ calls.
 */
#include "lumen/util/helpers/LumRangeBounds.hpp"

#include "lumen/util/helpers/HolderReflect.hpp"

namespace lumen {

template <class T>
runtime::ClassInfo& LumRangeBounds<T>::staticClass() {
    static runtime::ClassInfo info;
    return info;
}

template <class T>
std::string LumRangeBounds<T>::toString() const {
    // bounds() raises when a script has cleared start or end, so no text is built from half an
    // object.
    const LumBounds<T>& s = bounds(start);
    const LumBounds<T>& e = bounds(end);
    return LumStringUtil::getDebugString(
        {detail::pair("start.min", detail::holderValue(s.min)), detail::pair("start.max", detail::holderValue(s.max)),
         detail::pair("end.min", detail::holderValue(e.min)), detail::pair("end.max", detail::holderValue(e.max))});
}

template class LumRangeBounds<runtime::Dynamic>;
template class LumRangeBounds<double>;
template class LumRangeBounds<int32_t>;
template class LumRangeBounds<LumColor>;

namespace {

template <class T>
void reflectRangeBounds() {
    using R = LumRangeBounds<T>;
    using runtime::Args;
    using runtime::Dynamic;
    detail::reflectHolderKind<R>(
        "lumen.util.helpers.LumRangeBounds", std::is_same_v<T, Dynamic>,
        [](auto& b) {
            // b is a ClassBuilder for the dynamic kind and a TwinBuilder for the others, so this
            // chain can use only calls that both offer.
            b.field("start", &R::start)
                .field("end", &R::end)
                .field("active", &R::active)
                .rawMethod("set",
                           [](R& r, Args a) {
                               // Left-out or null later arguments become nullopt and take the
                               // fallbacks of set(): (1, null, 5) gives a start of 1 to 1 and an
                               // end of 5 to 5.
                               r.set(detail::holderArg<T>(a, 0), detail::holderOptArg<T>(a, 1),
                                     detail::holderOptArg<T>(a, 2), detail::holderOptArg<T>(a, 3));
                               return Dynamic::instance(&r);
                           })
                .rawMethod("equals",
                           [](R& r, Args a) {
                               // Compares by field path, so the other holder may have a different
                               // element type. Without an argument this raises.
                               return Dynamic(detail::sameFields(r, a.empty() ? Dynamic() : a[0],
                                                                 {"start.min", "start.max", "end.min", "end.max"}));
                           })
                .rawMethod("toString", [](R& r, Args) { return Dynamic(r.toString()); });
        },
        [](Args a) {
            return runtime::Ref<runtime::Object>(runtime::make<R>(detail::holderArg<T>(a, 0), detail::holderOptArg<T>(a, 1),
                                                       detail::holderOptArg<T>(a, 2), detail::holderOptArg<T>(a, 3)));
        });
}

const runtime::Registrar registrar([] {
    reflectRangeBounds<runtime::Dynamic>();
    reflectRangeBounds<double>();
    reflectRangeBounds<int32_t>();
    reflectRangeBounds<LumColor>();
});

}  // namespace

}  // namespace lumen
