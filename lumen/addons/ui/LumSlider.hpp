#pragma once
// A horizontal slider bound to a named property of some object: a track with a handle, a
// caption above and the bounds and current value below. Dragging the handle writes the
// matching number into the property (by name) and tells the callback the handle's fraction;
// every frame the handle follows the property again, so the property is the one source of
// the value. Hovering the track can fade the slider and play a sound, a press a click.

#include <cstdint>
#include <optional>
#include <string>

#include "lumen/group/LumSpriteGroup.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

class LumRect;
class LumText;

class LumSlider : public LumTypedSpriteGroup {
    RT_CLASS(LumSlider)
public:
    using Callback = runtime::Callable<void(double)>;

    LumSlider(runtime::Dynamic object, const std::string& varString, double x = 0, double y = 0, double minValue = 0,
              double maxValue = 10, int32_t width = 100, int32_t height = 15, int32_t thickness = 3,
              int32_t color = int32_t(0xFF000000), int32_t handleColor = int32_t(0xFF828282));
    ~LumSlider() override;

    runtime::Ref<LumSprite> body;
    runtime::Ref<LumSprite> handle;
    runtime::Ref<LumText> minLabel;
    runtime::Ref<LumText> maxLabel;
    runtime::Ref<LumText> nameLabel;
    runtime::Ref<LumText> valueLabel;
    double value = 0;
    double minValue = 0;
    double maxValue = 0;
    int32_t decimals = 0;
    std::optional<std::string> clickSound;
    std::optional<std::string> hoverSound;
    double hoverAlpha = 0.5;
    Callback callback;
    bool setVariable = true;
    std::optional<std::string> varString;  // written through set_varString
    runtime::Ref<LumRect> _bounds;
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _thickness = 0;
    int32_t _color = 0;
    int32_t _handleColor = 0;
    runtime::Dynamic _object;
    double _lastPos = 0;
    bool _justClicked = false;
    bool _justHovered = false;

    void createSlider();
    void update(double elapsed) override;
    void updateValue();
    // The handle x that belongs to `value`, kept on the track.
    double get_expectedPos() const;
    // The handle's place as a fraction of the usable track, at most 1.
    double get_relativePos() const;
    void setTexts(const std::optional<std::string>& name, bool showValue = true,
                  const std::optional<std::string>& minText = std::nullopt,
                  const std::optional<std::string>& maxText = std::nullopt, int32_t size = 8);
    // A name whose test read fails is dropped; one the object lacks is kept.
    std::optional<std::string> set_varString(const std::optional<std::string>& name);
    double set_x(double value) override;
    double set_y(double value) override;
    void updateBounds();
    void destroy() override;

private:
    bool overTrack() const;
    bool readBoundValue(double& out) const;
    void showValue();

    // The rounded value the value label shows, so that its text is made only on a change.
    std::optional<double> shownValue_;
};

}  // namespace lumen
