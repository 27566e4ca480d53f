/*
 * Builds a check box from a box, a mark and a button that carries the label and takes the clicks.
 * A click reaches _clickCheck, which flips the state through set_checked, runs the callback and
 * then sends the event to LumUI. A new text only raises checkbox_dirty; the next update redraws
 * the label, anchors it and fits the button's width to it. The label is placed sideways by its own
 * offset, but vertically by moving the whole button.
 */
#include "lumen/addons/ui/LumUICheckBox.hpp"

#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIImages.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumTextAlign.hpp"
#include "lumen/text/LumTextBorderStyle.hpp"
#include "platform/TextField.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

const std::string LumUICheckBox::CLICK_EVENT = "click_check_box";

// A ready sprite is used as it is, and destroy() will later destroy it along with the check box.
// Null loads the fallback image, and any other value is loaded as a graphic.
Ref<LumSprite> LumUICheckBox::makePart(const Dynamic& given, const char* fallback, bool animated) {
    if (LumSprite* s = given.as<LumSprite>()) return Ref<LumSprite>(s);
    // Has to come before loadGraphic, which may be handed one of the toolkit's own image names.
    LumUIImages::install();
    auto sprite = runtime::make<LumSprite>(0, 0);
    sprite->loadGraphic(given.isNull() ? Dynamic(std::string(fallback)) : given, animated);
    return sprite;
}

LumUICheckBox::LumUICheckBox(double x, double y, const Dynamic& boxAsset, const Dynamic& markAsset,
                             const std::string& labelText, int32_t labelW, const Dynamic& paramList,
                             LumButtonEvent::Callback onClick)
    : LumUIGroup(0, 0) {
    callback = std::move(onClick);
    set_params(paramList);
    box = makePart(boxAsset, DEFAULT_BOX, true);
    button = runtime::make<LumUIButton>(0, 0, labelText, [this] { _clickCheck(); });
    // From here on getLabel() works, since it reads the label out of the button just made.
    if (LumUIText* label = getLabel()) {
        label->setFormat(std::nullopt, 8, 0xFFFFFF, LumTextAlign::LEFT, LumTextBorderStyle::OUTLINE, 0, true);
        label->set_fieldWidth(labelW);
    }
    // The same white for every state, toggled or not, so pointer movement brings no colour change.
    button->up_color = button->down_color = button->over_color = 0xFFFFFFu;
    button->up_toggle_color = button->down_toggle_color = button->over_toggle_color = 0xFFFFFFu;
    // The button spans box, gap and label, so a click on any of them counts: a label width of 100,
    // a box of 16 and a gap of 4 give 120.
    const int32_t rowW = int32_t(labelW + box->get_width() + box_space);
    button->loadGraphicSlice9(std::vector<Dynamic>{Dynamic(""), Dynamic(""), Dynamic("")}, rowW,
                              int32_t(box->get_height()));
    max_width = rowW;
    button->onUp->callback = [this] { _clickCheck(); };
    mark = makePart(markAsset, DEFAULT_MARK, false);
    // Members are added from back to front: the mark covers the box, and the button lies over
    // both.
    add(box.get());
    add(mark.get());
    add(button.get());
    anchorLabelX();
    anchorLabelY();
    // Needs the mark to exist, because this call is what hides it at the start.
    set_checked(false);
    button->setAllLabelOffsets(0, 0);
    // The group is built at 0, 0 and moved only once its parts are in, so they move with it.
    set_x(x);
    set_y(y);
    set_textX(0);
    set_textY(0);
}

LumUICheckBox::~LumUICheckBox() = default;

// Changes state and mark only; the callback and the event come from _clickCheck, so setting the
// value in code notifies nobody.
bool LumUICheckBox::set_checked(bool value) {
    if (mark) mark->set_visible(value);
    return checked = value;
}

Dynamic LumUICheckBox::set_params(const Dynamic& list) {
    // Anything but an array or list, null included, is replaced by an empty array, so there is
    // something to append the "checked" record to.
    params = (list.isArray() || list.isList()) ? list : Dynamic::array();
    params.arr().items.push_back(Dynamic::record({{"name", Dynamic("checked")}, {"value", Dynamic(false)}}));
    return params;
}

// Keeps the flag on the button in step with the check box's own.
bool LumUICheckBox::set_skipButtonUpdate(bool value) {
    skipButtonUpdate = value;
    if (button) button->set_skipButtonUpdate(value);
    return value;
}

// Null once destroy() has dropped the button, or when its label is not a LumUIText.
LumUIText* LumUICheckBox::getLabel() const { return button ? button->getLabel() : nullptr; }

LumUIText* LumUICheckBox::setLabel(LumUIText* text) { return button ? button->setLabel(text) : nullptr; }

std::string LumUICheckBox::get_text() const {
    LumUIText* label = getLabel();
    return label ? label->text : std::string();
}

std::string LumUICheckBox::set_text(const std::string& value) {
    if (LumUIText* label = getLabel()) label->set_text(value);
    // Layout waits for the next update, so several changes in one frame cost a single pass.
    checkbox_dirty = true;
    return value;
}

double LumUICheckBox::set_textX(double value) {
    // Stored first, because anchorLabelX reads the member and not the argument.
    textX = value;
    anchorLabelX();
    return value;
}

double LumUICheckBox::set_textY(double value) {
    textY = value;
    anchorLabelY();
    return value;
}

void LumUICheckBox::anchorLabelX() {
    if (!button || !button->label || !box) return;
    // An offset is subtracted when drawing, so a negative one moves the label right: gap 4, box 16
    // and textX 2 give -22, placing it 22 pixels further right.
    button->label->offset.setX(-((box_space + box->get_width()) + textX));
}

void LumUICheckBox::anchorLabelY() {
    if (!button || !box) return;
    // Centres the button on the box, then adds textY: box height 16, button height 20, box y 50
    // and textY 1 give -2 + 50 + 1 = 49.
    button->set_y((box->get_height() - button->get_height()) * 0.5 + box->y + textY);
}

// Has the shape of a timer callback; the timer itself is not used.
void LumUICheckBox::anchorTime(LumTimer*) { anchorLabelY(); }

int32_t LumUICheckBox::set_color(int32_t value) {
    // The label belongs to the button and is not a member of this group, so it is coloured
    // separately.
    if (button && button->label) button->label->set_color(value);
    return LumUIGroup::set_color(value);
}

// Only this object's flag changes. The parts keep theirs, so showing an unchecked box again does
// not bring up its mark.
bool LumUICheckBox::set_visible(bool value) { return visible = value; }

void LumUICheckBox::update(double elapsed) {
    LumUIGroup::update(elapsed);
    // If the button or its label is missing, the flag stays raised and the layout is tried again
    // on a later update.
    if (!checkbox_dirty || !button || !button->label) return;
    LumText* text = dynamic_cast<LumText*>(button->label.get());
    // The redraw comes before the measuring below, so the width belongs to the new text.
    if (auto* ui = dynamic_cast<LumUIText*>(text)) ui->drawFrame(true);
    anchorLabelX();
    anchorLabelY();
    const double textWidth = text && text->textField ? text->textField->get_textWidth() : 0;
    // A box frame of 16, a gap of 4 and a text 52 wide make the button 72 wide.
    button->set_width(box->frameWidth + box_space + textWidth);
    checkbox_dirty = false;
}

void LumUICheckBox::_clickCheck() {
    if (!visible) return;
    // The state flips before anyone is told, so both the callback and the event see the new value.
    set_checked(!checked);
    if (callback) callback();
    if (broadcastToLumUI) LumUI::event(CLICK_EVENT, this, Dynamic(checked), params);
}

void LumUICheckBox::destroy() {
    callback = nullptr;
    LumUIGroup::destroy();
    // Walks over pointers to the members, so that the members themselves end up null; the null
    // checks in set_checked, getLabel and the anchor methods rely on that.
    for (Ref<LumSprite>* part : {&mark, &box}) {
        if (*part) (*part)->destroy();
        *part = nullptr;
    }
    if (button) button->destroy();
    button = nullptr;
}

}  // namespace lumen

#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"
#include "lumen/ui/ActionReflect.hpp"
#include "lumen/util/LumTimer.hpp"

RT_REFLECT(lumen::LumUICheckBox, "lumen.addons.ui.LumUICheckBox", lumen::LumUIGroup) {
    using C = lumen::LumUICheckBox;
    using runtime::arg;
    using runtime::opt;
    // Names registered as a field and again as a property without a getter are read directly but
    // written through the setter, so setting "checked" by name also updates the mark. Text is the
    // one argument with neither a default nor an optional marker.
    b.constructor<double, double, runtime::Dynamic, runtime::Dynamic, std::string, int32_t, runtime::Dynamic,
                  lumen::LumButtonEvent::Callback>(arg("X", 0.0), arg("Y", 0.0), opt("Box"), opt("Check"),
                                                   arg("Text"), arg("TextW", 100), opt("params"), opt("Callback"))
        .staticField("CLICK_EVENT", &C::CLICK_EVENT)
        .field("box", &C::box)
        .field("mark", &C::mark)
        .field("button", &C::button)
        .field("max_width", &C::max_width)
        .field("checked", &C::checked)
        .property("checked", nullptr, &C::set_checked);
    lumen::reflect::widgetParams<C>(b);
    b.field("textIsClickable", &C::textIsClickable)
        .field("checkbox_dirty", &C::checkbox_dirty)
        .field("textX", &C::textX)
        .property("textX", nullptr, &C::set_textX)
        .field("textY", &C::textY)
        .property("textY", nullptr, &C::set_textY)
        .field("box_space", &C::box_space)
        .field("skipButtonUpdate", static_cast<bool C::*>(&lumen::ILumUIClickable::skipButtonUpdate))
        .property("skipButtonUpdate", nullptr, &C::set_skipButtonUpdate)
        .field("callback", &C::callback, runtime::mayBeNull)
        .property("text", &C::get_text, &C::set_text)
        .method("set_checked", &C::set_checked, arg("b"))
        .method("set_skipButtonUpdate", &C::set_skipButtonUpdate, arg("b"))
        .method("getLabel", &C::getLabel)
        .method("setLabel", &C::setLabel, arg("t"))
        .method("get_text", &C::get_text)
        .method("set_text", &C::set_text, arg("value"))
        .method("set_textX", &C::set_textX, arg("n"))
        .method("set_textY", &C::set_textY, arg("n"))
        .method("anchorLabelX", &C::anchorLabelX)
        .method("anchorLabelY", &C::anchorLabelY)
        .method("anchorTime", &C::anchorTime, arg("tmr"))
        .method("_clickCheck", &C::_clickCheck);
}
