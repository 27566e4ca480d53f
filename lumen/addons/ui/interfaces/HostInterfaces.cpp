// The UI hosts' interface and the localisation interface by name. Like the widget interfaces
// they have no instances: their members answer for any object that implements them.

#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {

using runtime::Args;
using runtime::Dynamic;
using runtime::Object;

using reflect::argAt;
using reflect::asInterface;
using reflect::textAt;


// A host field read by name through the implementing class.
runtime::FieldInfo hostField(const char* name) {
    // Both lambdas capture only the pointer, not the text, so the name must outlive the returned
    // field. String literals do; a temporary string's buffer would not.
    return {name,
            [name](Object* o) {
                // The cast is made for its failure alone, and its result is dropped: a null
                // object, or one that is not an ILumUIState, throws here before anything is read
                // by name.
                asInterface<ILumUIState>(o);
                return runtime::Reflect::field(Dynamic::instance(o), name);
            },
            [name](Object* o, const Dynamic& v) {
                // The same check ahead of the write, so an object of an unrelated class fails
                // before setField runs.
                asInterface<ILumUIState>(o);
                runtime::Reflect::setField(Dynamic::instance(o), name, v);
            }};
}

const runtime::Registrar interfaces([] {
    // Static because the registry is handed their addresses at the end, after this function's
    // locals are gone.
    static runtime::ClassInfo state, tongue;

    state.setName("lumen.addons.ui.interfaces.ILumUIState");
    // Arguments are taken by position and may be short: called with just an id, it passes on null
    // data and null params, and a null id becomes the empty text.
    state.addMethod({"getEvent", {}, [](Object* o, Args a) {
                         asInterface<ILumUIState>(o).getEvent(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3));
                         return Dynamic();
                     }});
    state.addMethod({"getRequest", {}, [](Object* o, Args a) {
                         return asInterface<ILumUIState>(o).getRequest(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2),
                                                                       argAt(a, 3));
                     }});
    state.addMethod({"forceFocus", {runtime::arg("on"), runtime::arg("widget")}, [](Object* o, Args a) {
                         asInterface<ILumUIState>(o).forceFocus(argAt(a, 0).toBool(), argAt(a, 1).object());
                         return Dynamic();
                     }});
    // ILumUIState declares none of these three, so there is no member to bind; hostField looks
    // them up on the object itself.
    for (const char* name : {"tooltips", "cursor", "_tongue"}) state.addField(hostField(name));

    tongue.setName("lumen.addons.ui.interfaces.IFireTongue");
    tongue.addMethod({"get", {runtime::arg("flag"), runtime::arg("context"), runtime::arg("safe")},
                      [](Object* o, Args a) {
                          return Dynamic(asInterface<IFireTongue>(o).get(textAt(a, 0), textAt(a, 1), argAt(a, 2).toBool()));
                      }});
    tongue.addMethod({"getFont", {runtime::arg("font")},
                      [](Object* o, Args a) { return Dynamic(asInterface<IFireTongue>(o).getFont(textAt(a, 0))); }});
    tongue.addMethod({"getFontSize", {runtime::arg("font"), runtime::arg("size")}, [](Object* o, Args a) {
                          return Dynamic(asInterface<IFireTongue>(o).getFontSize(textAt(a, 0), argAt(a, 1).toInt()));
                      }});
    tongue.addMethod({"get_locale", {}, [](Object* o, Args) { return Dynamic(asInterface<IFireTongue>(o).get_locale()); }});
    // The empty last entry leaves out a setter, as the interface offers only get_locale.
    tongue.addProperty({"locale", [](Object* o) { return Dynamic(asInterface<IFireTongue>(o).get_locale()); }, {}});

    // Added once their members are complete, so a lookup by name finds a filled class.
    runtime::registry::addClass(&state);
    runtime::registry::addClass(&tongue);
});

}  // namespace

}  // namespace lumen
