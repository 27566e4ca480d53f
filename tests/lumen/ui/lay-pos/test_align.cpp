// Spreading widgets along an axis, size limits and clamping, resize ratios and changes.

#include <cmath>
#include <limits>

#include "LayoutFixture.hpp"
#include "lumen/LumSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIText.hpp"
#include "lumen/addons/ui/MaxMinSize.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Exception.hpp"

using laypos_test::Layouts;
using lumen::LumUIRegion;
using lumen::MaxMinSize;

namespace {

// Checks how a layout spreads, limits, resizes and changes widgets that it finds by name. A
// typical test registers widgets under names, parses an inline element, passes it to one layout
// method and reads positions and sizes back from the widgets. Widgets keep their state between
// calls, so later expectations in a test often build on earlier ones and the order of calls
// matters. The infinity here is the expected maximum where nothing limits a dimension.
constexpr double inf = std::numeric_limits<double>::infinity();

// The region "back" is what the bounds expressions refer to. Its edges are left 440, right 840,
// top 160 and bottom 460, and the expected numbers below follow from them.
class Aligning : public Layouts {
protected:
    void SetUp() override {
        // This has to come first, because region adds to the layout that the base creates.
        Layouts::SetUp();
        back = region("back", 440, 160, 400, 300);
    }
    void align(const std::string& xml) { ui->_alignThing(element(xml)); }
    // Gives the message of a runtime::Exception, or an empty string when nothing was raised.
    // Exceptions of other types pass through and fail the test.
    std::string raised(const std::string& xml) {
        try {
            align(xml);
        } catch (const runtime::Exception& e) {
            return e.what();
        }
        return "";
    }
    LumUIRegion* back = nullptr;
};

}  // namespace

TEST_F(Aligning, PopupButtonRows) {
    auto b0 = region("btn0", 0, 600, 100, 30);
    auto b1 = region("btn1", 0, 600, 100, 30);
    align(R"(<align axis="horizontal" spacing="10" resize="true">
               <bounds left="back.left" right="back.right-10"/><objects value="btn0,btn1"/></align>)");
    // The bounds run from 440 to 830, which is 390. One gap of 10 leaves 380, so each button gets
    // 190 and the second starts at 440 + 190 + 10 = 640.
    EXPECT_EQ(b0->x, 440);
    EXPECT_EQ(b1->x, 640);
    EXPECT_EQ(b0->get_width(), 190);
    EXPECT_EQ(b1->get_width(), 190);
    EXPECT_EQ(b0->get_height(), 30);  // the other dimension stays
    EXPECT_EQ(b0->y, 600);

    auto b2 = region("btn2", 0, 0, 100, 30);
    align(R"(<align axis="horizontal" spacing="5" resize="true">
               <bounds left="back.left+5" right="back.right-5"/><objects value="btn0,btn1,btn2"/></align>)");
    // From 445 to 835 is 390 again; two gaps of 5 leave 380, and a third of that, 126.67, is cut
    // to 126. Each step is then 126 + 5 = 131.
    EXPECT_EQ(b0->x, 445);
    EXPECT_EQ(b1->x, 576);
    EXPECT_EQ(b2->x, 707);
    EXPECT_EQ(b2->get_width(), 126);
}

// Without resize the free space is divided into gaps. A missing name adds to the number of gaps
// but takes no place in the row: with "nobody", (101 - 60) / 2 = 20.5 is used as 20, and c lands
// at 30 + 20 = 50.
TEST_F(Aligning, SpreadingWithoutResize) {
    struct Case {
        const char* names;
        const char* bounds;
        // A negative entry marks a position that the case does not check.
        std::vector<double> xs;
    } cases[] = {
        {"a,b,c", "left='0' right='101'", {0, 35, 70}},       // (101 - 90) / 2 = 5.5 is used as 5
        {"a,nobody,c", "left='0' right='101'", {0, -1, 50}},  // the missing one still counts
        {"a", "left='20' right='101'", {20, -1, -1}},         // one widget sits at the start
        {"a,b,c", "left='50' right='50'", {7, 7, 7}},         // equal ends: nothing moves
        {"a,b,c", "left='90' right='10'", {7, 7, 7}},
        {"a,b,c", "left='nobody.left' right='100'", {7, 7, 7}},
        {"a,b,c", "", {7, 7, 7}},  // no bounds child
    };
    for (const Case& c : cases) {
        LumUIRegion* w[] = {region("a", 7, 7, 30, 10), region("b", 7, 7, 30, 10), region("c", 7, 7, 30, 10)};
        // An empty string leaves the bounds child out altogether, rather than giving one without
        // attributes.
        const std::string bounds = *c.bounds ? std::string("<bounds ") + c.bounds + "/>" : "";
        align(std::string("<align axis='horizontal'>") + bounds + "<objects value='" + c.names + "'/></align>");
        const char* keys[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            if (c.xs[i] >= 0) { EXPECT_EQ(w[i]->x, c.xs[i]) << c.names << " " << c.bounds << " " << keys[i]; }
            EXPECT_EQ(w[i]->get_width(), 30);
        }
        // Frees the names, so that the next case can register new regions starting at 7 again.
        for (const char* k : keys) ui->removeAsset(k);
    }
}

TEST_F(Aligning, ResizeSpacingIsTruncated) {
    auto a = region("a", 0, 0, 10, 10), b = region("b", 0, 0, 10, 10);
    align("<align axis='horizontal' resize='true' spacing='2.5'><bounds left='0' right='100'/>"
          "<objects value='a,b'/></align>");
    // The width is computed with the full spacing, (100 - 2.5) / 2 = 48.75, and cut to 48. The
    // next widget starts at 50, with the half pixel dropped.
    EXPECT_EQ(a->get_width(), 48);
    EXPECT_EQ(b->x, 50);
    // Without a spacing the default -1 makes neighbours overlap by one pixel.
    align("<align axis='horizontal' resize='true'><bounds left='0' right='100'/><objects value='a,b'/></align>");
    // (100 + 1) / 2 = 50.5 is cut to 50, and 50 - 1 = 49 is where b starts.
    EXPECT_EQ(a->get_width(), 50);
    EXPECT_EQ(b->x, 49);
}

TEST_F(Aligning, OneWidgetFillsTheBounds) {
    auto a = region("a", 0, 0, 10, 10);
    align("<align axis='vertical' resize='true' spacing='10'><bounds top='back.top' bottom='back.bottom'/>"
          "<objects value='a'/></align>");
    EXPECT_EQ(a->y, 160);
    // One widget has no neighbour, so the spacing of 10 takes nothing from the 300 between the
    // bounds.
    EXPECT_EQ(a->get_height(), 300);
    EXPECT_EQ(a->get_width(), 10);
}

TEST_F(Aligning, EachObjectsChildIsAGroupOfItsOwn) {
    auto a = region("a", 0, 0, 10, 10), b = region("b", 0, 0, 10, 10);
    auto c = region("c", 0, 0, 10, 10), d = region("d", 0, 0, 10, 10);
    align("<align axis='vertical'><bounds top='0' bottom='100'/>"
          "<objects value='a,b'/><objects value='C,D'/></align>");
    EXPECT_EQ(a->y, 0);
    // Two heights of 10 leave a gap of 80, so the second widget is at 10 + 80 = 90. As one group
    // of four, b would be at 30 instead. The second list also shows that widget names match in
    // either case.
    EXPECT_EQ(b->y, 90);
    EXPECT_EQ(c->y, 0);
    EXPECT_EQ(d->y, 90);
}

TEST_F(Aligning, PositionAttributesApplyToEveryListedWidget) {
    auto a = region("a", 0, 0, 20, 10), b = region("b", 0, 0, 20, 10);
    // No bounds: nothing is spread, but the anchor still places each widget.
    align("<align axis='horizontal'><objects value='a,b,nobody'/><anchor y='back.bottom' y-flush='bottom'/></align>");
    // The bottom of back is 460, and a widget 10 high with its bottom edge there has y 450. The
    // unknown name in the list is passed over.
    EXPECT_EQ(a->y, 450);
    EXPECT_EQ(b->y, 450);
    // Spread horizontally, then moved by the offsets.
    align("<align axis='horizontal' x='3' y='4'><bounds left='0' right='100'/><objects value='a,b'/></align>");
    EXPECT_EQ(a->x, 3);
    // Spreading puts b at 20 + 60 = 80, and the x offset is added afterwards.
    EXPECT_EQ(b->x, 83);
    // There is no anchor this time, so the offset is added to the y of 450 left by the previous
    // call.
    EXPECT_EQ(a->y, 454);
}

TEST_F(Aligning, GrowAndShrinkAreJudgedAlongTheAxis) {
    // Tall and narrow: against its height the new width would count as shrinking.
    auto a = region("a", 0, 0, 50, 100);
    align("<align axis='horizontal' resize='true' grow='false' spacing='0'><bounds left='0' right='80'/>"
          "<objects value='a'/></align>");
    // Going from 50 to 80 is growth, which grow="false" refuses.
    EXPECT_EQ(a->get_width(), 50);
    align("<align axis='horizontal' resize='true' shrink='false' spacing='0'><bounds left='0' right='80'/>"
          "<objects value='a'/></align>");
    EXPECT_EQ(a->get_width(), 80);
    align("<align axis='horizontal' resize='true' shrink='false' spacing='0'><bounds left='0' right='30'/>"
          "<objects value='a'/></align>");
    // The width is 80 by now, so 30 would shrink it and is refused.
    EXPECT_EQ(a->get_width(), 80);
    align("<align axis='vertical' resize='true' grow='false' spacing='0'><bounds top='0' bottom='60'/>"
          "<objects value='a'/></align>");
    // Down from 100 to 60 is shrinking, so the ban on growing does not stop it.
    EXPECT_EQ(a->get_height(), 60);
    align("<align axis='vertical' resize='true' grow='false' shrink='false' spacing='0'>"
          "<bounds top='0' bottom='60'/><objects value='a'/></align>");
    EXPECT_EQ(a->get_height(), 60);  // equal size needs neither permission
}

// Both widgets are given a computed width of 50. The sprite cannot take it and stays 30 wide,
// which leaves 20 empty pixels before b.
TEST_F(Aligning, WidgetsThatCannotResizeKeepTheirSize) {
    auto plain = runtime::make<lumen::LumSprite>();
    plain->makeGraphic(30, 10, int32_t(0xFFFFFFFF));
    ui->addAsset(plain.get(), "plain");
    auto b = region("b", 0, 0, 10, 10);
    align("<align axis='horizontal' resize='true' spacing='0'><bounds left='0' right='100'/>"
          "<objects value='plain,b'/></align>");
    EXPECT_EQ(plain->get_width(), 30);
    EXPECT_EQ(plain->x, 0);
    EXPECT_EQ(b->x, 50);  // the advance uses the computed size
    EXPECT_EQ(b->get_width(), 50);
}

TEST_F(Aligning, MalformedElementsRaise) {
    auto a = region("a", 7, 7, 10, 10);
    EXPECT_EQ(raised("<align axis='horizontal'><bounds left='0' right='9'/></align>"),
              "LumUI._alignThing(): <objects> node not found!");
    EXPECT_EQ(raised("<align axis='diagonal'><bounds left='0' right='90'/><objects value='a'/></align>"),
              "LumUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
    // A missing axis raises the same error as an unknown one.
    EXPECT_EQ(raised("<align><objects value='a'/></align>"),
              "LumUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
    // The failed calls left the widget alone, including the one with usable bounds and a wrong
    // axis.
    EXPECT_EQ(a->x, 7);
    // The axis is read without regard to case, and missing bounds are no error.
    EXPECT_EQ(raised("<align axis='VERTICAL'><objects value='a'/></align>"), "");
}

// Repeated minimums keep the larger value and repeated maximums the smaller, separately for width
// and height, while a later exact size replaces an earlier one. A maximum of 0, or one below the
// minimum, counts as no limit: minimum 10 with maximum 5 gives 10 to infinity. An exact size beats
// a minimum. In the last case 50% of the 1280 wide layout is 640, and 10.6 is rounded to 11.
TEST_F(Layouts, SizeLimits) {
    struct Case {
        const char* children;
        double minW, minH, maxW, maxH;
    } cases[] = {
        {"<exact_size width='100'/>", 100, 0, 100, inf},
        {"<exact_size width='10' height='20'/><exact_size width='30' height='40'/>", 30, 40, 30, 40},
        {"<min_size width='10' height='50'/><min_size width='30' height='5'/>", 30, 50, inf, inf},
        {"<max_size width='10' height='50'/><max_size width='30' height='5'/>", 0, 0, 10, 5},
        {"<max_size width='0' height='20'/>", 0, 0, inf, 20},
        {"<min_size width='10'/><max_size width='5'/>", 10, 0, inf, inf},
        {"<exact_size width='10'/><min_size width='50'/>", 10, 0, 10, inf},
        {"<exact_size width='50%' height='10.6' round='round'/>", 640, 11, 640, 11},
    };
    for (const Case& c : cases) {
        auto m = ui->calcMaxMinSize(element(std::string("<e>") + c.children + "</e>"));
        ASSERT_TRUE(m) << c.children;
        EXPECT_EQ(m->min_width, c.minW) << c.children;
        EXPECT_EQ(m->min_height, c.minH) << c.children;
        EXPECT_EQ(m->max_width, c.maxW) << c.children;
        EXPECT_EQ(m->max_height, c.maxH) << c.children;
    }
    // Without size limit children the result is null; neither the element's own width nor a plain
    // size child counts as a limit.
    EXPECT_FALSE(ui->calcMaxMinSize(element("<e width='5'><size width='9'/></e>")));
    // A given size narrows the limits to itself.
    auto m = ui->calcMaxMinSize(element("<e><min_size width='10' height='10'/></e>"), 40, 5);
    EXPECT_EQ(m->min_width, 40);
    EXPECT_EQ(m->max_width, 40);
    // The given height 5 is below the minimum of 10, so it lowers the maximum alone. The minimum
    // may thus end above the maximum, a conflict that _resizeThing settles in favour of the
    // minimum.
    EXPECT_EQ(m->min_height, 10);
    EXPECT_EQ(m->max_height, 5);
}

namespace {

// A bare resizable that counts calls to resize, so that a test can tell "left alone" from "resized
// to the same size". The single setters are not counted.
struct CountingBox : lumen::IResizable {
    double w, h;
    int resizes = 0;
    CountingBox(double w, double h) : w(w), h(h) {}
    double get_width() const override { return w; }
    double set_width(double v) override { return w = v; }
    double get_height() const override { return h; }
    double set_height(double v) override { return h = v; }
    void resize(double nw, double nh) override {
        w = nw;
        h = nh;
        ++resizes;
    }
};

}  // namespace

TEST_F(Layouts, ClampingToLimits) {
    struct Case {
        double w, h;
        // The arguments are minimum width and height, then maximum width and height; leaving out
        // the last two sets no upper limit.
        MaxMinSize limits;
        double newW, newH;
        int resizes;
    } cases[] = {
        {100, 40, MaxMinSize(120, 0), 120, 40, 1},
        {100, 40, MaxMinSize(0, 0, 80, 30), 80, 30, 1},
        {100, 40, MaxMinSize(50, 10, 200, 50), 100, 40, 0},
        {100, 40, MaxMinSize(100, 40, 100, 40), 100, 40, 0},
        {5, 5, MaxMinSize(10, 10, 8, 8), 10, 10, 1},  // a minimum wins over a smaller maximum
    };
    for (const Case& c : cases) {
        CountingBox box(c.w, c.h);
        ui->_resizeThing(&box, &c.limits);
        EXPECT_EQ(box.w, c.newW);
        EXPECT_EQ(box.h, c.newH);
        // Both dimensions change in a single call, and a box already within its limits gets no
        // call, even when it sits exactly on them.
        EXPECT_EQ(box.resizes, c.resizes);
    }
    CountingBox box(1, 1);
    ui->_resizeThing(&box, nullptr);
    // Null limits leave the box alone.
    EXPECT_EQ(box.resizes, 0);
}

// The result is a point used as a pair: x holds the ratio, -1 when there is none, and y the axis,
// 0 for resize_ratio_x and 1 for resize_ratio_y. The x attribute wins over the y one, and both win
// over resize_ratio, which takes the caller's default axis. An empty attribute counts as missing.
TEST_F(Layouts, ResizeRatios) {
    struct Case {
        const char* attrs;
        int defaultAxis;
        double ratio, axis;
    } cases[] = {
        {"", 1, -1, 1},
        {"", 0, -1, 0},
        {"resize_ratio_x='2'", 1, 2, 0},
        {"resize_ratio_y='0.5' resize_ratio='3'", 0, 0.5, 1},
        {"resize_ratio_x='2' resize_ratio_y='3'", 1, 2, 0},
        {"resize_ratio='1.5'", 0, 1.5, 0},
        {"resize_ratio_x=''  resize_ratio='4'", 1, 4, 1},
    };
    for (const Case& c : cases) {
        auto p = ui->getResizeRatio(element(std::string("<e ") + c.attrs + "/>"), c.defaultAxis);
        EXPECT_EQ(p->x, c.ratio) << c.attrs;
        EXPECT_EQ(p->y, c.axis) << c.attrs;
    }
    // A word in place of a number gives NaN, which is unequal even to itself, so it needs isnan
    // instead of a comparison.
    EXPECT_TRUE(std::isnan(ui->getResizeRatio(element("<e resize_ratio_x='wide'/>"))->x));
}

TEST_F(Layouts, ChangesApplyByKind) {
    region("back", 440, 160, 400, 300);
    auto box = region("box", 0, 0, 100, 40);
    ui->_changeThing(element("<change name='box' height='50'/>"));
    EXPECT_EQ(box->get_width(), 100);
    EXPECT_EQ(box->get_height(), 50);
    ui->_changeThing(element("<change id='BOX' width='back.width*0.25' text='ignored'/>"));
    // The id attribute finds the widget as name does, in either case. A quarter of 400 is the 100
    // it already had, so the next change uses a half to show that the width is really applied.
    EXPECT_EQ(box->get_width(), 100);
    ui->_changeThing(element("<change name='box' width='back.width*0.5'/>"));
    EXPECT_EQ(box->get_width(), 200);
    ui->_changeThing(element("<change name='box' width='missing.width'/>"));
    // A width that refers to an unknown widget cannot be resolved, and the old one stays.
    EXPECT_EQ(box->get_width(), 200);
    ui->_changeThing(element("<change name='nobody' width='5'/>"));

    auto text = runtime::make<lumen::LumUIText>(0, 0, 100, std::string("before"));
    ui->addAsset(text.get(), "txt");
    // Returns its own arguments joined by "@", so the final text shows what the layout asked for.
    ui->getTextFallback = [](const std::string& flag, const std::string& context, bool) {
        return runtime::Dynamic(flag + "@" + context);
    };
    ui->_changeThing(element("<change name='txt' text='hello world' context='MENU' code='FU_'/>"));
    // The code FU_ capitalises the words of the text, and the context MENU comes out in lower
    // case.
    EXPECT_EQ(text->text, "Hello World@menu");
}

TEST_F(Layouts, PopupOneButtonMode) {
    region("back", 440, 160, 400, 300);
    auto btn = runtime::make<lumen::LumUIButton>(0, 0, std::string("old"));
    // A starting width other than 100 makes the later change visible.
    btn->resize(190, 30);
    ui->addAsset(btn.get(), "btn0");
    ui->_changeThing(element("<change name='btn0' label='$POPUP_OK' width='back.width*0.25'/>"));
    EXPECT_EQ(btn->getLabel()->text, "$POPUP_OK");
    // A quarter of the 400 wide back is 100; the height was not named in the change and stays at
    // 30.
    EXPECT_EQ(btn->get_width(), 100);
    EXPECT_EQ(btn->get_height(), 30);
}

TEST_F(Layouts, ChangesReplaceParameters) {
    auto text = runtime::make<lumen::LumUIText>(0, 0, 100, std::string("t"));
    ui->addAsset(text.get(), "txt");
    ui->_changeThing(element("<change name='txt'><param type='string' value='a'/><param type='int' value='3'/></change>"));
    ASSERT_TRUE(text->params.isArray());
    EXPECT_EQ(text->params.arr().length(), 2);
    ui->_changeParamsThing(element("<change name='txt' height='90'><param type='string' value='z'/></change>"));
    // The new list replaces the old one; appending would have given 3.
    EXPECT_EQ(text->params.arr().length(), 1);
    EXPECT_NE(text->get_height(), 90);  // only the parameters change here
    ui->_changeThing(element("<change name='txt' height='12'/>"));
    EXPECT_EQ(text->params.arr().length(), 1);  // no param children: the list stays
}
