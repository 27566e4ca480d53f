/*
 * Loads a UI host's layout by id, trying "assets/xml/" first and the bare id second when allowed;
 * a failed attempt comes back as null, which is what lets read go on to the next place.
 */
#include "lumen/addons/ui/HostLayout.hpp"

#include "lumen/addons/ui/U.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"

namespace lumen::hostlayout {

namespace {

runtime::Ref<UXml> attempt(const std::string& id, const char* folder) {
    try {
        return U::xml(id, "xml", true, folder);
    } catch (const runtime::Exception& e) {
        if (!e.value().isString()) throw;
        RT_TRACE(runtime::Dynamic("Layout " + id + " not loaded: " + e.value().toString()));
        return nullptr;
    }
}

}  // namespace

runtime::Ref<UXml> read(const std::string& id, bool bothPlaces) {
    runtime::Ref<UXml> data = attempt(id, "assets/xml/");
    if (!data && bothPlaces) data = attempt(id, "");
    return data;
}

}  // namespace lumen::hostlayout
