// The layout engine's own interfaces by name: the UI state that takes widget events, and the
// localisation service. Like the other widget interfaces they have no instances: their members
// answer for any object that implements them.

#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

namespace {

using runtime::Args;
using runtime::Dynamic;
using runtime::Object;

using reflect::asInterface;
using reflect::argAt;
using reflect::textAt;

const runtime::Registrar interfaces([] {
    // These outlive the lambda that fills them, since addClass receives pointers to them.
    static runtime::ClassInfo state, tongue;

    state.setName("lumen.addons.ui.interfaces.ILumUIState");
    // The cast happens at each call, so one entry serves every implementing class through the
    // virtual getEvent. The empty braces name no parameters; the body picks them out by position.
    state.addMethod({"getEvent", {}, [](Object* o, Args a) {
                         asInterface<ILumUIState>(o).getEvent(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3));
                         // getEvent returns nothing, so the script gets null.
                         return Dynamic();
                     }});
    state.addMethod({"getRequest", {}, [](Object* o, Args a) {
                         // Unlike getEvent, the answer is already a dynamic value and goes back as
                         // it is, null included.
                         return asInterface<ILumUIState>(o).getRequest(textAt(a, 0), argAt(a, 1).object(), argAt(a, 2), argAt(a, 3));
                     }});
    state.addMethod({"forceFocus", {}, [](Object* o, Args a) {
                         asInterface<ILumUIState>(o).forceFocus(argAt(a, 0).toBool(), argAt(a, 1).object());
                         return Dynamic();
                     }});

    tongue.setName("lumen.addons.ui.interfaces.IFireTongue");
    tongue.addMethod({"get", {}, [](Object* o, Args a) {
                          // A null or missing flag or context reaches the service as the empty
                          // text, so an implementation can't tell it from one passed as "".
                          return Dynamic(asInterface<IFireTongue>(o).get(textAt(a, 0), textAt(a, 1), argAt(a, 2).toBool()));
                      }});
    tongue.addMethod(
        {"getFont", {}, [](Object* o, Args a) { return Dynamic(asInterface<IFireTongue>(o).getFont(textAt(a, 0))); }});
    tongue.addMethod({"getFontSize", {}, [](Object* o, Args a) {
                          // Only the font goes through textAt; the size is converted straight from
                          // its argument.
                          return Dynamic(asInterface<IFireTongue>(o).getFontSize(textAt(a, 0), argAt(a, 1).toInt()));
                      }});
    // Read on demand from the service, with nothing cached here, so a changed locale shows at the
    // next read.
    tongue.addProperty(
        {"locale", [](Object* o) { return Dynamic(asInterface<IFireTongue>(o).get_locale()); }, {}});

    runtime::registry::addClass(&state);
    runtime::registry::addClass(&tongue);
});

}  // namespace

}  // namespace lumen
