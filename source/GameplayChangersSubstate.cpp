/*
 * Shows gameplay changers as rows and edits them in place. The constructor asks getOptions for the
 * rows, then gives each a label plus a check box or a value text. Every frame, update moves the
 * selection and hands the selected row to the shared row editor, which calls back into stepOption
 * for a single press, holdOption for a held direction and resetAll for a reset. Values are read
 * from and written to the changer map, so texts and check boxes are only copies that must be
 * refreshed after a write. holdValue carries a number between stepping and holding.
 */
#include "source/GameplayChangersSubstate.hpp"

#include <algorithm>
#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedText.hpp"
#include "source/CheckboxThingie.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/MenuSound.hpp"
#include "source/options/Option.hpp"
#include "source/options/RowEditing.hpp"

using lumen::LumG;
using runtime::Dynamic;

using options::rows::isTrue;

namespace {

// Anything other than a string map is replaced by an empty one, so callers can use smap() without
// a check. This can happen on a plain read, since getValue comes through here.
Dynamic& changerMap() {
    if (ClientPrefs::gameplaySettings.kind() != runtime::Kind::StringMap)
        ClientPrefs::gameplaySettings = Dynamic::stringMap();
    return ClientPrefs::gameplaySettings;
}

// A bound of null counts as 0 while a direction is held.
double boundOr0(const Dynamic& bound) { return bound.isNumber() ? bound.asFloat() : 0.0; }

}  // namespace

// ---- GameplayOption ----

GameplayOption::GameplayOption(const std::string& label, const std::string& key, const std::string& kind,
                               const Dynamic& initial, const Dynamic& choices) {
    name = label;
    variable = key.empty() ? Dynamic() : Dynamic(key);
    type = kind;
    defaultValue = initial;
    options = choices;

    // The kNoDefault text marks a default that was not given, which keeps null free to be passed
    // as a real one. The comparisons use the kind exactly as passed; get_type normalises it only
    // later.
    if (defaultValue.isString() && defaultValue.toString() == kNoDefault) {
        if (kind == "bool") defaultValue = Dynamic(false);
        else if (kind == "int" || kind == "float") defaultValue = Dynamic(0);
        else if (kind == "percent") defaultValue = Dynamic(1);
        else if (kind == "string") defaultValue = optionCount() > 0 ? optionAt(0) : Dynamic(std::string());
    }
    // Only the game's changers are kept: a key it does not know is never written.
    if (getValue().isNull() && ClientPrefs::changerRange(variable.toString())) setValue(defaultValue);

    // With the choices "a", "b", "c" and "b" stored, curOption becomes 1. A stored value that is
    // not among the choices gives -1, and curOption stays 0.
    if (kind == "string") {
        const int32_t found = optionIndex(getValue());
        if (found >= 0) curOption = found;
    } else if (kind == "percent") {
        // A percent row stores a fraction from 0 to 1 and is multiplied by 100 only for display.
        // At a scrollSpeed of 0.5, holding a direction crosses the full range in two seconds. Int
        // and float rows get no range here, so whoever creates one has to set minValue and
        // maxValue.
        displayFormat = "%v%";
        changeValue = 0.01;
        minValue = Dynamic(0);
        maxValue = Dynamic(1);
        scrollSpeed = 0.5;
        decimals = 2;
    }
}

GameplayOption::~GameplayOption() = default;

// A missing key reads as null, which differs from a stored false or 0. The constructor relies on
// this to write the default only where nothing is stored yet.
Dynamic GameplayOption::getValue() const {
    const Dynamic& map = changerMap();
    const auto& items = map.smap().items;
    const auto it = items.find(variable.toString());
    return it == items.end() ? Dynamic() : it->second;
}

// Goes through ClientPrefs and not straight into the map, so the changers' check sees each write.
// onChange is not called from here; the caller runs change() itself.
void GameplayOption::setValue(const Dynamic& value) { ClientPrefs::setChanger(variable.toString(), value); }

void GameplayOption::change() {
    if (!onChange.isNull()) runtime::callFunction(onChange, {});
}

// Only rows that are not check boxes get a child. For the others get_text gives null and set_text
// does nothing, so updateTextFrom can be called on any row.
void GameplayOption::setChild(Alphabet* text) { child = runtime::Ref<Alphabet>(text); }

Dynamic GameplayOption::get_text() const { return child ? Dynamic(child->text) : Dynamic(); }

Dynamic GameplayOption::set_text(const Dynamic& value) {
    if (child) child->set_text(value.toString());
    return Dynamic();
}

// Writes the normalised name back into type, which is why this getter is not const.
std::string GameplayOption::get_type() {
    type = options::Option::normalType(type);
    return type;
}

int32_t GameplayOption::optionCount() const {
    return options.isArray() || options.isList() ? int32_t(options.arr().items.size()) : 0;
}

// Only a missing or empty list is caught here; the index itself is passed on unchecked.
Dynamic GameplayOption::optionAt(int32_t index) const { return optionCount() > 0 ? options.arr().get(index) : Dynamic(); }

// With duplicate choices the first one wins.
int32_t GameplayOption::optionIndex(const Dynamic& value) const {
    for (int32_t i = 0; i < optionCount(); ++i)
        if (optionAt(i) == value) return i;
    return -1;
}

// ---- GameplayChangersSubstate ----

GameplayChangersSubstate::GameplayChangersSubstate() {
    // Added before the groups, so it dims the menu behind without covering the rows.
    bg = runtime::make<lumen::LumSprite>();
    bg->makeGraphic(LumG::width, LumG::height, int32_t(0xFF000000));
    bg->scrollFactor.set(0, 0);
    bg->set_alpha(0.6);
    add(bg.get());

    grpOptions = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpOptions.get());
    grpTexts = runtime::make<lumen::LumTypedGroup<AttachedText>>();
    add(grpTexts.get());
    checkboxGroup = runtime::make<lumen::LumTypedGroup<CheckboxThingie>>();
    add(checkboxGroup.get());

    // The loop below walks optionsArray and fills the three groups, so both must be ready by then.
    getOptions();

    for (int32_t i = 0; i < int32_t(optionsArray.size()); ++i) {
        GameplayOption& row = *optionsArray[size_t(i)];
        auto label = runtime::make<Alphabet>(200, 360, row.name, true);
        label->isMenuItem = true;
        label->set_scaleX(0.8);
        label->set_scaleY(0.8);
        // The loop index serves as the label's place in the menu and as the ID of its box or text,
        // and so ties each of them to its row in optionsArray.
        label->targetY = i;
        grpOptions->add(label.get());
        label->scrollFactor.set(0, 0);

        if (row.get_type() == "bool") {
            // Makes room for the check box on the left. startPosition takes the same shift of 110,
            // so the label's resting place moves along with it.
            label->set_x(label->x + 110);
            label->startPosition->x += 110;
            label->snapToPosition();
            // Built after the label has snapped, because its position is taken from the label's
            // final x and y.
            auto box = runtime::make<CheckboxThingie>(label->x - 105, label->y, isTrue(row.getValue()));
            box->sprTracker = label;
            box->offsetX -= 32;
            box->offsetY = -120;
            box->ID = i;
            checkboxGroup->add(box.get());
            box->scrollFactor.set(0, 0);
        } else {
            label->snapToPosition();
            // The width is read after the label was scaled to 0.8, so the value starts at the end
            // of the label as drawn. This first text is unformatted.
            auto value = runtime::make<AttachedText>(options::Option::valueText(row.getValue()), label->get_width(), -72, true, 0.8);
            value->sprTracker = label;
            value->copyAlpha = true;
            value->ID = i;
            grpTexts->add(value.get());
            row.setChild(value.get());
        }
        // Needs the child set above: this call replaces the raw value with the row's display
        // format.
        updateTextFrom(&row);
    }

    // A change of 0 keeps row 0 but fills curOption and highlights the row; without it update
    // would have nothing to edit.
    changeSelection();
    reloadCheckboxes();
}

GameplayChangersSubstate::~GameplayChangersSubstate() = default;

// Only appends, so a second call would add the same row again, without a label. New changers
// belong here, ahead of the constructor's loop.
void GameplayChangersSubstate::getOptions() {
    optionsArray.push_back(runtime::make<GameplayOption>("Botplay", "botplay", "bool", Dynamic(false)));
}

void GameplayChangersSubstate::changeSelection(int32_t change) {
    const int32_t count = int32_t(optionsArray.size());
    // The selection wraps at both ends: with three rows, up from 0 goes to 2 and down from 2 goes
    // to 0. A single row stays at 0.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    options::rows::highlight(*grpOptions, *grpTexts, curSelected);

    // Null for an empty list, which update tests before it edits.
    curOption = count > 0 ? optionsArray[size_t(curSelected)] : nullptr;
    playMenuSound("scrollMenu");
}

void GameplayChangersSubstate::stepOption(GameplayOption& option, bool left, bool leftPressed) {
    const std::string type = option.get_type();
    if (type == "string") {
        GameplayOption* speed = option.name == "Scroll Type" ? getOptionByName("Scroll Speed") : nullptr;
        // A multiplied speed stops at 3: one above it comes down before the type changes, so
        // the changers' check takes the new type.
        const double most = ClientPrefs::kMultipliedScrollMax;
        // Looks ahead at the choice this press will select, before anything is written. With a
        // speed of 4.5, stepping from "constant" to another type first lowers the speed to 3, then
        // changes the type.
        const Dynamic nextType = option.optionAt(options::rows::nextChoice(option, leftPressed));
        if (speed && nextType.toString() != "constant" && speed->getValue().toFloat() > most)
            speed->setValue(Dynamic(most));
        options::rows::stepChoice(option, leftPressed);

        if (speed) {
            // Reads the type back from the map to pick the speed row's form: a plain number up to
            // 6 for "constant", otherwise a multiplier with an X and the lower limit.
            if (option.getValue().toString() == "constant") {
                speed->displayFormat = "%v";
                speed->maxValue = Dynamic(6);
            } else {
                speed->displayFormat = "%vX";
                speed->maxValue = Dynamic(most);
            }
            // The speed is a different row from the one being edited, so its text has to be
            // redrawn here.
            updateTextFrom(speed);
        }
        return;
    }
    options::rows::stepNumber(option, left ? -option.changeValue : option.changeValue, holdValue);
}

void GameplayChangersSubstate::holdOption(GameplayOption& option, bool left, double elapsed) {
    const double lo = boundOr0(option.minValue), hi = boundOr0(option.maxValue);
    const double direction = left ? -1.0 : 1.0;
    // holdValue gathers the unrounded movement, as single frames may be smaller than a step: a
    // scrollSpeed of 50 at 60 frames a second adds about 0.83. Clamping the running value keeps it
    // from building up past a limit, so turning back takes effect at once.
    holdValue = std::max(lo, std::min(hi, holdValue + option.scrollSpeed * elapsed * direction));
    if (option.get_type() == "int") {
        options::rows::writeNumber(option, holdValue);
        return;
    }
    // Held, a float row lands on its step's grid.
    const double v = holdValue + option.changeValue - std::fmod(holdValue, option.changeValue);
    // The second clamp is needed because the grid step can pass the limit: a holdValue of 3
    // becomes 3.1 and is brought back to 3.
    options::rows::writeNumber(option, std::max(lo, std::min(hi, v)));
}

void GameplayChangersSubstate::resetAll() {
    for (const runtime::Ref<GameplayOption>& row : optionsArray) {
        options::rows::resetRow(*this, *row);
        // Returns the speed row to its multiplier form. The 3 here has to agree with the limit
        // stepOption uses for multiplied speeds.
        if (row->name == "Scroll Speed") {
            row->displayFormat = "%vX";
            row->maxValue = Dynamic(3);
            if (row->getValue().toFloat() > 3) row->setValue(Dynamic(3));
            updateTextFrom(row.get());
        }
        // Called last for each row, so a handler sees the final value and range.
        row->change();
    }
    playMenuSound("cancelMenu");
    reloadCheckboxes();
}

void GameplayChangersSubstate::update(double elapsed) {
    Controls* c = get_controls();
    if (c) {
        if (c->get_UI_UP_P()) changeSelection(-1);
        if (c->get_UI_DOWN_P()) changeSelection(1);

        if (c->get_BACK()) {
            close();
            ClientPrefs::saveSettings();
            playMenuSound("cancelMenu");
        }

        // nextAccept starts at 5 and drops by one a frame, so editing opens on the sixth update,
        // and the key press that opened the screen does not also change a row. Moving and leaving
        // work from the first frame.
        if (nextAccept <= 0 && curOption) {
            options::rows::editRow(
                *this, *curOption, *c, elapsed,
                [this](GameplayOption& row, bool left, bool leftP) { stepOption(row, left, leftP); },
                [this](GameplayOption& row, bool left, double dt) { holdOption(row, left, dt); },
                [this] { resetAll(); });
        }
    }
    if (nextAccept > 0) nextAccept -= 1;
    MusicBeatSubstate::update(elapsed);
}

void GameplayChangersSubstate::updateTextFrom(GameplayOption* option) {
    // Accepts null, so the result of getOptionByName can be passed straight in.
    if (!option) return;
    Dynamic value = option->getValue();
    // Scales a local copy for display, 0.35 to 35; the map keeps the fraction.
    if (option->get_type() == "percent") value = Dynamic(value.toFloat() * 100);
    option->set_text(Dynamic(options::Option::formatText(option->displayFormat, value, option->defaultValue)));
}

void GameplayChangersSubstate::reloadCheckboxes() {
    options::rows::reloadCheckboxes(*checkboxGroup, optionsArray);
}

void GameplayChangersSubstate::clearHold() { options::rows::clearHold(holdTime); }

// Matches the visible label, not the map key, so renaming a label also affects the lookups by text
// in this file. The pointer is valid only while optionsArray holds the row.
GameplayOption* GameplayChangersSubstate::getOptionByName(const std::string& label) const {
    for (const runtime::Ref<GameplayOption>& row : optionsArray)
        if (row->name == label) return row.get();
    return nullptr;
}

RT_REFLECT(GameplayOption, "GameplayOption", void) {
    using G = GameplayOption;
    using runtime::arg;
    // These defaults repeat the ones in the C++ constructor's declaration; keep the two the same.
    b.constructor<std::string, std::string, std::string, Dynamic, Dynamic>(
         arg("name", std::string("Unknown")), arg("variable", std::string()), arg("type", std::string("bool")),
         arg("defaultValue", Dynamic(G::kNoDefault)), arg("options", Dynamic()))
        .field("name", &G::name)
        .field("variable", &G::variable)
        .field("type", &G::type)
        .property("type", &G::get_type, nullptr)
        .field("defaultValue", &G::defaultValue)
        .field("options", &G::options)
        .field("curOption", &G::curOption)
        .field("changeValue", &G::changeValue)
        .field("minValue", &G::minValue)
        .field("maxValue", &G::maxValue)
        .field("decimals", &G::decimals)
        .field("scrollSpeed", &G::scrollSpeed)
        .field("displayFormat", &G::displayFormat)
        .field("showBoyfriend", &G::showBoyfriend)
        .field("onChange", &G::onChange)
        .field("child", &G::child)
        .property("text", &G::get_text, &G::set_text)
        .method("getValue", &G::getValue)
        .method("setValue", &G::setValue, arg("value"))
        .method("change", &G::change)
        .method("setChild", &G::setChild, arg("child"))
        .method("get_text", &G::get_text)
        .method("set_text", &G::set_text, arg("value"))
        .method("get_type", &G::get_type);
}

RT_REFLECT(GameplayChangersSubstate, "GameplayChangersSubstate", MusicBeatSubstate) {
    using C = GameplayChangersSubstate;
    using runtime::arg;
    b.constructor<>()
        .field(
            "optionsArray",
            [](C& c) {
                // Each read builds a new array around the same row objects. Changing a row through
                // it takes effect, but adding to the array does not; a script has to assign the
                // whole list back.
                Dynamic list = Dynamic::array();
                for (const auto& row : c.optionsArray) list.arr().items.push_back(Dynamic::instance(row.get()));
                return list;
            },
            [](C& c, const Dynamic& v) {
                // The old rows go first, so assigning something that is not an array leaves the
                // list empty. Labels, boxes and curOption are not rebuilt here.
                c.optionsArray.clear();
                if (!v.isArray()) return;
                for (const Dynamic& item : v.arr().items) c.optionsArray.emplace_back(item.as<GameplayOption>());
            })
        .field("curSelected", &C::curSelected)
        .field("curOption", &C::curOption)
        .field("bg", &C::bg)
        .field("grpOptions", &C::grpOptions)
        .field("grpTexts", &C::grpTexts)
        .field("checkboxGroup", &C::checkboxGroup)
        .field("nextAccept", &C::nextAccept)
        .field("holdTime", &C::holdTime)
        .field("holdValue", &C::holdValue)
        .method("getOptions", &C::getOptions)
        .method("changeSelection", &C::changeSelection, arg("change", 0))
        .method("update", &C::update, arg("elapsed"))
        .method("updateTextFrom", &C::updateTextFrom, arg("option"))
        .method("reloadCheckboxes", &C::reloadCheckboxes)
        .method("clearHold", &C::clearHold)
        .method("getOptionByName", &C::getOptionByName, arg("name"));
}
