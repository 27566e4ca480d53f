/*
 * Binds one element type's pool to the script runtime. The macro defines the pool's static class
 * object and a registrar whose callback, registerPool, opens a class builder on that object and
 * lets reflectPool add the members. Reads give scripts arrays and values built from the pool's
 * state, while writes pass through checks, one of which keeps the count within the storage.
 */
#pragma once
// Registration of one element type's pool. In the element's .cpp, inside namespace lumen:
//
//   LUMEN_REFLECT_POOL(LumRect, "lumen.util.LumPool_lumen_math_LumRect")
//
// and, in the element's header, below the class:
//
//   template <> runtime::ClassInfo& LumPool<LumRect>::staticClass();
//
// Include only in .cpp files: it pulls in the class builder.

#include <algorithm>

#include "lumen/util/LumPool.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/GameFolders.hpp"

namespace lumen::detail {

// The array is built anew, so a script that adds or removes items leaves the pool's storage alone;
// only writing the field back replaces it.
template <class T>
runtime::Dynamic poolArray(const std::vector<runtime::Ref<T>>& items) {
    std::vector<runtime::Dynamic> out;
    out.reserve(items.size());
    for (const auto& o : items) out.push_back(runtime::Dynamic::instance(o.get()));
    return runtime::Dynamic::array(std::move(out));
}

// The object a call's first argument names, if any.
inline const runtime::Object* ended(runtime::Args a) {
    // Null covers both a missing argument and one that is not an object, so the two hooks that use
    // this need no test of their own.
    return a.empty() || !a[0].isInstance() ? nullptr : a[0].object();
}

template <class T>
void reflectPool(runtime::ClassBuilder<LumPool<T>, ILumPool>& b) {
    using P = LumPool<T>;
    using runtime::Dynamic;
    b.field(
         "_pool", [](P& p) { return poolArray(p._pool); },
         [](P& p, const Dynamic& v) {
             // The whole array is tested before the old storage goes. Items that are not a T pass
             // here and are dropped by the loop below; a value that is not an array just empties
             // the pool.
             if (v.isArray())
                 for (const Dynamic& item : v.arr().items)
                     if (T* o = item.as<T>(); o && !P::takes(o)) runtime::refuseEndingGameObjects(&p, "_pool", o);
             p._pool.clear();
             if (v.isArray())
                 for (const Dynamic& item : v.arr().items)
                     if (T* o = item.as<T>()) p._pool.emplace_back(o);  // get() never hands out null
             // Assigning storage can lower the count but not raise it: with a count of 5, an array
             // of 3 objects gives 3, while one of 8 keeps 5 and leaves the last three slots
             // unavailable.
             p._count = std::min<int32_t>(p._count, int32_t(p._pool.size()));
         })
        .field(
            "_class", [](P& p) { return p._class ? Dynamic::classValue(p._class) : Dynamic(); },
            [](P& p, const Dynamic& v) {
                const runtime::ClassInfo* c = v.classInfo();
                if (!v.isNull() && !c) throw runtime::Exception("LumPool: _class must be a class");
                // The untyped pool takes any class. A typed one compares it with T, because
                // create() casts what the class makes to T and drops it when the cast fails.
                if constexpr (!std::is_same_v<T, runtime::Object>)
                    if (c && !c->isSubclassOf(&T::staticClass()))
                        throw runtime::Exception("LumPool: " + c->name() + " is not a " + T::staticClass().name());
                p._class = c;
            })
        // The count never points past the storage, whatever a script writes.
        .field(
            "_count", [](P& p) { return Dynamic(p._count); },
            [](P& p, const Dynamic& v) { p._count = std::clamp<int32_t>(v.toInt(), 0, int32_t(p._pool.size())); })
        .property("length", &P::get_length)
        .method("get_length", &P::get_length)
        .rawMethod("get", [](P& p, runtime::Args) { return Dynamic::instance(p.get().get()); })
        .method("put", &P::put, runtime::arg("obj"))
        .method("putUnsafe", &P::putUnsafe, runtime::arg("obj"))
        // Given back, an object is destroyed first.
        .ends("put", [](P&, runtime::Args a) { return std::vector<const runtime::Object*>{ended(a)}; })
        .ends("putUnsafe", [](P&, runtime::Args a) { return std::vector<const runtime::Object*>{ended(a)}; })
        .method("preAllocate", &P::preAllocate, runtime::arg("numObjects", 0))
        .rawMethod("clear", [](P& p, runtime::Args) { return poolArray(p.clear()); });
}

template <class T>
void registerPool(const char* name) {
    runtime::ClassBuilder<LumPool<T>, ILumPool> b(LumPool<T>::staticClass(), name);
    reflectPool<T>(b);
}

}  // namespace lumen::detail

// The counter gives each use its own registrar name, so one .cpp can register several pools.
#define LUMEN_REFLECT_POOL(T, Name) LUMEN_REFLECT_POOL_IMPL(T, Name, RT_CONCAT(lumen_pool_reg_, __COUNTER__))
// The ClassInfo is a function-local static, so it exists from its first use, even when another
// static initialiser asks for it before this registrar runs.
#define LUMEN_REFLECT_POOL_IMPL(T, Name, Id)                                            \
    template <>                                                                         \
    ::runtime::ClassInfo& LumPool<T>::staticClass() {                                   \
        static ::runtime::ClassInfo info;                                               \
        return info;                                                                    \
    }                                                                                   \
    static const ::runtime::Registrar Id([] { ::lumen::detail::registerPool<T>(Name); })
