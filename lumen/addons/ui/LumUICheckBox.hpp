#pragma once
// The toolkit's check box: a box, a mark shown while checked, and a transparent text button
// spanning box and label that takes the clicks. A click flips the state, runs the callback and
// sends "click_check_box"; setting the state from code only shows or hides the mark.

#include <optional>
#include <string>

#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/interfaces/ICursorPointable.hpp"
#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILabeled.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "lumen/ui/LumButtonEvent.hpp"

namespace lumen {

class LumTimer;
class LumUIButton;

class LumUICheckBox : public LumUIGroup,
                      public ILabeled,
                      public ILumUIClickable,
                      public IHasParams,
                      public ICursorPointable {
    RT_CLASS(LumUICheckBox)
public:
    static const std::string CLICK_EVENT;
    static constexpr const char* DEFAULT_BOX = "lumen/lumen-ui/img/check_box.png";
    static constexpr const char* DEFAULT_MARK = "lumen/lumen-ui/img/check_mark.png";

    // box and mark: a sprite, an image asset, or null for the built-in image.
    LumUICheckBox(double x = 0, double y = 0, const runtime::Dynamic& box = {}, const runtime::Dynamic& checkMark = {},
                  const std::string& label = "", int32_t labelW = 100, const runtime::Dynamic& params = {},
                  LumButtonEvent::Callback callback = nullptr);
    ~LumUICheckBox() override;

    runtime::Ref<LumSprite> box;
    runtime::Ref<LumSprite> mark;
    runtime::Ref<LumUIButton> button;
    double max_width = -1;
    bool checked = false;
    bool textIsClickable = true;
    bool checkbox_dirty = false;
    double textX = 0, textY = 0;
    double box_space = 2;
    LumButtonEvent::Callback callback;

    bool set_checked(bool value);
    runtime::Dynamic set_params(const runtime::Dynamic& list) override;
    bool set_skipButtonUpdate(bool value) override;
    LumUIText* getLabel() const override;
    LumUIText* setLabel(LumUIText* text) override;
    std::string get_text() const;
    std::string set_text(const std::string& value);
    double set_textX(double value);
    double set_textY(double value);
    void anchorLabelX();
    void anchorLabelY();
    void anchorTime(LumTimer* timer);

    int32_t set_color(int32_t value) override;
    bool set_visible(bool value) override;
    void update(double elapsed) override;
    void destroy() override;

    // The row's up-callback: a click.
    void _clickCheck();

private:
    runtime::Ref<LumSprite> makePart(const runtime::Dynamic& given, const char* fallback, bool animated);
};

}  // namespace lumen
