/*
 * Before main-time code relies on it, a static registrar builds one class record whose entries
 * pair a method name with a member pointer. A call by name casts its target to the interface, then
 * runs that pointer on it.
 */
#include "lumen/input/ILumInputManager.hpp"

#include "runtime/ClassBuilder.hpp"

namespace {

using lumen::ILumInputManager;
using runtime::Dynamic;

// The interface has no instances of its own: by name it answers for any object that
// implements it.
const runtime::Registrar registrar([] {
    // Static so that the address given to addClass stays valid after this lambda returns.
    static runtime::ClassInfo info;
    auto method = [](const char* name, void (ILumInputManager::*call)()) {
        // Captures call by value, since the parameter is gone once method returns.
        return runtime::MethodInfo{name, {}, [call](runtime::Object* self, runtime::Args) {
                                       auto* input = dynamic_cast<ILumInputManager*>(self);
                                       // A null self and an object that does not implement the
                                       // interface both cast to null and end here.
                                       if (!input) runtime::throwNullObject();
                                       (input->*call)();
                                       return Dynamic();
                                   }};
    };
    info.setName("lumen.input.ILumInputManager");
    const std::pair<const char*, void (ILumInputManager::*)()> calls[] = {
        {"reset", &ILumInputManager::reset},         {"update", &ILumInputManager::update},
        {"onFocus", &ILumInputManager::onFocus},     {"onFocusLost", &ILumInputManager::onFocusLost},
        {"destroy", &ILumInputManager::destroy},
    };
    for (const auto& [name, call] : calls) info.addMethod(method(name, call));
    runtime::registry::addClass(&info);
});

}  // namespace
