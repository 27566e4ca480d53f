/*
 * Holds the state of one drop-down list: the selected id and label, the parts it is drawn from,
 * the opening direction and the callback. Items and list have the same types as dropdown::Items
 * and dropdown::Entries, so both can be passed straight to the helpers of LumUIDropDownParts.
 * Those helpers pair items with buttons by position and keep an item's id in its button's name.
 * When they need a new row they call a factory of the kind that makeEntry returns.
 */
#pragma once
// The toolkit's drop-down list: a header showing the selected item; releasing the mouse on it
// opens a panel of item buttons below (or above) it. Clicking an item selects it, closes the
// list, calls the callback with the item's id and sends "click_dropdown". A press anywhere
// outside closes an open list; while open the list holds the widget focus of its state.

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
class LumUIDropDownHeader;

// The order fixes the numbers: Automatic 0, Down 1, Up 2. Code that stores or passes the number
// depends on it.
enum class LumUIDropDownMenuDropDirection : int32_t { Automatic, Down, Up };
const runtime::EnumInfo* dropDirectionEnum();

class LumUIDropDownMenu : public LumUIGroup, public ILumUIClickable, public IHasParams {
    RT_CLASS(LumUIDropDownMenu)
public:
    static const std::string CLICK_EVENT;
    using Callback = runtime::Callable<void(const std::string& id)>;
    using Items = std::optional<std::vector<runtime::Ref<StrNameLabel>>>;

    // In dropdown::fillEntries items win over buttons, even when the items are an empty vector;
    // buttons count only while items is nullopt.
    LumUIDropDownMenu(double x = 0, double y = 0, Items items = std::nullopt, Callback callback = nullptr,
                      runtime::Ref<LumUIDropDownHeader> header = nullptr,
                      runtime::Ref<LumUI9SliceSprite> dropPanel = nullptr,
                      std::optional<std::vector<runtime::Ref<LumUIButton>>> buttons = std::nullopt);
    ~LumUIDropDownMenu() override;

    // Absent and "" are different states, since an item without a name gets the id "" in the
    // dropdown helpers.
    std::optional<std::string> _selectedId;
    std::optional<std::string> _selectedLabel;
    runtime::Ref<LumUIDropDownHeader> header;
    // Slots may be null. The dropdown helpers skip them but keep their place, so an index here
    // still matches the item's index.
    std::optional<std::vector<runtime::Ref<LumUIButton>>> list;
    runtime::Ref<LumUI9SliceSprite> dropPanel;
    LumUIDropDownMenuDropDirection dropDirection = LumUIDropDownMenuDropDirection::Automatic;
    Callback callback;

    std::optional<std::string> get_selectedId() const { return _selectedId; }
    std::optional<std::string> get_selectedLabel() const { return _selectedLabel; }
    std::optional<std::string> set_selectedId(const std::optional<std::string>& id);
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& label);
    LumUIDropDownMenuDropDirection set_dropDirection(LumUIDropDownMenuDropDirection d);
    bool set_skipButtonUpdate(bool value) override;

    void setData(Items items);
    void selectSomething(const std::string& id, const std::string& label);
    void showList(bool show);
    void onDropdown();
    void onClickItem(int32_t i);
    // Takes its arguments in the order of dropdown::MakeEntry: index, label, id. The two strings
    // share a type, so swapping them still compiles.
    runtime::Ref<LumUIButton> makeListButton(int32_t i, const std::string& label, const std::string& id);
    void updateButtonPositions();
    double getPanelHeight() const;
    bool dropsUp() const;
    bool exceedsHeight() const;
    void changeLabelById(const std::string& id, const std::string& label);
    void changeLabelByIndex(int32_t index, const std::string& label);
    // The result is a plain pointer that owns nothing. dropdown::refillEntries destroys surplus
    // entries, so look the button up again after a refill.
    LumUIButton* getBtnById(const std::string& id) const;
    LumUIButton* getBtnByIndex(int32_t index) const;

    static std::vector<runtime::Ref<StrNameLabel>> makeStrIdLabelArray(const std::vector<std::string>& texts,
                                                                       bool useIndexAsId = false);

    bool set_visible(bool value) override;
    void update(double elapsed) override;
    void destroy() override;

private:
    double rowHeight() const;
    double rowWidth() const;
    dropdown::MakeEntry makeEntry();
};

}  // namespace lumen
