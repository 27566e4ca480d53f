// The event hub in a running game: events and requests go to the innermost state only when it
// takes widget events; a plain sub-state over a UI state drops them.

#include "lumen/LumSubState.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/interfaces/ILumUIState.hpp"
#include "lumen/ui/w-button/WidgetWindow.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUI;
using runtime::Dynamic;
using runtime::make;

namespace laydoc {

// Records what the hub delivers, so a test can tell whether an event, a request or a focus change
// arrived here. It is a sub-state and an ILumUIState at once; the plain LumSubState in the tests
// is its counterpart, which the hub passes no events to.
class UISub : public lumen::LumSubState, public lumen::ILumUIState {
    RT_CLASS(UISub)
public:
    std::vector<std::string> heard;
    std::vector<std::pair<bool, runtime::Object*>> focus;
    // Set by the test before the sub-state opens and read back through LumUI::__getTongue. It is
    // also registered as a reflected field under the same name, so a rename has to change both
    // places.
    Dynamic _tongue;
    void getEvent(const std::string& id, runtime::Object*, const Dynamic&, const Dynamic&) override {
        heard.push_back(id);
    }
    Dynamic getRequest(const std::string& id, runtime::Object*, const Dynamic&, const Dynamic&) override {
        // The id is echoed, so a reply of "answer to r" shows that this object answered that very
        // request.
        return Dynamic("answer to " + id);
    }
    void forceFocus(bool flag, runtime::Object* widget) override { focus.emplace_back(flag, widget); }
};

}  // namespace laydoc

RT_REFLECT(laydoc::UISub, "tests.laydoc.UISub", lumen::LumSubState) { b.field("_tongue", &laydoc::UISub::_tongue); }

namespace {

class EventHub : public wbutton::WidgetWindow {
protected:
    void open(lumen::LumSubState* sub) {
        state().openSubState(sub);
        // The checks that follow a call look at the game after one frame with the sub-state, so
        // the frame belongs to opening. Closing is followed by a frame for the same reason.
        frame();
    }
};

}  // namespace

TEST_F(EventHub, TheStateHearsWhileNoSubStateIsOpen) {
    LumUI::event("click_button", nullptr);
    EXPECT_EQ(takeNames(), "click_button");
    // The cast gives the address of the interface part of the state, which is what the hub
    // returns.
    EXPECT_EQ(LumUI::getLeafUIState(), static_cast<lumen::ILumUIState*>(&state()));
    EXPECT_TRUE(state().ui->get_isRoot());
    EXPECT_FALSE(state().ui->createUI()->get_isRoot()) << "a child reports to its parent, not to the state";
}

TEST_F(EventHub, APlainSubStateHidesTheUIStateBelow) {
    // The temporary reference lives to the end of this statement, so it covers both openSubState
    // and the frame inside open.
    open(make<lumen::LumSubState>().get());
    LumUI::event("click_button", nullptr);
    EXPECT_EQ(takeNames(), "");
    EXPECT_EQ(LumUI::getLeafUIState(), nullptr);
    EXPECT_TRUE(LumUI::request("ui_get:x", nullptr).isNull());
    EXPECT_FALSE(state().ui->get_isRoot());
    EXPECT_TRUE(LumUI::__getTongue().isNull());
    state().closeSubState();
    frame();
    EXPECT_TRUE(state().ui->get_isRoot()) << "root again once the sub-state closes";
}

TEST_F(EventHub, AUISubStateHearsAloneAndTakesTheFocus) {
    auto sub = make<laydoc::UISub>();
    sub->_tongue = Dynamic("the tongue");
    open(sub.get());
    LumUI::event("click_check_box", nullptr, Dynamic(true));
    EXPECT_EQ(takeNames(), "");
    ASSERT_EQ(sub->heard.size(), 1u);
    EXPECT_EQ(sub->heard[0], "click_check_box");
    EXPECT_EQ(LumUI::request("r", nullptr).toString(), "answer to r");
    auto button = make<lumen::LumSprite>();
    LumUI::forceFocus(true, button.get());
    ASSERT_EQ(sub->focus.size(), 1u);
    EXPECT_TRUE(sub->focus[0].first);
    EXPECT_EQ(sub->focus[0].second, button.get());
    EXPECT_EQ(LumUI::__getTongue().toString(), "the tongue");
    // The same through the interface by name, as scripts reach it.
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.ui.interfaces.ILumUIState");
    ASSERT_TRUE(c);
    // The flag is false here and was true in the direct call, so the second focus entry can't be
    // mistaken for the first. The count of 2 has to match the array.
    Dynamic args[] = {Dynamic(false), Dynamic::instance(button.get())};
    c->findMethod("forceFocus")->invoke(sub.get(), runtime::Args(args, 2));
    ASSERT_EQ(sub->focus.size(), 2u);
    EXPECT_FALSE(sub->focus[1].first);
    EXPECT_TRUE(runtime::Type::resolveClass("lumen.addons.ui.interfaces.IFireTongue"));
    EXPECT_FALSE(state().ui->get_isRoot());
}
