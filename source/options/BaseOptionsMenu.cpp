/*
 * Builds a settings list from Option rows and lets the player move through it, change values and
 * reset them. build makes a label for each row plus a check box or a value text, and
 * changeSelection keeps curSelected, curOption, the description and the preview in step. update
 * reads the controls and hands edits of the current row to the rows helpers, passing pressValue,
 * holdValueBy and resetAll as callbacks. Rows have to be in optionsArray before build runs, since
 * the labels are made only there.
 */
#include "source/options/BaseOptionsMenu.hpp"

#include <cmath>

#include "lumen/LumG.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/group/LumGroup.hpp"
#include "lumen/math/LumMath.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/text/LumText.hpp"
#include "runtime/ClassBuilder.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedText.hpp"
#include "source/Character.hpp"
#include "source/CheckboxThingie.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Controls.hpp"
#include "source/DiscordClient.hpp"
#include "source/MenuSound.hpp"
#include "source/Paths.hpp"
#include "source/options/MenuBackground.hpp"
#include "source/options/RowEditing.hpp"

using lumen::LumG;
using runtime::Dynamic;

namespace options {

using rows::isTrue;

BaseOptionsMenu::BaseOptionsMenu() { build(); }

BaseOptionsMenu::~BaseOptionsMenu() = default;

void BaseOptionsMenu::build() {
    if (title.isNull()) title = Dynamic("Options");
    if (rpcTitle.isNull()) rpcTitle = Dynamic("Options Menu");

    DiscordClient::changePresence(rpcTitle.toString(), std::nullopt);

    // The background goes in first and takes index 0. reloadBoyfriend counts on that when it
    // inserts the preview at index 1, right after it and before the groups.
    auto bg = menuBackground();
    add(bg.get());

    grpOptions = runtime::make<lumen::LumTypedGroup<Alphabet>>();
    add(grpOptions.get());
    grpTexts = runtime::make<lumen::LumTypedGroup<AttachedText>>();
    add(grpTexts.get());
    checkboxGroup = runtime::make<lumen::LumTypedGroup<CheckboxThingie>>();
    add(checkboxGroup.get());

    descBox = runtime::make<lumen::LumSprite>();
    descBox->makeGraphic(1, 1, int32_t(0xFF000000));
    descBox->set_alpha(0.6);
    add(descBox.get());

    auto heading = runtime::make<Alphabet>(75, 40, title.toString(), true);
    heading->set_scaleX(0.6);
    heading->set_scaleY(0.6);
    heading->set_alpha(0.4);
    add(heading.get());

    descText = runtime::make<lumen::LumText>(50, 600, 1180, std::string(), 32);
    descText->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("center"),
                        lumen::LumTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    descText->scrollFactor.set(0, 0);
    descText->set_borderSize(2.4);
    add(descText.get());

    for (int32_t i = 0; i < int32_t(optionsArray.size()); ++i) {
        Option& row = *optionsArray[size_t(i)];
        auto label = runtime::make<Alphabet>(290, 260, row.name, false);
        label->isMenuItem = true;
        label->targetY = i;
        grpOptions->add(label.get());

        if (row.get_type() == "bool") {
            auto box = runtime::make<CheckboxThingie>(label->x - 105, label->y, isTrue(row.getValue()));
            box->sprTracker = label;
            box->ID = i;
            checkboxGroup->add(box.get());
        } else {
            label->set_x(label->x - 80);
            // The start position moves by the same 80 as the label itself, so the two stay in
            // agreement.
            label->startPosition->x -= 80;
            auto value = runtime::make<AttachedText>(Option::valueText(row.getValue()), label->get_width() + 80, 0,
                                                     false, 1);
            value->sprTracker = label;
            value->copyAlpha = true;
            value->ID = i;
            grpTexts->add(value.get());
            row.setChild(value.get());
        }
        // One preview serves all rows. It starts hidden, because reloadBoyfriend carries over the
        // visibility of an earlier preview and there is none yet; changeSelection below shows it
        // if the selected row wants it.
        if (row.showBoyfriend && !boyfriend) reloadBoyfriend();
        updateTextFrom(&row);
    }

    // A change of 0 selects the current row, which fills curOption and the description. Without
    // rows it returns early, curOption stays null and update edits nothing.
    changeSelection();
    reloadCheckboxes();
}

void BaseOptionsMenu::addOption(Option* option) {
    if (option) optionsArray.emplace_back(option);
}

void BaseOptionsMenu::changeSelection(int32_t change) {
    const int32_t count = int32_t(optionsArray.size());
    if (count == 0) return;
    // Stepping past an end lands on the opposite end, whatever the size of the step: with 5 rows,
    // 4 + 1 gives 0, 0 - 1 gives 4, and 4 + 3 also gives 0.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    const Option& selected = *optionsArray[size_t(curSelected)];
    descText->set_text(selected.description);
    // Centres the text 270 below the middle of the screen, so a longer description grows both up
    // and down. A height of 40 on a screen 720 high gives y = 610.
    descText->set_y((LumG::height - descText->get_height()) / 2 + 270);

    rows::highlight(*grpOptions, *grpTexts, curSelected);

    // The box is sized from the text, so this must come after the text is set. It leaves a margin
    // of 10 at the left, right and top and 15 below.
    descBox->setPosition(descText->x - 10, descText->y - 10);
    descBox->setGraphicSize(int32_t(descText->get_width() + 20), int32_t(descText->get_height() + 25));
    descBox->updateHitbox();

    if (boyfriend) boyfriend->set_visible(selected.showBoyfriend);
    curOption = optionsArray[size_t(curSelected)];
    playMenuSound("scrollMenu");
}

void BaseOptionsMenu::pressValue(Option& row, bool left, bool leftPressed) {
    if (row.get_type() == "string") {
        rows::stepChoice(row, leftPressed);
        return;
    }
    rows::stepNumber(row, left ? -row.changeValue.toFloat() : row.changeValue.toFloat(), holdValue);
}

// Gathers the movement in holdValue, so small steps add up across frames: a scrollSpeed of 50 at
// 0.016 s adds 0.8. Storing the clamped value back keeps a long hold from building up an overshoot
// that would have to be undone first.
void BaseOptionsMenu::holdValueBy(Option& row, bool left, double elapsed) {
    holdValue += left ? -row.scrollSpeed * elapsed : row.scrollSpeed * elapsed;
    holdValue = rows::clamped(row, holdValue);
    rows::writeNumber(row, holdValue);
}

void BaseOptionsMenu::resetAll() {
    // By index: a hook may add rows, which are not drawn and not reset.
    const size_t count = optionsArray.size();
    for (size_t i = 0; i < count && i < optionsArray.size(); ++i) {
        // This reference keeps the row alive while its change hook runs, even if the hook takes it
        // out of the list. The second bound in the loop covers a list that shrinks.
        runtime::Ref<Option> row = optionsArray[i];
        rows::resetRow(*this, *row);
        row->change();
    }
    playMenuSound("cancelMenu");
    reloadCheckboxes();
}

void BaseOptionsMenu::update(double elapsed) {
    Controls* c = get_controls();
    if (c) {
        if (c->get_UI_UP_P()) changeSelection(-1);
        if (c->get_UI_DOWN_P()) changeSelection(1);

        if (c->get_BACK()) {
            close();
            playMenuSound("cancelMenu");
        }

        // nextAccept drops by one at the end of each update, so from its starting value of 5 the
        // first five updates edit nothing and the sixth is the first that can.
        if (nextAccept <= 0 && curOption) {
            runtime::Ref<Option> keep = curOption;
            rows::editRow(
                *this, *keep, *c, elapsed,
                [this](Option& row, bool left, bool leftP) { pressValue(row, left, leftP); },
                [this](Option& row, bool left, double dt) { holdValueBy(row, left, dt); }, [this] { resetAll(); });
        }
    }

    if (boyfriend && boyfriend->currentAnimFinished()) boyfriend->dance();
    if (nextAccept > 0) nextAccept -= 1;
    MusicBeatSubstate::update(elapsed);
}

// Percent rows store a fraction and show it times 100, so 0.5 reads as 50. Only the local copy is
// scaled; the stored value stays as it is, and a whole number stays whole.
void BaseOptionsMenu::updateTextFrom(Option* option) {
    if (!option) return;
    Dynamic value = option->getValue();
    if (option->get_type() == "percent")
        value = value.isInt() ? Dynamic(value.toInt() * 100) : Dynamic::floatExact(value.toFloat() * 100);
    option->set_text(Dynamic(Option::formatText(option->displayFormat, value, option->defaultValue)));
}

void BaseOptionsMenu::reloadCheckboxes() {
    rows::reloadCheckboxes(*checkboxGroup, optionsArray);
}

// Replaces the preview, or makes the first one. The old visibility is read before the old
// character is destroyed and given to the new one, so a reload while the preview is hidden does
// not bring it up.
void BaseOptionsMenu::reloadBoyfriend() {
    bool wasVisible = false;
    if (boyfriend) {
        wasVisible = boyfriend->visible;
        boyfriend->kill();
        remove(boyfriend.get(), true);
        boyfriend->destroy();
    }
    boyfriend = runtime::make<Character>(840, 170, "bf", true);
    boyfriend->setGraphicSize(int32_t(boyfriend->width * 0.75));
    boyfriend->updateHitbox();
    boyfriend->dance();
    insert(1, boyfriend.get());
    boyfriend->set_visible(wasVisible);
}

void BaseOptionsMenu::clearHold() { rows::clearHold(holdTime); }

void BaseOptionsMenu::destroy() {
    // The rows' hooks point at this list; a row a script kept must not call into it.
    for (const runtime::Ref<Option>& row : optionsArray) {
        row->onChange = Dynamic();
        row->child = nullptr;
    }
    curOption = nullptr;
    MusicBeatSubstate::destroy();
}

}  // namespace options

RT_REFLECT(options::BaseOptionsMenu, "options.BaseOptionsMenu", MusicBeatSubstate) {
    using C = options::BaseOptionsMenu;
    using runtime::arg;
    b.constructor<>()
        .field("curOption", &C::curOption)
        .field("curSelected", &C::curSelected)
        .field(
            "optionsArray",
            [](C& c) {
                // Each read builds a new list, so adding to it from a script leaves the rows
                // unchanged; assigning a whole list is what replaces them.
                Dynamic list = Dynamic::array();
                for (const auto& row : c.optionsArray) list.arr().items.push_back(Dynamic::instance(row.get()));
                return list;
            },
            [](C& c, const Dynamic& v) {
                // Clearing comes before the type check, so assigning null or another value that is
                // not a list empties the rows. Items that are not Option objects are skipped.
                c.optionsArray.clear();
                if (!v.isArray() && !v.isList()) return;
                for (const Dynamic& item : v.arr().items)
                    if (auto* row = item.as<options::Option>()) c.optionsArray.emplace_back(row);
            })
        .field("grpOptions", &C::grpOptions)
        .field("checkboxGroup", &C::checkboxGroup)
        .field("grpTexts", &C::grpTexts)
        .field("boyfriend", &C::boyfriend)
        .field("descBox", &C::descBox)
        .field("descText", &C::descText)
        .field("title", &C::title)
        .field("rpcTitle", &C::rpcTitle)
        .field("nextAccept", &C::nextAccept)
        .field("holdTime", &C::holdTime)
        .field("holdValue", &C::holdValue)
        .method("addOption", &C::addOption, arg("option"))
        .method("changeSelection", &C::changeSelection, arg("change", 0))
        .method("updateTextFrom", &C::updateTextFrom, arg("option"))
        .method("reloadCheckboxes", &C::reloadCheckboxes)
        .method("reloadBoyfriend", &C::reloadBoyfriend)
        .method("clearHold", &C::clearHold)
        .method("update", &C::update, arg("elapsed"));
}
