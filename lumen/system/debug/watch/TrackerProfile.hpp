#pragma once
// A class together with names of its variables and further classes; its text form lists
// the two lists (not the class).

#include <string>

#include "runtime/Dynamic.hpp"

namespace lumen {

class TrackerProfile : public runtime::Object {
    RT_CLASS(TrackerProfile)
public:
    // The lists are kept as given, not copied; each value may be null.
    explicit TrackerProfile(runtime::Dynamic objectClass = {}, runtime::Dynamic variables = {},
                            runtime::Dynamic extensions = {});

    runtime::Dynamic objectClass;  // a class value
    runtime::Dynamic variables;    // a list of texts
    runtime::Dynamic extensions;   // a list of class values

    // "(variables: [x,y] | extensions: [])"
    std::string toString() const override;
};

}  // namespace lumen
