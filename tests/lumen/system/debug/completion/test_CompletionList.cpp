/*
 * Drives a completion list with key events dispatched straight to the harness stage, with no
 * window or drawing. Each test makes a list through the fixture, whose callbacks write what the
 * owner would hear into one shared record, so both the state of the list and the order of its
 * reports can be compared. Candidates go in as script arrays and come back as plain texts for the
 * comparison. A test clears the record just before the step it wants to look at, since showing,
 * filtering and moving the selection report too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/LumState.hpp"
#include "lumen/system/debug/completion/CompletionList.hpp"
#include "lumen/system/debug/completion/CompletionListEntry.hpp"
#include "lumen/system/debug/completion/CompletionListScrollBar.hpp"
#include "platform/BitmapData.hpp"
#include "platform/DisplayBitmap.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/TextField.hpp"
#include "runtime/Reflect.hpp"

using lumen::CompletionList;
using lumen::CompletionListEntry;
using runtime::Dynamic;
using Texts = std::vector<std::string>;
namespace Reflect = runtime::Reflect;

namespace {

// kA stands for a key without an action of its own: the list stays open and reports its selection
// again.
constexpr int kEnter = 13, kEscape = 27, kUp = 38, kDown = 40, kA = 65;

// Each call makes a new array with an identity of its own; the by-name test relies on this to see
// that the list keeps the very array it was given.
Dynamic textArray(const Texts& texts) {
    std::vector<Dynamic> out(texts.begin(), texts.end());
    return Dynamic::array(std::move(out));
}
// Anything that is not an array, null included, comes back as no texts, so a test that must tell
// null from an empty array asks the value itself.
Texts textsOf(const Dynamic& array) {
    Texts out;
    if (array.isArray())
        for (const Dynamic& d : array.arr().items) out.push_back(d.toString());
    return out;
}
// The names count from 1 while the list's indexes count from 0: index 5 is "item6".
Texts candidates(int n) {
    Texts out;
    for (int i = 1; i <= n; ++i) out.push_back("item" + std::to_string(i));
    return out;
}

// A game on the harness stage: the list listens to that stage's keys.
class CompletionListTest : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        start(&lumen::LumState::staticClass());
    }

    // The callbacks are attached after construction and hold the fixture by pointer, so the record
    // starts empty and the list may report only while the fixture lives.
    runtime::Ref<CompletionList> makeList(int rows) {
        auto list = runtime::make<CompletionList>(rows);
        // What the owner hears, in order.
        list->completed = Dynamic::function([this](runtime::Args a) {
            heard.push_back("completed " + a[0].toString());
            return Dynamic();
        });
        list->selectionChanged = Dynamic::function([this](runtime::Args a) {
            // A null selection is written as "selection null", which is what a list left without
            // candidates reports.
            heard.push_back("selection " + a[0].toString());
            return Dynamic();
        });
        list->closed = Dynamic::function([this](runtime::Args) {
            heard.push_back("closed");
            return Dynamic();
        });
        return list;
    }
    // The event is dispatched at once, so the list has dealt with the key when this returns and a
    // test can check it on the next line without running a frame.
    void key(int code) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, true, false, 0, code);
        stage->dispatchEvent(e);
    }
    // Gives one text for each row, not for each candidate: rows with nothing to show add "", so
    // three candidates in five rows still give five texts.
    static Texts rowTexts(const CompletionList& list) {
        Texts out;
        for (int i = 0; i < list.entryCount(); ++i) out.push_back(list.entry(i)->label->get_text());
        return out;
    }
    // Gives -1 when no row is highlighted. Two highlighted rows fail the test here, whichever test
    // called.
    static int highlightedRow(const CompletionList& list) {
        int found = -1;
        for (int i = 0; i < list.entryCount(); ++i)
            if (list.entry(i)->selected) {
                EXPECT_EQ(found, -1) << "two rows highlighted";
                found = i;
            }
        return found;
    }

    // Callback reports in the order they came; it grows through the whole test unless cleared.
    std::vector<std::string> heard;
};

TEST_F(CompletionListTest, ANewListIsHiddenWithItsRowsAndBar) {
    auto list = makeList(5);
    EXPECT_FALSE(list->visible);
    EXPECT_EQ(list->entryCount(), 5);
    // Five rows of 20 pixels each.
    EXPECT_EQ(list->actualHeight, 100);
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    // Both ends of the visible range are inclusive: from 0, five rows reach 0 + 5 - 1 = 4.
    EXPECT_EQ(list->upperVisibleIndex, 4);
    EXPECT_FALSE(list->filter.has_value());
    EXPECT_TRUE(list->items.isNull());
    EXPECT_TRUE(list->originalItems.isNull());
    // Rows first, top to bottom, then the bar above them at the right edge.
    ASSERT_EQ(list->numChildren(), 6);
    // Child order is drawing order, so the bar has to come after the rows to lie above them.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->children()[size_t(i)].get(), list->entry(i));
        EXPECT_EQ(list->entry(i)->x, 0);
        EXPECT_EQ(list->entry(i)->y, i * 20);
    }
    EXPECT_EQ(list->children()[5].get(), list->scrollBar.get());
    EXPECT_EQ(list->scrollBar->x, 150);
    // Row 0 is highlighted even before there is a candidate, in step with a selected index of 0.
    EXPECT_EQ(highlightedRow(*list), 0);
    // Rows share two images of 150 x 20.
    CompletionListEntry* row = list->entry(0);
    EXPECT_EQ(row->background->bitmapData, CompletionListEntry::highlightBitmapData);
    EXPECT_EQ(list->entry(1)->background->bitmapData, CompletionListEntry::normalBitmapData);
    EXPECT_EQ(CompletionListEntry::normalBitmapData->width(), 150);
    EXPECT_EQ(CompletionListEntry::normalBitmapData->height(), 20);
    EXPECT_EQ(CompletionListEntry::normalBitmapData->getPixel32(3, 3), 0xFF5F5F5Fu);
    EXPECT_EQ(CompletionListEntry::highlightBitmapData->getPixel32(3, 3), 0xFF6D6D6Du);
    EXPECT_EQ(row->label->x, 4);
    EXPECT_TRUE(heard.empty());
}

// A candidate is offered when it contains the filter, whatever the case. Those offered are ordered
// by rank, then by length, and ties keep the order given.
TEST_F(CompletionListTest, RankingPutsPrefixMatchesFirstThenShorterTexts) {
    auto list = makeList(5);
    struct Case {
        Texts given;
        const char* filter;
        Texts offered;
    };
    // In the first case "name" begins with "na" (rank 2), "_name" does so after its underscore
    // (rank 1), and "Nail" and "banana" merely contain it (rank 0), so the shorter of these two
    // comes first. With "O" no text begins with the capital letter, so "one" and "two" tie and
    // "three" drops out.
    const Case cases[] = {
        {{"banana", "_name", "name", "Nail"}, "na", {"name", "_name", "Nail", "banana"}},
        {{"banana", "_name", "name", "Nail"}, "", {"banana", "_name", "name", "Nail"}},
        // Equal rank and length keep their order; case is ignored for matching only.
        {{"xab", "yab", "AB", "ab"}, "ab", {"ab", "AB", "xab", "yab"}},
        {{"one", "two", "three"}, "O", {"one", "two"}},
        {{"__init", "_in", "in"}, "in", {"in", "_in", "__init"}},
    };
    for (const Case& c : cases) {
        list->show(0, textArray(c.given));
        // Set through reflection, the way a script assigns it, so the property's setter runs and
        // filters the items again.
        Reflect::setProperty(Dynamic(list), "filter", Dynamic(c.filter));
        EXPECT_EQ(textsOf(list->items), c.offered) << "filter " << c.filter;
        // Closing puts the filter back to absent. Without it, the show that follows the
        // empty-filter case would find the filter empty already and keep the earlier items.
        list->close();
    }

    struct Rank {
        const char* s;
        const char* start;
        int rank;
    };
    // 2 is a plain prefix, 1 a prefix once leading underscores are skipped, 0 neither. Case counts
    // here, so "Nail" gets 0 for "na". An empty start is a prefix of "_", and "___" has nothing
    // left to compare once its underscores are skipped.
    const Rank ranks[] = {{"name", "na", 2}, {"_name", "na", 1}, {"__name", "na", 1}, {"Nail", "na", 0},
                          {"banana", "na", 0}, {"_", "", 2}, {"___", "_x", 0}, {"", "a", 0}};
    for (const Rank& r : ranks) EXPECT_EQ(CompletionList::startsWithExt(r.s, r.start), r.rank) << r.s << " / " << r.start;
}

TEST_F(CompletionListTest, FewerCandidatesThanRows) {
    auto list = makeList(5);
    list->show(0, textArray({"alpha", "beta", "gamma"}));
    EXPECT_TRUE(list->visible);
    EXPECT_EQ(rowTexts(*list), (Texts{"alpha", "beta", "gamma", "", ""}));
    // The handle is as long as the whole 100 pixel bar when every candidate fits.
    EXPECT_EQ(list->scrollBar->handle->scaleY, 100);
    EXPECT_EQ(list->scrollBar->handle->y, 0);
    key(kDown);
    key(kDown);
    EXPECT_EQ(highlightedRow(*list), 2);
    key(kDown);  // on the last candidate: stays
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(highlightedRow(*list), 2);
    EXPECT_EQ(list->upperVisibleIndex, 4);  // points past the last candidate
}

// The highlight moves inside the window of rows first; the window moves only when the selection
// would leave it. Both ends stop without wrapping round.
TEST_F(CompletionListTest, ArrowKeysMoveTheHighlightAndScrollTheWindow) {
    auto list = makeList(5);
    list->show(0, textArray(candidates(10)));
    // Five of ten candidates show, so the handle takes half of the 100 pixel bar.
    EXPECT_EQ(list->scrollBar->handle->scaleY, 50);
    key(kUp);  // on the first: nothing moves
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    for (int i = 1; i <= 4; ++i) {
        key(kDown);
        EXPECT_EQ(highlightedRow(*list), i);
        EXPECT_EQ(list->lowerVisibleIndex, 0);
    }
    key(kDown);  // the fifth press scrolls: candidates 2 to 6
    EXPECT_EQ(list->selectedIndex, 5);
    EXPECT_EQ(list->lowerVisibleIndex, 1);
    EXPECT_EQ(list->upperVisibleIndex, 5);
    EXPECT_EQ(highlightedRow(*list), 4);
    EXPECT_EQ(rowTexts(*list), (Texts{"item2", "item3", "item4", "item5", "item6"}));
    // The handle's place is the share of candidates above the window: 1 of 10 on 100 pixels is 10.
    EXPECT_EQ(list->scrollBar->handle->y, 10);
    // More presses than candidates are left: from index 5 the selection stops at 9, and the window
    // at 5 to 9.
    for (int i = 0; i < 10; ++i) key(kDown);
    EXPECT_EQ(list->selectedIndex, 9);
    EXPECT_EQ(list->lowerVisibleIndex, 5);
    EXPECT_EQ(list->upperVisibleIndex, 9);
    EXPECT_EQ(rowTexts(*list), (Texts{"item6", "item7", "item8", "item9", "item10"}));
    // At 50, with a length of 50, the handle ends exactly at the bottom of the bar.
    EXPECT_EQ(list->scrollBar->handle->y, 50);
    // Back up past the top of the window.
    for (int i = 0; i < 5; ++i) key(kUp);
    // From 9, four presses reach index 5, the top row of the window; the fifth goes to 4 and takes
    // the window with it, so the highlight is on row 0.
    EXPECT_EQ(list->selectedIndex, 4);
    EXPECT_EQ(list->lowerVisibleIndex, 4);
    EXPECT_EQ(highlightedRow(*list), 0);
    for (int i = 0; i < 20; ++i) key(kUp);
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->lowerVisibleIndex, 0);
    EXPECT_EQ(list->upperVisibleIndex, 4);
}

TEST_F(CompletionListTest, EnterReportsTheChosenTextThenCloses) {
    auto list = makeList(5);
    list->show(0, textArray({"banana", "_name", "name", "Nail"}));
    list->set_filter(std::string("na"));
    // The ranked order is name, _name, Nail, banana, so one press selects "_name".
    key(kDown);
    // Showing, filtering and the key press have reported selections already; dropping them leaves
    // what Enter alone causes.
    heard.clear();
    key(kEnter);
    // The filter goes back to absent first: every candidate again, in the order given.
    EXPECT_EQ(heard, (Texts{"completed _name", "selection banana", "closed"}));
    EXPECT_FALSE(list->visible);
    EXPECT_FALSE(list->filter.has_value());
    EXPECT_EQ(textsOf(list->items), (Texts{"banana", "_name", "name", "Nail"}));
    EXPECT_EQ(list->selectedIndex, 0);

    // Keys are ignored while hidden.
    heard.clear();
    // kA is among them because on an open list it would report the selection again, so silence
    // shows that the list did not react at all.
    for (int code : {kEnter, kDown, kEscape, kA}) key(code);
    EXPECT_TRUE(heard.empty());

    // Without a completed callback Enter still closes.
    list->completed = Dynamic();
    list->show(0, textArray({"x"}));
    heard.clear();
    key(kEnter);
    // Only the "completed" report is missing; the reset of the selection and the closing are
    // reported as before.
    EXPECT_EQ(heard, (Texts{"selection x", "closed"}));
    EXPECT_FALSE(list->visible);
}

TEST_F(CompletionListTest, EscapeClosesAndOtherKeysRefresh) {
    auto list = makeList(3);
    list->show(0, textArray({"a", "b"}));
    key(kDown);
    heard.clear();
    key(kA);
    // The selection is reported again but does not move.
    EXPECT_EQ(heard, (Texts{"selection b"}));
    EXPECT_TRUE(list->visible);
    heard.clear();
    key(kEscape);
    // The filter is reset before the list closes, which takes the selection from "b" back to the
    // first candidate; nothing is reported as completed.
    EXPECT_EQ(heard, (Texts{"selection a", "closed"}));
    EXPECT_FALSE(list->visible);
}

TEST_F(CompletionListTest, AFilterThatMatchesNothingCloses) {
    auto list = makeList(3);
    list->show(0, textArray({"a", "b"}));
    heard.clear();
    list->set_filter(std::string("zzz"));
    EXPECT_FALSE(list->visible);
    // The close runs inside the filter change. It first goes back to the full list, reporting "a",
    // and says it closed; then the outer change finishes with no candidate left and reports null.
    EXPECT_EQ(heard, (Texts{"selection a", "closed", "selection null"}));
    EXPECT_EQ(list->items.arr().length(), 0);
    EXPECT_EQ(rowTexts(*list), (Texts{"", "", ""}));
    // The outer change has the last word, so the closed list keeps "zzz" here, unlike after Escape
    // or Enter, where the filter ends up absent.
    EXPECT_EQ(list->filter, std::optional<std::string>("zzz"));
    // Without candidates there is no valid index, and an index at, below or above zero is bound to
    // -1.
    EXPECT_EQ(list->bound(0), -1);
    EXPECT_EQ(list->bound(-5), -1);
    EXPECT_EQ(list->bound(7), -1);
}

// Items are worked out when the filter changes. The second show replaces the original items, but
// the filter does not change, so the offered items stay until the next different filter.
TEST_F(CompletionListTest, ShowWithTheFilterAlreadyEmptyKeepsTheItems) {
    auto list = makeList(3);
    list->show(0, textArray({"a", "b"}));
    list->show(0, textArray({"c"}));  // not closed in between: the filter is "" already
    EXPECT_EQ(textsOf(list->items), (Texts{"a", "b"}));
    EXPECT_EQ(textsOf(list->originalItems), (Texts{"c"}));
    list->set_filter(std::string("c"));
    EXPECT_EQ(textsOf(list->items), (Texts{"c"}));
}

// With no candidates even the absent filter offers nothing, so the reset that belongs to closing
// finds an empty list again. The close must still return, with the list hidden and the filter
// absent.
TEST_F(CompletionListTest, AnEmptyCandidateListClosesWithoutEnd) {
    auto list = makeList(3);
    list->show(0, textArray({}));
    EXPECT_FALSE(list->visible);
    list->set_filter(std::string("typed"));
    heard.clear();
    list->close();
    EXPECT_FALSE(list->visible);
    EXPECT_FALSE(list->filter.has_value());
    EXPECT_FALSE(heard.empty());
    // How many reports come before it is left open; only the last one is fixed.
    EXPECT_EQ(heard.back(), "closed");
    // With no candidates there is no share to place the handle by; it is expected at the top.
    EXPECT_EQ(list->scrollBar->handle->y, 0);
}

TEST_F(CompletionListTest, PlacingAndLongLabels) {
    auto list = makeList(5);
    // Sixty wide letters do not fit a row of 150 pixels; the short labels on either side show that
    // only the long one is cut.
    list->show(30, textArray({"short", std::string(60, 'w'), "tiny"}));
    EXPECT_EQ(list->x, 30);
    list->setY(300);
    // setY takes the place of the bottom edge: 300 less the 100 pixels of five rows.
    EXPECT_EQ(list->y, 200);
    const platform::TextField& shortLabel = *list->entry(0)->label;
    EXPECT_LT(shortLabel.get_width(), 150);
    const platform::TextField& cut = *list->entry(1)->label;
    EXPECT_EQ(cut.get_width(), 150);
    EXPECT_EQ(cut.get_autoSize(), platform::TextFieldAutoSize::NONE);
    EXPECT_EQ(cut.x, 4);
    // A cut label keeps its fixed width for a later shorter text.
    list->entry(1)->setItem("w");
    EXPECT_EQ(cut.get_width(), 150);
}

TEST_F(CompletionListTest, ReachedByNameAsAScriptWould) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.system.debug.completion.CompletionList");
    ASSERT_NE(c, nullptr);
    std::vector<Dynamic> ctorArgs{Dynamic(4)};
    Dynamic list = runtime::Type::createInstance(c, runtime::Args(ctorArgs));
    ASSERT_NE(list.as<CompletionList>(), nullptr);
    // Four rows of 20 pixels.
    EXPECT_EQ(Reflect::field(list, "actualHeight"), Dynamic(80));
    Dynamic given = textArray({"count", "_counter", "account"});
    std::vector<Dynamic> showArgs{Dynamic(10), given};
    Reflect::callMethod(list, "show", runtime::Args(showArgs));
    EXPECT_EQ(Reflect::field(list, "originalItems").identity(), given.identity());  // not copied
    Reflect::setProperty(list, "filter", Dynamic("count"));
    // Ranks 2, 1 and 0: a prefix, a prefix after the underscore, and a text that merely contains
    // "count".
    EXPECT_EQ(textsOf(Reflect::field(list, "items")), (Texts{"count", "_counter", "account"}));
    // The handler reads the key code by name, so a plain record does in place of a keyboard event.
    std::vector<Dynamic> down{Dynamic::record({{"keyCode", kDown}})};
    Reflect::callMethod(list, "onKeyDown", runtime::Args(down));
    EXPECT_EQ(Reflect::field(list, "selectedIndex"), Dynamic(1));
    // sortItems ranks the array given, in place.
    Dynamic unsorted = textArray({"xcount", "count"});
    std::vector<Dynamic> sortArgs{Dynamic("count"), unsorted};
    Dynamic sorted = Reflect::callMethod(list, "sortItems", runtime::Args(sortArgs));
    EXPECT_EQ(sorted.identity(), unsorted.identity());
    EXPECT_EQ(textsOf(unsorted), (Texts{"count", "xcount"}));
    // The rows' shared images are reachable by name, their constants are not.
    Dynamic entryClass = Dynamic::classValue(&CompletionListEntry::staticClass());
    EXPECT_NE(Reflect::field(entryClass, "normalBitmapData").as<platform::BitmapData>(), nullptr);
    EXPECT_TRUE(Reflect::field(entryClass, "WIDTH").isNull());
}

}  // namespace
