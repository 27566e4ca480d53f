/*
 * The state is a set of parallel vectors sharing one index: ids, labels, radios and active flags.
 * The ids decide how many rows a refresh lays out, while the radio vector can be longer, because
 * surplus radios are hidden and kept. Code that changes _ids, _labels or _list_active directly has
 * to call _refreshRadios or updateActives afterwards for the screen to follow.
 */
#pragma once
// A column of mutually exclusive choices, each a check box with a round box and a dot, held
// in a widget list (which scrolls when the group has a fixed size). A click checks one choice
// and unchecks the others, calls the callback with its id and reports "click_radio_group";
// selections made by code report nothing. Choices can be made inactive, with their own style.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/addons/ui/LumUIGroup.hpp"
#include "lumen/addons/ui/interfaces/IHasParams.hpp"
#include "lumen/addons/ui/interfaces/ILumUIClickable.hpp"
#include "runtime/Callable.hpp"

namespace lumen {

class CheckStyle;
class LumUICheckBox;
class LumUIList;
class LumUITypedButton;

class LumUIRadioGroup : public LumUIGroup, public ILumUIClickable, public IHasParams {
    RT_CLASS(LumUIRadioGroup)
public:
    static const std::string CLICK_EVENT;
    static constexpr const char* DEFAULT_BOX = "lumen/lumen-ui/img/radio.png";
    static constexpr const char* DEFAULT_DOT = "lumen/lumen-ui/img/radio_dot.png";

    using Callback = runtime::Callable<void(std::string)>;
    using Strings = std::vector<std::string>;

    LumUIRadioGroup(double x, double y, std::optional<Strings> ids = std::nullopt,
                    std::optional<Strings> labels = std::nullopt, Callback callback = nullptr, double y_space = 25,
                    int32_t width = 100, int32_t height = 20, int32_t label_width = 100,
                    std::optional<std::string> moreString = std::nullopt, LumPoint* prevButtonOffset = nullptr,
                    LumPoint* nextButtonOffset = nullptr, LumUITypedButton* prevButton = nullptr,
                    LumUITypedButton* nextButton = nullptr);
    ~LumUIRadioGroup() override;

    // Either may be null, meaning that state applies no style. activeStyle is filled in from the
    // first radio when a second is added, unless already set.
    runtime::Ref<CheckStyle> activeStyle, inactiveStyle;
    Callback callback;
    // When true, the size given to the group is passed on to the list; when false, each refresh
    // computes the size from the rows.
    bool fixedSize = false;
    // One flag per entry of _list_radios, added in the same step.
    std::vector<bool> _list_active;
    runtime::Ref<LumUIList> _list;
    // Kept for radios made after loadGraphics has run.
    runtime::Dynamic _box_asset, _dot_asset;
    // _labels may be shorter than _ids; the missing ones are shown as the id in angle brackets.
    Strings _labels, _ids;
    int32_t _label_width = 100, _width = 100, _height = 20;
    double _y_space = 25;
    // Index into _list_radios; -1 means no choice, in which case the id and label getters give
    // null.
    int32_t _selected = 0;
    bool _clickable = true;
    std::vector<runtime::Ref<LumUICheckBox>> _list_radios;

    CheckStyle* set_activeStyle(CheckStyle* style);
    CheckStyle* set_inactiveStyle(CheckStyle* style);
    bool set_skipButtonUpdate(bool value) override;
    bool get_clickable() const { return _clickable; }
    bool set_clickable(bool value);
    int32_t get_selectedIndex() const { return _selected; }
    int32_t set_selectedIndex(int32_t value);
    std::optional<std::string> get_selectedId() const;
    std::optional<std::string> set_selectedId(const std::optional<std::string>& value);
    std::optional<std::string> get_selectedLabel() const;
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& value);
    // Counts hidden surplus radios too, so it can exceed the number of ids.
    int32_t get_numRadios() const { return int32_t(_list_radios.size()); }

    void updateRadios(std::optional<Strings> ids, std::optional<Strings> labels);
    void loadGraphics(const runtime::Dynamic& box = {}, const runtime::Dynamic& dot = {});
    const std::vector<runtime::Ref<LumUICheckBox>>& getRadios() const { return _list_radios; }
    std::optional<std::string> getId(int32_t index) const;
    std::optional<std::string> getLabel(int32_t index) const;
    bool getIsVisible(int32_t index) const;
    bool updateId(int32_t index, const std::string& id);
    bool updateLabel(int32_t index, const std::string& label);
    void show(bool value);
    runtime::Ref<LumPoint> setLineScroll(int32_t index, std::optional<double> lines = std::nullopt);
    void setRadioActive(int32_t index, bool active);
    void updateActives();
    runtime::Ref<CheckStyle> makeActiveStyle();

    double set_width(double value) override;
    double set_height(double value) override;
    void destroy() override;

    void _refreshRadios();
    void _onCheckBoxEvent(LumUICheckBox* choice);
    // Returns false, changing nothing, while the group isn't clickable. With doCallback false the
    // choice is made without the callback or the event.
    bool _onClick(LumUICheckBox* choice, bool doCallback);

private:
    void checkOnly(const std::function<bool(size_t)>& which);
};

}  // namespace lumen
