#pragma once
// A typed callable that knows what it calls, so listeners can be found and removed by value:
//
//   Callable<void(int)>::method<&Player::onHit>(player)   equals every other callable made from
//                                                          the same method of the same object;
//   Callable<void(int)>(&onHit), ::function<&onHit>()     equal every callable made from onHit;
//   Callable<void(int)>([...](int) {...})                 anonymous: equal only to its copies;
//   Callable<void(int)>::fromDynamic(scriptFunction)      compares as function values do
//                                                          (runtime::Function::sameCallable).
//
// Bound methods do not keep their object alive: whoever subscribes an object's method takes it
// off again before the object goes (the engine's destroy methods do). Methods and free functions
// cost no allocation; anonymous callables and script functions share one heap holder among copies.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"

namespace runtime {

template <class Sig>
class Callable;

namespace callable_detail {

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// Whether a value of T can cross into a script function and back.
template <class T>
constexpr bool convertible() {
    using B = Bare<T>;
    if constexpr (std::is_same_v<B, Dynamic> || std::is_arithmetic_v<B> || std::is_enum_v<B> ||
                  std::is_same_v<B, std::string>)
        return true;
    else if constexpr (IsRef<B>::value)
        return true;
    else if constexpr (std::is_pointer_v<B>)
        return std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<B>>>;
    else
        return false;
}

template <class T>
Dynamic toDynamic(const T& v) {
    using B = Bare<T>;
    if constexpr (std::is_same_v<B, Dynamic>) return v;
    else if constexpr (std::is_same_v<B, bool>) return Dynamic(v);
    else if constexpr (std::is_enum_v<B>) return Dynamic(static_cast<int32_t>(v));
    else if constexpr (std::is_integral_v<B> && sizeof(B) > 4) return Dynamic::int64(static_cast<int64_t>(v));
    else if constexpr (std::is_integral_v<B>) return Dynamic(static_cast<int32_t>(v));
    else if constexpr (std::is_floating_point_v<B>) return Dynamic(static_cast<double>(v));
    else if constexpr (std::is_same_v<B, std::string>) return Dynamic(v);
    else if constexpr (IsRef<B>::value) return Dynamic::instance(v.get());
    else return Dynamic::instance(const_cast<Object*>(static_cast<const Object*>(v)));
}

template <class T>
T fromDynamic(const Dynamic& d) {
    using B = Bare<T>;
    if constexpr (std::is_void_v<B>) return;
    else if constexpr (std::is_same_v<B, Dynamic>) return d;
    else if constexpr (std::is_same_v<B, bool>) return d.toBool();
    else if constexpr (std::is_enum_v<B>) return static_cast<B>(d.toInt());
    else if constexpr (std::is_integral_v<B> && sizeof(B) > 4)
        return d.kind() == Kind::Int64 ? static_cast<B>(d.asInt64()) : static_cast<B>(d.toInt());
    else if constexpr (std::is_integral_v<B>) return static_cast<B>(d.toInt());
    else if constexpr (std::is_floating_point_v<B>) return static_cast<B>(d.toFloat());
    else if constexpr (std::is_same_v<B, std::string>) return d.isNull() ? std::string() : d.toString();
    else if constexpr (IsRef<B>::value) {
        using E = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<B>().get())>>;
        return B(d.as<E>());
    } else {
        using E = std::remove_cv_t<std::remove_pointer_t<B>>;
        return d.as<E>();
    }
}

template <auto M>
struct MethodTag {
    static inline char id = 0;  // one address per method: the method's identity
};

template <class M>
struct MemberSig;
template <class R, class C, class... A>
struct MemberSig<R (C::*)(A...)> {
    using type = R(A...);
};
template <class R, class C, class... A>
struct MemberSig<R (C::*)(A...) const> {
    using type = R(A...);
};
template <class R, class C, class... A>
struct MemberSig<R (C::*)(A...) noexcept> {
    using type = R(A...);
};
template <class R, class C, class... A>
struct MemberSig<R (C::*)(A...) const noexcept> {
    using type = R(A...);
};

}  // namespace callable_detail

template <class R, class... A>
class Callable<R(A...)> {
public:
    Callable() noexcept = default;
    Callable(std::nullptr_t) noexcept {}

    // A free function of any signature these arguments can call.
    template <class FR, class... FA,
              std::enable_if_t<std::is_invocable_r_v<R, FR (*)(FA...), A...>, int> = 0>
    Callable(FR (*fn)(FA...)) noexcept {
        if (!fn) return;
        kind_ = Kind::Function;
        fn_ = reinterpret_cast<void (*)()>(fn);
        key_ = reinterpret_cast<const void*>(fn);
        thunk_ = [](const Callable& c, A... a) -> R {
            return static_cast<R>(reinterpret_cast<FR (*)(FA...)>(c.fn_)(std::forward<A>(a)...));
        };
    }

    // An anonymous callable (a lambda, a std::function): equal only to its own copies.
    template <class F, class D = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<D, Callable> && !std::is_same_v<D, Dynamic> &&
                                   !std::is_pointer_v<D> && !std::is_null_pointer_v<D> &&
                                   std::is_invocable_r_v<R, D&, A...>,
                               int> = 0>
    Callable(F&& f) {
        kind_ = Kind::Anonymous;
        holder_ = std::make_shared<D>(std::forward<F>(f));
        thunk_ = [](const Callable& c, A... a) -> R {
            return static_cast<R>((*static_cast<D*>(c.holder_.get()))(std::forward<A>(a)...));
        };
    }

    // The method M of `obj`; a null object gives a null callable.
    template <auto M, class C>
    static Callable method(C* obj) noexcept {
        Callable c;
        if (!obj) return c;
        using Obj = std::remove_cv_t<C>;
        c.kind_ = Kind::Method;
        c.obj_ = const_cast<Obj*>(obj);
        if constexpr (std::is_base_of_v<Object, Obj>) c.target_ = static_cast<const Object*>(obj);
        c.key_ = &callable_detail::MethodTag<M>::id;
        c.thunk_ = [](const Callable& self, A... a) -> R {
            return static_cast<R>((static_cast<C*>(static_cast<Obj*>(self.obj_))->*M)(std::forward<A>(a)...));
        };
        return c;
    }

    template <auto F>
    static Callable function() noexcept {
        return Callable(F);
    }

    // A script function value; anything but a function gives a null callable.
    static Callable fromDynamic(const Dynamic& f) {
        Callable c;
        if (!f.isFunction()) return c;
        c.kind_ = Kind::Script;
        c.holder_ = std::make_shared<Dynamic>(f);
        c.thunk_ = [](const Callable& self, A... a) -> R {
            const Dynamic& fn = *static_cast<const Dynamic*>(self.holder_.get());
            if constexpr (sizeof...(A) == 0) {
                return callable_detail::fromDynamic<R>(callFunction(fn, Args()));
            } else {
                const Dynamic args[] = {toScript(a)...};
                return callable_detail::fromDynamic<R>(callFunction(fn, Args(args, sizeof...(A))));
            }
        };
        return c;
    }

    // The script function behind a callable made by fromDynamic, else null.
    Dynamic scriptFunction() const {
        return kind_ == Kind::Script ? *static_cast<const Dynamic*>(holder_.get()) : Dynamic();
    }

    explicit operator bool() const noexcept { return thunk_ != nullptr; }

    // The counted object whose method this calls; null for anything else.
    const Object* target() const noexcept { return target_; }

    // A null callable raises "Null Function Pointer".
    R operator()(A... a) const {
        if (!thunk_) throwNullFunction();
        return thunk_(*this, std::forward<A>(a)...);
    }

    friend bool operator==(const Callable& x, const Callable& y) {
        if (x.kind_ != y.kind_) return false;
        switch (x.kind_) {
            case Kind::Null: return true;
            case Kind::Method: return x.key_ == y.key_ && x.obj_ == y.obj_;
            case Kind::Function: return x.key_ == y.key_;
            case Kind::Anonymous: return x.holder_ == y.holder_;
            case Kind::Script:
                return x.holder_ == y.holder_ || *static_cast<const Dynamic*>(x.holder_.get()) ==
                                                     *static_cast<const Dynamic*>(y.holder_.get());
        }
        return false;
    }
    friend bool operator!=(const Callable& x, const Callable& y) { return !(x == y); }
    friend bool operator==(const Callable& x, std::nullptr_t) noexcept { return !x.thunk_; }

private:
    enum class Kind : uint8_t { Null, Method, Function, Anonymous, Script };
    using Thunk = R (*)(const Callable&, A...);

    template <class T>
    static Dynamic toScript(const T& v) {
        if constexpr (callable_detail::convertible<T>()) return callable_detail::toDynamic(v);
        else throw Exception("This value cannot be passed to a script function");
    }

    Thunk thunk_ = nullptr;
    Kind kind_ = Kind::Null;
    void* obj_ = nullptr;
    const Object* target_ = nullptr;
    const void* key_ = nullptr;
    void (*fn_)() = nullptr;
    std::shared_ptr<void> holder_;
};

// Callable<Sig of M>::method<M>(obj), with the signature taken from the method.
template <auto M, class C>
auto bindMethod(C* obj) noexcept {
    using Sig = typename callable_detail::MemberSig<decltype(M)>::type;
    return Callable<Sig>::template method<M>(obj);
}

}  // namespace runtime
