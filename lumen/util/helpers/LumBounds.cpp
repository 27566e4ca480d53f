#include "lumen/util/helpers/LumBounds.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/helpers/HolderReflect.hpp"

namespace lumen {

template <class T>
runtime::ClassInfo& LumBounds<T>::staticClass() {
    static runtime::ClassInfo info;
    return info;
}

template <class T>
std::string LumBounds<T>::toString() const {
    return LumStringUtil::getDebugString(
        {detail::pair("min", detail::holderValue(min)), detail::pair("max", detail::holderValue(max))});
}

template class LumBounds<runtime::Dynamic>;
template class LumBounds<double>;
template class LumBounds<int32_t>;
template class LumBounds<LumColor>;
template class LumBounds<LumPointRef>;

namespace {

template <class T>
void reflectRange() {
    using R = LumBounds<T>;
    using runtime::Args;
    using runtime::Dynamic;
    detail::reflectHolderKind<R>(
        "lumen.util.helpers.LumBounds", std::is_same_v<T, Dynamic>,
        [](auto& b) {
            b.field("min", &R::min)
                .field("max", &R::max)
                .field("active", &R::active)
                .rawMethod("set",
                           [](R& r, Args a) {
                               r.set(detail::holderArg<T>(a, 0), detail::holderOptArg<T>(a, 1));
                               return Dynamic::instance(&r);
                           })
                .rawMethod("equals",
                           [](R& r, Args a) {
                               return Dynamic(detail::sameFields(r, a.empty() ? Dynamic() : a[0], {"min", "max"}));
                           })
                .rawMethod("toString", [](R& r, Args) { return Dynamic(r.toString()); });
        },
        [](Args a) {
            return runtime::Ref<runtime::Object>(new R(detail::holderArg<T>(a, 0), detail::holderOptArg<T>(a, 1)));
        });
}

const runtime::Registrar registrar([] {
    reflectRange<runtime::Dynamic>();
    reflectRange<double>();
    reflectRange<int32_t>();
    reflectRange<LumColor>();
    reflectRange<LumPointRef>();
});

}  // namespace

}  // namespace lumen
