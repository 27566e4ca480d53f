#include "lumen/util/helpers/LumRange.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/helpers/HolderReflect.hpp"

namespace lumen {

template <class T>
runtime::ClassInfo& LumRange<T>::staticClass() {
    static runtime::ClassInfo info;
    return info;
}

template <class T>
std::string LumRange<T>::toString() const {
    return LumStringUtil::getDebugString(
        {detail::pair("start", detail::holderValue(start)), detail::pair("end", detail::holderValue(end))});
}

template class LumRange<runtime::Dynamic>;
template class LumRange<double>;
template class LumRange<int32_t>;
template class LumRange<LumColor>;
template class LumRange<LumPointRef>;

namespace {

template <class T>
void reflectRange() {
    using R = LumRange<T>;
    using runtime::Args;
    using runtime::Dynamic;
    detail::reflectHolderKind<R>(
        "lumen.util.helpers.LumRange", std::is_same_v<T, Dynamic>,
        [](auto& b) {
            b.field("start", &R::start)
                .field("end", &R::end)
                .field("active", &R::active)
                .rawMethod("set",
                           [](R& r, Args a) {
                               r.set(detail::holderArg<T>(a, 0), detail::holderOptArg<T>(a, 1));
                               return Dynamic::instance(&r);
                           })
                .rawMethod("equals",
                           [](R& r, Args a) {
                               return Dynamic(detail::sameFields(r, a.empty() ? Dynamic() : a[0], {"start", "end"}));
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
