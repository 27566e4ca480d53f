#pragma once
// Registration helpers shared by the game-object classes' .cpp files (class builder inside:
// include only in .cpp files).

#include <functional>

#include "runtime/ClassBuilder.hpp"

namespace lumen::reflect {

// A property whose accessors are not member functions (values converted by hand). A check,
// where given, runs before each write (and before a call of its setter by name).
template <class C>
void property(runtime::ClassInfo& info, const char* name, std::function<runtime::Dynamic(C&)> get,
              std::function<runtime::Dynamic(C&, const runtime::Dynamic&)> set,
              std::function<void(const runtime::Dynamic&)> check = {}) {
    runtime::PropertyInfo p{name, {}, {}};
    if (get) p.get = [get](runtime::Object* o) { return get(*runtime::detail::self<C>(o)); };
    if (set)
        p.set = [set, check](runtime::Object* o, const runtime::Dynamic& v) {
            C& c = *runtime::detail::self<C>(o);
            if (check) check(v);
            return set(c, v);
        };
    p.check = std::move(check);
    info.addProperty(std::move(p));
}

}  // namespace lumen::reflect
