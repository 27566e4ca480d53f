/*
 * Gives the min/max holder its class description, its debug text and its reflection for five
 * element types: dynamic values, double, int32_t, LumColor and points.
 */
#include "lumen/util/helpers/LumBounds.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/helpers/HolderReflect.hpp"

namespace lumen {

template <class T>
runtime::ClassInfo& LumBounds<T>::staticClass() {
    // One description per T, built at the first call, so it exists whichever static initialiser
    // asks for it first.
    static runtime::ClassInfo info;
    return info;
}

template <class T>
std::string LumBounds<T>::toString() const {
    return LumStringUtil::getDebugString(
        {detail::pair("min", detail::holderValue(min)), detail::pair("max", detail::holderValue(max))});
}

// The template bodies above stand in a .cpp, so each element type in use needs its own line here.
template class LumBounds<runtime::Dynamic>;
template class LumBounds<double>;
template class LumBounds<int32_t>;
template class LumBounds<LumColor>;
template class LumBounds<LumPointRef>;

namespace {

template <class T>
void reflectRange() {
    detail::reflectPairHolder<LumBounds<T>, T>("lumen.util.helpers.LumBounds", "min", &LumBounds<T>::min, "max", &LumBounds<T>::max);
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
