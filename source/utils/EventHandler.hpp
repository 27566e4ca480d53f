#pragma once
// The hard-coded choreography of the built-in songs, called by the play screen on song start,
// on every step, beat and section and every frame.

#include <string>

#include "runtime/Dynamic.hpp"

namespace utils {

class EventHandler : public runtime::Object {
    RT_CLASS(EventHandler)
public:
    explicit EventHandler(const std::string& song = "");
    ~EventHandler() override;
};

}  // namespace utils
