/*
 * Registers the signal and handler classes with the runtime's reflection and holds the parts of
 * the signal templates that need no argument types. Script calls arrive through the ILumSignal
 * bindings, whose virtuals lead into the typed template, which converts the values. Class records
 * are function-local statics, so they exist on first use, whichever static initializer asks first.
 */
#include "lumen/util/LumSignal.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace detail {

// Only the number of values picks the record: a signal of two int32_t and one of two Dynamic both
// get classes[2]. The clamp keeps the index inside the array.
runtime::ClassInfo& signalClass(size_t arity) {
    static runtime::ClassInfo classes[5];
    return classes[arity < 5 ? arity : 4];
}

// Raised by registerListener before it changes the list, so the earlier registration stays as it
// was.
void throwMixedRegistration() {
    throw runtime::Exception(
        "You cannot addOnce() then add() the same listener without removing the relationship first.");
}

void throwNotScriptable() { throw runtime::Exception("This signal cannot be dispatched by name"); }

// The base of the five concrete signal classes.
struct LumBaseSignal {
    LumBaseSignal() = delete;
    static runtime::ClassInfo& staticClass() {
        static runtime::ClassInfo info;
        return info;
    }
};

}  // namespace detail

namespace {

using runtime::Dynamic;

template <class S>
void reflectArity(const char* name, size_t arity) {
    runtime::ClassBuilder<S, detail::LumBaseSignal> b(detail::signalClass(arity), name);
}

const runtime::Registrar signalClasses([] {
    { runtime::ClassBuilder<detail::LumBaseSignal, ILumSignal> b(detail::LumBaseSignal::staticClass(), "lumen.util.LumBaseSignal"); }
    // The Dynamic forms stand for every signal of their arity, since staticClass ignores the value
    // types.
    reflectArity<LumTypedSignal<>>("lumen.util.LumSignal0", 0);
    reflectArity<LumTypedSignal<Dynamic>>("lumen.util.LumSignal1", 1);
    reflectArity<LumTypedSignal<Dynamic, Dynamic>>("lumen.util.LumSignal2", 2);
    reflectArity<LumTypedSignal<Dynamic, Dynamic, Dynamic>>("lumen.util.LumSignal3", 3);
    reflectArity<LumTypedSignal<Dynamic, Dynamic, Dynamic, Dynamic>>("lumen.util.LumSignal4", 4);
});

}  // namespace

}  // namespace lumen

using lumen::ILumSignal;
using lumen::LumSignalHandlerBase;
using runtime::Dynamic;

RT_REFLECT(LumSignalHandlerBase, "lumen.util.LumSignalHandler", void) {
    b.field("dispatchOnce", &LumSignalHandlerBase::dispatchOnce)
        .field("listener", [](LumSignalHandlerBase& h) { return h.get_listener(); }, nullptr)
        .method("destroy", &LumSignalHandlerBase::destroy);
}

RT_REFLECT(ILumSignal, "lumen.util.ILumSignal", void) {
    // Each read builds a new array, so changing it registers or removes nothing, but its elements
    // are the live handlers.
    b.field("handlers", [](ILumSignal& s) { return s.get_handlers(); }, nullptr)
        .field("pendingRemove", [](ILumSignal& s) { return s.get_pendingRemove(); }, nullptr)
        .field("processingListeners", [](ILumSignal& s) { return Dynamic(s.get_processingListeners()); }, nullptr)
        .method("add", &ILumSignal::addScript, runtime::arg("listener"))
        .method("addOnce", &ILumSignal::addOnceScript, runtime::arg("listener"))
        .method("remove", &ILumSignal::removeScript, runtime::arg("listener"))
        .method("has", &ILumSignal::hasScript, runtime::arg("listener"))
        .method("removeAll", &ILumSignal::removeAll)
        .method("destroy", &ILumSignal::destroy)
        .rawMethod("dispatch", [](ILumSignal& s, runtime::Args a) {
            // Missing values are converted from an empty Dynamic and surplus ones ignored.
            s.dispatchScript(a);
            return Dynamic();
        });
}
