// Size expressions, rounding, point sizes and the placement of widgets from their elements.

#include <cmath>
#include <limits>

#include "LayoutFixture.hpp"
#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/UIEnums.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUI;
using lumen::Rounding;
using laypos_test::Layouts;

namespace {

class SizeExpressions : public Layouts {
protected:
    void SetUp() override {
        Layouts::SetUp();
        region("back", 440, 160, 400, 300);
        region("title", 30, 5, 50, 20);
        region("body", 30, 100, 50, 60);
        region("other", 10, 20, 60, 80);
    }
};

}  // namespace

TEST_F(SizeExpressions, WidthAttributeTexts) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"25", 25},
        {"-5", -5},
        {"12.5", 12.5},
        {"50%", 640},
        {"100%", 1280},
        {"-50%", 10},  // no percentage: the default
        {"10+5", 10},  // arithmetic needs a reference on the left
        {"back.width-10", 390},
        {"back.right-10", 830},
        {"back.width*0.25", 100},
        {"back.width/4", 100},
        {"back.x^1", 440},
        {"back.center", 640},
        {"back.centerx", 0},
        {"back.bottom", 460},  // an edge whatever the axis
        {"back.halfheight", 150},
        {"back.nonsense", 0},
        {"back.nonsense+7", 7},  // the operation applies to the 0
        {"back.width - 10", -10},  // "width " is no property; 10 is read after the blank
        {"1.5*2", 2},  // the reference 1.5 splits at the dot: the number 1, times 2
        {"back.x+other.width", 500},
        {"back.x+other.centerx", 480},
        {"back.x+other.center", 0},  // centre means nothing on the right operand
        {"back.width-0.0", 0},       // a zero operand from text other than "0" cancels
        {"back.width-0", 400},
        {"back.x+10*2", 450},  // one operation, its operand read up to the next operator
        {"back.width+", 0},    // a trailing operator is no operation: "width+" is no property
        {"missing.width", -1},
        {"missing.width+10", -1},  // no operation on a missing value
        {"asset:back", 440},
        {"asset:back.right", 840},
        {"stretch:title,body", -50},  // right of title (80) to left of body (30)
        {"stretch:back,other", 10 - 840},
        {"stretch:title,missing", 10},
        {"stretch:title", 10},  // a single piece has no far end
        {"stretch:left,right", 1280},
        {"3pt", 3},
        {"pt", 10},
        {"3ptx", 10},
        {"nonsense", 10},
        {"", 10},
        {"BACK.WIDTH", 400},  // attribute texts are lower-cased
    };
    for (const Case& c : cases) {
        pugi::xml_node e = element(std::string("<e width=\"") + c.text + "\"/>");
        EXPECT_DOUBLE_EQ(ui->_loadWidth(e), c.expected) << c.text;
    }
}

TEST_F(SizeExpressions, HeightAxisAndDefaults) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"50%", 360},
        {"back.center", 310},
        {"stretch:title,body", 75},  // bottom of title (25) to top of body (100)
        {"stretch:title+5,body-5", 65},
        {"stretch:top,bottom", 720},
        {"asset:back", 160},
        {"12pt", 12},
    };
    for (const Case& c : cases) {
        pugi::xml_node e = element(std::string("<e height=\"") + c.text + "\"/>");
        EXPECT_DOUBLE_EQ(ui->_loadHeight(e), c.expected) << c.text;
    }
    pugi::xml_node none = element("<e/>");
    EXPECT_EQ(ui->_loadWidth(none), 10);
    EXPECT_EQ(ui->_loadHeight(none, -1), -1);
    EXPECT_EQ(ui->_loadX(none), 0);
    EXPECT_EQ(ui->_loadY(none, 7), 7);
    EXPECT_EQ(ui->_loadScale(none), 1);
    // An unknown target measures nothing: percentages and points give the default.
    EXPECT_EQ(ui->_getDataSize("q", "50%", 3), 3);
    EXPECT_EQ(ui->_getDataSize("q", "2pt", 3), 3);
    EXPECT_EQ(ui->_getDataSize("width", "50%", 3), 640);
    EXPECT_EQ(ui->_getDataSize("height", "50%", 3), 360);
}

TEST_F(SizeExpressions, PointsScaleByAxis) {
    ui->_pointX = 2;
    ui->_pointY = 1.5;
    EXPECT_DOUBLE_EQ(ui->_loadHeight(element("<e height='12pt'/>")), 18);
    EXPECT_DOUBLE_EQ(ui->_loadWidth(element("<e width='12pt'/>")), 24);
    EXPECT_DOUBLE_EQ(ui->_loadWidth(element("<e width='back.width+2pt'/>")), 404);
    EXPECT_DOUBLE_EQ(ui->_loadHeight(element("<e height='back.height+2pt'/>")), 303);
    // "scale" is measured vertically and "scale_x" horizontally, both unrounded.
    EXPECT_DOUBLE_EQ(ui->_loadScale(element("<e scale='1pt'/>")), 1.5);
    EXPECT_DOUBLE_EQ(ui->_loadScale(element("<e scale='1pt' round='floor'/>")), 1);
    EXPECT_DOUBLE_EQ(ui->_loadScaleX(element("<e scale_x='1pt'/>")), 2);
    EXPECT_DOUBLE_EQ(ui->_loadScaleY(element("<e scale_y='1pt'/>")), 1.5);
    // A percentage scale is a share of the screen on the scale's axis, like a size.
    EXPECT_DOUBLE_EQ(ui->_loadScale(element("<e scale='50%'/>")), 360);
    EXPECT_DOUBLE_EQ(ui->_loadScaleX(element("<e scale_x='50%'/>")), 640);
}

TEST_F(SizeExpressions, ScreenRegionIsTheScreen) {
    region("screen", 0, 0, 800.7, 600.2);
    EXPECT_DOUBLE_EQ(ui->_loadWidth(element("<e width='50%'/>")), 400);
    EXPECT_DOUBLE_EQ(ui->_loadHeight(element("<e height='50%'/>")), 300);
    EXPECT_DOUBLE_EQ(ui->_loadWidth(element("<e width='stretch:left,right'/>")), 800);
}

TEST_F(SizeExpressions, ChildLayoutsLookUpTheirParents) {
    runtime::Ref<LumUI> child = ui->createUI();
    child->load(nullptr);
    EXPECT_DOUBLE_EQ(child->_loadWidth(element("<e width='back.width-10'/>")), 390);
}

TEST_F(Layouts, SplitAndApplyOperations) {
    const auto op = ui->_getOperation("back.width-10");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->left, "back.width");
    EXPECT_EQ(op->op, "-");
    EXPECT_EQ(op->operand, 10);
    EXPECT_FALSE(op->points);
    const auto pts = ui->_getOperation("a.b*3pt");
    ASSERT_TRUE(pts);
    EXPECT_EQ(pts->operand, 3);
    EXPECT_TRUE(pts->points);
    EXPECT_FALSE(ui->_getOperation("back.width"));
    EXPECT_FALSE(ui->_getOperation("back.width-"));
    EXPECT_FALSE(ui->_getOperation("a.b+0.0"));
    EXPECT_TRUE(ui->_getOperation("a.b+0"));

    EXPECT_EQ(ui->_doOperation(6, "+", 2), 8);
    EXPECT_EQ(ui->_doOperation(6, "-", 2), 4);
    EXPECT_EQ(ui->_doOperation(6, "*", 2), 12);
    EXPECT_EQ(ui->_doOperation(6, "/", 2), 3);
    EXPECT_EQ(ui->_doOperation(6, "^", 2), 36);
    EXPECT_EQ(ui->_doOperation(6, "%", 2), 6);
    EXPECT_TRUE(std::isinf(ui->_doOperation(6, "/", 0)));
}

TEST_F(SizeExpressions, ReferenceTable) {
    struct Case {
        int index;
        const char* target;
        const char* ref;
        double expected;
    } cases[] = {
        {0, "w", "back", 840},  {1, "w", "back", 440}, {2, "w", "back", 0},  {0, "h", "back", 460},
        {1, "height", "back", 160}, {0, "", "back", 0},  {1, "w", "back.centery", 0}, {1, "", "back.centery", 310},
        {1, "", "back.centerx", 640}, {1, "h", "back.left", 440}, {1, "w", "back.up", 160}, {1, "", "back.down", 460},
        {1, "w", "back.halfwidth", 200}, {1, "w", "bottom", 720}, {1, "h", "right", 1280}, {1, "w", "up", 0},
        {1, "w", "7.25", 7}, {1, "w", "7", 7}, {1, "w", "nobody", -1}, {1, "w", "back.width.extra", 400},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui->getAssetProperty(c.index, c.target, c.ref), c.expected) << c.ref;
}

TEST_F(Layouts, Rounding) {
    struct Case {
        const char* word;
        Rounding rounding;
    } words[] = {
        {"1", Rounding::Ceil},     {"ceil", Rounding::Ceil},   {"CEILING", Rounding::Ceil}, {"up", Rounding::Ceil},
        {"-1", Rounding::Floor},   {"down", Rounding::Floor},  {"floor", Rounding::Floor},  {"0", Rounding::Round},
        {"round", Rounding::Round}, {"true", Rounding::Round}, {"none", Rounding::None},    {"", Rounding::None},
        {"sideways", Rounding::None},
    };
    for (const Case& c : words)
        EXPECT_EQ(ui->getRound(element(std::string("<e round='") + c.word + "'/>")), c.rounding) << c.word;
    EXPECT_EQ(ui->getRound(element("<e/>")), Rounding::None);
    EXPECT_EQ(ui->getRound(element("<e/>"), "floor"), Rounding::Floor);
    EXPECT_EQ(ui->getRound(element("<e round='up'/>"), "floor"), Rounding::Ceil);

    EXPECT_EQ(ui->doRound(2.5, Rounding::Round), 3);
    EXPECT_EQ(ui->doRound(-2.5, Rounding::Round), -2);
    EXPECT_EQ(ui->doRound(2.7, Rounding::Floor), 2);
    EXPECT_EQ(ui->doRound(-2.2, Rounding::Floor), -3);
    EXPECT_EQ(ui->doRound(2.1, Rounding::Ceil), 3);
    EXPECT_EQ(ui->doRound(2.1, Rounding::None), 2.1);
    // Far outside the integer range gives no meaningful number, but no fault either.
    (void)ui->doRound(1e30, Rounding::Floor);
    (void)ui->doRound(std::nan(""), Rounding::Round);

    // One "round" attribute rounds every size of its element.
    pugi::xml_node e = element("<e x='10.6' width='20.4' round='round'/>");
    EXPECT_EQ(ui->_loadX(e), 11);
    EXPECT_EQ(ui->_loadWidth(e), 20);
}

TEST_F(Layouts, PointSize) {
    struct Case {
        const char* child;
        double startX, startY, x, y;
    } cases[] = {
        {"<point_size value='2'/>", 1, 1, 2, 2},
        {"<point_size x='2' y='3'/>", 1, 1, 2, 3},
        {"<point_size x='2'/>", 1, 4, 2, 4},
        {"<point_size value='0.5'/>", 1, 1, 0.5, 0.5},
        {"<point_size x='0.5' y='0.5'/>", 1, 1, 1, 1},
        {"<point_size value='0'/>", 3, 3, 3, 3},
        {"<point_size value='-2'/>", 3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        ui->_pointX = c.startX;
        ui->_pointY = c.startY;
        ui->_loadPointSize(element(std::string("<data>") + c.child + "</data>"));
        EXPECT_DOUBLE_EQ(ui->_pointX, c.x) << c.child;
        EXPECT_DOUBLE_EQ(ui->_pointY, c.y) << c.child;
    }
    ui->_pointX = ui->_pointY = 1;
    ui->_loadPointSize(element("<data><other/></data>"));
    EXPECT_EQ(ui->_pointX, 1);
}

namespace {

class Placing : public Layouts {
protected:
    void SetUp() override {
        Layouts::SetUp();
        back = region("back", 440, 160, 400, 300);
        title = region("title", 20, 5, 100, 20);
        thing = region("thing", 0, 0, 50, 40);
    }
    void place(const std::string& xml, double startX = 0, double startY = 0) {
        thing->set_x(startX);
        thing->set_y(startY);
        ui->_loadPosition(element(xml), thing);
    }
    lumen::LumUIRegion *back = nullptr, *title = nullptr, *thing = nullptr;
};

}  // namespace

TEST_F(Placing, OffsetsAnchorsAndCentring) {
    struct Case {
        const char* xml;
        double startX, startY, x, y;
    } cases[] = {
        // Offsets move the widget from wherever it stands.
        {"<e x='5' y='6'/>", 100, 200, 105, 206},
        {"<e x='back.right' y='title.bottom'/>", 0, 0, 840, 25},
        // Anchors take screen words, percentages and references; flushes say which point sits there.
        {"<e><anchor x='right' x-flush='right' y='bottom' y-flush='bottom'/></e>", 7, 7, 1230, 680},
        {"<e><anchor x='center' x-flush='center' y='center' y-flush='center'/></e>", 7, 7, 615, 340},
        {"<e><anchor x='back.center' x-flush='center'/></e>", 7, 99, 615, 99},
        {"<e><anchor y='title.bottom'/></e>", 7, 99, 7, 25},
        {"<e><anchor x='25%' y='50%'/></e>", 7, 7, 320, 360},
        {"<e x='3'><anchor x='back.right-10' x-flush='right'/></e>", 7, 7, 783, 7},
        {"<e><anchor x='100' y='back'/></e>", 7, 7, 0, 0},  // numbers and bare names give 0
        {"<e><anchor x='Back.left'/></e>", 7, 7, -1, 7},   // anchors are not lower-cased
        {"<e x='Back.left'/>", 0, 0, 440, 0},              // offsets are
        {"<e><anchor x='left' y='up' x-flush='LEFT' y-flush='top'/></e>", 7, 7, 0, 0},
        {"<e><anchor x='back.x+0.5' round='round'/></e>", 0, 0, 441, 0},
        // Centring uses the game area; center_on another widget.
        {"<e center_x='true' center_y='1'/>", 0, 0, 615, 340},
        {"<e center_on='back' x='2'/>", 0, 0, 617, 290},
        {"<e center_on_x='back'/>", 0, 9, 615, 9},
        {"<e center_on_y='title'/>", 9, 0, 9, -5},
        {"<e center_on='nobody' center_on_x='back'/>", 4, 4, 4, 4},
        {"<e center_on_x='nobody'/>", 4, 4, 4, 4},
    };
    for (const Case& c : cases) {
        place(c.xml, c.startX, c.startY);
        EXPECT_DOUBLE_EQ(thing->x, c.x) << c.xml;
        EXPECT_DOUBLE_EQ(thing->y, c.y) << c.xml;
    }
}

TEST_F(Placing, CenterOnMatchesTheTextbookExample) {
    auto wide = region("wide", 100, 0, 200, 10);
    (void)wide;
    place("<e center_on_x='wide'/>");
    EXPECT_DOUBLE_EQ(thing->x, 175);
}

TEST_F(Placing, AnchorPositionTable) {
    struct Case {
        const char* axis;
        const char* text;
        double expected;
    } cases[] = {
        {"x", "", 0},         {"y", "", 0},          {"x", "center", 640},   {"y", "center", 360},
        {"x", "top", 0},      {"y", "left", 0},      {"x", "right", 1280},   {"y", "right", 1280},
        {"x", "bottom", 720}, {"y", "down", 720},    {"x", "10%", 128},      {"y", "10%", 72},
        {"x", "back.left", 440}, {"y", "back.top", 160}, {"x", "back.center", 640}, {"y", "back.center", 310},
        {"x", "back", 0},     {"x", "42", 0},        {"x", "nobody.left", -1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui->_getAnchorPos(nullptr, c.axis, c.text), c.expected) << c.text;
}

TEST_F(Layouts, CompassPoints) {
    struct Case {
        const char* value;
        double x, y;
    } cases[] = {
        {"nw", 0, 0}, {"UL", 0, 0},  {"n", 0.5, 0}, {"u", 0.5, 0},     {"ne", 1, 0},   {"ur", 1, 0},
        {"e", 1, 0.5}, {"r", 1, 0.5}, {"se", 1, 1},  {"lr", 1, 1},      {"s", 0.5, 1},  {"sw", 0, 1},
        {"ll", 0, 1}, {"w", 0, 0.5}, {"c", 0.5, 0.5}, {"center", 0.5, 0.5}, {"m", 0.5, 0.5}, {"mid", 0.5, 0.5},
        {"zz", 0, 0},
    };
    for (const Case& c : cases) {
        auto p = ui->_loadCompass(element(std::string("<e resize_point='") + c.value + "'/>"));
        EXPECT_EQ(p->x, c.x) << c.value;
        EXPECT_EQ(p->y, c.y) << c.value;
        p->put();
    }
    auto p = ui->_loadCompass(element("<e grow_from='s'/>"), "grow_from");
    EXPECT_EQ(p->y, 1);
    p->put();
    auto q = ui->_loadCompass(element("<e/>"));
    EXPECT_EQ(q->x, 0);
    q->put();
}

TEST_F(Layouts, TooltipAnchors) {
    EXPECT_FALSE(ui->_loadAnchor(element("<e x='4'/>")));
    auto a = ui->_loadAnchor(element("<e x='4' y='-2'><anchor/></e>"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->x->offset, 4);
    EXPECT_EQ(a->y->offset, -2);
    EXPECT_EQ(a->x->side, "right");
    EXPECT_EQ(a->y->side, "top");
    EXPECT_EQ(a->x->flush, "left");
    EXPECT_EQ(a->y->flush, "top");
    auto b = ui->_loadAnchor(element("<e><anchor x='LEFT' y='Bottom' x-flush='right' y-flush='center'/></e>"));
    EXPECT_EQ(b->x->side, "left");
    EXPECT_EQ(b->y->side, "bottom");
    EXPECT_EQ(b->x->flush, "right");
    EXPECT_EQ(b->y->flush, "center");
}

TEST_F(Layouts, MovingWidgets) {
    auto r = region("r", 10, 20, 80, 20);
    EXPECT_EQ(LumUI::_center(r, true, false), r);
    EXPECT_EQ(r->x, 600);
    EXPECT_EQ(r->y, 20);
    LumUI::_center(r);
    EXPECT_EQ(r->y, 350);
    LumUI::_delta(r, -600, 5);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->y, 355);
    LumUI::_delta(nullptr, 1, 1);
    EXPECT_EQ(LumUI::_center(nullptr), nullptr);
}

TEST_F(Layouts, ReachableByName) {
    runtime::ClassInfo& c = LumUI::staticClass();
    for (const char* m : {"_loadX", "_loadY", "_loadWidth", "_loadHeight", "_loadScale", "_loadScaleX", "_loadScaleY",
                          "_getDataSize", "_getStretch", "_getOperation", "_doOperation", "getAssetProperty",
                          "getRound", "doRound", "_loadPointSize", "_loadPosition", "_getAnchorPos", "_loadAnchor",
                          "_loadCompass", "_alignThing", "_doAlign", "calcMaxMinSize", "_resizeThing",
                          "getResizeRatio", "_changeThing", "_changeParamsThing", "getText", "formatFromCode",
                          "_loadString", "_loadFontFace", "_loadFontDef", "_loadColor", "_loadBorder", "_loadText"})
        EXPECT_TRUE(c.findMethod(m)) << m;
    for (const char* m : {"_center", "_delta", "font", "fontSize", "fontStr"}) EXPECT_TRUE(c.findStaticMethod(m)) << m;
    const runtime::ClassInfo* limits = runtime::Type::resolveClass("lumen.addons.ui.MaxMinSize");
    ASSERT_TRUE(limits);
    for (const char* f : {"min_width", "min_height", "max_width", "max_height"}) EXPECT_TRUE(limits->findField(f)) << f;

    // Called by name, with the element as a script hands it over.
    region("back", 440, 160, 400, 300);
    runtime::Ref<lumen::UXml> e = doc("<e width='back.width-10' round='up'/>");
    runtime::Dynamic args[] = {runtime::Dynamic::instance(e.get())};
    EXPECT_EQ(runtime::Reflect::callMethod(runtime::Dynamic::instance(ui.get()), "_loadWidth", runtime::Args(args, 1))
                  .toFloat(),
              390);
    runtime::Dynamic opArgs[] = {runtime::Dynamic("a.b*3pt")};
    const runtime::Dynamic op =
        runtime::Reflect::callMethod(runtime::Dynamic::instance(ui.get()), "_getOperation", runtime::Args(opArgs, 1));
    ASSERT_TRUE(op.isArray());
    EXPECT_EQ(op.arr().get(0).toString(), "a.b");
    EXPECT_EQ(op.arr().get(1).toString(), "*");
    EXPECT_EQ(op.arr().get(2).toFloat(), 3);
    EXPECT_TRUE(op.arr().get(3).toBool());
    runtime::Dynamic roundArgs[] = {runtime::Dynamic::instance(e.get())};
    const runtime::Dynamic round =
        runtime::Reflect::callMethod(runtime::Dynamic::instance(ui.get()), "getRound", runtime::Args(roundArgs, 1));
    EXPECT_TRUE(round.isEnumValue());
    EXPECT_EQ(round.toString(), "Ceil");
}
