/*
 * Fills a message box built by the base class and turns a click on one of its buttons into a
 * numbered answer. quickSetup only stores the texts; create builds the layout, writes them into
 * its widgets and drops them, so quickSetup has to be called first. Events come in through
 * getEvent, which adds the pop-up's own params and reads the answer from the first entry. An
 * answer goes to the parent state if it takes events, otherwise to the hub, and then the pop-up
 * closes.
 */
#include "lumen/addons/ui/LumUIPopup.hpp"

#include <algorithm>
#include <cctype>

#include "lumen/addons/ui/LumUIAssets.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "lumen/addons/ui/interfaces/ListConv.hpp"
#include "lumen/addons/ui/interfaces/WidgetReflect.hpp"

namespace lumen {

const std::string LumUIPopup::CLICK_EVENT = "click_popup";

namespace {

// The position in this list ties a button to its label: the first label goes to btn0, the second
// to btn1, the third to btn2.
const char* const kButtonNames[] = {"btn0", "btn1", "btn2"};

// "<yes>", "<no>" and "<cancel>" stand for the layout's own words for them.
std::optional<std::string> specialWord(const std::string& label) {
    // The result serves as the end of a text flag and, if that flag has no text, as the label
    // itself.
    if (label == "<yes>") return std::string("YES");
    if (label == "<no>") return std::string("NO");
    if (label == "<cancel>") return std::string("CANCEL");
    return std::nullopt;
}

}  // namespace

LumUIPopup::LumUIPopup(int32_t bgColor) : LumUISubState(bgColor) {}

LumUIPopup::~LumUIPopup() = default;

void LumUIPopup::quickSetup(const std::string& title, const std::string& body, const std::vector<std::string>& labels) {
    // A second call before create replaces the whole earlier request.
    _quickSetupParams = QuickSetup{title, body, labels};
}

void LumUIPopup::create() {
    // Only an id that is present but empty is replaced; an unset one stays unset. This and the
    // text fallback are in place before the base create runs.
    if (_xml_id && _xml_id->empty()) _xml_id = LumUIAssets::XML_DEFAULT_POPUP_ID;
    scrollFactor = LumPoint::get(0, 0);
    getTextFallback = [](const std::string& flag, const std::string& context, bool safe) {
        return runtime::Dynamic(myGetTextFallback(flag, context, safe));
    };
    LumUISubState::create();
    // Has to follow the base create, because it writes into the widgets of _ui.
    if (_quickSetupParams) _doQuickSetup();
    scrollFactor->set(0, 0);
    if (_ui) _ui->setScrollFactor(0, 0);
}

void LumUIPopup::_doQuickSetup() {
    // Refers into the optional, so it must not be used once _quickSetupParams is reset at the end.
    QuickSetup& setup = *_quickSetupParams;
    if (_ui) {
        // A layout may leave out the title or the body, or use another kind of widget there; that
        // text is then skipped.
        if (_ui->hasAsset("title"))
            if (auto* text = dynamic_cast<LumUIText*>(_ui->getAsset("title"))) text->set_text(setup.title);
        if (_ui->hasAsset("body"))
            if (auto* text = dynamic_cast<LumUIText*>(_ui->getAsset("body"))) text->set_text(setup.body);

        const std::vector<std::string> labels = setup.button_labels ? *setup.button_labels : std::vector<std::string>();
        // No labels, or more than three, leave the layout in the mode it already has. With four
        // labels the first three are still written below.
        switch (labels.size()) {
            case 1: _ui->setMode("1btn"); break;
            case 2: _ui->setMode("2btn"); break;
            case 3: _ui->setMode("3btn"); break;
            default: break;
        }
        for (size_t i = 0; i < std::size(kButtonNames); ++i) {
            if (!_ui->hasAsset(kButtonNames[i]) || i >= labels.size()) continue;
            std::string label = labels[i];
            // "<yes>" asks for "$POPUP_YES" and falls back to "YES" when the text comes back
            // empty. Any other label, such as "Quit", is shown as given.
            if (std::optional<std::string> word = specialWord(label)) {
                const std::string found = _ui->getText("$POPUP_" + *word, "ui", false, "");
                label = found.empty() ? *word : found;
            }
            U::setButtonLabel(_ui->getAsset(kButtonNames[i]), label);
        }
    }
    // The request is used up even when there was no _ui to fill.
    setup.button_labels.reset();
    _quickSetupParams.reset();
}

// Only the first entry counts. An integer is the answer as it stands, with no limit to 0 to 2; no
// list, an empty list or an unknown word means no answer, and the click then leaves the pop-up
// open.
std::optional<int32_t> LumUIPopup::answerOf(const runtime::Dynamic& params) {
    if (!(params.isArray() || params.isList()) || params.arr().items.empty()) return std::nullopt;
    const runtime::Dynamic& first = params.arr().items.front();
    if (first.isInt()) return first.toInt();
    if (!first.isString()) return std::nullopt;
    // A button marked by text answers as the layout's own buttons do in the same places.
    const std::string mark = first.toString();
    if (mark == "affirm") return 0;
    if (mark == "cancel") return 1;
    if (mark == "alt") return 2;
    return std::nullopt;
}

void LumUIPopup::getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                          const runtime::Dynamic& eventParams) {
    // The event's own params go first, so a button's mark decides before anything in the pop-up's
    // list: [1] and ["save"] merge to [1, "save"] and answer 1. If the button brings none, the
    // pop-up's first entry is read instead.
    runtime::Dynamic merged = eventParams;
    if (!params.isNull()) {
        std::vector<runtime::Dynamic> items;
        if (eventParams.isArray() || eventParams.isList()) items = eventParams.arr().items;
        if (params.isArray() || params.isList())
            items.insert(items.end(), params.arr().items.begin(), params.arr().items.end());
        merged = runtime::Dynamic::array(std::move(items));
    }
    // Clicks from other kinds of sender, or from none, never answer.
    if (id == "click_button" && dynamic_cast<LumUITypedButton*>(sender)) {
        if (std::optional<int32_t> answer = answerOf(merged)) {
            // The answer is handed over before close, and the receiver gets the whole merged list
            // with it.
            if (IEventGetter* parent = castParent()) parent->getEvent(CLICK_EVENT, this, runtime::Dynamic(*answer), merged);
            else LumUI::event(CLICK_EVENT, this, runtime::Dynamic(*answer), merged);
            close();
        }
    }
    // Runs for answered clicks too, so the base class sees every event, with the merged params.
    LumUISubState::getEvent(id, sender, data, merged);
}

// Null both when there is no parent state and when the parent does not take events.
IEventGetter* LumUIPopup::castParent() const { return dynamic_cast<IEventGetter*>(_parentState.get()); }

// Context and the safe switch have no influence here.
std::string LumUIPopup::myGetTextFallback(const std::string& flag, const std::string&, bool) {
    if (flag == "$POPUP_YES") return "Yes";
    if (flag == "$POPUP_NO") return "No";
    if (flag == "$POPUP_OK") return "Ok";
    if (flag == "$POPUP_CANCEL") return "Cancel";
    if (flag == "$POPUP_TITLE_DEFAULT") return "Alert!";
    if (flag == "$POPUP_BODY_DEFAULT")
        return "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Aliquam consectetur vehicula pellentesque. "
               "Phasellus at blandit augue. Suspendisse vel leo ut elit imperdiet eleifend ut quis purus. Quisque "
               "imperdiet turpis vitae justo hendrerit molestie. Quisque tempor ante eget posuere viverra.";
    // An unknown flag comes back unchanged, so its name is what gets shown.
    return flag;
}

}  // namespace lumen

namespace {

using runtime::Args;
using runtime::Dynamic;
using lumen::reflect::argAt;
using lumen::reflect::textAt;

}  // namespace

RT_REFLECT(lumen::LumUIPopup, "lumen.addons.ui.LumUIPopup", lumen::LumUISubState) {
    using lumen::LumUIPopup;
    using runtime::arg;
    using runtime::opt;
    b.constructor<int32_t>(arg("BGColor", 0))
        .staticField("CLICK_EVENT", &LumUIPopup::CLICK_EVENT);
    lumen::reflect::widgetName<LumUIPopup>(b);
    lumen::reflect::widgetBroadcast<LumUIPopup>(b);
    b.field("x", &LumUIPopup::x)
        .field("y", &LumUIPopup::y)
        .field("_width", &LumUIPopup::_width)
        .field("_height", &LumUIPopup::_height)
        .field("alpha", &LumUIPopup::alpha)
        .field("angle", &LumUIPopup::angle)
        .field("facing", &LumUIPopup::facing)
        .field("moves", &LumUIPopup::moves)
        .field("immovable", &LumUIPopup::immovable)
        .field("offset", &LumUIPopup::offset)
        .field("origin", &LumUIPopup::origin)
        .field("scale", &LumUIPopup::scale)
        .field("velocity", &LumUIPopup::velocity)
        .field("maxVelocity", &LumUIPopup::maxVelocity)
        .field("acceleration", &LumUIPopup::acceleration)
        .field("drag", &LumUIPopup::drag)
        .field("scrollFactor", &LumUIPopup::scrollFactor)
        .field("params", &LumUIPopup::params)
        .field(
            "_quickSetupParams",
            [](LumUIPopup& p) {
                // Scripts can read the pending setup but not set it. The record is built anew on
                // each read, and null means that nothing is pending.
                if (!p._quickSetupParams) return Dynamic();
                const LumUIPopup::QuickSetup& q = *p._quickSetupParams;
                return Dynamic::record({{"title", Dynamic(q.title)},
                                        {"body", Dynamic(q.body)},
                                        {"button_labels", runtime::Conv<std::optional<std::vector<std::string>>>::to(q.button_labels)}});
            },
            nullptr)
        .property("width", &LumUIPopup::get_width, &LumUIPopup::set_width)
        .property("height", &LumUIPopup::get_height, &LumUIPopup::set_height)
        .method("get_width", &LumUIPopup::get_width)
        .method("set_width", &LumUIPopup::set_width, arg("value"))
        .method("get_height", &LumUIPopup::get_height)
        .method("set_height", &LumUIPopup::set_height, arg("value"))
        .method("quickSetup", &LumUIPopup::quickSetup, arg("title"), arg("body"), arg("button_labels"))
        .method("create", &LumUIPopup::create)
        .rawMethod("getEvent",
                   [](LumUIPopup& p, Args a) {
                       // A null id is turned into empty text, as getEvent takes a string.
                       p.getEvent(argAt(a, 0).isNull() ? std::string() : argAt(a, 0).toString(), argAt(a, 1).object(), argAt(a, 2),
                                  argAt(a, 3));
                       return Dynamic();
                   })
        .rawMethod("castParent",
                   [](LumUIPopup& p, Args) { return Dynamic::instance(dynamic_cast<runtime::Object*>(p.castParent())); })
        .staticMethod("myGetTextFallback", &LumUIPopup::myGetTextFallback, arg("flag"), arg("context", "ui"),
                      arg("safe", true))
        .method("reset", &LumUIPopup::reset, arg("X"), arg("Y"))
        .method("setPosition", &LumUIPopup::setPosition, arg("X", 0.0), arg("Y", 0.0));
}
