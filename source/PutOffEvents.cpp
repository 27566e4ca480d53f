#include "source/PutOffEvents.hpp"

#include <array>
#include <string_view>

namespace tamblelua {

bool PutOffEvents::everyFrame(const std::string& event) {
    static constexpr std::array<std::string_view, 4> kEveryFrame = {
        "onUpdate", "onUpdatePost", "onCustomSubstateUpdate", "onCustomSubstateUpdatePost"};
    for (std::string_view name : kEveryFrame)
        if (event == name) return true;
    return false;
}

void PutOffEvents::keep(const std::string& event, const std::vector<runtime::Dynamic>& args) {
    if (!everyFrame(event)) waiting_.push_back({event, args});
}

}  // namespace tamblelua
