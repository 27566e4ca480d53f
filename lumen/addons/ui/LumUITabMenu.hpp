#pragma once
// A row of tabs over a back panel, with one content group per tab: the group named like the
// selected tab is the only one shown. Tabs stay sorted by name, left to right; a click selects
// a tab and reports "tab_menu_click", while selections made by code report nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"

namespace lumen {

class LumUITypedButton;

class LumUITabMenu : public LumUIGroup, public IResizable, public ILumUIClickable, public IEventGetter {
    RT_CLASS(LumUITabMenu)
public:
    static const std::string CLICK_EVENT, STACK_FRONT, STACK_BACK;
    static constexpr const char* DEFAULT_BACK = "lumen/lumen-ui/img/chrome_flat.png";
    static constexpr const char* TAB = "lumen/lumen-ui/img/tab.png";
    static constexpr const char* TAB_BACK = "lumen/lumen-ui/img/tab_back.png";

    using Tabs = std::vector<runtime::Ref<LumUITypedButton>>;

    // tabDefs: a list of records with "name" and "label", read when no tabs are given.
    LumUITabMenu(LumSprite* back = nullptr, std::optional<Tabs> tabs = std::nullopt,
                 const runtime::Dynamic& tabDefs = {}, LumPoint* tabOffset = nullptr, bool stretch = false,
                 std::optional<double> spacing = std::nullopt,
                 std::optional<std::vector<std::string>> stacking = std::nullopt);
    ~LumUITabMenu() override;

    runtime::Ref<LumSprite> _back;
    Tabs _tabs;
    std::vector<runtime::Ref<LumUIGroup>> _tab_groups;
    bool _stretch_tabs = false;
    std::optional<double> _tab_spacing;
    std::vector<std::string> _tab_stacking;
    runtime::Ref<LumPoint> _tab_offset;
    std::string _selected_tab_id;
    int32_t _selected_tab = -1;

    int32_t get_numTabs() const;
    bool set_skipButtonUpdate(bool value) override;
    int32_t get_selected_tab() const { return _selected_tab; }
    int32_t set_selected_tab(int32_t value);
    std::string get_selected_tab_id() const { return _selected_tab_id; }
    std::string set_selected_tab_id(const std::string& value);

    void addGroup(LumUIGroup* g);
    void resize(double w, double h) override;
    void showTabId(const std::optional<std::string>& name);
    void showTabInt(int32_t i);
    LumUITypedButton* getTab(const std::optional<std::string>& name, std::optional<int32_t> index = std::nullopt);
    LumUIGroup* getTabGroup(const std::optional<std::string>& name, std::optional<int32_t> index = std::nullopt);
    LumUITypedButton* getFirstTab();
    LumSprite* getBack() { return _back.get(); }
    void replaceBack(LumSprite* newBack);
    void distributeTabs(double W = -1);
    void stackTabs();
    int32_t sortTabs(LumUITypedButton* a, LumUITypedButton* b) const;

    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic& params) override;
    runtime::Dynamic getRequest(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                                const runtime::Dynamic& params) override;

    double get_width() const override;
    double set_width(double value) override { return LumUIGroup::set_width(value); }
    double get_height() const override;
    double set_height(double value) override { return LumUIGroup::set_height(value); }
    void destroy() override;

    void _onTabEvent(const std::optional<std::string>& name);
    void _showOnlyGroup(const std::optional<std::string>& name);
};

}  // namespace lumen
