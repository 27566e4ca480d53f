#pragma once
// The animated check box beside an on/off row: the owner assigns daValue, the box plays the
// move toward that value and rests in the matching pose. With a tracker it follows the row's
// label at a fixed distance and, when asked, fades with it.

#include <string>

#include "lumen/LumSprite.hpp"

class CheckboxThingie : public lumen::LumSprite {
    RT_CLASS(CheckboxThingie)
public:
    explicit CheckboxThingie(double x = 0, double y = 0, bool checked = false);
    ~CheckboxThingie() override;

    runtime::Ref<lumen::LumSprite> sprTracker;  // followed, not owned
    bool daValue = false;                       // written through set_daValue
    bool copyAlpha = true;
    double offsetX = 0;
    double offsetY = 0;

    bool set_daValue(bool check);
    void animationFinished(const std::string& name);
    void update(double elapsed) override;
    void destroy() override;

private:
    void start(const char* name, double offX, double offY);
};
