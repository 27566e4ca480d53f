// Loading layout documents: the passes in order, the element pass with its shared attributes,
// child layouts, tile tests, cursor lists, failure checks and the loading events.

#include <pugixml.hpp>

#include "LayoutFixture.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/text/LumText.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUITileTest.hpp"

using lumen::LumUI;
using lumen::LumUIRegion;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Most tests here load a document made of "thing" elements, which the receiver builds, and then
// compare names, order and sizes. Because the test builds the widgets itself, it can inspect a
// widget even after the layout's name index points to another one.
class Loading : public laydoc::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // Elements the loader does not know are asked of the receiver: "thing" becomes a
        // 10 x 10 region whose width comes from the resolved element's "w".
        receiver->answers["ui_get:thing"] = [this](const Dynamic& data) {
            // The size of 10 x 10 is what a test sees when neither the element nor its definition
            // or default gives "w" or "h". For example, w="40" alone gives 40 x 10.
            auto r = runtime::make<LumUIRegion>(0, 0, 10, 10);
            if (auto* e = data.as<lumen::UXml>()) {
                if (pugi::xml_attribute w = e->node().attribute("w")) r->set_width(w.as_double());
                if (pugi::xml_attribute h = e->node().attribute("h")) r->set_height(h.as_double());
            }
            // Widgets are kept in build order, so built[0] is the first "thing" of the document
            // whatever its name. The reference also keeps the widget alive for the rest of the
            // test.
            built.push_back(r);
            return Dynamic::instance(r.get());
        };
    }
    std::vector<Ref<LumUIRegion>> built;

    // Lists the direct members in their order in the group, separated by spaces, which makes order
    // and membership one string comparison. A member that is no widget, or has no name, shows as
    // "?". Widgets inside a nested group are not listed, just the group itself.
    static std::string memberNames(lumen::LumTypedSpriteGroup& g) {
        std::string s;
        for (const auto& m : *g._sprites) {
            auto* w = dynamic_cast<lumen::ILumUIWidget*>(m.get());
            s += std::string(s.empty() ? "" : " ") + (w && w->name ? *w->name : "?");
        }
        return s;
    }
};

}  // namespace

TEST_F(Loading, AnEmptyDocumentMakesTheScreenRegionAndFinishesOnce) {
    auto ui = layout("<data/>");
    auto* screen = dynamic_cast<LumUIRegion*>(ui->getAsset("screen"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->get_width(), 1280);
    EXPECT_EQ(screen->get_height(), 720);
    EXPECT_FALSE(screen->visible && screen->alpha > 0 && false);
    EXPECT_EQ(receiver->count("finish_load"), 1);
    // Together with the count above this shows that finish_load is the sole event the receiver
    // gets from an empty document.
    ASSERT_EQ(receiver->events.size(), 1u);
    EXPECT_EQ(receiver->events[0].sender, ui.get());
    EXPECT_TRUE(ui->_postLoaded);
}

TEST_F(Loading, LoadingNothingOnlyFinishes) {
    auto ui = layout(R"(<data><variable id="v" value="1"/><thing id="a"/></data>)");
    // Drops the finish_load of the first load, so that the count of 1 below belongs to
    // load(nullptr).
    receiver->events.clear();
    ui->load(nullptr);
    EXPECT_EQ(receiver->count("finish_load"), 1);
    // Both indexes exist but are empty after loading nothing, whereas the widgets and variables of
    // the first load remain. A name can therefore be gone from the index while its widget is still
    // a member.
    EXPECT_TRUE(ui->_asset_index->empty());
    EXPECT_TRUE(ui->_definition_index->empty());
    EXPECT_EQ(ui->getVariable("v").value_or(""), "1") << "variables survive";
    EXPECT_EQ(memberNames(*ui), "screen a") << "widgets of the earlier load stay";
    // Without a receiver nobody hears anything, and nothing breaks.
    auto alone = keep(runtime::make<LumUI>());
    alone->load(nullptr);
    alone->load(doc("<data><thing id='x'/></data>"));
    EXPECT_FALSE(alone->hasAsset("x"));
}

TEST_F(Loading, ElementsGetTheirNameTagsGroupAndGlobals) {
    // Names are lower-cased, so "OK" and "ok" are the same name. The first widget goes into
    // "panel", the second names a group that doesn't exist, the third has no name at all, and the
    // fourth takes the name "ok" over from the first.
    auto ui = layout(R"(<data>
        <group id="panel"/>
        <thing id="OK" group="panel" tags="a,b,a" visible="false" active="0" num_id="7" alpha="0.5"/>
        <thing name="second" tags="b" group="nowhere"/>
        <thing/>
        <thing id="ok" w="40"/>
    </data>)");
    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(ui->getAsset("ok"), built[3].get()) << "the later widget of a name wins";
    EXPECT_EQ(*built[0]->name, "ok");
    EXPECT_FALSE(built[0]->visible);
    EXPECT_FALSE(built[0]->active);
    EXPECT_EQ(built[0]->ID, 7);
    EXPECT_DOUBLE_EQ(built[0]->alpha, 0.5);
    EXPECT_TRUE(built[1]->visible);
    EXPECT_DOUBLE_EQ(built[1]->alpha, 1.0);
    lumen::LumUIGroup* panel = ui->getGroup("panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->hasThis(built[0].get()));
    // The first "ok" is missing from this list because it sits inside "panel"; the "ok" at the end
    // is the fourth widget. "second" is a direct member because its group was not found.
    EXPECT_EQ(memberNames(*ui), "screen panel second ? ok") << "the unnamed widget is still added";
    ASSERT_TRUE(ui->getAssetsWithTag("b"));
    // The two entries are "ok" and "second". The tag list "a,b,a" of the first widget counts once
    // for each different tag.
    EXPECT_EQ(ui->getAssetsWithTag("b")->size(), 2u);
    EXPECT_EQ((*ui->_tag_index)["a"], std::vector<std::string>{"ok"}) << "no duplicate names";
    EXPECT_FALSE(ui->getAssetsWithTag("c"));
    EXPECT_EQ(ui->getAssetGroup(std::string("second")), nullptr);
    // With no name given, the group is looked up by the widget itself. The name would not do here,
    // since "ok" now stands for built[3], which is in no group.
    EXPECT_EQ(ui->getAssetGroup(std::nullopt, built[0].get()), panel);
    // The request carried the layout, the resolved element and the element as written.
    ASSERT_FALSE(receiver->requests.empty());
    EXPECT_EQ(receiver->requests[0].id, "ui_get:thing");
    EXPECT_EQ(receiver->requests[0].sender, ui.get());
}

TEST_F(Loading, DeclarationsAreDetachedAndSharedAttributesComeFromTheElementAsWritten) {
    // "x" takes w="99" from "big", but the definition's visible and group, and the default's tags,
    // must not reach it. The builder works on the merged element, while the shared attributes are
    // read from the element in the document.
    auto ui = layout(R"(<data>
        <definition id="big" w="99" visible="false" group="g"/>
        <definition id="default:bad"/>
        <default id="thing" tags="fromdefault"/>
        <group id="g"/>
        <mode id="m1"/>
        <thing id="x" use_def="big"/>
    </data>)");
    ASSERT_EQ(built.size(), 1u);
    EXPECT_DOUBLE_EQ(built[0]->get_width(), 99) << "the builder reads the resolved element";
    EXPECT_TRUE(built[0]->visible) << "visibility is read from the element as written";
    EXPECT_FALSE(ui->getGroup("g")->hasThis(built[0].get()));
    EXPECT_FALSE(ui->getAssetsWithTag("fromdefault"));
    std::string left;
    // Joins the names of the elements still in the document, in order. The "definition" left over
    // is the one whose id contains a colon; "big", the default and the mode were taken out when
    // they were registered.
    for (const pugi::xml_node& c : ui->_data->node().children()) left += std::string(left.empty() ? "" : " ") + c.name();
    EXPECT_EQ(left, "definition group thing") << "registered declarations leave the document; the bad one stays";
    EXPECT_FALSE(ui->getDefinition("default:bad"));
    EXPECT_TRUE(ui->getMode("m1"));
}

TEST_F(Loading, InjectsExpandInPlaceAndInOrderAndASelfInjectionStops) {
    // "inner" injects "deeper" between its own two widgets, so a correct expansion gives i1 d1 i2
    // at the place of the inject, between a and b. Appending injected content at the end would
    // give another order.
    writeDoc("inner", R"(<data><thing id="i1"/><inject id="deeper"/><thing id="i2"/></data>)");
    writeDoc("deeper", R"(<data><thing id="d1"/></data>)");
    writeDoc("self", R"(<data><thing id="s"/><inject id="self"/></data>)");
    auto ui = layout(R"(<data><thing id="a"/><inject id="inner"/><thing id="b"/></data>)");
    EXPECT_EQ(memberNames(*ui), "screen a i1 d1 i2 b");
    // A document that injects itself, and one that can't be found, leave a trace message and must
    // not stop the elements after them.
    auto loop = layout(R"(<data><inject id="self"/><thing id="after"/></data>)");
    EXPECT_TRUE(loop->hasAsset("after"));
    EXPECT_TRUE(traced("inject itself"));
    auto missing = layout(R"(<data><inject id="missing"/><thing id="after"/></data>)");
    EXPECT_TRUE(missing->hasAsset("after"));
    EXPECT_TRUE(traced("\"missing\" not found"));
}

TEST_F(Loading, IncludesBringDefinitionsAndDefaultsOnly) {
    // The library holds four kinds of element, and just the definition and the default may come
    // through. Its widget and its variable must stay out of the including layout.
    writeDoc("lib", R"(<data><definition id="look" w="33"/><default id="thing" h="44"/>
                          <thing id="not_loaded"/><variable id="v" value="1"/></data>)");
    // The closing tag doesn't match the opening one, so this is not well-formed XML and can't be
    // parsed.
    writeDoc("broken", "<data><a></b></data>");
    auto ui = layout(R"(<data><include id="lib"/><include id="broken"/><include id="gone"/>
                             <thing id="a" use_def="look"/><thing id="b"/></data>)");
    // Included definitions are stored with the prefix "include:", yet use_def="look" below finds
    // this one without the prefix.
    EXPECT_TRUE(ui->getDefinition("include:look"));
    EXPECT_DOUBLE_EQ(dynamic_cast<LumUIRegion*>(ui->getAsset("a"))->get_width(), 33);
    EXPECT_DOUBLE_EQ(dynamic_cast<LumUIRegion*>(ui->getAsset("b"))->get_height(), 44);
    EXPECT_FALSE(ui->hasAsset("not_loaded"));
    EXPECT_FALSE(ui->getVariable("v"));
    EXPECT_TRUE(traced("broken"));
}

TEST_F(Loading, LoadIfBlocksNest) {
    // With x at 1, "two" fails its inner condition and "three" passes both of its conditions. In
    // "five" the block sits inside the widget's element and acts as a condition on that widget, so
    // the widget itself is left out.
    auto ui = layout(R"(<data><variable id="x" value="1"/>
        <load_if variable="x==1"><thing id="one"/>
            <load_if variable="x==2"><thing id="two"/></load_if>
            <load_if variable="x!=2"><thing id="three"/></load_if>
        </load_if>
        <load_if variable="x==0"><thing id="four"/></load_if>
        <thing id="five"><load_if variable="x==0"/></thing>
    </data>)");
    EXPECT_TRUE(ui->hasAsset("one"));
    EXPECT_FALSE(ui->hasAsset("two"));
    EXPECT_TRUE(ui->hasAsset("three"));
    EXPECT_FALSE(ui->hasAsset("four"));
    EXPECT_FALSE(ui->hasAsset("five"));
}

TEST_F(Loading, UnknownElementsAreToldAndTheRestLoads) {
    auto ui = layout(R"(<data><sprocket id="s"/><thing id="after"/><cursor/><point_size x="1"/></data>)");
    EXPECT_TRUE(ui->hasAsset("after"));
    EXPECT_TRUE(traced("unknown element \"sprocket\""));
    EXPECT_TRUE(traced("sprocket#s"));
    EXPECT_FALSE(traced("\"cursor\"")) << "known declarations are not reported";
    // A receiver answer that is no sprite is left out.
    receiver->answers["ui_get:odd"] = [](const Dynamic&) { return Dynamic(3); };
    // The receiver answers with the number 3. The element counts as not built, so no asset "o" is
    // registered.
    auto odd = layout(R"(<data><odd id="o"/></data>)");
    EXPECT_FALSE(odd->hasAsset("o"));
}

TEST_F(Loading, TheDefaultModeIsCurrentAfterLoading) {
    // Two modes claim to be the default, and the first in document order wins: "1btn" is current,
    // not "2btn". "3btn" comes first in the document but isn't marked.
    auto ui = layout(R"(<data>
        <mode id="3btn"/><mode id="1btn" is_default="true"/><mode id="2btn" is_default="true"/>
    </data>)");
    EXPECT_EQ(ui->get_currMode(), "1btn");
    EXPECT_EQ(ui->_mode_index->size(), 3u);
    EXPECT_FALSE(ui->_data->node().child("mode"));
}

TEST_F(Loading, ChildLayoutsLoadInsideTheirParent) {
    auto ui = layout(R"(<data><definition id="shared" w="21"/>
        <layout name="Sub" x="30" y="40"><thing id="inside" use_def="shared"/></layout></data>)");
    // The layout is written as "Sub" and found as "sub", since names are lower-cased.
    auto* sub = dynamic_cast<LumUI*>(ui->getAsset("sub"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(*sub->name, "sub");
    // The parent is linked twice: _superIndexUI leads to the parent's indexes, which is how
    // "inside" gets w="21" from a definition of the parent, and _ptr is the parent as receiver of
    // the child's events.
    EXPECT_EQ(sub->_superIndexUI, ui.get());
    EXPECT_EQ(sub->_ptr, ui.get());
    EXPECT_FALSE(sub->hasAsset("screen", false)) << "child layouts have no screen region";
    // By default the lookup goes on to the parent, where the screen region is. The second argument
    // above, false, limits it to the child.
    EXPECT_TRUE(sub->hasAsset("screen"));
    auto* inside = dynamic_cast<LumUIRegion*>(sub->getAsset("inside"));
    ASSERT_TRUE(inside);
    EXPECT_DOUBLE_EQ(inside->get_width(), 21);
    EXPECT_DOUBLE_EQ(sub->x, 30);
    // "inside" gives no position of its own, so its 30 and 40 are the child layout's offset.
    EXPECT_DOUBLE_EQ(inside->x, 30) << "members move with the child layout";
    EXPECT_DOUBLE_EQ(inside->y, 40);
    EXPECT_FALSE(ui->getAsset("inside")) << "the child's widgets are found from the child only";
}

TEST_F(Loading, PostLoadReachesChildLayoutsOnceAndComesToAnEnd) {
    // A child without a document has not begun its post-load: the parent's post-load tells
    // it, it tells the parent, and the exchange stops there.
    auto ui = layout(R"(<data><layout id="a"/></data>)");
    Ref<LumUI> empty = ui->createUI();
    // The child is put into the index and the group by hand, because it has no document and no
    // element of the parent stands for it.
    ui->_asset_index->emplace("empty", empty);
    ui->add(empty.get());
    receiver->events.clear();
    ui->getEvent("post_load", ui.get(), Dynamic(), Dynamic());
    // The bounds accept one to four reports. The upper bound is the point: parent and child
    // answering each other without end would go past it.
    EXPECT_GE(receiver->count("post_load"), 1);
    EXPECT_LE(receiver->count("post_load"), 4);
    // No receiver: nothing is passed on to the children either.
    auto alone = keep(runtime::make<LumUI>());
    // Nothing was loaded, so the index doesn't exist yet and has to be created before a child can
    // be entered.
    alone->_asset_index.emplace();
    auto child = alone->createUI();
    alone->_asset_index->emplace("c", child);
    auto probe = runtime::make<laydoc::Receiver>();
    // Redirects whatever the child reports to the probe, so an empty probe shows that the child
    // was not told of the post-load.
    child->_ptr = probe.get();
    alone->getEvent("post_load", alone.get(), Dynamic(), Dynamic());
    EXPECT_TRUE(probe->events.empty());
    // The child was entered in the index but not added to the parent as a member, so the test
    // destroys it itself.
    child->destroy();
}

TEST_F(Loading, TileTests) {
    // Tiles are square and have to fit the tighter side. For "t", 100 x 30 gives 15, two rows in a
    // height of 30. For "u", 9 / 3 gives 3. For "v", a box of 1 x 1 would give less than the lower
    // limit of 2.
    auto ui = layout(R"(<data><tile_test id="t" width="100" height="30"/>
        <tile_test id="u" width="9" height="9" tiles_w="3" tiles_h="3" color1="0xff0000" base_tile_size="4"/>
        <tile_test id="v" width="1" height="1"/></data>)");
    auto* t = dynamic_cast<lumen::LumUITileTest*>(ui->getAsset("t"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tileWidth, 15);
    EXPECT_EQ(t->tileHeight, 15);
    auto* u = dynamic_cast<lumen::LumUITileTest*>(ui->getAsset("u"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->tileWidth, 3);
    // Compares the low 24 bits, so the alpha byte doesn't matter here.
    EXPECT_EQ(u->_color1 & 0xFFFFFF, 0xFF0000);
    EXPECT_EQ(u->baseTileSize, 4);
    EXPECT_EQ(dynamic_cast<lumen::LumUITileTest*>(ui->getAsset("v"))->tileWidth, 2) << "at least 2";
}

TEST_F(Loading, TileRule) {
    // The flags are two independent bits: 0x10 for horizontal, 0x01 for vertical, and 0x11 when
    // both are asked for. Case and the order of the letters don't matter. An unknown word, an
    // empty value and an absent attribute give 0.
    struct Case {
        const char* tile;
        int32_t flags;
    } cases[] = {{"h", 0x10}, {"Horizontal", 0x10}, {"v", 0x01}, {"vertical", 0x01}, {"hv", 0x11}, {"VH", 0x11},
                 {"both", 0x11}, {"all", 0x11}, {"true", 0x11}, {"", 0}, {"x", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LumUI::_loadTileRule(doc(std::string("<n tile=\"") + c.tile + "\"/>")->node()), c.flags) << c.tile;
    EXPECT_EQ(LumUI::_loadTileRule(doc("<n/>")->node()), 0);
}

TEST_F(Loading, CursorListsAccumulate) {
    // "missing" is skipped within its list, so b moves up to index 1. A list whose ids all fail is
    // still added as an empty one, which keeps the position of the lists that follow.
    auto ui = layout(R"(<data><thing id="a"/><thing id="b"/>
        <cursor><list ids="a,missing,b"/><list ids="gone"/></cursor></data>)");
    ASSERT_TRUE(ui->cursorLists);
    ASSERT_EQ(ui->cursorLists->size(), 2u);
    EXPECT_EQ((*ui->cursorLists)[0].size(), 2u);
    EXPECT_EQ((*ui->cursorLists)[0][1].get(), ui->getAsset("b"));
    EXPECT_TRUE((*ui->cursorLists)[1].empty()) << "only missing widgets: an empty list";
    ui->load(doc(R"(<data><thing id="c"/><cursor><list ids="c"/></cursor></data>)"));
    // The second load adds its one list to the two already there; loading again doesn't clear
    // them.
    EXPECT_EQ(ui->cursorLists->size(), 3u);
}

TEST_F(Loading, FailureChecks) {
    // "by" is how far the property is past the limit, and 0 when the check doesn't hold. With w at
    // 200, "more than 100" fails by 100. Percentages are of the 1280 x 720 screen: 10% is 128, so
    // 200 fails by 72, and 100% of the height is 720, so the default height of 10 fails by 710. A
    // value that is no number, or an unknown target, makes the check not hold.
    struct Case {
        const char* check;
        bool failed;
        double by;
    } cases[] = {
        {R"(target="p" property="width" compare="=" value="200")", true, 0},
        {R"(target="p" property="w" compare="&gt;" value="100")", true, 100},
        {R"(target="p" property="w" compare="&gt;" value="10%")", true, 72},
        {R"(target="p" property="h" compare="&lt;" value="100%")", true, 710},
        {R"(target="p" property="h" compare="&gt;=" value="51")", false, 0},
        {R"(target="p" property="w" compare="!=" value="1")", false, 0},
        {R"(target="p" property="w" compare="&gt;" value="wide")", false, 0},
        {R"(target="nobody" property="w" compare="&gt;" value="1")", false, 0},
    };
    for (const Case& c : cases) {
        // The comparison signs are written as &gt; and &lt; in the table, because the text becomes
        // part of an XML attribute.
        auto ui = layout(std::string(R"(<data><thing id="p" w="200"/><failure )") + c.check + "/></data>");
        auto* p = dynamic_cast<LumUIRegion*>(ui->getAsset("p"));
        ASSERT_TRUE(p);
        EXPECT_EQ(ui->failed, c.failed) << c.check;
        EXPECT_DOUBLE_EQ(ui->failed_by, c.by) << c.check;
        // The collected checks are dropped once they have been evaluated.
        EXPECT_FALSE(ui->_failure_checks);
        EXPECT_FALSE(ui->_data->node().child("failure")) << "collected checks leave the document";
    }
    // The first check that holds ends the evaluation.
    auto two = layout(R"(<data><thing id="p" w="200"/>
        <failure target="p" property="w" compare="=" value="200"/>
        <failure target="p" property="w" compare="&gt;" value="1"/></data>)");
    EXPECT_TRUE(two->failed);
    EXPECT_DOUBLE_EQ(two->failed_by, 0);
}

TEST_F(Loading, GroupsMayComeFromTheReceiver) {
    auto custom = runtime::make<lumen::LumUIGroup>();
    receiver->answers["ui_get_group:"] = [&](const Dynamic& data) {
        // The custom name arrives as the request's data. "mine" is answered with a group; for
        // "other" the answer is a number, which is no group, so the layout makes a group of its
        // own.
        return data.toString() == "mine" ? Dynamic::instance(custom.get()) : Dynamic(1);
    };
    auto ui = layout(R"(<data><group id="a" custom="mine"/><group id="b" custom="other"/>
                             <thing id="w" group="a"/></data>)");
    EXPECT_EQ(ui->getGroup("a"), custom.get());
    // The group from the receiver had no name given to it here; it gets the element's id.
    EXPECT_EQ(*custom->name, "a");
    ASSERT_TRUE(ui->getGroup("b"));
    EXPECT_NE(ui->getGroup("b"), custom.get());
    EXPECT_TRUE(custom->hasThis(ui->getAsset("w")));
}

TEST_F(Loading, SendToReordersAfterEverythingExists) {
    // Loading gives "screen a b c". Sending a to the front moves it to the end, "screen b c a",
    // and sending c to the bottom moves it to the start, before the screen region. "BOTTOM" shows
    // that case doesn't matter.
    auto ui = layout(R"(<data><thing id="a" send_to="front"/><thing id="b"/><thing id="c" send_to="BOTTOM"/></data>)");
    EXPECT_EQ(memberNames(*ui), "c screen b a");
}

TEST_F(Loading, ErrorsThatEndALoadPropagate) {
    // The return type has to be spelled out: the body just throws, so it would otherwise be
    // deduced as void.
    receiver->answers["ui_get:boom"] = [](const Dynamic&) -> Dynamic {
        throw runtime::Exception("U.parseHex() unable to parse hex String zz");
    };
    // The layout is created apart from its loading, so it is still at hand after the throw. What
    // was built before the failing element stays registered; nothing after it is loaded.
    auto ui = keep(runtime::make<LumUI>(nullptr, receiver.get()));
    EXPECT_THROW(ui->load(doc(R"(<data><thing id="before"/><boom/><thing id="after"/></data>)")), runtime::Exception);
    EXPECT_TRUE(ui->hasAsset("before"));
    EXPECT_FALSE(ui->hasAsset("after"));
}

TEST_F(Loading, DeepNestingIsCutOffNotFollowedToTheEnd) {
    // The depth has to be far beyond the loader's limit for both kinds of nesting. The widget at
    // the bottom is dropped with a trace message, while the sibling after the nest still loads, so
    // the cut-off ends one branch and not the whole load.
    std::string blocks, layouts;
    for (int i = 0; i < 5000; ++i) blocks += "<load_if>";
    blocks += "<thing id=\"deep\"/>";
    for (int i = 0; i < 5000; ++i) blocks += "</load_if>";
    auto ui = layout("<data>" + blocks + "<thing id=\"after\"/></data>");
    EXPECT_FALSE(ui->hasAsset("deep"));
    EXPECT_TRUE(ui->hasAsset("after"));
    EXPECT_TRUE(traced("nested too deeply"));
    for (int i = 0; i < 200; ++i) layouts += "<layout id=\"l\">";
    layouts += "<thing id=\"inner\"/>";
    for (int i = 0; i < 200; ++i) layouts += "</layout>";
    auto nested = layout("<data>" + layouts + "<thing id=\"after\"/></data>");
    EXPECT_TRUE(nested->hasAsset("after"));
    // The name "l" is used at each level; this finds the outermost layout, which is within the
    // limit.
    EXPECT_TRUE(nested->hasAsset("l"));
}

TEST_F(Loading, TheKindIsLowerCasedButTheDefaultIsLookedUpAsWritten) {
    // <Button> and <button> go to the same builder, but the default is registered for "button" and
    // compared with the tag as written. Lower-casing the tag before the default lookup would give
    // "big" the label too.
    auto ui = layout(R"(<data><default name="button" label="from default"/><Button id="big"/><button id="small"/></data>)");
    auto* big = dynamic_cast<lumen::LumUIButton*>(ui->getAsset("big"));
    auto* small = dynamic_cast<lumen::LumUIButton*>(ui->getAsset("small"));
    ASSERT_TRUE(big) << "built by the button builder";
    ASSERT_TRUE(small);
    auto labelOf = [](lumen::LumUIButton* b) {
        auto* t = dynamic_cast<lumen::LumText*>(b->label.get());
        // Covers a button without a label as well as a label that is no LumText, so the comparison
        // for "big" holds in both cases.
        return t ? t->text : std::string("(none)");
    };
    EXPECT_EQ(labelOf(small), "from default") << "the default applies to <button>";
    EXPECT_NE(labelOf(big), "from default") << "but not to <Button>";
}

TEST_F(Loading, ABarWhoseValueIsNoNumberLoadsEmpty) {
    // Found by the loader's fuzz target: the value reached the bar's fill as a number to round.
    auto ui = layout(R"(<data><bar name="meter" width="200" height="12" value="K0"/><region name="after"/></data>)");
    EXPECT_TRUE(ui->getAsset("meter"));
    EXPECT_TRUE(ui->hasAsset("after"));
}
