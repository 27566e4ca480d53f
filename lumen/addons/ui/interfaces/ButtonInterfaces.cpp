// The clickable widgets' interfaces by name. Like the other widget interfaces they have no
// instances: their members answer for any object that implements them.

#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/interfaces/ICursorPointable.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "lumen/addons/ui/interfaces/ILabeled.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

namespace {

using runtime::Args;
using runtime::Dynamic;
using runtime::Object;

using reflect::asInterface;

// Returns by value, as the null that stands in for a missing argument is a temporary.
Dynamic at(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }

// A button interface member answers through the implementing class's own member of that name.
void forward(runtime::ClassInfo& c, const char* name) {
    // Looks the member up by name on the object at call time, so the implementing class's
    // registration decides what runs, and all arguments go through unchanged. The lambda keeps
    // only the pointer to name, so the text must live as long as the class entry; the callers
    // below pass literals.
    c.addMethod({name, {}, [name](Object* o, Args a) {
                     if (!o) runtime::throwNullObject();
                     return runtime::Reflect::callMethod(Dynamic::instance(o), name, a);
                 }});
}

// Fills in the five descriptions first and adds them to the registry at the end. They are static
// because the registry is given their addresses, which must stay valid after this function
// returns.
const runtime::Registrar interfaces([] {
    static runtime::ClassInfo clickable, labeled, getter, pointable, button;

    clickable.setName("lumen.addons.ui.interfaces.ILumUIClickable");
    // The field reads and writes the stored flag directly, without running the setter.
    clickable.addField(
        {"skipButtonUpdate", [](Object* o) { return Dynamic(asInterface<ILumUIClickable>(o).skipButtonUpdate); },
         [](Object* o, const Dynamic& v) { asInterface<ILumUIClickable>(o).skipButtonUpdate = v.toBool(); }});
    // The property has the same name and the same getter, but its write goes through
    // set_skipButtonUpdate and hands back what that returns, so whatever the implementing class
    // does in its setter takes effect.
    clickable.addProperty({"skipButtonUpdate",
                           [](Object* o) { return Dynamic(asInterface<ILumUIClickable>(o).skipButtonUpdate); },
                           [](Object* o, const Dynamic& v) {
                               return Dynamic(asInterface<ILumUIClickable>(o).set_skipButtonUpdate(v.toBool()));
                           }});
    // The setter can also be called as a method; a missing argument is read as a null value's
    // toBool.
    clickable.addMethod({"set_skipButtonUpdate", {runtime::arg("b")}, [](Object* o, Args a) {
                             return Dynamic(asInterface<ILumUIClickable>(o).set_skipButtonUpdate(at(a, 0).toBool()));
                         }});

    labeled.setName("lumen.addons.ui.interfaces.ILabeled");
    labeled.addMethod(
        {"getLabel", {}, [](Object* o, Args) { return Dynamic::instance(asInterface<ILabeled>(o).getLabel()); }});
    // The argument is passed as whatever as yields, with no null-object error raised here, so the
    // implementing class decides what a label that is no LumUIText means.
    labeled.addMethod({"setLabel", {runtime::arg("t")}, [](Object* o, Args a) {
                           return Dynamic::instance(asInterface<ILabeled>(o).setLabel(at(a, 0).as<LumUIText>()));
                       }});

    getter.setName("lumen.addons.ui.interfaces.IEventGetter");
    // A null or missing event name arrives as an empty text. The event itself has no result, so
    // the caller gets null.
    getter.addMethod({"getEvent", {}, [](Object* o, Args a) {
                          asInterface<IEventGetter>(o).getEvent(at(a, 0).isNull() ? std::string() : at(a, 0).toString(),
                                                                at(a, 1).object(), at(a, 2), at(a, 3));
                          return Dynamic();
                      }});
    // Reads its arguments just as getEvent does, but the implementing object's answer is returned
    // to the caller.
    getter.addMethod({"getRequest", {}, [](Object* o, Args a) {
                          return asInterface<IEventGetter>(o).getRequest(
                              at(a, 0).isNull() ? std::string() : at(a, 0).toString(), at(a, 1).object(), at(a, 2),
                              at(a, 3));
                      }});

    // Registered with a name and no members, so the interface can be found by name.
    pointable.setName("lumen.addons.ui.interfaces.ICursorPointable");

    button.setName("lumen.addons.ui.interfaces.ILumUIButton");
    // These members are reached through the object's own class and not through a C++ interface, so
    // a new one needs only its name in this list.
    for (const char* m : {"destroy", "set_toggled", "set_toggle_label", "get_justMousedOver", "get_mouseIsOver",
                          "get_mouseIsOut", "get_justMousedOut", "set_status", "autoCenterLabel", "loadGraphicSlice9",
                          "loadGraphicsMultiple", "loadGraphicsUpOverDown", "forceStateHandler"})
        forward(button, m);

    for (runtime::ClassInfo* c : {&clickable, &labeled, &getter, &pointable, &button}) runtime::registry::addClass(c);
});

}  // namespace

}  // namespace lumen
