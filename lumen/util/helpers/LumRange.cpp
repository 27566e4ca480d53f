/*
 * Gives the start/end holder its class description, its debug text and its reflection for five
 * element types: dynamic values, double, int32_t, LumColor and points.
 */
#include "lumen/util/helpers/LumRange.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/helpers/HolderReflect.hpp"

namespace lumen {

template <class T>
runtime::ClassInfo& LumRange<T>::staticClass() {
    // A function-local static in a template: every element type gets its own description, built
    // when first asked for.
    static runtime::ClassInfo info;
    return info;
}

template <class T>
std::string LumRange<T>::toString() const {
    return LumStringUtil::getDebugString(
        {detail::pair("start", detail::holderValue(start)), detail::pair("end", detail::holderValue(end))});
}

// Other files see only the declarations, so each element type in use needs its own line here.
template class LumRange<runtime::Dynamic>;
template class LumRange<double>;
template class LumRange<int32_t>;
template class LumRange<LumColor>;
template class LumRange<LumPointRef>;

namespace {

template <class T>
void reflectRange() {
    detail::reflectPairHolder<LumRange<T>, T>("lumen.util.helpers.LumRange", "start", &LumRange<T>::start, "end", &LumRange<T>::end);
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
