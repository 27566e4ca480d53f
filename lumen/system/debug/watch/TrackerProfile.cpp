/*
 * Holds a class and two lists, and exposes them to scripts with a check on the kind of value
 * coming in. The script constructor and the writes by field name pass through the same two
 * filters, while the C++ constructor stores what it is given unchecked.
 */
#include "lumen/system/debug/watch/TrackerProfile.hpp"

#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

TrackerProfile::TrackerProfile(runtime::Dynamic objectClass_, runtime::Dynamic variables_, runtime::Dynamic extensions_)
    : objectClass(std::move(objectClass_)), variables(std::move(variables_)), extensions(std::move(extensions_)) {}

std::string TrackerProfile::toString() const {
    return LumStringUtil::getDebugString(
        {LabelValuePair::weak(std::string("variables"), variables), LabelValuePair::weak(std::string("extensions"), extensions)});
}

}  // namespace lumen

using lumen::TrackerProfile;
using runtime::Dynamic;

namespace {
// Writes by name keep only a value of the field's kind; anything else stores null.
Dynamic classOrNull(const Dynamic& v) { return v.isClass() ? v : Dynamic(); }
// Either representation of a list is accepted. The elements are not looked at, so a list of
// numbers passes as variables too.
Dynamic listOrNull(const Dynamic& v) { return v.isArray() || v.isList() ? v : Dynamic(); }
}  // namespace

RT_REFLECT(TrackerProfile, "lumen.system.debug.watch.TrackerProfile", void) {
    b.field("objectClass", [](TrackerProfile& p) { return p.objectClass; },
            [](TrackerProfile& p, const Dynamic& v) { p.objectClass = classOrNull(v); })
        .field("variables", [](TrackerProfile& p) { return p.variables; },
               [](TrackerProfile& p, const Dynamic& v) { p.variables = listOrNull(v); })
        .field("extensions", [](TrackerProfile& p) { return p.extensions; },
               [](TrackerProfile& p, const Dynamic& v) { p.extensions = listOrNull(v); })
        .rawMethod("toString", [](TrackerProfile& p, runtime::Args) { return Dynamic(p.toString()); });
    // Set by hand so that constructor arguments meet the same filters as field writes: a number
    // given as the class is stored as null.
    TrackerProfile::staticClass().setConstructor([](runtime::Args a) {
        // Missing trailing arguments read as null, so a call with just a class leaves both lists
        // null.
        auto at = [&](size_t i) { return i < a.size() ? a[i] : Dynamic(); };
        return runtime::Ref<runtime::Object>(runtime::make<TrackerProfile>(classOrNull(at(0)), listOrNull(at(1)), listOrNull(at(2))));
    });
}
