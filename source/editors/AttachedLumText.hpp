#pragma once
// A text that sticks to another sprite: after its own update it stands at the tracked sprite's
// position plus its offsets and takes the tracked sprite's angle and alpha. The chart editor's
// labels of typed notes and of events ride on their markers this way.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/text/LumText.hpp"

namespace editors {

class AttachedLumText : public lumen::LumText {
    RT_CLASS(AttachedLumText)
public:
    AttachedLumText(double x = 0, double y = 0, double fieldWidth = 0, std::optional<std::string> text = std::nullopt,
                    int32_t size = 8, bool embeddedFont = true);
    ~AttachedLumText() override;

    runtime::Ref<lumen::LumSprite> sprTracker;  // followed, not owned
    double xAdd = 0;
    double yAdd = 0;

    void update(double elapsed) override;
};

}  // namespace editors
