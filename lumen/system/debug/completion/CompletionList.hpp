#pragma once
// The debugger's completion popup. Its owner gives it candidates (show), places it (setY: it
// grows upward) and passes in the typed text (filter); it narrows the candidates to those
// containing the filter (ignoring case), ranks those that begin with it first, shows a fixed
// number of rows with one highlighted, follows Up and Down, and reports the chosen text on
// Enter through `completed`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumen/graphics/display/DisplaySprite.hpp"
#include "runtime/Dynamic.hpp"

namespace platform {
class Event;
}

namespace lumen {

class CompletionListEntry;
class CompletionListScrollBar;

class CompletionList : public DisplaySprite {
    RT_CLASS(CompletionList)
public:
    // `capacity` rows, at least one. Listens to the keys of the main stage for good.
    explicit CompletionList(int32_t capacity = 1);
    ~CompletionList() override;

    // ---- fields, in declaration order ----
    runtime::Dynamic completed;         // function of the chosen text, or null
    runtime::Dynamic selectionChanged;  // function of the highlighted text, or null
    runtime::Dynamic closed;            // function without arguments, or null
    std::optional<std::string> filter;  // written through set_filter
    runtime::Dynamic items;             // array of texts, or null before the first setItems
    runtime::Dynamic entries;           // array of the rows, top to bottom
    runtime::Dynamic originalItems;     // array of texts given to show, or null
    int32_t selectedIndex = 0;
    int32_t lowerVisibleIndex = 0;
    int32_t upperVisibleIndex = 0;
    runtime::Ref<CompletionListScrollBar> scrollBar;
    int32_t actualHeight = 0;

    void show(double x, const runtime::Dynamic& items);
    void setY(double y);
    void close();
    std::optional<std::string> set_filter(const std::optional<std::string>& value);
    void setItems(const runtime::Dynamic& items);
    runtime::Dynamic filterItems(const std::optional<std::string>& filter);
    runtime::Dynamic sortItems(const std::optional<std::string>& filter, const runtime::Dynamic& items);
    // 2: s begins with start; 1: it does once its leading underscores are dropped; else 0.
    static int32_t startsWithExt(const std::string& s, const std::string& start);
    int32_t bound(int32_t index) const;
    void updateIndices(int32_t modifier);
    void updateEntries();
    void updateLabels();
    void updateSelectedItem();
    void createPopupEntries(int32_t capacity);
    void createScrollBar();
    void onKeyDown(int32_t keyCode);

    CompletionListEntry* entry(int32_t row) const;
    int32_t entryCount() const;
    int32_t itemCount() const;

private:
    // Filter values being applied right now: a close inside a filter change that would apply
    // one of them again ends there, so an empty candidate list cannot close itself for ever.
    std::vector<std::optional<std::string>> applying_;
};

}  // namespace lumen
