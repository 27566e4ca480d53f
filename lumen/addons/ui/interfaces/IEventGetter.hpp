#pragma once
// What receives the widgets' events: the UI states, and widgets that host other widgets.

#include <string>

#include "runtime/Dynamic.hpp"

namespace runtime {
class Object;
}

namespace lumen {

struct IEventGetter {
    virtual void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                          const runtime::Dynamic& params) = 0;
    virtual runtime::Dynamic getRequest(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                                        const runtime::Dynamic& params) = 0;

    virtual ~IEventGetter() = default;
};

}  // namespace lumen
