/*
 * Holds the class description and debug text shared by the two-value holders, and reflects both of
 * them for five element types. The holder supplies its member pointers, names and class path as
 * constants, so nothing here depends on which of the two it is.
 */
#include "lumen/util/helpers/PairHolder.hpp"

#include "lumen/math/LumPoint.hpp"
#include "lumen/util/helpers/HolderReflect.hpp"
#include "lumen/util/helpers/LumBounds.hpp"
#include "lumen/util/helpers/LumRange.hpp"

namespace lumen::detail {

template <template <class> class Holder, class T>
runtime::ClassInfo& PairHolder<Holder, T>::staticClass() {
    static runtime::ClassInfo info;
    return info;
}

template <template <class> class Holder, class T>
std::string PairHolder<Holder, T>::toString() const {
    // The values live in the derived holder, so the base casts itself to it and reads them through
    // the holder's member pointers.
    const Holder<T>& h = self();
    return LumStringUtil::getDebugString({pair(Holder<T>::kFirstName, holderValue(h.*Holder<T>::kFirst)),
                                          pair(Holder<T>::kSecondName, holderValue(h.*Holder<T>::kSecond))});
}

// A new element type needs a line here for each holder that uses it, and an entry in the registrar
// below.
template class PairHolder<LumRange, runtime::Dynamic>;
template class PairHolder<LumRange, double>;
template class PairHolder<LumRange, int32_t>;
template class PairHolder<LumRange, LumColor>;
template class PairHolder<LumRange, LumPointRef>;
template class PairHolder<LumBounds, runtime::Dynamic>;
template class PairHolder<LumBounds, double>;
template class PairHolder<LumBounds, int32_t>;
template class PairHolder<LumBounds, LumColor>;
template class PairHolder<LumBounds, LumPointRef>;

namespace {

template <template <class> class Holder, class... T>
void reflectKinds() {
    (reflectPairHolder<Holder<T>, T>(), ...);
}

const runtime::Registrar registrar([] {
    reflectKinds<LumRange, runtime::Dynamic, double, int32_t, LumColor, LumPointRef>();
    reflectKinds<LumBounds, runtime::Dynamic, double, int32_t, LumColor, LumPointRef>();
});

}  // namespace

}  // namespace lumen::detail
