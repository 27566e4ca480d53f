// The editors' drop-down list in a 1280 x 720 game in a real window, the mouse and keys pushed
// as SDL events: it opens on a release over its header, scrolls a long column by the wheel
// and the arrow keys, opens upward near the bottom when asked to, closes on a press outside,
// reports a pick to its owner and then as "click_dropdown", keeps its choice for a label or id
// nothing carries, refills with setData, stays open across hiding, and draws its open column.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUISpriteButton.hpp"
#include "lumen/addons/ui/LumUIState.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/scaleModes/BaseScaleMode.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "source/LumUIDropDownMenuCustom.hpp"
#include "support/GameFolderWindow.hpp"

using lumen::LumG;
using Dir = LumUIDropDownMenuDropDirection;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace editorstest {

// A screen that logs the widget events it receives.
class DropDownHost : public lumen::LumUIState {
    RT_CLASS(DropDownHost)
public:
    std::vector<std::string>* log = nullptr;
    void getEvent(const std::string& id, runtime::Object* sender, const Dynamic& data,
                  const Dynamic& params) override {
        // The header's mark is a button of the toolkit and sends its own button events.
        if (log && id.find("_button") == std::string::npos)
            log->push_back(id + " " + data.toString() + " " + params.toString());
        lastSender = sender;
    }
    runtime::Object* lastSender = nullptr;
};

}  // namespace editorstest

RT_REFLECT(editorstest::DropDownHost, "tests.editors.DropDownHost", lumen::LumUIState) {}

namespace {

using editorstest::DropDownHost;

class DropDownCustom : public bmtest::GameFolderWindow {
protected:
    DropDownCustom() : GameFolderWindow("bm_dropdown", &DropDownHost::staticClass()) {}

    void SetUp() override {
        GameFolderWindow::SetUp();
        if (!game) return;
        host().log = &log;
        LumG::camera->bgColor = int32_t(0xFF404040);
        if (LumG::mouse) LumG::mouse->set_visible(false);
    }
    DropDownHost& host() { return *dynamic_cast<DropDownHost*>(game->_state.get()); }

    Ref<LumUIDropDownMenuCustom> widget(double x, double y, const std::vector<std::string>& labels) {
        auto w = make<LumUIDropDownMenuCustom>(x, y, LumUIDropDownMenuCustom::makeStrIdLabelArray(labels, true),
                                               [this](const std::string& id) { log.push_back("callback " + id); });
        host().add(w.get());
        frame();
        return w;
    }
    static std::vector<std::string> names(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back("Item " + std::to_string(i));
        return out;
    }

    void moveTo(double gx, double gy) {
        const auto [wx, wy] = window(gx, gy);
        bmtest::pushMotion(wx, wy);
        frame();
    }
    void wheel(int y) {
        bmtest::pushWheel(y);
        frame();
        frame();
    }
    static bool open(const LumUIDropDownMenuCustom& w) { return w.dropPanel->visible; }
    static std::string headerText(const LumUIDropDownMenuCustom& w) { return w.header->text->text; }

    std::vector<std::string> log;
};

TEST_F(DropDownCustom, ARowPickedIsReportedToTheCallbackThenAsAnEvent) {
    auto w = widget(100, 100, {"Dad", "Mom", "Pico"});
    w->set_params(Dynamic::array({Dynamic("who")}));
    EXPECT_EQ(w->dropDirection, Dir::Down);
    EXPECT_FALSE(open(*w));
    EXPECT_EQ(headerText(*w), "Dad");
    EXPECT_EQ(w->get_selectedId(), "0");

    clickAt(160, 108);  // on the header, away from its mark
    ASSERT_TRUE(open(*w));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(w->getBtnByIndex(i)->visible);
        EXPECT_DOUBLE_EQ(w->getBtnByIndex(i)->y, 120 + 20 * i);
    }
    EXPECT_DOUBLE_EQ(w->dropPanel->y, 120);
    EXPECT_DOUBLE_EQ(w->dropPanel->get_height(), 60);
    EXPECT_TRUE(log.empty());

    clickAt(160, 168);  // row 2 spans 160..180
    EXPECT_FALSE(open(*w));
    EXPECT_FALSE(w->getBtnByIndex(2)->visible);
    EXPECT_EQ(headerText(*w), "Pico");
    EXPECT_EQ(w->get_selectedId(), "2");
    EXPECT_EQ(w->get_selectedLabel(), "Pico");
    ASSERT_EQ(log, (std::vector<std::string>{"callback 2", "click_dropdown 2 [who]"}));
    EXPECT_EQ(host().lastSender, w.get());

    // Without broadcasting the owner alone hears of it.
    log.clear();
    w->broadcastToLumUI = false;
    clickAt(160, 108);
    clickAt(160, 128);
    EXPECT_EQ(log, (std::vector<std::string>{"callback 0"}));
    // A second release over the header closes the column again.
    clickAt(160, 108);
    ASSERT_TRUE(open(*w));
    clickAt(160, 108);
    EXPECT_FALSE(open(*w));
}

TEST_F(DropDownCustom, APressOutsideClosesWithoutAPick) {
    auto w = widget(100, 100, {"Dad", "Mom", "Pico"});
    clickAt(160, 108);
    ASSERT_TRUE(open(*w));
    clickAt(600, 400);
    EXPECT_FALSE(open(*w));
    EXPECT_FALSE(w->getBtnByIndex(1)->visible);
    EXPECT_FALSE(w->getBtnByIndex(1)->active);
    EXPECT_EQ(w->get_selectedId(), "0");
    EXPECT_TRUE(log.empty());
}

TEST_F(DropDownCustom, ALongColumnScrollsOneRowAFrameAndReopensAtTheTop) {
    auto w = widget(100, 100, names(50));
    // Closed, the wheel and the keys do nothing.
    wheel(-1);
    bmtest::pushNamedKeyDown("Down");
    frame();
    bmtest::pushNamedKeyUp("Down");
    frame();
    EXPECT_EQ(w->currentScroll, 0);

    clickAt(160, 108);
    ASSERT_TRUE(open(*w));
    wheel(1);  // up at the top stays
    EXPECT_EQ(w->currentScroll, 0);
    wheel(-5);  // one row whatever the wheel's size
    EXPECT_EQ(w->currentScroll, 1);
    wheel(-1);
    wheel(-1);
    EXPECT_EQ(w->currentScroll, 3);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(w->getBtnByIndex(i)->y, -99999) << i;
    EXPECT_DOUBLE_EQ(w->getBtnByIndex(3)->y, 120);
    EXPECT_DOUBLE_EQ(w->getBtnByIndex(4)->y, 140);
    EXPECT_TRUE(w->getBtnByIndex(0)->visible);  // moved away, not hidden
    EXPECT_DOUBLE_EQ(w->dropPanel->get_height(), 1000);

    bmtest::pushNamedKeyDown("Up");
    frame();
    bmtest::pushNamedKeyUp("Up");
    frame();
    EXPECT_EQ(w->currentScroll, 2);

    // The top slot picks the entry scrolled into it.
    clickAt(160, 128);
    EXPECT_EQ(w->get_selectedId(), "2");
    EXPECT_EQ(w->currentScroll, 0);
    EXPECT_DOUBLE_EQ(w->getBtnByIndex(0)->y, 120);

    // Down stops with the last entry alone in the top slot.
    clickAt(160, 108);
    for (int i = 0; i < 60; ++i) {
        bmtest::pushNamedKeyDown("Down");
        frame();
        bmtest::pushNamedKeyUp("Down");
        frame();
    }
    EXPECT_EQ(w->currentScroll, 49);
    EXPECT_DOUBLE_EQ(w->getBtnByIndex(49)->y, 120);
    w->canScroll = false;
    wheel(1);
    EXPECT_EQ(w->currentScroll, 49);
    w->showList(false);
    EXPECT_EQ(w->currentScroll, 0);

    // A single entry never scrolls.
    auto one = widget(400, 100, {"Only"});
    clickAt(460, 108);
    ASSERT_TRUE(open(*one));
    wheel(-1);
    EXPECT_EQ(one->currentScroll, 0);
}

TEST_F(DropDownCustom, WhereTheColumnOpens) {
    ASSERT_EQ(LumG::height, 720);
    struct Case {
        double y;
        Dir dir;
        double panelY;
    } cases[] = {
        {650, Dir::Automatic, 570},  // 650 + 80 + 20 passes 720: up
        {600, Dir::Automatic, 620},  // exactly 700: down
        {650, Dir::Down, 670},       // a new widget opens down wherever it stands
        {100, Dir::Up, 20},
    };
    for (const Case& c : cases) {
        auto w = make<LumUIDropDownMenuCustom>(0, c.y, LumUIDropDownMenuCustom::makeStrIdLabelArray(names(4)));
        w->set_dropDirection(c.dir);
        EXPECT_EQ(w->dropsUp(), c.panelY < c.y) << c.y;
        EXPECT_DOUBLE_EQ(w->dropPanel->y, c.panelY) << c.y;
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(w->getBtnByIndex(k)->y, c.panelY + 20 * k);
    }
}

TEST_F(DropDownCustom, AColumnOpenedUpwardCanBePickedWithTheMouse) {
    auto w = widget(300, 650, names(4));
    w->set_dropDirection(Dir::Automatic);
    clickAt(360, 656);
    ASSERT_TRUE(open(*w));
    EXPECT_DOUBLE_EQ(w->getBtnByIndex(1)->y, 590);
    clickAt(360, 600);  // row 1 spans 590..610, above the widget's own top
    EXPECT_FALSE(open(*w));
    EXPECT_EQ(w->get_selectedId(), "1");
    EXPECT_EQ(log, (std::vector<std::string>{"callback 1", "click_dropdown 1 null"}));
    // Above the column is still outside.
    clickAt(360, 656);
    ASSERT_TRUE(open(*w));
    clickAt(360, 540);
    EXPECT_FALSE(open(*w));
    EXPECT_EQ(w->get_selectedId(), "1");
}

TEST_F(DropDownCustom, SelectionByIdAndLabel) {
    auto w = widget(100, 100, {"Dad", "Mom", "Mom", "Pico"});
    struct Case {
        const char* what;
        bool byLabel;
        const char* value;
        const char* id;
        const char* header;
    } cases[] = {
        {"a label no entry has keeps the choice", true, "Nobody", "0", "Dad"},
        {"a shared label takes the first entry", true, "Mom", "1", "Mom"},
        {"an id no entry has keeps the choice", false, "9", "1", "Mom"},
        {"an id takes its entry's label", false, "3", "3", "Pico"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> given = c.value;
        EXPECT_EQ(c.byLabel ? w->set_selectedLabel(given) : w->set_selectedId(given), given) << c.what;
        EXPECT_EQ(w->get_selectedId(), c.id) << c.what;
        EXPECT_EQ(headerText(*w), c.header) << c.what;
    }
    // Relabelling an entry leaves the choice and the header alone.
    w->changeLabelByIndex(3, "Pico!");
    w->changeLabelById("0", "Daddy");
    w->changeLabelByIndex(7, "nothing");
    EXPECT_EQ(w->getBtnByIndex(3)->getLabel()->text, "Pico!");
    EXPECT_EQ(w->getBtnById("0")->getLabel()->text, "Daddy");
    EXPECT_EQ(headerText(*w), "Pico");
    EXPECT_EQ(w->getBtnById("nope"), nullptr);
    EXPECT_EQ(w->getBtnByIndex(-1), nullptr);
    // Picking by code selects and closes like a click.
    w->onClickItem(0);
    EXPECT_EQ(headerText(*w), "Daddy");
    EXPECT_EQ(log.back(), "click_dropdown 0 null");
}

TEST_F(DropDownCustom, SetDataRelabelsGrowsAndShrinks) {
    auto w = widget(100, 100, {"a", "b", "c"});
    lumen::LumUIButton* first = w->getBtnByIndex(0);
    w->setData(LumUIDropDownMenuCustom::makeStrIdLabelArray({"v", "w", "x", "y", "z"}));
    EXPECT_EQ(w->getBtnByIndex(0), first);
    ASSERT_EQ(w->list->size(), 5u);
    EXPECT_FALSE(w->getBtnByIndex(4)->visible);
    EXPECT_EQ(w->get_selectedId(), "v");
    EXPECT_EQ(headerText(*w), "v");
    EXPECT_DOUBLE_EQ(w->dropPanel->get_height(), 100);
    // A new entry reports its own index when picked.
    clickAt(160, 108);
    clickAt(160, 208);  // row 4
    EXPECT_EQ(w->get_selectedId(), "z");
    EXPECT_EQ(log.front(), "callback z");

    lumen::LumUIButton* third = w->getBtnByIndex(2);
    w->setData(LumUIDropDownMenuCustom::makeStrIdLabelArray({"p", "q"}, true));
    ASSERT_EQ(w->list->size(), 2u);
    EXPECT_EQ(w->getBtnByIndex(0), first);
    EXPECT_EQ(w->getBtnByIndex(2), nullptr);
    EXPECT_FALSE(w->hasThis(third));
    EXPECT_EQ(w->get_selectedId(), "0");
    EXPECT_EQ(headerText(*w), "p");
    EXPECT_DOUBLE_EQ(w->dropPanel->get_height(), 40);
}

TEST_F(DropDownCustom, HiddenWhileOpenItIsStillOpenWhenShown) {
    auto w = widget(100, 100, {"a", "b"});
    clickAt(160, 108);
    ASSERT_TRUE(open(*w));
    w->set_visible(false);
    EXPECT_FALSE(w->header->visible);
    w->set_visible(true);
    EXPECT_TRUE(open(*w));
    EXPECT_TRUE(w->getBtnByIndex(1)->visible);
    w->showList(false);
    w->set_visible(false);
    w->set_visible(true);
    EXPECT_FALSE(open(*w));
    EXPECT_FALSE(w->getBtnByIndex(1)->visible);
    EXPECT_TRUE(w->header->visible);
}

TEST_F(DropDownCustom, MakeStrIdLabelArray) {
    const auto byName = LumUIDropDownMenuCustom::makeStrIdLabelArray({"bf", "gf"});
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(*byName[1]->name, "gf");
    EXPECT_EQ(*byName[1]->label, "gf");
    const auto byIndex = LumUIDropDownMenuCustom::makeStrIdLabelArray({"bf", "gf"}, true);
    EXPECT_EQ(*byIndex[0]->name, "0");
    EXPECT_EQ(*byIndex[1]->name, "1");
    EXPECT_EQ(*byIndex[1]->label, "gf");
    // Built without items it has no choice and an empty column.
    auto empty = make<LumUIDropDownMenuCustom>();
    EXPECT_EQ(empty->get_selectedId(), std::nullopt);
    EXPECT_EQ(empty->list->size(), 0u);
    EXPECT_DOUBLE_EQ(empty->header->background->get_width(), 120);
    EXPECT_DOUBLE_EQ(empty->header->background->get_height(), 20);
    EXPECT_DOUBLE_EQ(empty->header->button->get_width(), 120);  // the mark's hit box spans it
}

TEST_F(DropDownCustom, ScriptsReachItByName) {
    const runtime::ClassInfo* info = runtime::Type::resolveClass("LumUIDropDownMenuCustom");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(runtime::Type::resolveClass("LumUIDropDownHeader"), nullptr);
    EXPECT_NE(runtime::Type::resolveClass("LumUIDropDownHeader"),
              runtime::Type::resolveClass("lumen.addons.ui.LumUIDropDownHeader"));
    const runtime::EnumInfo* dir = runtime::Type::resolveEnum("LumUIDropDownMenuDropDirection");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->constructors().size(), 3u);

    const std::vector<Dynamic> names = {Dynamic::array({Dynamic("x"), Dynamic("y")}), Dynamic(true)};
    const Dynamic items = runtime::Reflect::callMethod(Dynamic::classValue(info), "makeStrIdLabelArray", names);
    const std::vector<Dynamic> args = {Dynamic(10), Dynamic(20), items};
    const Dynamic made = runtime::Type::createInstance(info, args);
    auto* w = made.as<LumUIDropDownMenuCustom>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(runtime::Reflect::getProperty(made, "selectedLabel").toString(), "x");
    runtime::Reflect::setProperty(made, "selectedId", Dynamic("1"));
    EXPECT_EQ(w->get_selectedLabel(), "y");
    EXPECT_EQ(runtime::Reflect::field(made, "currentScroll").toInt(), 0);
    EXPECT_EQ(runtime::Reflect::field(made, "dropDirection").enumData().index, 1);  // Down
    EXPECT_EQ(runtime::Reflect::field(Dynamic::classValue(info), "CLICK_EVENT").toString(), "click_dropdown");
}

TEST_F(DropDownCustom, TheOpenColumnAsDrawn) {
    auto w = widget(200, 100, {"Dad", "Mom", "Pico"});
    clickAt(260, 108);
    ASSERT_TRUE(open(*w));
    moveTo(260, 148);  // over row 1: highlighted
    const Ref<platform::BitmapData> small = shot();
    EXPECT_EQ(at(*small, 300, 150) & 0xFFFFFFu, 0x3399FFu);
    EXPECT_EQ(at(*small, 300, 130) & 0xFFFFFFu, 0xFFFFFFu);

    // Pixel for pixel (the window grows for it, so the pointer no longer stands over a row).
    const Ref<platform::BitmapData> s = fullShot();
    ASSERT_NE(s, nullptr);
    const std::filesystem::path folder = home_ / "artefacts" / "editors";
    std::filesystem::create_directories(folder);
    s->savePng((folder / "dropdown_open.png").string());

    auto rgb = [&](int x, int y) { return s->getPixel32(x, y) & 0xFFFFFFu; };
    // The header's box: a black frame around white, the mark button at its right end.
    EXPECT_EQ(rgb(200, 110), 0x000000u);
    EXPECT_EQ(rgb(250, 100), 0x000000u);
    EXPECT_EQ(rgb(250, 119), 0x000000u);
    EXPECT_EQ(rgb(260, 110), 0xFFFFFFu);
    EXPECT_EQ(rgb(300, 110), 0x000000u);  // the mark button's frame
    EXPECT_EQ(rgb(304, 110), 0xC5C5C5u);  // its grey face
    EXPECT_EQ(rgb(309, 108), 0x000000u);  // the mark: a triangle pointing down
    EXPECT_EQ(rgb(305, 111), 0xC5C5C5u);
    EXPECT_EQ(rgb(309, 112), 0x000000u);
    // The column: a framed white panel below the header, as high as its three rows.
    EXPECT_EQ(rgb(300, 130), 0xFFFFFFu);
    EXPECT_EQ(rgb(300, 170), 0xFFFFFFu);
    EXPECT_EQ(rgb(200, 150), 0x000000u);
    EXPECT_EQ(rgb(319, 150), 0x000000u);
    EXPECT_EQ(rgb(250, 179), 0x000000u);
    EXPECT_EQ(rgb(250, 181), 0x404040u);  // the background below it
    EXPECT_EQ(rgb(150, 150), 0x404040u);
    // Each row's label in dark text at its left, 2 pixels in.
    auto darkIn = [&](int top) {
        int n = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = 201; x < 260; ++x) n += (rgb(x, y) & 0x808080u) == 0;
        return n;
    };
    EXPECT_GT(darkIn(100), 10);  // "Dad" in the header
    EXPECT_GT(darkIn(120), 10);
    EXPECT_GT(darkIn(140), 10);
    EXPECT_GT(darkIn(160), 10);
    EXPECT_EQ(rgb(202, 125), 0xFFFFFFu);  // 3 pixels in, the row's label not yet begun
}

}  // namespace
