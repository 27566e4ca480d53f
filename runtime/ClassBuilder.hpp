#pragma once
// Registration of a reflected class, written next to the class in its .cpp:
//
//   RT_REFLECT(LumObject, "lumen.LumObject", LumBasic) {
//       b.field("x", &LumObject::x)
//        .property("angle", &LumObject::get_angle, &LumObject::set_angle)
//        .method("setPosition", &LumObject::setPosition, arg("x", 0.0), arg("y", 0.0));
//   }
//
// Include this header only in .cpp files: it is all templates.

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Conv.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/TypedArray.hpp"

namespace runtime {

template <class Sig>
class Callable;

// ---- argument descriptions ----

inline ArgInfo arg(std::string name) { return ArgInfo{std::move(name), false, false, Dynamic()}; }
template <class V>
ArgInfo arg(std::string name, V defaultValue) {
    return ArgInfo{std::move(name), true, true, Dynamic(defaultValue)};
}
// Optional with no default: the callee sees the "absent" state (std::optional / null).
inline ArgInfo opt(std::string name) { return ArgInfo{std::move(name), true, false, Dynamic()}; }

namespace detail {

inline const Dynamic& argAt(Args args, const std::vector<ArgInfo>& infos, size_t i, Dynamic& scratch) {
    if (i < args.size() && !args[i].isNull()) return args[i];
    if (i < infos.size() && infos[i].hasDefault) return infos[i].defaultValue;
    scratch = Dynamic();
    return scratch;
}

// Where a bridged call comes from, for the errors its arguments raise.
struct CallSite {
    const ClassInfo* cls;
    const char* method;
};

// A parameter that is an engine object. Where it may not be left out the callee follows it,
// so anything but an object of its class is refused before the call; where it may, anything
// else reads as null, which the callee expects there.
template <class P>
struct ObjectParam : std::false_type {};
template <class T>
struct ObjectParam<T*> : std::is_base_of<Object, T> {
    using type = T;
};
template <class T>
struct ObjectParam<Ref<T>> : std::true_type {
    using type = T;
};

// A list of engine objects (or an optional one): each item is followed as an object is.
template <class P>
struct ObjectList : std::false_type {};
template <class E, class Alloc>
struct ObjectList<std::vector<E, Alloc>> : ObjectParam<E> {};
template <class P>
struct ObjectList<std::optional<P>> : ObjectList<P> {};
template <class P>
struct OptionalObject : std::false_type {};
template <class P>
struct OptionalObject<std::optional<P>> : ObjectParam<P> {};

template <class T>
const char* objectTypeName() {
    if constexpr (requires { T::staticClass(); }) {
        static const char* const name = objectTypeNameOf(T::staticClass().name(), typeid(T));
        return name;
    } else {
        return nullptr;
    }
}

inline std::string argName(const std::vector<ArgInfo>& infos, size_t i) {
    return i < infos.size() ? infos[i].name : std::string();
}

// An integer parameter or field: NaN, an infinity or a number past what the conversion keeps
// would reach the engine as a wrapped or saturated count, so it never gets that far. Floats
// convert through the value model's 32-bit conversion whatever the target's width.
template <class P>
struct IntTarget : std::bool_constant<std::is_integral_v<P> && !std::is_same_v<P, bool>> {
    using type = P;
};
template <class P>
struct IntTarget<std::optional<P>> : IntTarget<P> {};

template <class P>
bool intInRange(const Dynamic& d) {
    if (d.kind() == Kind::Float) return d.asFloat() > -2147483649.0 && d.asFloat() < 2147483648.0;
    if (d.kind() == Kind::Int64) {
        using I = std::conditional_t<IntTarget<P>::value, typename IntTarget<P>::type, int32_t>;
        using L = std::numeric_limits<I>;
        const int64_t v = d.asInt64();
        if (v >= INT32_MIN && v <= INT32_MAX) return true;
        if constexpr (std::is_signed_v<I>) return sizeof(I) > 4 && v >= int64_t(L::min()) && v <= int64_t(L::max());
        else return v >= 0 && uint64_t(v) <= uint64_t(L::max());
    }
    return true;
}

// A floating parameter: what script code passes it must be finite as converted (see
// refuseNonFiniteArgument), as a floating field's write must.
template <class P>
struct FloatTarget : std::is_floating_point<P> {};
template <class P>
struct FloatTarget<std::optional<P>> : FloatTarget<P> {};

template <class V>
bool finiteNumber(const V& v) {
    if constexpr (std::is_floating_point_v<V>) return std::isfinite(v);
    else return !v || std::isfinite(*v);
}

// What a field of type T (or a setter taking T) is written from.
template <class T>
using StoredAs = std::remove_cvref_t<decltype(ConvOf<T>::from(std::declval<const Dynamic&>()))>;

// What a write to a field of type T is checked as: what it is written from or, for a plain value
// its conversion reads out of an engine object (a point kept as two numbers), that object's
// reference, as the conversion names it. A custom field may name a type with no conversion of
// its own (a callback its writer makes).
template <class T>
struct WrittenAs {
    using type = std::remove_cvref_t<T>;
};
template <class T>
    requires(requires { ConvOf<T>::from(std::declval<const Dynamic&>()); } && !requires { typename ConvOf<T>::Written; })
struct WrittenAs<T> {
    using type = StoredAs<T>;
};
template <class T>
    requires requires { typename ConvOf<T>::Written; }
struct WrittenAs<T> {
    using type = typename ConvOf<T>::Written;
};
template <class T>
using CheckedAs = typename WrittenAs<T>::type;

// A callback field holds a script's function.
template <class P>
struct CallbackParam : std::false_type {};
template <class Sig>
struct CallbackParam<Callable<Sig>> : std::true_type {};
template <class Sig>
struct CallbackParam<std::function<Sig>> : std::true_type {};

template <class S>
void checkStored(const CallSite& site, const Dynamic& v, const FieldRule& rule);

// A number as the field stores it: within its range (runtime::within), else finite (see FieldRule).
inline void checkBounds(const CallSite& site, const Dynamic& v, double stored, const FieldRule& rule) {
    const bool number = v.kind() == Kind::Int || v.kind() == Kind::Float || v.kind() == Kind::Int64;
    if (rule.bounded ? !(number && std::isfinite(stored) && stored >= rule.least && stored <= rule.most)
                     : !std::isfinite(stored)) [[unlikely]]
        checkStoredNumber(site.cls, site.method, v, stored, rule);
}

// A list the engine keeps typed (see TypedArray.hpp).
template <class P>
struct TypedList : std::false_type {};
template <class E>
struct TypedList<TypedArray<E>> : std::true_type {};

// The rule a list field's array carries: its element type's, under the field's name, so a put
// by a script names the list it refused.
template <class T>
const ArrayRule* fieldListRule(const ClassInfo* cls, const char* name) {
    if constexpr (TypedList<T>::value)
        if (const ArrayRule* element = T::rule()) return listRule(*element, cls, name);
    return nullptr;
}
inline Dynamic named(Dynamic array, const ArrayRule* rule) {
    if (rule && (array.isArray() || array.isList())) array.arr().rule = rule;
    return array;
}

// An optional value (a left-out number or object) takes null besides what its value takes.
template <class P>
struct OptionalOf : std::false_type {};
template <class P>
struct OptionalOf<std::optional<P>> : std::true_type {
    using type = P;
};

// The one check of every write the builders store: the value must be one the field's type
// holds. An object, a list of objects, a callback or a class takes null only where the
// declaration says the field may be empty (runtime::mayBeNull).
template <class S>
void checkStored(const CallSite& site, const Dynamic& v, const FieldRule& rule) {
    auto refuse = [&](const char* expected) { throwBadField(site.cls, site.method, v, expected); };
    if (!rule.anyKind) {
        if (v.kind() != rule.kind) refuse(kindName(rule.kind));
        return;
    }
    if constexpr (ObjectParam<S>::value) {
        using T = typename ObjectParam<S>::type;
        if (v.isNull() ? !rule.mayBeNull : !v.as<T>()) refuse(objectTypeName<T>());
    } else if constexpr (CallbackParam<S>::value) {
        if (v.isNull() ? !rule.mayBeNull : !v.isFunction()) refuse("Function");
    } else if constexpr (std::is_same_v<S, const ClassInfo*>) {
        if (v.isNull() ? !rule.mayBeNull : !v.isClass()) refuse("Class");
    } else if constexpr (OptionalOf<S>::value) {
        using P = typename OptionalOf<S>::type;
        if constexpr (requires { ConvOf<P>::from(v); })
            if (!v.isNull()) checkStored<CheckedAs<P>>(site, v, rule);
    } else if constexpr (ObjectList<S>::value) {
        using T = typename ObjectList<S>::type;
        if (v.isNull()) {
            if (!rule.mayBeNull) refuse("Array");
        } else if (!v.isArray() && !v.isList()) {
            refuse("Array");
        } else {
            for (const Dynamic& item : v.arr().items)
                if (!item.as<T>()) throwBadField(site.cls, site.method, item, objectTypeName<T>());
        }
    } else if constexpr (TypedList<S>::value) {
        // The field takes the array itself: every item must be one the list holds already.
        if (S::ofAnotherType(v)) refuse(S::typeName());
        if (const int64_t i = S::firstRefused(v); i >= 0)
            throwBadElement(callLabel(site.cls, site.method), {}, i, v.arr().items[size_t(i)], S::rule()->expected());
    } else if constexpr (std::is_same_v<S, bool>) {
        if (!scalarValue(v)) refuse("Bool");
    } else if constexpr (IntTarget<S>::value) {
        if (!scalarValue(v)) refuse("Int");
        if (!intInRange<S>(v)) throwOutOfRange(site.cls, site.method, nullptr, v, "Int");
        checkBounds(site, v, double(ConvOf<S>::from(v)), rule);
    } else if constexpr (std::is_floating_point_v<S>) {
        if (!scalarValue(v)) refuse("Float");
        checkBounds(site, v, double(ConvOf<S>::from(v)), rule);
    } else if constexpr (std::is_same_v<S, std::string>) {
        if (!scalarValue(v)) refuse("String");
    } else if constexpr (std::is_enum_v<S>) {
        if constexpr (requires { ConvOf<S>::enumInfo(); }) {
            const EnumInfo* e = ConvOf<S>::enumInfo();
            if (!v.isNull() && Type::toEnumValue(e, v).isNull())
                throwOutOfRange(site.cls, site.method, nullptr, v, e->name().c_str());
        } else {
            if (!scalarValue(v)) refuse("Int");
            if (!intInRange<int32_t>(v)) throwOutOfRange(site.cls, site.method, nullptr, v, "Int");
        }
    }
    // Other types (colours, records) are converted by their own rules.
}

// The check of checkStored as a value of its own (what a call of the setter by name runs).
template <class S>
std::function<void(const Dynamic&)> checkOf(const CallSite& site, const FieldRule& rule) {
    return [site, rule](const Dynamic& v) { checkStored<S>(site, v, rule); };
}

template <class A>
decltype(auto) convertArg(Args args, const std::vector<ArgInfo>& infos, size_t i, Dynamic& scratch,
                          const CallSite& site) {
    const Dynamic& d = argAt(args, infos, i, scratch);
    using P = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (ObjectParam<P>::value) {
        using T = typename ObjectParam<P>::type;
        T* p = d.as<T>();
        if (!p && !(i < infos.size() && infos[i].optional)) [[unlikely]]
            throwBadArgument(site.cls, site.method, argName(infos, i), d, objectTypeName<T>());
        // What a destroy let go of is no argument either: the callee would read it.
        if (p && isEnded(p)) [[unlikely]]
            refuseEndedArgument(site.cls, site.method, argName(infos, i), p);
        return P(p);
    } else {
        if constexpr (OptionalObject<P>::value) {
            // A value of another kind would arrive as a present but null object.
            using T = typename OptionalObject<P>::type;
            const T* p = d.isNull() ? nullptr : d.as<T>();
            if (!d.isNull() && !p) [[unlikely]]
                throwBadArgument(site.cls, site.method, argName(infos, i), d, objectTypeName<T>());
            if (p && isEnded(p)) [[unlikely]]
                refuseEndedArgument(site.cls, site.method, argName(infos, i), p);
        } else if constexpr (ObjectList<P>::value) {
            using T = typename ObjectList<P>::type;
            if (d.isArray() || d.isList())
                for (const Dynamic& item : d.arr().items) {
                    const T* p = item.as<T>();
                    if (!p) [[unlikely]]
                        throwBadArgument(site.cls, site.method, argName(infos, i) + "[]", item, objectTypeName<T>());
                    if (isEnded(p)) [[unlikely]]
                        refuseEndedArgument(site.cls, site.method, argName(infos, i) + "[]", p);
                }
        } else if constexpr (TypedList<P>::value) {
            if (P::ofAnotherType(d)) [[unlikely]]
                throwBadArgument(site.cls, site.method, argName(infos, i), d, P::typeName());
            if (const int64_t k = P::firstRefused(d); k >= 0) [[unlikely]]
                throwBadArgument(site.cls, site.method, argName(infos, i) + "[]", d.arr().items[size_t(k)],
                                 P::rule()->expected());
        } else if constexpr (IntTarget<P>::value) {
            if (!intInRange<P>(d)) [[unlikely]] {
                const std::string name = argName(infos, i);
                throwOutOfRange(site.cls, site.method, &name, d, "Int");
            }
        } else if constexpr (FloatTarget<P>::value) {
            auto v = ConvOf<A>::from(d);
            if (!finiteNumber(v)) [[unlikely]]
                refuseNonFiniteArgument(site.cls, site.method, argName(infos, i), d);
            return v;
        }
        return ConvOf<A>::from(d);
    }
}

// A null followed inside a bridged call is reported with the method it happened in.
template <class F>
Dynamic labelled(const CallSite& site, F&& f) {
    try {
        return f();
    } catch (const Exception&) {
        rethrowLabelled(site.cls, site.method);
    }
}

template <class R, class Fn, class... A, size_t... I>
Dynamic invokeWith(const Fn& fn, Args args, const std::vector<ArgInfo>& infos, const CallSite& site,
                   std::index_sequence<I...>) {
    Dynamic scratch[sizeof...(A) + 1];
    // Converted first to last (a braced list runs in order), so a refusal names the first
    // argument that is wrong.
    std::tuple<decltype(convertArg<A>(args, infos, I, scratch[I], site))...> converted{
        convertArg<A>(args, infos, I, scratch[I], site)...};
    if constexpr (std::is_void_v<R>) {
        std::apply(fn, std::move(converted));
        return Dynamic();
    } else {
        return ConvOf<R>::to(std::apply(fn, std::move(converted)));
    }
}

template <class C>
C* self(Object* o) {
    if (!o) throwNullObject();
    return static_cast<C*>(o);
}

template <class... A>
std::vector<ArgInfo> argInfos(std::vector<ArgInfo> given) {
    // Unnamed trailing parameters still get an entry so defaults line up by position.
    while (given.size() < sizeof...(A)) given.push_back(arg("arg" + std::to_string(given.size())));
    return given;
}

}  // namespace detail

// ---- the builder ----

template <class C, class Super = void>
class ClassBuilder {
public:
    ClassBuilder(ClassInfo& info, const char* name) : info_(info) {
        info_.setName(name);
        if constexpr (!std::is_void_v<Super>) info_.setSuperClass(&Super::staticClass());
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
            info_.setEmptyMaker([] { return Ref<Object>(make<C>()); });
            if (!info_.canConstruct()) info_.setConstructor([](Args) { return Ref<Object>(make<C>()); });
        }
    }
    ~ClassBuilder() { registry::addClass(&info_); }

    // A rule (runtime::mayBeNull, runtime::readOnly, runtime::holding(kind)) may follow the
    // member, as a qualifier follows a declaration.
    template <class M>
    ClassBuilder& field(const char* name, M C::*member, FieldRule rule = {}) {
        using T = std::remove_cv_t<M>;
        FieldInfo f{name, [member](Object* o) { return ConvOf<T>::to(detail::self<C>(o)->*member); }, {}};
        const ArrayRule* list = detail::fieldListRule<T>(&info_, name);
        if (list) f.get = [member, list](Object* o) { return detail::named(ConvOf<T>::to(detail::self<C>(o)->*member), list); };
        if constexpr (!std::is_const_v<M>)
            if (!rule.readOnly) {
                const detail::CallSite site{&info_, name};
                f.set = [member, site, rule, list](Object* o, const Dynamic& v) {
                    C* c = detail::self<C>(o);
                    detail::checkStored<detail::CheckedAs<T>>(site, v, rule);
                    c->*member = ConvOf<T>::from(v);
                    if (list) detail::named(v, list);
                };
                f.check = detail::checkOf<detail::CheckedAs<T>>(site, rule);
            }
        info_.addField(std::move(f));
        return *this;
    }
    // A field whose storage is not a plain member (custom read/write). Named with the type it
    // stores (field<Ref<LumPoint>>(...)), its writes are checked as that member's would be
    // before the writer sees them; left dynamic, the writer takes anything.
    template <class W = Dynamic>
    ClassBuilder& field(const char* name, std::function<Dynamic(C&)> get, std::function<void(C&, const Dynamic&)> set,
                        FieldRule rule = {}) {
        FieldInfo f{name, [get](Object* o) { return get(*detail::self<C>(o)); }, {}};
        if (set && !rule.readOnly) {
            const detail::CallSite site{&info_, name};
            f.set = [set, site, rule](Object* o, const Dynamic& v) {
                C* c = detail::self<C>(o);
                detail::checkStored<detail::CheckedAs<W>>(site, v, rule);
                set(*c, v);
            };
            f.check = detail::checkOf<detail::CheckedAs<W>>(site, rule);
        }
        info_.addField(std::move(f));
        return *this;
    }

    template <class G, class S>
    ClassBuilder& property(const char* name, G getter, S setter, FieldRule rule = {}) {
        PropertyInfo p{name, {}, {}};
        if constexpr (!std::is_null_pointer_v<G>) p.get = makeGetter(getter);
        if constexpr (!std::is_null_pointer_v<S>) {
            p.set = makeSetter(setter, {&info_, name}, rule);
            p.check = makeCheck(setter, {&info_, name}, rule);
        }
        info_.addProperty(std::move(p));
        return *this;
    }
    template <class G>
    ClassBuilder& property(const char* name, G getter) {
        return property(name, getter, nullptr);
    }

    template <class F, class... ArgDesc>
    ClassBuilder& method(const char* name, F fn, ArgDesc... descs) {
        info_.addMethod(makeMethod(name, fn, {descs...}));
        return *this;
    }

    template <class... A, class... ArgDesc>
    ClassBuilder& constructor(ArgDesc... descs) {
        auto infos = detail::argInfos<A...>({descs...});
        const detail::CallSite site{&info_, "new"};
        info_.setConstructor([infos, site](Args args) {
            return Ref<Object>(detail::labelled(site, [&] {
                                   return detail::invokeWith<Ref<C>, decltype(&create<A...>), A...>(
                                       &create<A...>, args, infos, site, std::index_sequence_for<A...>{});
                               }).object());
        });
        return *this;
    }

    // A constant (storage the program cannot write) is read-only by name.
    template <class T>
    ClassBuilder& staticField(const char* name, T* storage, FieldRule rule = {}) {
        FieldInfo f{name, [storage](Object*) { return ConvOf<T>::to(*storage); }, {}};
        const ArrayRule* list = detail::fieldListRule<std::remove_cv_t<T>>(&info_, name);
        if (list) f.get = [storage, list](Object*) { return detail::named(ConvOf<T>::to(*storage), list); };
        if constexpr (!std::is_const_v<T>)
            if (!rule.readOnly) {
                const detail::CallSite site{&info_, name};
                f.set = [storage, site, rule, list](Object*, const Dynamic& v) {
                    detail::checkStored<detail::CheckedAs<T>>(site, v, rule);
                    *storage = ConvOf<T>::from(v);
                    if (list) detail::named(v, list);
                };
                f.check = detail::checkOf<detail::CheckedAs<T>>(site, rule);
            }
        info_.addStaticField(std::move(f));
        return *this;
    }
    template <class G, class S>
    ClassBuilder& staticProperty(const char* name, G getter, S setter, FieldRule rule = {}) {
        PropertyInfo p{name, {}, {}};
        if constexpr (!std::is_null_pointer_v<G>)
            p.get = [getter](Object*) { return ConvOf<decltype(getter())>::to(getter()); };
        if constexpr (!std::is_null_pointer_v<S>) {
            p.set = makeStaticSetter(setter, {&info_, name}, rule);
            p.check = makeCheck(setter, {&info_, name}, rule);
        }
        info_.addStaticProperty(std::move(p));
        return *this;
    }
    template <class R, class... A, class... ArgDesc>
    ClassBuilder& staticMethod(const char* name, R (*fn)(A...), ArgDesc... descs) {
        auto infos = detail::argInfos<A...>({descs...});
        const detail::CallSite site{&info_, name};
        MethodInfo m{name, infos, [fn, infos, site](Object*, Args args) {
                         return detail::labelled(site, [&] {
                             return detail::invokeWith<R, R (*)(A...), A...>(fn, args, infos, site,
                                                                             std::index_sequence_for<A...>{});
                         });
                     }};
        info_.addStaticMethod(std::move(m));
        return *this;
    }
    // The named method, declared before, ends what `ended` names of a call (an argument, what
    // the object holds): script code may end only what it made (see ScriptEnds.hpp).
    ClassBuilder& ends(const char* name, std::function<std::vector<const Object*>(C&, Args)> ended) {
        const MethodInfo* m = info_.findMethod(name);
        if (!m) return *this;
        MethodInfo guarded = *m;
        guarded.invoke = [call = m->invoke, ended, name](Object* o, Args args) {
            if (ScriptRun::active())
                for (const Object* e : ended(*detail::self<C>(o), args)) refuseEndingGameObjects(o, name, e);
            return call(o, args);
        };
        info_.addMethod(std::move(guarded));
        return *this;
    }

    // The same for a static method: what `ended` names of a call, script code may end only if it
    // made it.
    ClassBuilder& staticEnds(const char* name, std::function<std::vector<const Object*>(Args)> ended) {
        const MethodInfo* m = info_.findStaticMethod(name);
        if (!m) return *this;
        MethodInfo guarded = *m;
        guarded.invoke = [call = m->invoke, ended, name, cls = &info_](Object* o, Args args) {
            if (ScriptRun::active())
                for (const Object* e : ended(args)) refuseEndingGameObjects(cls, name, e);
            return call(o, args);
        };
        info_.addStaticMethod(std::move(guarded));
        return *this;
    }

    // The named method (or else static method), declared before, writes the static field
    // `member` of `owner` with its first argument: the value is checked as a write of that
    // field by name is.
    ClassBuilder& writes(const char* name, const ClassInfo& owner, const char* member) {
        const bool isStatic = !info_.findMethod(name);
        const MethodInfo* m = isStatic ? info_.findStaticMethod(name) : info_.findMethod(name);
        if (!m) return *this;
        MethodInfo guarded = *m;
        guarded.invoke = [call = m->invoke, cls = &owner, member](Object* o, Args args) {
            if (const FieldInfo* f = cls->findStaticField(member); f && f->check)
                f->check(args.empty() ? Dynamic() : args[0]);
            return call(o, args);
        };
        if (isStatic) info_.addStaticMethod(std::move(guarded));
        else info_.addMethod(std::move(guarded));
        return *this;
    }

    // The class's methods (or the named one) take NaN and the infinities from script code: a
    // function of numbers that keeps none of them (see ClassInfo::takeAnyNumber).
    ClassBuilder& anyNumbers(const char* name = "") {
        info_.takeAnyNumber(name);
        return *this;
    }

    // A method written against the raw argument list.
    ClassBuilder& rawMethod(const char* name, std::function<Dynamic(C&, Args)> fn) {
        const detail::CallSite site{&info_, name};
        MethodInfo m{name, {}, [fn, site](Object* o, Args args) {
                         return detail::labelled(site, [&] { return fn(*detail::self<C>(o), args); });
                     }};
        info_.addMethod(std::move(m));
        return *this;
    }
    ClassBuilder& rawStaticMethod(const char* name, std::function<Dynamic(Args)> fn) {
        const detail::CallSite site{&info_, name};
        MethodInfo m{name, {}, [fn, site](Object*, Args args) { return detail::labelled(site, [&] { return fn(args); }); }};
        info_.addStaticMethod(std::move(m));
        return *this;
    }

private:
    template <class... A>
    static Ref<C> create(A... a) {
        return make<C>(std::forward<A>(a)...);
    }

    template <class R, class K>
    static std::function<Dynamic(Object*)> makeGetter(R (K::*g)() const) {
        return [g](Object* o) { return ConvOf<R>::to((detail::self<C>(o)->*g)()); };
    }
    template <class R, class K>
    static std::function<Dynamic(Object*)> makeGetter(R (K::*g)()) {
        return [g](Object* o) { return ConvOf<R>::to((detail::self<C>(o)->*g)()); };
    }
    template <class R, class K, class A>
    static std::function<Dynamic(Object*, const Dynamic&)> makeSetter(R (K::*s)(A), detail::CallSite site,
                                                                       FieldRule rule) {
        return [s, site, rule](Object* o, const Dynamic& v) -> Dynamic {
            detail::self<C>(o);
            detail::checkStored<detail::CheckedAs<A>>(site, v, rule);
            if constexpr (std::is_void_v<R>) {
                (detail::self<C>(o)->*s)(ConvOf<A>::from(v));
                return v;
            } else {
                return ConvOf<R>::to((detail::self<C>(o)->*s)(ConvOf<A>::from(v)));
            }
        };
    }
    // The value check of a setter's write, for a call of the setter by its name.
    template <class R, class K, class A>
    static std::function<void(const Dynamic&)> makeCheck(R (K::*)(A), detail::CallSite site, FieldRule rule) {
        return detail::checkOf<detail::CheckedAs<A>>(site, rule);
    }
    template <class R, class A>
    static std::function<void(const Dynamic&)> makeCheck(R (*)(A), detail::CallSite site, FieldRule rule) {
        return detail::checkOf<detail::CheckedAs<A>>(site, rule);
    }
    template <class R, class A>
    static std::function<Dynamic(Object*, const Dynamic&)> makeStaticSetter(R (*s)(A), detail::CallSite site,
                                                                             FieldRule rule) {
        return [s, site, rule](Object*, const Dynamic& v) -> Dynamic {
            detail::checkStored<detail::CheckedAs<A>>(site, v, rule);
            if constexpr (std::is_void_v<R>) {
                s(ConvOf<A>::from(v));
                return v;
            } else {
                return ConvOf<R>::to(s(ConvOf<A>::from(v)));
            }
        };
    }

    template <class R, class K, class... A>
    MethodInfo makeMethod(const char* name, R (K::*fn)(A...), std::vector<ArgInfo> descs) {
        auto infos = detail::argInfos<A...>(std::move(descs));
        const detail::CallSite site{&info_, name};
        return MethodInfo{name, infos, [fn, infos, site](Object* o, Args args) {
                              return detail::labelled(site, [&] {
                                  C* c = detail::self<C>(o);
                                  auto call = [c, fn](A... a) -> R { return (c->*fn)(std::forward<A>(a)...); };
                                  return detail::invokeWith<R, decltype(call), A...>(call, args, infos, site,
                                                                                    std::index_sequence_for<A...>{});
                              });
                          }};
    }
    template <class R, class K, class... A>
    MethodInfo makeMethod(const char* name, R (K::*fn)(A...) const, std::vector<ArgInfo> descs) {
        auto infos = detail::argInfos<A...>(std::move(descs));
        const detail::CallSite site{&info_, name};
        return MethodInfo{name, infos, [fn, infos, site](Object* o, Args args) {
                              return detail::labelled(site, [&] {
                                  const C* c = detail::self<C>(o);
                                  auto call = [c, fn](A... a) -> R { return (c->*fn)(std::forward<A>(a)...); };
                                  return detail::invokeWith<R, decltype(call), A...>(call, args, infos, site,
                                                                                    std::index_sequence_for<A...>{});
                              });
                          }};
    }

    ClassInfo& info_;
};

struct Registrar {
    explicit Registrar(void (*fn)()) { fn(); }
};

}  // namespace runtime

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)

// Defines Cls::staticClass() and registers the class at start-up; the body that
// follows the macro receives the builder as `b`. Super may be `void` for a root class.
#define RT_REFLECT(Cls, Name, Super) RT_REFLECT_IMPL(Cls, Name, Super, RT_CONCAT(rt_reflect_, __COUNTER__))
#define RT_REFLECT_IMPL(Cls, Name, Super, Id)                                   \
    ::runtime::ClassInfo& Cls::staticClass() {                                  \
        static ::runtime::ClassInfo info;                                       \
        return info;                                                            \
    }                                                                           \
    static void RT_CONCAT(Id, _body)(::runtime::ClassBuilder<Cls, Super> & b);  \
    static const ::runtime::Registrar RT_CONCAT(Id, _reg)([] {                  \
        ::runtime::ClassBuilder<Cls, Super> b(Cls::staticClass(), Name);        \
        RT_CONCAT(Id, _body)(b);                                                \
    });                                                                         \
    static void RT_CONCAT(Id, _body)([[maybe_unused]] ::runtime::ClassBuilder<Cls, Super> & b)
