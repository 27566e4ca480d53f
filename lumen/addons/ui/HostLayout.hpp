#pragma once
// Internal to the UI hosts: reading a host's layout by id.

#include <string>

#include "lumen/addons/ui/UXml.hpp"

namespace lumen::hostlayout {

// The layout: under "assets/xml/" first, then (with bothPlaces) as a path from the asset root.
// A document that cannot be read (an error whose value is text) counts as no layout and is
// traced with the id; any other error goes on up.
runtime::Ref<UXml> read(const std::string& id, bool bothPlaces);

}  // namespace lumen::hostlayout
