/*
 * Turns a typed filter into a ranked, scrolling choice. A filter change runs filterItems on
 * originalItems, then sortItems, then setItems, which puts the selection back to the top and
 * refreshes rows and scroll bar through updateEntries. A fixed set of row objects shows the window
 * of items that updateIndices shifts. An empty result closes the popup from inside the filter
 * change, so set_filter and close can call each other. A text filter needs show first, since
 * filterItems throws without originalItems.
 */
#include "lumen/system/debug/completion/CompletionList.hpp"

#include <algorithm>

#include "lumen/LumG.hpp"
#include "lumen/system/debug/completion/CompletionListEntry.hpp"
#include "lumen/system/debug/completion/CompletionListScrollBar.hpp"
#include "lumen/util/LumScriptArgs.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/Stage.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Errors.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Utf.hpp"

namespace lumen {

using runtime::Dynamic;

namespace {
constexpr int32_t kEnter = 13, kEscape = 27, kUp = 38, kDown = 40;
constexpr int32_t kScrollBarWidth = 5;

void callIfPresent(const Dynamic& f, std::initializer_list<Dynamic> args) {
    if (!f.isNull()) runtime::callFunction(f, runtime::Args(args.begin(), args.size()));
}
}  // namespace

// The order matters: createScrollBar reads actualHeight, and the rows must exist before
// updateSelectedItem can highlight the first one.
CompletionList::CompletionList(int32_t capacity) : entries(Dynamic::array()) {
    visible = false;
    upperVisibleIndex = capacity - 1;
    actualHeight = capacity * CompletionListEntry::HEIGHT;
    createPopupEntries(capacity);
    createScrollBar();
    updateSelectedItem();

    platform::Stage* stage = LumG::get_stage();
    if (!stage) runtime::throwNullObject();
    // Never unsubscribed: the stage keeps the list for as long as it sends keys.
    stage->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                            [self = runtime::Ref<CompletionList>(this)](platform::Event& e) {
                                if (auto* key = e.as<platform::KeyboardEvent>()) self->onKeyDown(key->keyCode);
                            });
}

CompletionList::~CompletionList() = default;

CompletionListEntry* CompletionList::entry(int32_t row) const {
    if (row < 0 || row >= entryCount()) return nullptr;
    return entries.arr().items[size_t(row)].as<CompletionListEntry>();
}
int32_t CompletionList::entryCount() const { return entries.isArray() ? entries.arr().length() : 0; }
int32_t CompletionList::itemCount() const { return items.isArray() ? items.arr().length() : 0; }

// ---- opening, placing, closing ----

void CompletionList::show(double x_, const Dynamic& items_) {
    if (!items_.isArray()) runtime::throwNullObject();
    // Set before the filter, because an empty candidate array can close the popup from inside
    // set_filter and must leave it hidden.
    visible = true;
    x = x_;
    originalItems = items_;
    set_filter(std::string());
    updateEntries();
}

// The argument is the popup's bottom edge: with 5 rows of 20 pixels, setY(300) puts the top at
// 200.
void CompletionList::setY(double y_) { y = y_ - actualHeight; }

// After Enter or Escape the filter goes back to null, which differs from the empty string, so the
// next show counts as a filter change and loads its candidates.
void CompletionList::close() {
    visible = false;
    set_filter(std::nullopt);
    callIfPresent(closed, {});
}

std::optional<std::string> CompletionList::set_filter(const std::optional<std::string>& value) {
    if (value == filter) return value;
    // An empty result makes setItems call close, which applies null here. If null matches nothing
    // either, the second close finds null in applying_ and stops.
    if (std::find(applying_.begin(), applying_.end(), value) != applying_.end()) return value;
    applying_.push_back(value);
    // Removes this call's value even when filterItems throws; nested calls have removed theirs by
    // then, so it is the last element.
    struct Pop {
        std::vector<std::optional<std::string>>& v;
        ~Pop() { v.pop_back(); }
    } pop{applying_};
    // The old filter stays current while the candidates change.
    setItems(filterItems(value));
    // Written last, so it replaces the null a nested close may have set: going from "a" to an
    // unmatched "zzz" closes the popup and ends with "zzz" as the filter.
    filter = value;
    return value;
}

// ---- candidates ----

void CompletionList::setItems(const Dynamic& items_) {
    if (!items_.isArray()) return;
    if (items_.arr().items.empty()) close();
    items = items_;
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    upperVisibleIndex = entryCount() - 1;
    updateEntries();
}

// Compares in lower case but keeps the candidate as given. A null or empty filter gives an empty
// needle, which every text contains. The result is a new array, so the later in-place sort leaves
// originalItems in its order.
Dynamic CompletionList::filterItems(const std::optional<std::string>& filter_) {
    if (!originalItems.isArray()) runtime::throwNullObject();
    const std::string needle = runtime::utf::toLower(filter_.value_or(std::string()));
    std::vector<Dynamic> out;
    for (const Dynamic& candidate : originalItems.arr().items) {
        if (candidate.isNull()) continue;
        if (runtime::utf::toLower(candidate.toString()).find(needle) != std::string::npos) out.push_back(candidate);
    }
    return sortItems(filter_, Dynamic::array(std::move(out)));
}

// Sorts the passed array in place by rank, then by fewer characters, then by the order given. For
// the filter "get", the texts budget, _get, getX, get become get, getX, _get, budget. Ranks
// compare case exactly, unlike filterItems.
Dynamic CompletionList::sortItems(const std::optional<std::string>& filter_, const Dynamic& items_) {
    // No filter ranks nothing, like the empty one: the candidates keep the order given.
    if (!filter_ || filter_->empty() || !items_.isArray()) return items_;
    const std::string& start = *filter_;
    std::stable_sort(items_.arr().items.begin(), items_.arr().items.end(), [&](const Dynamic& a, const Dynamic& b) {
        const std::string sa = a.toString(), sb = b.toString();
        const int32_t ra = startsWithExt(sa, start), rb = startsWithExt(sb, start);
        if (ra != rb) return ra > rb;
        return runtime::utf::length(sa) < runtime::utf::length(sb);
    });
    return items_;
}

int32_t CompletionList::startsWithExt(const std::string& s, const std::string& start) {
    if (s.rfind(start, 0) == 0) return 2;
    // For a text of underscores alone the search gives npos, and min turns it into the length, a
    // position that compare accepts. With "__foo" and "fo", first is 2 and the result is 1.
    const size_t first = std::min(s.find_first_not_of('_'), s.size());
    return s.compare(first, start.size(), start) == 0 && s.size() - first >= start.size() ? 1 : 0;
}

// ---- selection and the visible window ----

int32_t CompletionList::bound(int32_t index) const {
    if (index < 0) index = 0;
    // Runs second, so an empty list gives -1 rather than 0.
    if (index > itemCount() - 1) index = itemCount() - 1;
    return index;
}

// Moves the selection and shifts both ends of the window by the same step only when the selection
// leaves it. With 20 items and 5 rows, Down from item 4 selects 5 and moves the window from 0-4 to
// 1-5.
void CompletionList::updateIndices(int32_t modifier) {
    selectedIndex = bound(selectedIndex + modifier);
    if (lowerVisibleIndex <= selectedIndex && selectedIndex <= upperVisibleIndex) return;
    lowerVisibleIndex = bound(lowerVisibleIndex + modifier);
    upperVisibleIndex = bound(upperVisibleIndex + modifier);
    // Both ends are clamped to the items, so their distance equals itemCount only for an empty
    // list, where both are -1.
    if (upperVisibleIndex - lowerVisibleIndex == itemCount()) return;
    // A larger step can squash the window at an end. With 20 items and 5 rows, a step of 10 from
    // the window 10-14 clamps both ends to 19, and the lower one is set back to 20 - 5 = 15.
    if (lowerVisibleIndex == 0) upperVisibleIndex = entryCount() - 1;
    else if (upperVisibleIndex == itemCount() - 1) lowerVisibleIndex = itemCount() - entryCount();
}

void CompletionList::onKeyDown(int32_t keyCode) {
    if (!visible) return;
    switch (keyCode) {
        case kEnter:
            // Reported before close, whose filter reset replaces items and puts selectedIndex back
            // to 0.
            callIfPresent(completed, {items.isArray() ? items.arr().get(selectedIndex) : Dynamic()});
            close();
            break;
        case kEscape: close(); break;
        case kUp:
            updateIndices(-1);
            updateEntries();
            break;
        case kDown:
            updateIndices(1);
            updateEntries();
            break;
        default: updateEntries(); break;
    }
}

// ---- refreshing ----

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    if (scrollBar) scrollBar->updateHandle(lowerVisibleIndex, itemCount(), entryCount());
}

void CompletionList::updateLabels() {
    const int32_t rows = entryCount();
    for (int32_t i = 0; i < rows; ++i) {
        const int64_t index = int64_t(lowerVisibleIndex) + i;
        Dynamic candidate = items.isArray() ? items.arr().get(index) : Dynamic();
        // A null candidate blanks its row, which wipes the text left there by an earlier, longer
        // list.
        if (CompletionListEntry* row = entry(i)) row->setItem(candidate.isNull() ? std::string() : candidate.toString());
    }
}

void CompletionList::updateSelectedItem() {
    const int32_t rows = entryCount();
    for (int32_t i = 0; i < rows; ++i)
        if (CompletionListEntry* row = entry(i)) row->set_selected(false);
    if (CompletionListEntry* row = entry(selectedIndex - lowerVisibleIndex)) row->set_selected(true);
    // Runs on each refresh, also when the highlighted text is the same as before.
    callIfPresent(selectionChanged, {items.isArray() ? items.arr().get(selectedIndex) : Dynamic()});
}

// ---- construction steps ----

void CompletionList::createPopupEntries(int32_t capacity) {
    // A popup shows a screenful of rows.
    runtime::checkSize("CompletionList.createPopupEntries", capacity, 10000);
    for (int32_t i = 0; i < capacity; ++i) {
        auto row = runtime::make<CompletionListEntry>();
        entries.arr().items.push_back(Dynamic(row));
        addChild(row.get());
        row->x = 0;
        row->y = i * CompletionListEntry::HEIGHT;
    }
}

void CompletionList::createScrollBar() {
    scrollBar = runtime::make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, kScrollBarWidth, actualHeight);
    addChild(scrollBar.get());
}

}  // namespace lumen

using lumen::CompletionList;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;

namespace {
const Dynamic& at(Args a, size_t i) { return lumen::scriptArg(a, i); }
// Null stays distinct from empty text, because set_filter treats the two as different values
// although both let the same candidates through.
std::optional<std::string> optText(Args a, size_t i) {
    return at(a, i).isNull() ? std::nullopt : std::optional<std::string>(at(a, i).toString());
}
}  // namespace

RT_REFLECT(CompletionList, "lumen.system.debug.completion.CompletionList", lumen::DisplaySprite) {
    b.constructor<int32_t>(arg("capacity", 1))
        .field("completed", &CompletionList::completed)
        .field("selectionChanged", &CompletionList::selectionChanged)
        .field("closed", &CompletionList::closed)
        .field("filter", &CompletionList::filter)
        .property("filter", nullptr, &CompletionList::set_filter)
        .field("items", &CompletionList::items)
        .field("entries", &CompletionList::entries)
        .field("originalItems", &CompletionList::originalItems)
        .field("selectedIndex", &CompletionList::selectedIndex)
        .field("lowerVisibleIndex", &CompletionList::lowerVisibleIndex)
        .field("upperVisibleIndex", &CompletionList::upperVisibleIndex)
        .field("scrollBar", &CompletionList::scrollBar)
        .field("actualHeight", &CompletionList::actualHeight)
        .method("show", &CompletionList::show, arg("x"), arg("items"))
        .method("setY", &CompletionList::setY, arg("y"))
        .method("close", &CompletionList::close)
        .rawMethod("set_filter", [](CompletionList& l, Args a) { return runtime::ConvOf<std::optional<std::string>>::to(l.set_filter(optText(a, 0))); })
        .method("setItems", &CompletionList::setItems, runtime::opt("items"))
        .rawMethod("filterItems", [](CompletionList& l, Args a) { return l.filterItems(optText(a, 0)); })
        .rawMethod("sortItems", [](CompletionList& l, Args a) { return l.sortItems(optText(a, 0), at(a, 1)); })
        .rawMethod("startsWithExt",
                   [](CompletionList&, Args a) {
                       return Dynamic(CompletionList::startsWithExt(optText(a, 0).value_or(""), optText(a, 1).value_or("")));
                   })
        .method("bound", &CompletionList::bound, arg("index"))
        .method("updateIndices", &CompletionList::updateIndices, arg("modifier"))
        .method("updateEntries", &CompletionList::updateEntries)
        .method("updateLabels", &CompletionList::updateLabels)
        .method("updateSelectedItem", &CompletionList::updateSelectedItem)
        .method("createPopupEntries", &CompletionList::createPopupEntries, arg("capacity"))
        .method("createScrollBar", &CompletionList::createScrollBar)
        // By name the event is any value with a keyCode.
        .rawMethod("onKeyDown", [](CompletionList& l, Args a) {
            if (at(a, 0).isNull()) runtime::throwNullObject();
            l.onKeyDown(runtime::Reflect::field(at(a, 0), "keyCode").toInt());
            return Dynamic();
        });
}
