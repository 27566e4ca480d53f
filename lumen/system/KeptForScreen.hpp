#pragma once
// Fields of the session's input that script code writes by name for its screen only: the
// write is checked as the field checks it (and by `refuse`, given the holder and the value),
// then the game's value is kept (LumG::keepForScreen) and comes back as the screen ends.

#include <functional>
#include <utility>

#include "lumen/LumG.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using RefuseWrite = std::function<void(runtime::Object* holder, const runtime::Dynamic& value)>;

template <class C, class T>
void keepFieldForScreen(runtime::ClassInfo& info, const char* name, T C::*member, RefuseWrite refuse = {}) {
    runtime::FieldInfo f = *info.findField(name);
    f.set = [store = std::move(f.set), check = f.check, member, refuse](runtime::Object* o, const runtime::Dynamic& v) {
        if (check) check(v);
        if (refuse) refuse(o, v);
        LumG::keepValueForScreen(o, runtime::detail::self<C>(o)->*member);
        store(o, v);
    };
    info.addField(std::move(f));
}

template <class T>
void keepStaticFieldForScreen(runtime::ClassInfo& info, const char* name, T* storage, RefuseWrite refuse = {}) {
    runtime::FieldInfo f = *info.findStaticField(name);
    f.set = [store = std::move(f.set), check = f.check, storage, refuse](runtime::Object* o, const runtime::Dynamic& v) {
        if (check) check(v);
        if (refuse) refuse(nullptr, v);
        LumG::keepValueForScreen(nullptr, *storage);
        store(o, v);
    };
    info.addStaticField(std::move(f));
}

}  // namespace lumen
