#pragma once
// What one tooltip shows and how: its texts, the anchor that places it against the hovered
// widget, its look, its own delay and whether it follows a moving widget. Built by the layout
// loader or any caller and shared by reference with the tooltip manager, which fills its
// missing delay and moving flag at registration and completes its style at the first display.

#include <optional>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class Anchor;
class TooltipStyle;

// The look of a tooltip: the tooltip widget's style record.
using TooltipStyleRecord = TooltipStyle;

class TooltipRecord : public runtime::Object {
    RT_CLASS(TooltipRecord)
public:
    TooltipRecord();
    ~TooltipRecord() override;

    std::optional<std::string> title;  // null shows as empty
    std::optional<std::string> body;
    runtime::Ref<Anchor> anchor;               // null: the manager's default anchor
    runtime::Ref<TooltipStyleRecord> style;    // null: the widget keeps its last style
    std::optional<double> delay;               // seconds; -1 means none
    std::optional<bool> moving;
    bool init = false;                         // the style has been completed

    // A record given by a script: an instance as it is, an anonymous record read into a new
    // one (its fields by name), anything else none.
    static runtime::Ref<TooltipRecord> fromDynamic(const runtime::Dynamic& value);
};

}  // namespace lumen
