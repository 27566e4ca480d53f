#pragma once
// The tracker window: a watch window with nothing of its own.

#include "lumen/system/debug/watch/Watch.hpp"

namespace lumen {

class Tracker : public Watch {
    RT_CLASS(Tracker)
public:
    using Watch::Watch;
};

}  // namespace lumen
