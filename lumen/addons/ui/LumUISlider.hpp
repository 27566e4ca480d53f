#pragma once
// The slider as a UI widget: a name and a broadcast flag. It reports changes only through
// its bound property and callback; CHANGE_EVENT is declared for the layouts that look for it.

#include "lumen/addons/ui/LumSlider.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"

namespace lumen {

class LumUISlider : public LumSlider, public ILumUIWidget {
    RT_CLASS(LumUISlider)
public:
    static const std::string CHANGE_EVENT;

    LumUISlider(runtime::Dynamic object, const std::string& varString, double x = 0, double y = 0,
                double minValue = 0, double maxValue = 10, int32_t width = 100, int32_t height = 15,
                int32_t thickness = 3, int32_t color = int32_t(0xFF000000), int32_t handleColor = int32_t(0xFF828282));
    ~LumUISlider() override;

    LUM_UI_SIZE_ACCESSORS(LumSlider)
};

}  // namespace lumen
