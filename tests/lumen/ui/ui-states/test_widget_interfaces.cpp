// The toolkit's interfaces as the layout engine and the hosts meet them: only a UI host hears
// widget events, a widget that does not broadcast reaches nobody but its own callback, and
// the interfaces answer by name for whatever implements them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIStateHarness.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/LumUIButton.hpp"
#include "lumen/addons/ui/LumUICheckBox.hpp"
#include "lumen/addons/ui/LumUITooltipManager.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumUI;
using runtime::Dynamic;
using ui_states_test::Screen;

namespace {

// A plain state that has getEvent of its own but is no UI host.
class Listener : public lumen::LumState, public lumen::IEventGetter {
    RT_CLASS(Listener)
public:
    std::vector<std::string> heard;
    void getEvent(const std::string& id, runtime::Object*, const Dynamic&, const Dynamic&) override { heard.push_back(id); }
    // A non-null answer on purpose: the null that LumUI::request returns below then proves this
    // method was not asked.
    Dynamic getRequest(const std::string&, runtime::Object*, const Dynamic&, const Dynamic&) override { return Dynamic(1); }
};

class Tongue : public runtime::Object, public lumen::IFireTongue {
public:
    // For "$T", "ui" and true this gives "$T@ui!"; a false safe flag ends in "?". The tests use
    // the mark to see that all three arguments arrived in order.
    std::string get(const std::string& flag, const std::string& context, bool safe) override {
        return flag + "@" + context + (safe ? "!" : "?");
    }
    std::string getFont(const std::string& font) override { return font + "-fr"; }
    int32_t getFontSize(const std::string&, int32_t size) override { return size + 2; }
    std::string get_locale() const override { return "fr-FR"; }
};

}  // namespace

// The registration names LumState as the base and says nothing of IEventGetter, which Listener
// implements in C++ alone.
RT_REFLECT(Listener, "test.uistates.Listener", lumen::LumState) {}

namespace {

class WidgetInterfaces : public ui_states_test::UIStateHarness {
protected:
    // The callback counts through the caller's pointer, so the int must outlive the box. Two boxes
    // can share one counter.
    runtime::Ref<lumen::LumUICheckBox> box(int* calls) {
        auto b = runtime::make<lumen::LumUICheckBox>(0, 0, Dynamic(), Dynamic(), std::string("Opt"), 100, Dynamic(),
                                                     [calls] { ++*calls; });
        return b;
    }
};

TEST_F(WidgetInterfaces, AStateWithGetEventButNoUIHostHearsNothing) {
    start(&Listener::staticClass());
    frame(kFrameMs);
    auto* listener = current<Listener>();
    ASSERT_NE(listener, nullptr);
    LumUI::event("click_button", nullptr);
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(LumUI::request("ui_get:x", nullptr).isNull());
    // The search for the innermost UI host ends with null here, which is why the event above went
    // nowhere and the request gave null.
    EXPECT_EQ(LumUI::getLeafUIState(), nullptr);
}

TEST_F(WidgetInterfaces, BroadcastingAndParamsDecideWhatTheHostHears) {
    Screen& screen = begin();
    screen.received.clear();
    int calls = 0;
    auto quiet = box(&calls);
    quiet->broadcastToLumUI = false;
    // Calls the click handler directly, without mouse input. Switching off the broadcast silences
    // the host but leaves the box's own callback running, so calls goes from 0 to 1.
    quiet->_clickCheck();
    EXPECT_EQ(calls, 1) << "the callback still runs";
    EXPECT_TRUE(screen.received.empty()) << "nothing reaches the host";

    auto loud = box(&calls);
    loud->_clickCheck();
    ASSERT_EQ(ids(screen.received), std::vector<std::string>{"click_check_box"});
    // The box starts unticked and the click ticks it before the event is sent, so the data is the
    // new state and not the old one.
    EXPECT_TRUE(screen.received[0].data.toBool()) << "a check box sends whether it is now ticked";

    // A button's params go out as they are: absent, or an empty list.
    screen.received.clear();
    auto button = runtime::make<lumen::LumUIButton>(0, 0, std::string("B"));
    button->onUpHandler();
    // No params at all and an empty list must stay distinct: the first click delivers null, the
    // second an array without items.
    button->set_params(Dynamic::array());
    button->onUpHandler();
    ASSERT_EQ(ids(screen.received), (std::vector<std::string>{"click_button", "click_button"}));
    EXPECT_TRUE(screen.received[0].params.isNull());
    EXPECT_TRUE(screen.received[1].params.isArray());
    EXPECT_TRUE(screen.received[1].params.arr().items.empty());
}

TEST_F(WidgetInterfaces, TheHostAndTongueInterfacesAnswerByName) {
    Screen& screen = begin();
    auto tongue = runtime::make<Tongue>();
    screen._tongue = tongue.get();
    const runtime::ClassInfo* host = runtime::Type::resolveClass("lumen.addons.ui.interfaces.ILumUIState");
    const runtime::ClassInfo* lang = runtime::Type::resolveClass("lumen.addons.ui.interfaces.IFireTongue");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(lang, nullptr);
    // The host's members by name, as the layout engine's helpers read them.
    const Dynamic s = Dynamic::instance(&screen);
    // The cast brings the tooltip manager to the same base pointer type that object() returns, so
    // the check compares identity.
    EXPECT_EQ(runtime::Reflect::field(s, "tooltips").object(), static_cast<runtime::Object*>(screen.tooltips.get()));
    EXPECT_EQ(runtime::Reflect::field(s, "_tongue").object(), tongue.get());
    // Null because this screen did not ask for a cursor; the member can be read by name all the
    // same.
    EXPECT_TRUE(runtime::Reflect::field(s, "cursor").isNull());
    // The slots are id, sender and data. Params, the fourth argument, is left out by passing a
    // count of 3.
    Dynamic ev[] = {Dynamic("hello"), Dynamic(), Dynamic(5)};
    screen.received.clear();
    // The method is looked up on the interface's class info but invoked on the Screen, so the
    // event must end in the screen's own received list.
    host->findMethod("getEvent")->invoke(&screen, runtime::Args(ev, 3));
    ASSERT_EQ(ids(screen.received), std::vector<std::string>{"hello"});
    EXPECT_EQ(screen.received[0].data.toInt(), 5);

    Dynamic get[] = {Dynamic("$T"), Dynamic("ui"), Dynamic(true)};
    EXPECT_EQ(lang->findMethod("get")->invoke(tongue.get(), runtime::Args(get, 3)).toString(), "$T@ui!");
    Dynamic size[] = {Dynamic("vera"), Dynamic(8)};
    // The Tongue adds 2 to the size it is given, so 8 becomes 10; an unchanged 8 would mean its
    // override was not reached.
    EXPECT_EQ(lang->findMethod("getFontSize")->invoke(tongue.get(), runtime::Args(size, 2)).toInt(), 10);
    // The interface offers the getter get_locale as a property, so by name it is read as "locale".
    EXPECT_EQ(lang->findProperty("locale")->get(tongue.get()).toString(), "fr-FR");
    // Through the host's text lookup.
    EXPECT_EQ(screen.getText("$T"), "$T@ui!");
    // Cleared while the local reference still holds the tongue, so that the screen is not left
    // pointing at a released object.
    screen._tongue = nullptr;

    auto plain = runtime::make<lumen::LumSprite>();
    // The sprite does not implement the host interface, so the call must throw before it matters
    // what the borrowed arguments hold.
    EXPECT_ANY_THROW(host->findMethod("forceFocus")->invoke(plain.get(), runtime::Args(get, 2)))
        << "an object that is no host fails as a null object would";
}

}  // namespace
