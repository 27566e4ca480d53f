#pragma once
// The editors' drop-down list. Closed it is a header bar showing the current choice; a release
// over the header opens a column of entries, which scrolls one entry at a time with the wheel
// or UP and DOWN. Picking an entry selects it, closes the column, calls the owner's callback
// with the entry's id and sends "click_dropdown". A press outside the widget closes it.
//
// Unlike the toolkit's drop-down list it opens downward by default, scrolls, and tests the
// mouse against its own camera; its header class and direction enum share their short names
// with the toolkit's, and both sets exist side by side.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIDropDownParts.hpp"
#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "runtime/Callable.hpp"

namespace runtime {
class EnumInfo;
}
namespace lumen {
class LumUI9SliceSprite;
class LumUISpriteButton;
class LumUIText;
}  // namespace lumen

enum class LumUIDropDownMenuDropDirection : int32_t { Automatic, Down, Up };
// The enum as scripts see it ("LumUIDropDownMenuDropDirection").
const runtime::EnumInfo* customDropDirectionEnum();

// The framed box, the choice's text and the drop-down mark, whose hit box spans the header.
class LumUIDropDownHeader : public lumen::LumUIGroup {
    RT_CLASS(LumUIDropDownHeader)
public:
    explicit LumUIDropDownHeader(int32_t width = 120, runtime::Ref<lumen::LumUI9SliceSprite> background = nullptr,
                                 runtime::Ref<lumen::LumUIText> text = nullptr,
                                 runtime::Ref<lumen::LumUISpriteButton> button = nullptr);
    ~LumUIDropDownHeader() override;

    runtime::Ref<lumen::LumUI9SliceSprite> background;
    runtime::Ref<lumen::LumUIText> text;
    runtime::Ref<lumen::LumUISpriteButton> button;

    void destroy() override;
};

class LumUIDropDownMenuCustom : public lumen::LumUIGroup, public lumen::ILumUIClickable, public lumen::IHasParams {
    RT_CLASS(LumUIDropDownMenuCustom)
public:
    static const std::string CLICK_EVENT;  // "click_dropdown"
    using Callback = runtime::Callable<void(const std::string& id)>;
    using Items = std::optional<std::vector<runtime::Ref<lumen::StrNameLabel>>>;
    using Buttons = std::optional<std::vector<runtime::Ref<lumen::LumUIButton>>>;

    // A data list must hold at least one item (it is read to select the first).
    LumUIDropDownMenuCustom(double x = 0, double y = 0, Items dataList = std::nullopt, Callback callback = nullptr,
                            runtime::Ref<LumUIDropDownHeader> header = nullptr,
                            runtime::Ref<lumen::LumUI9SliceSprite> dropPanel = nullptr,
                            Buttons buttonList = std::nullopt);
    ~LumUIDropDownMenuCustom() override;

    std::optional<std::string> _selectedId;
    std::optional<std::string> _selectedLabel;
    int32_t currentScroll = 0;  // index of the entry in the top slot of the open column
    bool canScroll = true;
    runtime::Ref<LumUIDropDownHeader> header;
    Buttons list;  // entry i is bound to index i
    runtime::Ref<lumen::LumUI9SliceSprite> dropPanel;  // visible exactly while open
    LumUIDropDownMenuDropDirection dropDirection = LumUIDropDownMenuDropDirection::Down;
    Callback callback;

    std::optional<std::string> get_selectedId() const { return _selectedId; }
    std::optional<std::string> get_selectedLabel() const { return _selectedLabel; }
    // Both select the first entry that matches; no match keeps the choice.
    std::optional<std::string> set_selectedId(const std::optional<std::string>& id);
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& label);
    LumUIDropDownMenuDropDirection set_dropDirection(LumUIDropDownMenuDropDirection d);
    bool set_skipButtonUpdate(bool value) override;
    runtime::Dynamic set_params(const runtime::Dynamic& p) override;

    static std::vector<runtime::Ref<lumen::StrNameLabel>> makeStrIdLabelArray(const std::vector<std::string>& texts,
                                                                             bool useIndexID = false);

    void setData(Items dataList);
    void selectSomething(const std::string& name, const std::string& label);
    void changeLabelByIndex(int32_t i, const std::string& label);
    void changeLabelById(const std::string& name, const std::string& label);
    lumen::LumUIButton* getBtnByIndex(int32_t i) const;
    lumen::LumUIButton* getBtnById(const std::string& name) const;
    runtime::Ref<lumen::LumUIButton> makeListButton(int32_t i, const std::string& label, const std::string& name);

    void showList(bool b);
    void onDropdown();
    void onClickItem(int32_t i);

    bool dropsUp() const;
    bool exceedsHeight() const;
    double getPanelHeight() const;
    void updateButtonPositions();
    bool mouseOverlapping() const;

    void update(double elapsed) override;
    bool set_visible(bool v) override;
    void destroy() override;

private:
    double rowHeight() const;
    double rowWidth() const;
    lumen::dropdown::MakeEntry makeEntry();
};
