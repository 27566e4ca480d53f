#pragma once
// A window onto a row or column of widgets: from the scroll index on it shows those that fit
// its width (a row) or height (a column) and hides the rest, with "previous" and "next" arrow
// buttons, shown only while widgets lie beyond the window, that tell how many and scroll by
// one. Its width and height are the window's, stored, not measured from the members.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUIGroup.hpp"

namespace lumen {

class LumUITypedButton;

class LumUIList : public LumUIGroup {
    RT_CLASS(LumUIList)
public:
    static constexpr int32_t STACK_HORIZONTAL = 0;
    static constexpr int32_t STACK_VERTICAL = 1;
    static constexpr const char* DEFAULT_MORE = "<X> more...";

    LumUIList(double x = 0, double y = 0, std::optional<std::vector<runtime::Ref<LumSprite>>> widgets = std::nullopt,
              double W = 0, double H = 0, std::optional<std::string> moreString = std::nullopt,
              int32_t stacking = STACK_VERTICAL, double spacing = 0, LumPoint* prevButtonOffset = nullptr,
              LumPoint* nextButtonOffset = nullptr, LumUITypedButton* prevButton = nullptr,
              LumUITypedButton* nextButton = nullptr);
    ~LumUIList() override;

    int32_t scrollIndex = 0;
    int32_t stacking = STACK_VERTICAL;
    double spacing = 0;
    runtime::Ref<LumPoint> prevButtonOffset, nextButtonOffset;
    runtime::Ref<LumUITypedButton> prevButton, nextButton;
    std::string moreString = DEFAULT_MORE;
    int32_t amountPrevious = 0;
    int32_t amountNext = 0;
    bool _skipRefresh = true;

    int32_t set_scrollIndex(int32_t value);
    int32_t set_stacking(int32_t value);
    double set_spacing(double value);
    std::string set_moreString(const std::string& value);

    using LumUIGroup::add;
    LumSprite* add(LumSprite* sprite) override;
    LumSprite* safeAdd(LumSprite* sprite);
    void refreshList();
    void onClick(int32_t step);
    std::string getMoreString(int32_t count) const;
    void setSize(double w, double h);

    double get_width() const override { return width; }
    double set_width(double value) override;
    double get_height() const override { return height; }
    double set_height(double value) override;
    bool set_visible(bool value) override;
    void destroy() override;

private:
    void dressArrow(LumUITypedButton* arrow, bool previous);
    void takeArrow(runtime::Ref<LumUITypedButton>& slot, LumUITypedButton* given, bool previous);
};

}  // namespace lumen
