#pragma once
// A widget that carries the parameters a layout attaches to it, passed on with its events.

#include "runtime/Dynamic.hpp"

namespace lumen {

struct IHasParams {
    // A list of any values (a dynamic array); null until set.
    runtime::Dynamic params;

    // Stores the list; a widget whose look depends on its parameters rebuilds here.
    virtual runtime::Dynamic set_params(const runtime::Dynamic& list) { return params = list; }

    virtual ~IHasParams() = default;
};

}  // namespace lumen
