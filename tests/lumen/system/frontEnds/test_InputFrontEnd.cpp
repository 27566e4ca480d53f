/*
 * Checks how the input front end lists managers and forwards calls to them. The test managers
 * append a tagged line to one shared log, so both the reach and the order of a walk are compared
 * as a single list of strings. Listing goes by registered class name, which is why the helper
 * classes differ mainly in whether and how they are registered. The same operations are then run
 * by name through reflection, where arguments arrive untyped. The fixture empties the log before
 * each test, as it outlives them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/input/ILumInputManager.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

using lumen::InputFrontEnd;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;

namespace {

std::vector<std::string> calls;

// Managers that log each forwarded call as "<tag>.<call>".
class TaggedInput : public runtime::Object, public lumen::ILumInputManager {
    RT_CLASS(TaggedInput)
public:
    explicit TaggedInput(std::string t = "t") : tag(std::move(t)) {}
    std::string tag;
    void reset() override { calls.push_back(tag + ".reset"); }
    void update() override { calls.push_back(tag + ".update"); }
    void onFocus() override { calls.push_back(tag + ".focus"); }
    void onFocusLost() override { calls.push_back(tag + ".focusLost"); }
    void destroy() override { calls.push_back(tag + ".destroy"); }
};

// Derived from TaggedInput but registered under a name of its own, so the front end lists it
// beside its base instead of refusing it.
class OtherInput : public TaggedInput {
    RT_CLASS(OtherInput)
public:
    using TaggedInput::TaggedInput;
};

// Shares its base's registered class, so it counts as the same class name.
class UnnamedInput : public TaggedInput {
public:
    using TaggedInput::TaggedInput;
};

// Adds another manager while the update walk runs.
class GrowingInput : public TaggedInput {
    RT_CLASS(GrowingInput)
public:
    // Both pointers are plain and own nothing: the test must keep the front end and the later
    // manager alive until the update is over.
    GrowingInput(InputFrontEnd* f, TaggedInput* next) : TaggedInput("g"), front(f), later(next) {}
    InputFrontEnd* front;
    TaggedInput* later;
    // The base call comes first, so "g.update" is logged before the new manager can be reached. A
    // second update would add nothing, since the later manager's class name would already be
    // listed.
    void update() override {
        TaggedInput::update();
        front->add(later);
    }
};

// Not registered itself, so it goes by LumMouse's class name. Logging destroy lets a test prove
// that a replaced mouse was left alone.
class LoggingMouse : public lumen::LumMouse {
public:
    void reset() override { calls.push_back("mouse.reset"); }
    void destroy() override { calls.push_back("mouse.destroy"); }
};

}  // namespace

// The quoted string is the class name that the one-per-name rule compares, and the last argument
// names the registered base, with void for none.
RT_REFLECT(TaggedInput, "test.input.TaggedInput", void) {}
RT_REFLECT(OtherInput, "other.pkg.OtherInput", TaggedInput) {}
RT_REFLECT(GrowingInput, "test.input.GrowingInput", TaggedInput) {}

namespace {

class InputFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    runtime::Ref<InputFrontEnd> inputs = runtime::make<InputFrontEnd>();
};

TEST_F(InputFrontEndTest, EveryCallReachesEveryManagerInListOrder) {
    auto a = runtime::make<TaggedInput>("a");
    auto b = runtime::make<OtherInput>("b");
    EXPECT_EQ(inputs->add(a.get()), a.get());
    EXPECT_EQ(inputs->add(b.get()), b.get());
    inputs->update();
    inputs->reset();
    inputs->onFocus();
    inputs->onFocusLost();
    inputs->destroy();
    // Each call finishes its walk over both managers before the next one starts, so the log holds
    // five pairs, always a before b.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "b.update", "a.reset", "b.reset", "a.focus", "b.focus",
                                               "a.focusLost", "b.focusLost", "a.destroy", "b.destroy"}));
    EXPECT_EQ(inputs->list.size(), 2u);  // destroyed managers stay listed
}

TEST_F(InputFrontEndTest, OneManagerPerClassName) {
    auto first = runtime::make<lumen::LumKeyboard>();
    auto second = runtime::make<lumen::LumKeyboard>();
    EXPECT_EQ(inputs->add(first.get()), first.get());
    EXPECT_EQ(inputs->add(second.get()), second.get());  // refused, but handed back
    EXPECT_EQ(inputs->add(first.get()), first.get());    // the same object twice
    ASSERT_EQ(inputs->list.size(), 1u);
    // The first keyboard keeps its place; a later one of the same name does not push it out.
    EXPECT_EQ(inputs->list[0].object.get(), first.get());

    // Another name is another class, even when derived; an unregistered subclass is not.
    auto a = runtime::make<TaggedInput>("a");
    inputs->add(a.get());
    // The temporary reference ends with this statement, so the list must hold its own: "b.update"
    // is still expected below.
    inputs->add(runtime::make<OtherInput>("b").get());
    inputs->add(runtime::make<UnnamedInput>("c").get());
    // Three entries are the keyboard, a and b; c was refused. The keyboard writes nothing to the
    // log, so the update shows two lines.
    EXPECT_EQ(inputs->list.size(), 3u);
    inputs->update();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "b.update"}));
}

TEST_F(InputFrontEndTest, NullIsNeverListed) {
    // The cast gives the null a manager type, which a bare nullptr would lack.
    EXPECT_EQ(inputs->add(static_cast<TaggedInput*>(nullptr)), nullptr);
    auto a = runtime::make<TaggedInput>("a");
    inputs->add(a.get());
    // A null replacement is turned down as a whole: the answer is null and the old manager stays
    // listed.
    EXPECT_EQ(inputs->replace(a.get(), static_cast<TaggedInput*>(nullptr)), nullptr);
    EXPECT_EQ(inputs->list.size(), 1u);
    const Dynamic d = Dynamic::instance(inputs.get());
    Dynamic none[] = {Dynamic()};
    // By name, a null or an object of the wrong class must pass without an exception, since one
    // thrown here would fail the test.
    Reflect::callMethod(d, "add_lumen_input_keyboard_LumKeyboard", runtime::Args(none, 1));
    Dynamic wrong[] = {Dynamic::instance(a.get())};  // not a keyboard
    Reflect::callMethod(d, "add_lumen_input_keyboard_LumKeyboard", runtime::Args(wrong, 1));
    // Writing the field replaces the whole list and keeps just the usable entries: of null, a and
    // 3, one is left.
    Reflect::setField(d, "list", Dynamic::array({Dynamic(), Dynamic::instance(a.get()), Dynamic(3)}));
    ASSERT_EQ(inputs->list.size(), 1u);
    EXPECT_EQ(inputs->list[0].object.get(), a.get());
}

TEST_F(InputFrontEndTest, ReplaceKeepsThePositionAndDestroysNothing) {
    auto keys = runtime::make<lumen::LumKeyboard>();
    auto oldMouse = runtime::make<LoggingMouse>();
    auto touch = runtime::make<TaggedInput>("touch");
    inputs->add(keys.get());
    inputs->add(oldMouse.get());
    inputs->add(touch.get());
    auto newMouse = runtime::make<LoggingMouse>();
    // Both mice share a class name, so add would have refused the new one. replace puts it in the
    // old one's slot, index 1, and the touch manager stays at index 2.
    EXPECT_EQ(inputs->replace(oldMouse.get(), newMouse.get()), newMouse.get());
    ASSERT_EQ(inputs->list.size(), 3u);
    EXPECT_EQ(inputs->list[1].object.get(), newMouse.get());
    EXPECT_EQ(inputs->list[2].object.get(), touch.get());
    EXPECT_TRUE(calls.empty());  // the old mouse was not destroyed

    auto stranger = runtime::make<LoggingMouse>();
    // The stranger has the same class name as the listed mouse, yet replace looks for the object
    // itself. Not finding it, it returns null and leaves slot 1 alone.
    EXPECT_EQ(inputs->replace(stranger.get(), runtime::make<LoggingMouse>().get()), nullptr);
    EXPECT_EQ(inputs->list[1].object.get(), newMouse.get());
}

TEST_F(InputFrontEndTest, AStateSwitchResetsOnlyWhenAsked) {
    inputs->add(runtime::make<TaggedInput>("a").get());
    // The flag is on by default, so the first switch logs one reset. With it off, the second
    // switch leaves the log at one line.
    inputs->onStateSwitch();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.reset"}));
    inputs->resetOnStateSwitch = false;
    inputs->onStateSwitch();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(InputFrontEndTest, AnEmptyListForwardsNothing) {
    inputs->update();
    inputs->reset();
    inputs->onFocus();
    inputs->onFocusLost();
    inputs->onStateSwitch();
    inputs->destroy();
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputFrontEndTest, AManagerAddedDuringAWalkIsReachedByIt) {
    auto later = runtime::make<OtherInput>("late");
    auto growing = runtime::make<GrowingInput>(inputs.get(), later.get());
    inputs->add(growing.get());
    // The list grows from one entry to two while it is being walked. A walk that fixed its length
    // at the start would stop after "g.update", so the length has to be read again at each step.
    inputs->update();
    EXPECT_EQ(calls, (std::vector<std::string>{"g.update", "late.update"}));
}

TEST_F(InputFrontEndTest, ByNameTheTypedFormsAddAndReplace) {
    const Dynamic d = Dynamic::instance(inputs.get());
    auto keys = runtime::make<lumen::LumKeyboard>();
    Dynamic keyArg[] = {Dynamic::instance(keys.get())};
    EXPECT_EQ(Reflect::callMethod(d, "add_lumen_input_keyboard_LumKeyboard", runtime::Args(keyArg, 1)), keyArg[0]);
    auto m1 = runtime::make<lumen::LumMouse>(), m2 = runtime::make<lumen::LumMouse>();
    Dynamic m1Arg[] = {Dynamic::instance(m1.get())};
    Reflect::callMethod(d, "add_lumen_input_mouse_LumMouse", runtime::Args(m1Arg, 1));
    Dynamic both[] = {Dynamic::instance(m1.get()), Dynamic::instance(m2.get())};
    // The call returns the new mouse, not the one it displaced. The keyboard holds index 0, so m2
    // must turn up at index 1 of a list that still has two entries.
    EXPECT_EQ(Reflect::callMethod(d, "replace_lumen_input_mouse_LumMouse", runtime::Args(both, 2)).object(), m2.get());
    const Dynamic list = Reflect::field(d, "list");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.arr().length(), 2);
    EXPECT_EQ(list.arr().get(1).object(), m2.get());
    Reflect::setField(d, "resetOnStateSwitch", false);
    EXPECT_FALSE(inputs->resetOnStateSwitch);
    EXPECT_NE(runtime::Type::resolveClass("lumen.system.frontEnds.InputFrontEnd"), nullptr);
}

}  // namespace
