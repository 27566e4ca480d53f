// A built layout after loading: modes, showing and hiding by name, the focus of a drop-down
// list, member replacement, draw order, variables, the screen size and the safe input delay.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../EngineHarness.hpp"
#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUI9SliceSprite.hpp"
#include "lumen/addons/ui/LumUIDropDownHeader.hpp"
#include "lumen/addons/ui/LumUIDropDownMenu.hpp"
#include "lumen/addons/ui/StrNameLabel.hpp"
#include "lumen/addons/ui/LumUIInputText.hpp"
#include "lumen/addons/ui/LumUIRegion.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

using lumen::LumSprite;
using lumen::LumUI;
using lumen::LumUIRegion;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Turns inline text into the element that a layout is made from. The document is handed over as a
// shared pointer because a node is only a handle into its tree, which has to stay alive after this
// function returns.
Ref<lumen::UXml> parse(const char* text) {
    auto doc = std::make_shared<runtime::XmlDocument>(runtime::parseXml(text, "inline"));
    return lumen::UXml::firstElementOf(std::move(doc));
}

// A member that counts its updates.
class Counter : public LumUIRegion {
public:
    // Counts the calls that got through the layout to this member; it stays at 0 while the layout
    // holds its members back.
    int updates = 0;
    void update(double elapsed) override {
        ++updates;
        LumUIRegion::update(elapsed);
    }
};

// Runs a plain state on the engine harness and supplies layouts filled with simple regions, so
// that modes and lookups are tested without any widget's own behaviour mixing in.
class LayoutModes : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        start(&lumen::LumState::staticClass());
        frame(17);
    }
    // A layout loaded from the document, with a region widget added under each name.
    Ref<LumUI> layout(const char* doc, std::vector<std::string> names, LumUI* parent = nullptr) {
        // A layout made by createUI knows its parent, which is what lets a name lookup climb. It
        // is not yet a member of the parent: a test that needs it under a name adds it itself.
        Ref<LumUI> ui = parent ? parent->createUI(parse(doc)) : runtime::make<LumUI>(parse(doc));
        for (const std::string& n : names) {
            auto r = runtime::make<LumUIRegion>();
            // Sets a known start, so that a region found hidden later was hidden by the mode or
            // call under test.
            r->set_visible(true);
            // The local reference ends with each round, after which the region lives on as a
            // member of the layout.
            EXPECT_TRUE(ui->addAsset(r.get(), n)) << n;
        }
        return ui;
    }
    // Dereferences the lookup unchecked, so it may be used only for names that the layout can
    // find.
    static LumSprite& w(LumUI& ui, const std::string& name) { return *ui.getAsset(name); }
};

// Each mode stands for one rule of the instructions: a plain hide, a list, a list with a blank, a
// wildcard, a condition and names or instructions that do not exist.
constexpr const char* kModes = R"(<data>
    <mode id="m"><hide id="a"/></mode>
    <mode id="two"><hide id="a,b" active="false"/></mode>
    <mode id="keep"><hide id="a,b"/></mode>
    <mode id="spaced"><hide id="a, b"/></mode>
    <mode id="all"><show id="*"/></mode>
    <mode id="cond"><hide id="a"><load_if variable="v==on"/></hide><hide id="b"/></mode>
    <mode id="other"><frobnicate id="a"/><hide id="nobody"/></mode>
</data>)";

// Setting the mode that is already current does nothing, so a change made by hand in between
// survives until another mode has been set.
TEST_F(LayoutModes, AModeAppliesOnceAndAgainOnlyAfterAnother) {
    Ref<LumUI> ui = layout(kModes, {"a", "b"});
    ui->setMode("m");
    EXPECT_FALSE(w(*ui, "a").visible);
    EXPECT_EQ(ui->get_currMode(), "m");
    // Undoes the mode's effect by hand. If the next call applied the mode again, the region would
    // be hidden once more.
    w(*ui, "a").set_visible(true);
    ui->setMode("m");
    EXPECT_TRUE(w(*ui, "a").visible) << "the current mode is not applied again";
    ui->setMode("m", "child");
    EXPECT_TRUE(w(*ui, "a").visible) << "not even for a target";
    ui->setMode("nothing here");
    EXPECT_EQ(ui->get_currMode(), "nothing here") << "an unknown mode still becomes current";
    // The unknown mode has taken the place of "m" as the current one, so "m" counts as a change
    // again and hides the region.
    ui->setMode("m");
    EXPECT_FALSE(w(*ui, "a").visible);
}

// Both layouts are made from the same document but hold separate current modes, and a targeted
// call updates the two of them.
TEST_F(LayoutModes, ATargetedModeRunsInTheNestedLayout) {
    Ref<LumUI> ui = layout(kModes, {});
    Ref<LumUI> child = layout(kModes, {"a"}, ui.get());
    // The target is found by its asset name, so the nested layout has to be added under "child"
    // before the mode is sent to it.
    ASSERT_TRUE(ui->addAsset(child.get(), "child"));
    ui->setMode("m", "child");
    EXPECT_EQ(ui->get_currMode(), "m");
    EXPECT_EQ(child->get_currMode(), "m");
    EXPECT_FALSE(w(*child, "a").visible);
    // No asset has this name. The outer layout still records the mode, so a wrong target goes
    // unnoticed by the caller.
    ui->setMode("two", "a-region-not-a-layout");
    EXPECT_EQ(ui->get_currMode(), "two");
}

// Visible and active are checked separately because a hide instruction changes the first and
// touches the second only when told to.
TEST_F(LayoutModes, HideAndShowInstructionsByName) {
    struct Case {
        const char* mode;
        bool aVisible, aActive, bVisible, bActive;
    };
    const Case cases[] = {
        {"keep", false, true, false, true},    // a list hides both and leaves them active
        {"two", false, false, false, false},   // "active" false also deactivates
        {"spaced", false, true, true, true},   // " b" is looked up with its blank and not found
        {"cond", true, true, false, true},     // the failed condition skips its instruction
        {"other", true, true, true, true},     // unknown instructions and names are skipped
    };
    for (const Case& c : cases) {
        // A new layout for each case, because a mode changes only what it names and the effects of
        // the last case would otherwise remain.
        Ref<LumUI> ui = layout(kModes, {"a", "b"});
        ui->setMode(c.mode);
        EXPECT_EQ(w(*ui, "a").visible, c.aVisible) << c.mode;
        EXPECT_EQ(w(*ui, "a").active, c.aActive) << c.mode;
        EXPECT_EQ(w(*ui, "b").visible, c.bVisible) << c.mode;
        EXPECT_EQ(w(*ui, "b").active, c.bActive) << c.mode;
    }
    Ref<LumUI> ui = layout(kModes, {"a", "b"});
    // The variable is set after loading and still counts, so the condition is tested when the mode
    // is applied and not when the document is read.
    ui->setVariable("v", "on");
    ui->setMode("cond");
    EXPECT_FALSE(w(*ui, "a").visible) << "the condition holds now";
}

// The wildcard and a single name reach differently far: "*" stays with the widgets of the layout
// itself, while a name not found there is looked for in the parent.
TEST_F(LayoutModes, ShowingEverythingMeansThisLayoutsOwnWidgetsOnly) {
    Ref<LumUI> parent = layout("<data><group id=\"g\"/></data>", {"p"});
    Ref<LumUI> child = layout(kModes, {"c1", "c2"}, parent.get());
    // Hides the parent's region, both of the child's and the parent's group, so that whatever the
    // wildcard reaches would show.
    w(*parent, "p").set_visible(false);
    w(*child, "c1").set_visible(false);
    w(*child, "c2").set_visible(false);
    parent->getGroup("g")->set_visible(false);
    child->setMode("all");
    EXPECT_TRUE(w(*child, "c1").visible);
    EXPECT_TRUE(w(*child, "c2").visible);
    EXPECT_FALSE(w(*parent, "p").visible) << "not the parent's";
    EXPECT_FALSE(parent->getGroup("g")->visible) << "no group";
    child->showThing("p", true);
    EXPECT_TRUE(w(*parent, "p").visible) << "a single name climbs to the parent";
}

// Three calls that look alike differ in what they touch: showThing changes visibility alone,
// showAsset also changes active, and toggleShow flips visibility and reports the new value.
TEST_F(LayoutModes, ShowAssetAndToggleShowActOnThisLayoutOnly) {
    Ref<LumUI> ui = layout(kModes, {"a", "b"});
    ui->showThing("a", false);
    EXPECT_TRUE(w(*ui, "a").active) << "showThing leaves active alone";
    ui->showAsset("a", false);
    EXPECT_FALSE(w(*ui, "a").active) << "showAsset hides and deactivates";
    ui->showAsset("a", true);
    EXPECT_TRUE(w(*ui, "a").active);
    // The third argument sets active apart from visible, so a widget can be drawn without being
    // updated.
    ui->showAsset("a", true, false);
    EXPECT_TRUE(w(*ui, "a").visible);
    EXPECT_FALSE(w(*ui, "a").active);

    EXPECT_FALSE(ui->toggleShow("b")) << "a visible widget turns hidden";
    EXPECT_FALSE(w(*ui, "b").visible);
    EXPECT_TRUE(ui->toggleShow("b"));
    // An unknown name also gives false, so the result alone does not tell a hidden widget from a
    // missing one.
    EXPECT_FALSE(ui->toggleShow("nobody"));
    Ref<LumUI> child = layout(kModes, {}, ui.get());
    EXPECT_FALSE(child->toggleShow("b")) << "no climbing to the parent";
    EXPECT_TRUE(w(*ui, "b").visible);
}

// Focus on a drop-down list makes the other buttons skip their pointer handling, so a click on the
// open list does not also press what lies beneath it.
TEST_F(LayoutModes, AnOpenDropDownListTakesThePointerFromTheOtherButtons) {
    Ref<LumUI> ui = layout("<data/>", {});
    auto button = runtime::make<lumen::LumUIButton>(0, 0, std::string("B"));
    auto list = runtime::make<lumen::LumUIDropDownMenu>();
    auto field = runtime::make<lumen::LumUIInputText>();
    ui->addAsset(button.get(), "button");
    ui->addAsset(list.get(), "list");
    ui->addAsset(field.get(), "field");
    ui->set_focus(list.get());
    EXPECT_EQ(ui->focus.get(), list.get());
    EXPECT_TRUE(button->skipButtonUpdate);
    EXPECT_FALSE(list->skipButtonUpdate) << "the list itself is spared";
    // Focus on any other kind of widget ends the suppression; the input field stands for those
    // here.
    ui->set_focus(field.get());
    EXPECT_FALSE(button->skipButtonUpdate);
    // Suppresses again first, so that clearing the focus has something to release.
    ui->set_focus(list.get());
    EXPECT_TRUE(button->skipButtonUpdate);
    ui->set_focus(nullptr);
    EXPECT_FALSE(button->skipButtonUpdate);
    EXPECT_EQ(ui->focus, nullptr);

    // Suppression by hand enters groups and spares only a drop-down list.
    ui->setWidgetSuppression(ui.get(), button.get(), true);
    // The button was passed as the widget to spare and is suppressed all the same.
    EXPECT_TRUE(button->skipButtonUpdate) << "only a drop-down list is compared with the spared widget";
    EXPECT_TRUE(list->skipButtonUpdate);
    ui->setWidgetSuppression(ui.get(), nullptr, false);
    EXPECT_FALSE(button->skipButtonUpdate);
}

// With splice the member's slot is removed and later members move up; without it the slot stays as
// null and their positions do not change.
TEST_F(LayoutModes, ReplacingInAGroupKeepsOrClosesTheSlot) {
    for (bool splice : {true, false}) {
        Ref<LumUI> ui = layout("<data><group id=\"g\"/></data>", {});
        lumen::LumUIGroup* g = ui->getGroup("g");
        auto a = runtime::make<LumUIRegion>(), x = runtime::make<LumUIRegion>(), b = runtime::make<LumUIRegion>();
        g->add(a.get());
        g->add(x.get());
        g->add(b.get());
        // Puts an empty slot before x, giving a, null, x, b, so the search has to pass over null
        // members and still act on the right position.
        g->_sprites->insert(g->_sprites->begin() + 1, nullptr);
        ui->replaceInGroup(x.get(), nullptr, splice);
        std::vector<LumSprite*> now;
        for (const Ref<LumSprite>& m : *g->_sprites) now.push_back(m.get());
        // The hole that was there before stays in both cases. Splicing takes out only the slot of
        // x, and without splicing a second null stands in its place.
        if (splice) EXPECT_EQ(now, (std::vector<LumSprite*>{a.get(), nullptr, b.get()}));
        else EXPECT_EQ(now, (std::vector<LumSprite*>{a.get(), nullptr, nullptr, b.get()}));
    }
    Ref<LumUI> ui = layout("<data/>", {"a"});
    auto other = runtime::make<LumUIRegion>();
    // A widget that belongs to no group must neither crash the call nor disturb the layout's own
    // members.
    ui->replaceInGroup(other.get(), nullptr, true);  // held by no list: nothing changes
    EXPECT_TRUE(ui->hasThis(ui->getAsset("a")));
}

// Draw order is the order of the member list, with the last member drawn on top, so front means
// the end of the list and back its start.
TEST_F(LayoutModes, SendingToFrontAndBack) {
    Ref<LumUI> ui = layout("<data/>", {"a", "b", "c"});
    // Spells the member list as letters. Members under other names, such as a screen region, match
    // none of the three and are left out.
    auto order = [&] {
        std::string s;
        for (const Ref<LumSprite>& m : *ui->_sprites)
            for (const char* n : {"a", "b", "c"})
                if (m.get() == ui->getAsset(n)) s += n;
        return s;
    };
    ASSERT_EQ(order(), "abc");
    ui->sendToFront("a");
    // The others close up and keep their order: abc becomes bca, and sending c to the back then
    // gives cba.
    EXPECT_EQ(order(), "bca");
    ui->sendToBack("c");
    EXPECT_EQ(order(), "cba");
    ui->sendToBack("nobody");
    EXPECT_EQ(order(), "cba");
}

TEST_F(LayoutModes, VariablesScreenSizeAndParamOrder) {
    auto bare = runtime::make<LumUI>();
    EXPECT_FALSE(bare->_variable_index.has_value());
    bare->setVariable("k", "v");
    ASSERT_TRUE(bare->_variable_index.has_value()) << "a layout made without variables gets a table";
    EXPECT_EQ(bare->_variable_index->at("k"), "v");
    // With no screen widget to ask, the size of the running game is used.
    EXPECT_EQ(bare->screenWidth(), 1280);
    EXPECT_EQ(bare->screenHeight(), 720);

    Ref<LumUI> ui = layout("<data/>", {});
    // The fractions tell truncation from rounding: 400.9 has to give 400, where rounding would
    // give 401.
    auto screen = runtime::make<LumUIRegion>(0, 0, 400.9, 300.2);
    // Frees the name first, so that the region made above can take it.
    ui->removeAsset("screen", true);
    ui->addAsset(screen.get(), "screen");
    EXPECT_EQ(ui->screenWidth(), 400) << "the screen widget, truncated";
    EXPECT_EQ(ui->screenHeight(), 300);

    // Makes a parameter record that holds a sort number alone, which is all that the comparison
    // reads here.
    auto rec = [](int sort) { return Dynamic::record({{"sort", Dynamic(sort)}}); };
    // The result has the sign a sort expects: negative when the first number is smaller, positive
    // when it is larger and 0 when neither goes first.
    EXPECT_EQ(LumUI::sortParams(rec(1), rec(2)), -1);
    EXPECT_EQ(LumUI::sortParams(rec(2), rec(1)), 1);
    EXPECT_EQ(LumUI::sortParams(rec(2), rec(2)), 0);
    EXPECT_EQ(LumUI::sortParams(rec(2), Dynamic::record()), 0) << "a missing sort compares equal";
}

// A new layout keeps its members from updating until more than 0.01 seconds have been counted, and
// after that they update on each frame.
TEST_F(LayoutModes, TheSafeInputDelayHoldsTheMembersForItsTime) {
    struct Case {
        double firstFrame, frame;
        std::vector<int> updates;  // the member's count after each of three frames
    };
    const Case cases[] = {
        {0.004, 0.004, {0, 0, 1}},     // 0.004 and 0.008 hold, 0.012 > 0.01 goes through
        {0.0167, 0.0167, {1, 2, 3}},   // one long first frame never holds
    };
    for (const Case& c : cases) {
        // The delay is spent once per layout, so each case needs a new one.
        auto ui = runtime::make<LumUI>();
        auto member = runtime::make<Counter>();
        ui->add(member.get());
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) {
            // The engine's frame time is set by hand because the layout counts its delay from
            // there. The 999 passed to update would end the delay on the first frame if it were
            // counted instead.
            lumen::LumG::elapsed = i == 0 ? c.firstFrame : c.frame;
            ui->update(999);  // the argument is not what is counted
            // Records the running total, so {0, 0, 1} means that two frames were held and the
            // third reached the member.
            seen.push_back(member->updates);
        }
        EXPECT_EQ(seen, c.updates) << c.firstFrame;
        EXPECT_FALSE(ui->do_safe_input_delay);
    }
}

// Goes through reflection to show that the named property runs the same code as setMode and that
// methods take their arguments as a list.
TEST_F(LayoutModes, ModesAndFocusByName) {
    Ref<LumUI> ui = layout(kModes, {"a"});
    const Dynamic d = Dynamic::instance(ui.get());
    runtime::Reflect::setProperty(d, "currMode", Dynamic("m"));
    EXPECT_FALSE(w(*ui, "a").visible) << "writing currMode applies the mode";
    EXPECT_EQ(runtime::Reflect::getProperty(d, "currMode").toString(), "m");
    // The argument list is a pointer and a count over this array, so the array has to stay alive
    // for the length of the call.
    Dynamic args[] = {Dynamic("a"), Dynamic(true)};
    runtime::Reflect::callMethod(d, "showThing", runtime::Args(args, 2));
    EXPECT_TRUE(w(*ui, "a").visible);
    EXPECT_EQ(runtime::Reflect::callMethod(d, "screenWidth", {}).toInt(), 1280);
}

}  // namespace
