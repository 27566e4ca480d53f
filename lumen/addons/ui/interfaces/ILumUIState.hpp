#pragma once
// Marks a state that takes widget events: the event hub delivers to the innermost state only
// when it is one of these. Such a state also hands the input focus to one of its widgets.

#include "lumen/addons/ui/interfaces/IEventGetter.hpp"

namespace lumen {

struct ILumUIState : IEventGetter {
    // Gives the widget the focus of the state's root layout (true) or takes it away (false).
    virtual void forceFocus(bool flag, runtime::Object* widget) = 0;
};

}  // namespace lumen
