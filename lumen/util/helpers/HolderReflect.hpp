#pragma once
// Reflection of the generic holders (include only in .cpp files). Each element type is its own
// C++ class. The kind over dynamic values is the one scripts make and is registered by name; the
// typed kinds get a twin description under the same class path that stays out of the registry,
// so instances of every kind read and write by name and all report that path.

#include <string_view>
#include <type_traits>

#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumColor.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen::detail {

template <class C>
class TwinBuilder {
public:
    TwinBuilder(runtime::ClassInfo& info, const char* name) : info_(info) { info_.setName(name); }

    template <class M>
    TwinBuilder& field(const char* name, M C::*member) {
        using T = std::remove_cv_t<M>;
        runtime::FieldInfo f{
            name, [member](runtime::Object* o) { return runtime::ConvOf<T>::to(runtime::detail::self<C>(o)->*member); },
            [member](runtime::Object* o, const runtime::Dynamic& v) {
                runtime::detail::self<C>(o)->*member = runtime::ConvOf<T>::from(v);
            }};
        info_.addField(std::move(f));
        return *this;
    }

    TwinBuilder& rawMethod(const char* name, std::function<runtime::Dynamic(C&, runtime::Args)> fn) {
        runtime::MethodInfo m{
            name, {}, [fn](runtime::Object* o, runtime::Args a) { return fn(*runtime::detail::self<C>(o), a); }};
        info_.addMethod(std::move(m));
        return *this;
    }

private:
    runtime::ClassInfo& info_;
};

// Describes Holder<T> with `describe(builder)` and gives it the constructor `make(args)`.
template <class H, class Describe, class Make>
void reflectHolderKind(const char* name, bool registered, Describe describe, Make make) {
    runtime::ClassInfo& info = H::staticClass();
    if (registered) {
        runtime::ClassBuilder<H, void> b(info, name);
        describe(b);
        info.setConstructor(make);
    } else {
        TwinBuilder<H> b(info, name);
        describe(b);
        info.setConstructor(make);
        info.setEmptyMaker([] { return runtime::Ref<runtime::Object>(runtime::make<H>()); });
    }
}

template <class T>
T holderArg(runtime::Args a, size_t i) {
    return runtime::ConvOf<T>::from(i < a.size() ? a[i] : runtime::Dynamic());
}

template <class T>
std::optional<T> holderOptArg(runtime::Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return runtime::ConvOf<T>::from(a[i]);
}

// Equality by name: the listed fields of both objects compared as dynamic values, so holders
// of different element types compare by value (an Int 1 equals a Float 1.0).
inline bool sameFields(runtime::Object& self, const runtime::Dynamic& other,
                       std::initializer_list<std::string_view> paths) {
    if (!other.isInstance()) runtime::throwNullObject();
    runtime::Dynamic me = runtime::Dynamic::instance(&self);
    for (std::string_view path : paths)
        if (runtime::Reflect::getPath(me, path) != runtime::Reflect::getPath(other, path)) return false;
    return true;
}

template <class T>
runtime::Dynamic holderValue(const T& v) {
    return runtime::ConvOf<T>::to(v);
}

inline runtime::Ref<LabelValuePair> pair(const char* label, runtime::Dynamic value) {
    return LabelValuePair::weak(std::string(label), std::move(value));
}

// A holder of two values of T (start/end, min/max; see PairHolder.hpp): its fields, `set`,
// `equals`, `toString` and its constructor, registered under its class path.
template <class H, class T>
void reflectPairHolder() {
    using runtime::Args;
    using runtime::Dynamic;
    constexpr const char* first = H::kFirstName;
    constexpr const char* second = H::kSecondName;
    reflectHolderKind<H>(
        H::kClassPath, std::is_same_v<T, Dynamic>,
        [=](auto& b) {
            b.field(first, H::kFirst)
                .field(second, H::kSecond)
                .field("active", static_cast<bool H::*>(&H::active))
                .rawMethod("set",
                           [](H& h, Args a) {
                               h.set(holderArg<T>(a, 0), holderOptArg<T>(a, 1));
                               return Dynamic::instance(&h);
                           })
                .rawMethod("equals",
                           [=](H& h, Args a) {
                               return Dynamic(sameFields(h, a.empty() ? Dynamic() : a[0], {first, second}));
                           })
                .rawMethod("toString", [](H& h, Args) { return Dynamic(h.toString()); });
        },
        [](Args a) { return runtime::Ref<runtime::Object>(runtime::make<H>(holderArg<T>(a, 0), holderOptArg<T>(a, 1))); });
}

}  // namespace lumen::detail
