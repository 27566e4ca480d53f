#pragma once
// A pool of reusable objects of one class. Slots below _count hold the available objects,
// last in first out; get() never clears the slot it hands out, so the array keeps a stale
// reference to every object it ever held until that slot is written again or clear() runs.
//
// Each pooled class owns one pool in a static and declares the pool's class below its own
// (see LumPoolReflect.hpp for the registration).
//
// A pool holds only what its takers may have: while script code runs, an object of the game's
// is never given to one (the game may still use it; a script's get would hand it out), and
// what a pool hands out then is the script's own.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "lumen/util/ILumDestroyable.hpp"
#include "lumen/util/ILumPool.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "runtime/Errors.hpp"
#include "runtime/ScriptEnds.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumBasic;

namespace detail {
// An object of `cls` made by name with no arguments; null when the class cannot make one.
runtime::Ref<runtime::Object> createByClass(const runtime::ClassInfo* cls);
}  // namespace detail

template <class T>
class LumPool final : public ILumPool {
    static_assert(std::is_base_of_v<runtime::Object, T>, "pooled objects are runtime objects");

public:
    // Defined once per element type, next to its registration.
    static runtime::ClassInfo& staticClass();
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    LumPool() : _class(defaultClass()) {}
    explicit LumPool(const runtime::ClassInfo* cls) : _class(cls) {}

    std::vector<runtime::Ref<T>> _pool;
    int32_t _count = 0;
    const runtime::ClassInfo* _class;  // what get() and preAllocate() make

    int32_t get_length() const noexcept { return _count; }

    // The most recently returned object, or a new one (not recorded) when none is available.
    runtime::Ref<T> get() {
        runtime::Ref<T> got = take();
        if (got && runtime::scriptMakesNow()) got->takenByScript();
        return got;
    }

    // Whether `obj` may join a pool now: not while script code runs, unless the script made it.
    static bool takes(const T* obj) { return obj && (!runtime::scriptMakesNow() || obj->madeByScript()); }

    // Gives an object back unless it already stands among the available ones.
    void put(T* obj) {
        if (!obj) return;
        for (size_t i = 0; i < _pool.size(); ++i) {
            if (_pool[i].get() == obj) {
                if (int64_t(i) < _count) return;
                break;
            }
        }
        putUnsafe(obj);
    }

    // Gives an object back without looking for it first: the caller knows it is not pooled.
    // A part lives and dies with its owner, and a field's own point stays in use by the field,
    // so neither joins a pool.
    void putUnsafe(T* obj) {
        if (!takes(obj) || obj->runtime::Object::isPart()) return;
        if constexpr (requires { bool(obj->_slotOwned); })
            if (obj->_slotOwned) return;
        destroyObject(obj);
        store(obj);
    }

    void preAllocate(int32_t count) override {
        // Far above any real pool: a script's 1e9 would fill the memory.
        runtime::checkSize("LumPool.preAllocate", count, 1000000);
        for (int32_t i = 0; i < count; ++i) {
            runtime::Ref<T> obj = create();
            store(obj.get());
        }
    }

    std::vector<runtime::Ref<T>> clear() {
        _count = 0;
        std::vector<runtime::Ref<T>> old;
        old.swap(_pool);
        return old;
    }

    std::vector<runtime::Ref<runtime::Object>> clearObjects() override {
        std::vector<runtime::Ref<T>> old = clear();
        return std::vector<runtime::Ref<runtime::Object>>(old.begin(), old.end());
    }

private:
    runtime::Ref<T> take() {
        if (_count <= 0) return create();
        --_count;
        const runtime::Ref<T>& slot = _pool[size_t(_count)];
        return slot ? slot : create();
    }

    static const runtime::ClassInfo* defaultClass() {
        if constexpr (std::is_same_v<T, runtime::Object>) return nullptr;
        else return &T::staticClass();
    }

    runtime::Ref<T> create() {
        if constexpr (!std::is_same_v<T, runtime::Object> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>) {
            if (_class == &T::staticClass()) return runtime::Ref<T>(runtime::make<T>());
            runtime::Ref<runtime::Object> made = detail::createByClass(_class);
            if (T* typed = dynamic_cast<T*>(made.get())) return runtime::Ref<T>(typed);
            return runtime::Ref<T>(runtime::make<T>());
        } else if constexpr (std::is_same_v<T, runtime::Object>) {
            return detail::createByClass(_class);
        } else {
            runtime::Ref<runtime::Object> made = detail::createByClass(_class);
            return runtime::Ref<T>(dynamic_cast<T*>(made.get()));
        }
    }

    static void destroyObject(T* obj) {
        if constexpr (std::is_base_of_v<ILumDestroyable, T> || std::is_base_of_v<LumBasic, T>) obj->destroy();
        else LumDestroyUtil::destroyAny(obj);
    }

    void store(T* obj) {
        if (size_t(_count) < _pool.size()) _pool[size_t(_count)] = runtime::Ref<T>(obj);
        else _pool.emplace_back(obj);
        ++_count;
    }
};

// The untyped pool that scripts can make from a class value ("lumen.util.LumPool").
template <>
runtime::ClassInfo& LumPool<runtime::Object>::staticClass();

}  // namespace lumen
