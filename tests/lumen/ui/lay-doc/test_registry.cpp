// The layout as a registry of widgets: adding, looking up through parents, listing, removing
// and replacing, layering, clean-up lists, passing the tongue on and destruction.

#include "LayoutFixture.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUIDropDownHeader.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/LumUITypedButton.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUI;
using lumen::LumUIGroup;
using lumen::LumUIRegion;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

class LayoutRegistry : public laydoc::LayoutTest {
protected:
    // Every region sits at y 0 and is 10 high, so a test that cares about placement only has to
    // choose x and the width.
    Ref<LumUIRegion> region(double x = 0, double w = 10) { return make<LumUIRegion>(x, 0, w, 10); }
};

// Reports its own destruction through a counter owned by the test, so the counter has to outlive
// the region. The base destroy() still runs, and a second destroy of the same widget would show up
// as a count of 2.
struct CountingRegion : LumUIRegion {
    int* destroyed;
    explicit CountingRegion(int* d) : LumUIRegion(0, 0, 10, 10), destroyed(d) {}
    void destroy() override {
        ++*destroyed;
        LumUIRegion::destroy();
    }
};

struct Tongue : runtime::Object, lumen::IFireTongue {
    std::string get(const std::string& flag, const std::string&, bool) override { return flag; }
    std::string getFont(const std::string& f) override { return f; }
    int32_t getFontSize(const std::string&, int32_t s) override { return s; }
    std::string get_locale() const override { return "en-US"; }
};

// Searches the direct members by identity. size_t(-1) means the widget is not in this list, which
// is also the answer for one that sits in a nested group.
size_t indexOf(lumen::LumTypedSpriteGroup& g, lumen::LumSprite* s) {
    for (size_t i = 0; i < g._sprites->size(); ++i)
        if ((*g._sprites)[i].get() == s) return i;
    return size_t(-1);
}

}  // namespace

TEST_F(LayoutRegistry, ConstructionDefaults) {
    auto ui = keep(make<LumUI>());
    EXPECT_TRUE(ui->do_safe_input_delay);
    EXPECT_DOUBLE_EQ(ui->safe_input_delay_time, 0.01);
    EXPECT_FALSE(ui->failed);
    EXPECT_EQ(ui->failed_by, 0);
    EXPECT_EQ(ui->get_currMode(), "");
    EXPECT_DOUBLE_EQ(ui->_pointX, 1.0);
    EXPECT_TRUE(ui->_assetsToCleanUp && ui->_assetsToCleanUp->empty());
    EXPECT_FALSE(ui->_asset_index) << "no document: no indices";
    EXPECT_FALSE(ui->_variable_index);
    EXPECT_TRUE(ui->broadcastToLumUI);
    EXPECT_EQ(ui->thisWidth(), 1280);
    EXPECT_EQ(ui->thisHeight(), 720);
    EXPECT_FALSE(ui->get_isRoot());
    // By name, as scripts make it.
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.ui.LumUI");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isSubclassOf(&LumUIGroup::staticClass()));
    Dynamic made = runtime::Type::createInstance(c, {});
    ASSERT_TRUE(made.as<LumUI>());
    EXPECT_EQ(runtime::Reflect::field(made, "safe_input_delay_time").toFloat(), 0.01);
    EXPECT_TRUE(runtime::Reflect::field(made, "_asset_index").isNull());
    Dynamic w = runtime::Reflect::callMethod(made, "thisWidth", {});
    EXPECT_EQ(w.toInt(), 1280);
    made.as<LumUI>()->destroy();
}

TEST_F(LayoutRegistry, AddAssetRefusesATakenKeyAndPicksTheGroup) {
    auto parent = layout(R"(<data><group id="pg"/></data>)");
    Ref<LumUI> child = parent->createUI(doc(R"(<data><group id="cg"/></data>)"));
    auto a = region(), b = region(), c = region(), d = region();
    EXPECT_TRUE(child->addAsset(a.get(), "a"));
    EXPECT_FALSE(child->addAsset(b.get(), "a"));
    EXPECT_EQ(child->getAsset("a"), a.get());
    EXPECT_EQ(indexOf(*child, b.get()), size_t(-1)) << "the second widget is in no group";
    // A group name that nobody knows is not a refusal: the widget falls back to the layout's own
    // members and the call still returns true.
    EXPECT_TRUE(child->addAsset(c.get(), "c", "nogroup"));
    EXPECT_NE(indexOf(*child, c.get()), size_t(-1));
    // The last argument lets the search for the group climb to the parent. The key does not climb
    // with it, so drawing and registration end up in different layouts.
    EXPECT_TRUE(child->addAsset(d.get(), "d", "pg", true));
    EXPECT_TRUE(parent->getGroup("pg")->hasThis(d.get())) << "drawn in the parent's group";
    EXPECT_EQ(child->getAsset("d", false), d.get()) << "registered in the child";
    EXPECT_FALSE(parent->hasAsset("d"));
    EXPECT_TRUE(child->addAsset(region().get(), "e", "pg") && !parent->getGroup("pg")->hasThis(child->getAsset("e")))
        << "without recursive only the child's own groups count";
}

TEST_F(LayoutRegistry, LookupsClimbTheChain) {
    auto top = layout(R"(<data><group id="g"/><mode id="m"/></data>)");
    // The temporary Ref is gone at the end of this statement, so from here on the layout's own
    // reference is what keeps the region alive for the lookups.
    top->addAsset(region().get(), "far");
    Ref<LumUI> mid = top->createUI(doc("<data/>"));
    Ref<LumUI> low = mid->createUI(doc("<data/>"));
    EXPECT_TRUE(low->getAsset("far"));
    EXPECT_FALSE(low->getAsset("far", false));
    EXPECT_TRUE(low->hasAsset("far"));
    EXPECT_FALSE(low->hasAsset("far", false));
    EXPECT_TRUE(low->getGroup("g"));
    EXPECT_FALSE(low->getGroup("g", false));
    EXPECT_TRUE(low->getMode("m"));
    EXPECT_FALSE(low->getMode("M")) << "keys are compared exactly";
    EXPECT_FALSE(low->getLumText("far")) << "a region is no text";
    // The document names no widget, yet "screen" is listed: a loaded layout carries that entry
    // itself. The group and the mode are kept apart from the widgets and add nothing here.
    EXPECT_EQ(top->getAssetKeys(), (std::vector<std::string>{"far", "screen"}));
    EXPECT_EQ(top->getAllAssets().size(), 2u);
}

TEST_F(LayoutRegistry, RemoveAssetTakesTheWidgetOutAndMayDestroyIt) {
    auto ui = layout(R"(<data><group id="g"/></data>)");
    int destroyed = 0;
    auto a = make<CountingRegion>(&destroyed), b = make<CountingRegion>(&destroyed);
    ui->addAsset(a.get(), "a", "g");
    ui->addAsset(b.get(), "b");
    ui->_addTags({"t"}, "a");
    // b is a direct member and counted here, while a is a member of g, so only the removal of b
    // may change this number.
    const size_t before = ui->_sprites->size();
    EXPECT_EQ(ui->removeAsset("b", false).get(), b.get());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(ui->_sprites->size(), before - 1) << "the list closes up";
    EXPECT_FALSE(ui->hasAsset("b"));
    // By default the widget is destroyed, so the answer is null just as it is for an unknown key;
    // the counter tells the two apart.
    EXPECT_EQ(ui->removeAsset("a"), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(ui->getGroup("g")->_sprites->empty());
    ASSERT_TRUE(ui->getAssetsWithTag("t"));
    EXPECT_TRUE(ui->getAssetsWithTag("t")->empty()) << "a tag whose widgets are gone: an empty list";
    EXPECT_EQ(ui->removeAsset("nothing"), nullptr);
    Ref<LumUI> child = ui->createUI(doc("<data/>"));
    ui->addAsset(region().get(), "p");
    EXPECT_EQ(child->removeAsset("p"), nullptr) << "only the layout's own index";
    EXPECT_TRUE(ui->hasAsset("p"));
}

TEST_F(LayoutRegistry, ReplaceAssetCentresAndKeepsTheDrawPosition) {
    for (bool centre : {true, false}) {
        auto ui = layout("<data/>");
        auto old = region(10, 100), after = region(0, 5), replacement = region(0, 60);
        ui->addAsset(old.get(), "old");
        // A second widget behind the first makes the slot matter: a replacement that was merely
        // appended would land after this one and miss the index.
        ui->addAsset(after.get(), "after");
        const size_t slot = indexOf(*ui, old.get());
        // The old widget spans x 10 to 110 with its middle at 60, so a centred replacement 60 wide
        // starts at 60 - 30 = 30. Uncentred it takes the old left edge, 10. The final false keeps
        // the old widget alive, so it can be returned.
        EXPECT_EQ(ui->replaceAsset("old", replacement.get(), centre, centre, false).get(), old.get());
        EXPECT_DOUBLE_EQ(replacement->x, centre ? 30 : 10);
        EXPECT_EQ(indexOf(*ui, replacement.get()), slot);
        EXPECT_EQ(ui->getAsset("old"), replacement.get());
    }
    auto ui = layout("<data/>");
    auto stranger = region();
    EXPECT_EQ(ui->replaceAsset("nobody", stranger.get()), nullptr);
    EXPECT_EQ(indexOf(*ui, stranger.get()), size_t(-1));
}

TEST_F(LayoutRegistry, AssetGroupNeedsAWidgetOrAKey) {
    auto ui = layout(R"(<data><group id="g"/></data>)");
    auto a = region();
    ui->addAsset(a.get(), "a", "g");
    EXPECT_EQ(ui->getAssetGroup(), nullptr);
    EXPECT_EQ(ui->getAssetGroup(std::string()), nullptr);
    EXPECT_EQ(ui->getAssetGroup(std::string("a")), ui->getGroup("g"));
    EXPECT_EQ(ui->getAssetGroup(std::string("screen")), nullptr) << "the layout itself is never the answer";
}

TEST_F(LayoutRegistry, SendToMovesInPlace) {
    auto ui = layout(R"(<data><group id="g"/></data>)");
    auto a = region(), b = region(), c = region(), stranger = region();
    ui->addAsset(a.get(), "a");
    ui->addAsset(b.get(), "b", "g");
    ui->addAsset(c.get(), "c", "g");
    const size_t count = ui->_sprites->size();
    // a was added last and so is already at the end. An argument of 0 or 2, or a widget the layout
    // does not hold, must leave it there.
    ui->_sendTo(a.get(), 0);
    ui->_sendTo(a.get(), 2);
    ui->_sendTo(stranger.get(), 1);
    EXPECT_EQ(indexOf(*ui, a.get()), count - 1);
    ui->_sendTo(a.get(), -1);
    EXPECT_EQ(indexOf(*ui, a.get()), 0u);
    // Repeating the move at the bottom changes nothing, and the size check after it shows that
    // moving neither loses nor doubles a member.
    ui->_sendTo(a.get(), -1);
    EXPECT_EQ(indexOf(*ui, a.get()), 0u);
    EXPECT_EQ(ui->_sprites->size(), count);
    // The group starts as b, c and the call with 1 turns it into c, b.
    ui->_sendTo(b.get(), 1);
    EXPECT_EQ(indexOf(*ui->getGroup("g"), b.get()), 1u) << "within its registered group";
}

TEST_F(LayoutRegistry, CleanupRemovesListedBitmapsOnce) {
    auto ui = keep(make<LumUI>());
    cache().create(4, 4, int32_t(0xFFFFFFFF), false, std::string("gone"));
    cache().create(4, 4, int32_t(0xFFFFFFFF), false, std::string("scaled"));
    ui->addToCleanup("gone");
    ui->addToCleanup("gone");
    ui->addToScaledAssets("scaled");
    EXPECT_EQ(ui->_assetsToCleanUp->size(), 1u);
    ui->cleanup();
    EXPECT_FALSE(cache().checkCache("gone"));
    EXPECT_TRUE(cache().checkCache("scaled")) << "scaled copies stay for the next build";
    EXPECT_FALSE(ui->_assetsToCleanUp);
    cache().create(4, 4, int32_t(0xFFFFFFFF), false, std::string("gone"));
    // The first cleanup() dropped the list itself, so this call has nowhere to record the key and
    // the second cleanup() finds nothing to remove.
    ui->addToCleanup("gone");
    ui->cleanup();
    EXPECT_TRUE(cache().checkCache("gone")) << "later registrations are ignored";
}

TEST_F(LayoutRegistry, TheTongueReachesNestedLayoutsOnly) {
    auto root = keep(make<LumUI>());
    auto plain = make<LumUIGroup>();
    auto inGroup = make<LumUI>();
    auto direct = make<LumUI>();
    auto deeper = make<LumUI>();
    // inGroup sits behind a plain group and deeper behind another layout, so the walk has to pass
    // through both kinds of container.
    plain->add(inGroup.get());
    direct->add(deeper.get());
    root->add(plain.get());
    root->add(direct.get());
    auto tongue = make<Tongue>();
    root->_ptr_tongue = tongue.get();
    root->_tongueSet(*root->_sprites, tongue.get());
    EXPECT_EQ(inGroup->get_tongue(), tongue.get());
    EXPECT_EQ(direct->get_tongue(), tongue.get());
    EXPECT_EQ(deeper->get_tongue(), tongue.get());
    Ref<LumUI> child = root->createUI();
    EXPECT_EQ(child->get_tongue(), tongue.get()) << "createUI shares it";
    child->destroy();
}

TEST_F(LayoutRegistry, DestroyDropsTheIndicesAndTheMembers) {
    int destroyed = 0;
    // Not loaded, so there are no indices to go through: the widget can be reached only as a
    // member of the group.
    auto bare = make<LumUI>();
    auto w = make<CountingRegion>(&destroyed);
    bare->add(w.get());
    bare->destroy();
    EXPECT_EQ(destroyed, 1) << "a layout that never loaded still destroys its members";
    auto ui = make<LumUI>(nullptr, receiver.get());
    // The document declares a variable and a cursor list so that the checks below look for
    // something that was dropped, not for something that was absent from the start.
    ui->load(doc(R"(<data><variable id="v" value="1"/><cursor><list ids="screen"/></cursor></data>)"));
    ui->liveFilePath = "kept";
    ui->destroy();
    EXPECT_FALSE(ui->_asset_index);
    EXPECT_FALSE(ui->_variable_index);
    EXPECT_FALSE(ui->cursorLists);
    EXPECT_EQ(ui->_ptr, nullptr);
    EXPECT_FALSE(ui->_assetsToCleanUp);
    EXPECT_EQ(ui->liveFilePath, "kept");
}

TEST_F(LayoutRegistry, FocusOnADropDownSuppressesTheOtherClickablesAndGivesBackOnlyThose) {
    auto ui = keep(make<LumUI>());
    auto menu = make<lumen::LumUIDropDownMenu>();
    auto free = make<lumen::LumUITypedButton>();
    auto ownerOff = make<lumen::LumUITypedButton>();
    auto nested = make<LumUIGroup>();
    auto deep = make<lumen::LumUITypedButton>();
    // Switched off before the focus arrives. Giving back every button when the focus is lost would
    // wrongly turn this one on again.
    ownerOff->set_skipButtonUpdate(true);
    // One level down, so that suppressing and giving back both have to walk into nested groups.
    nested->add(deep.get());
    // The widgets have different types, so the list spells out their common base; a bare braced
    // list of them would have no single type to deduce.
    for (lumen::LumSprite* s : std::initializer_list<lumen::LumSprite*>{menu.get(), free.get(), ownerOff.get(), nested.get()})
        ui->add(s);
    ui->onFocus(free.get());
    EXPECT_FALSE(deep->skipButtonUpdate) << "only a drop-down list takes the focus this way";
    ui->onFocus(menu.get());
    EXPECT_TRUE(free->skipButtonUpdate);
    EXPECT_TRUE(deep->skipButtonUpdate);
    EXPECT_FALSE(menu->skipButtonUpdate) << "the open list itself is spared";
    ui->onFocusLost(menu.get());
    EXPECT_FALSE(free->skipButtonUpdate);
    EXPECT_FALSE(deep->skipButtonUpdate);
    EXPECT_TRUE(ownerOff->skipButtonUpdate) << "switched off by its owner, it stays off";
}
