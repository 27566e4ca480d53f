#pragma once
// The console front end: settings only, as the system has no console window.

#include "runtime/Object.hpp"

namespace lumen {

class ConsoleFrontEnd : public runtime::Object {
    RT_CLASS(ConsoleFrontEnd)
public:
    bool autoPause = true;
    bool stepAfterCommand = true;
};

}  // namespace lumen
