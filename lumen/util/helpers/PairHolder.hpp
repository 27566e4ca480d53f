#pragma once
// The one body of the two-value holders, LumRange (start, end) and LumBounds (min, max). A
// holder only names its two members, their texts and its class path; setting, comparing, the
// debug text, the class description and its registration live here and in PairHolder.cpp.

#include <optional>
#include <string>

#include "lumen/util/helpers/HolderValues.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen::detail {

template <template <class> class Holder, class T>
class PairHolder : public runtime::Object {
public:
    // One description per element type, all under the holder's class path.
    static runtime::ClassInfo& staticClass();
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    bool active = true;  // for the owner; nothing here reads it

    // The second value is the first when it is not given.
    Holder<T>* set(T first, const std::optional<T>& second = std::nullopt) {
        Holder<T>& h = self();
        h.*Holder<T>::kFirst = std::move(first);
        h.*Holder<T>::kSecond = holderArgGiven(second) ? *second : h.*Holder<T>::kFirst;
        return &h;
    }

    template <class U>
    bool equals(const Holder<U>& other) const {
        const Holder<T>& h = self();
        return sameHolderValue(h.*Holder<T>::kFirst, other.*Holder<U>::kFirst) &&
               sameHolderValue(h.*Holder<T>::kSecond, other.*Holder<U>::kSecond);
    }

    // The debug text over the two members' names.
    std::string toString() const override;

private:
    Holder<T>& self() { return static_cast<Holder<T>&>(*this); }
    const Holder<T>& self() const { return static_cast<const Holder<T>&>(*this); }
};

}  // namespace lumen::detail
