// The gameplay-changers screen over a menu in a real window, keys pushed as SDL events: the
// Botplay box toggles the changer map, reset restores it, back saves it into the main slot
// where the next start finds it; and every row kind steps, clamps, wraps, holds and shows its
// value text as it should.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SubScreenWindow.hpp"
#include "lumen/animation/LumAnimationController.hpp"
#include "source/Alphabet.hpp"
#include "source/AttachedText.hpp"
#include "source/CheckboxThingie.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ClassInfo.hpp"
#include "source/GameplayChangersSubstate.hpp"

using runtime::Dynamic;

namespace {

Dynamic changer(const std::string& key) { return ClientPrefs::gameplaySettings.smap().items[key]; }
std::string animName(CheckboxThingie& box) { return box.animation->get_name().value_or(""); }

class GameplayChangersScreen : public chgtest::SubScreenWindow {
protected:
    GameplayChangersSubstate* openChangers() {
        hush();
        screen = open(runtime::make<GameplayChangersSubstate>());
        return screen;
    }
    GameplayChangersSubstate* screen = nullptr;
};

TEST_F(GameplayChangersScreen, OpensWithOneBotplayRowOverADarkBackdrop) {
    openChangers();
    EXPECT_EQ(playing("scrollMenu"), 1);  // once, from the opening selection
    ASSERT_EQ(screen->optionsArray.size(), 1u);
    GameplayOption& row = *screen->optionsArray[0];
    EXPECT_EQ(row.name, "Botplay");
    EXPECT_EQ(row.variable.toString(), "botplay");
    EXPECT_EQ(row.get_type(), "bool");
    EXPECT_EQ(screen->curOption.get(), &row);
    ASSERT_EQ(screen->grpOptions->members.size(), 1u);
    EXPECT_EQ(screen->grpTexts->members.size(), 0u);
    ASSERT_EQ(screen->checkboxGroup->members.size(), 1u);
    Alphabet& label = *screen->grpOptions->members[0];
    CheckboxThingie& box = *screen->checkboxGroup->members[0];
    EXPECT_EQ(label.text, "Botplay");
    EXPECT_DOUBLE_EQ(label.alpha, 1.0);
    EXPECT_DOUBLE_EQ(screen->bg->alpha, 0.6);
    EXPECT_EQ(animName(box), "unchecked");

    settle(20);
    EXPECT_NEAR(label.x, 310, 0.5);
    EXPECT_NEAR(label.y, 360, 0.5);
    EXPECT_NEAR(box.x, 148, 0.5);
    EXPECT_NEAR(box.y, 270, 0.5);

    auto shot = this->shot();
    // The white menu behind shows through the 0.6 black at 40 per cent.
    const uint32_t dim = at(*shot, 1200, 650);
    EXPECT_NEAR(chgtest::channel(dim, 16), 102, 12);
    EXPECT_NEAR(chgtest::channel(dim, 0), 102, 12);
    // Something brighter than the backdrop is drawn where the label and the box stand.
    auto brightestIn = [&](double x0, double y0, double x1, double y1) {
        int best = 0;
        for (double y = y0; y < y1; y += 4)
            for (double x = x0; x < x1; x += 4) best = std::max(best, chgtest::channel(at(*shot, x, y), 8));
        return best;
    };
    EXPECT_GT(brightestIn(label.x, label.y, label.x + label.get_width(), label.y + label.get_height()), 160);
    EXPECT_GT(brightestIn(box.x, box.y, box.x + box.width, box.y + box.height), 160);
}

TEST_F(GameplayChangersScreen, AcceptWaitsFiveUpdatesThenTogglesAndBackSavesForTheNextStart) {
    openChangers();
    CheckboxThingie& box = *screen->checkboxGroup->members[0];
    // The first update is the one that opened it; accept held through the next four does nothing.
    EXPECT_EQ(screen->nextAccept, 4);
    bmtest::pushNamedKeyDown("Return");
    frame();
    EXPECT_FALSE(changer("botplay").asBool());
    bmtest::pushNamedKeyUp("Return");
    frame();
    settle(1);
    const auto emptyBox = region(*shot(), box.x, box.y, box.width, box.height);  // the fifth update
    EXPECT_EQ(screen->nextAccept, 0);

    hush();
    bmtest::pushNamedKeyDown("Return");
    frame();
    EXPECT_TRUE(changer("botplay").isBool() && changer("botplay").asBool());
    EXPECT_EQ(playing("scrollMenu"), 1);
    EXPECT_EQ(animName(box), "checking");
    EXPECT_TRUE(box.daValue);
    bmtest::pushNamedKeyUp("Return");
    settle(30);
    EXPECT_EQ(animName(box), "checked");
    EXPECT_DOUBLE_EQ(box.offset->x, 3);
    EXPECT_DOUBLE_EQ(box.offset->y, 12);
    // The player sees the tick: the box is drawn differently now.
    const auto tickedBox = region(*shot(), box.x, box.y, box.width, box.height);
    ASSERT_EQ(tickedBox.size(), emptyBox.size());
    int changed = 0;
    for (size_t i = 0; i < emptyBox.size(); ++i)
        if (std::abs(tickedBox[i] - emptyBox[i]) > 40) ++changed;
    EXPECT_GT(changed, 10);

    // Nothing reached the slot yet.
    {
        const Dynamic stored = lumen::LumG::save->data.rec().get("gameplaySettings");
        EXPECT_TRUE(stored.isNull() || !stored.smap().items["botplay"].asBool());
    }
    // Left and right on a check-box row change nothing and play nothing.
    hush();
    tap("Left");
    tap("Right");
    EXPECT_TRUE(changer("botplay").asBool());
    EXPECT_EQ(playing("scrollMenu"), 0);

    hush();
    tap("Escape");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(playing("cancelMenu"), 1);

    restart();
    EXPECT_FALSE(changer("botplay").asBool());  // start-up value before loading
    ClientPrefs::loadPrefs();
    EXPECT_TRUE(changer("botplay").asBool());
}

TEST_F(GameplayChangersScreen, ResetRestoresTheDefaultAndKeepsTheScreenOpen) {
    ClientPrefs::gameplaySettings.smap().items["botplay"] = Dynamic(true);
    openChangers();
    CheckboxThingie& box = *screen->checkboxGroup->members[0];
    EXPECT_EQ(animName(box), "checked");  // built from the map, at rest
    settle(6);
    hush();
    bmtest::pushNamedKeyDown("R");
    frame();
    EXPECT_FALSE(changer("botplay").asBool());
    EXPECT_EQ(animName(box), "unchecking");
    EXPECT_EQ(playing("cancelMenu"), 1);
    EXPECT_TRUE(isOpen());
    bmtest::pushNamedKeyUp("R");
    settle(30);
    EXPECT_EQ(animName(box), "unchecked");
}

TEST_F(GameplayChangersScreen, UpAndDownWithOneRowKeepItAndPlayOncePerPress) {
    openChangers();
    hush();
    bmtest::pushNamedKeyDown("Up");
    bmtest::pushNamedKeyDown("Down");
    frame();
    EXPECT_EQ(screen->curSelected, 0);
    EXPECT_EQ(playing("scrollMenu"), 2);
}

// A row of every kind, put on the screen in place of its own list, with a value text.
struct StepCase {
    const char* what;
    const char* type;
    Dynamic start;
    double changeValue;
    Dynamic minValue, maxValue;
    int decimals;
    const char* format;
    std::vector<const char*> keys;
    Dynamic expected;
    const char* text;
};

TEST_F(GameplayChangersScreen, EveryRowKindStepsClampsWrapsAndShowsItsText) {
    const Dynamic none;
    const std::vector<StepCase> cases = {
        {"int up", "int", Dynamic(3), 1, Dynamic(0), Dynamic(5), 1, "%v", {"Right"}, Dynamic(4), "4"},
        {"int at its top", "int", Dynamic(5), 1, Dynamic(0), Dynamic(5), 1, "%v", {"Right"}, Dynamic(5), "5"},
        {"int rounds halves up", "int", Dynamic(1), 0.5, none, none, 1, "%v", {"Right"}, Dynamic(2), "2"},
        {"int with no bounds", "int", Dynamic(2), 1, none, none, 1, "%v", {"Left", "Left"}, Dynamic(0), "0"},
        // The row's bounds are the row's; the value is the changer's, in its range or refused.
        {"past the changer's range", "int", Dynamic(0), 1, none, none, 1, "%v", {"Left"}, Dynamic(0), "0"},
        {"float with default", "float", Dynamic::floatExact(1), 0.1, Dynamic(0.5), Dynamic(3), 1, "%vX (%d)",
         {"Right"}, Dynamic(1.1), "1.1X (0)"},
        {"float at its floor", "float", Dynamic(0.5), 0.1, Dynamic(0.5), Dynamic(3), 1, "%vX", {"Left"}, Dynamic(0.5),
         "0.5X"},
        {"percent down", "percent", Dynamic(0.5), 0, none, none, 0, nullptr, {"Left"}, Dynamic(0.49), "49%"},
        {"percent at 0", "percent", Dynamic(0), 0, none, none, 0, nullptr, {"Left"}, Dynamic(0), "0%"},
        {"percent at 1", "percent", Dynamic(1), 0, none, none, 0, nullptr, {"Right"}, Dynamic(1), "100%"},
        {"percent noise", "percent", Dynamic(0.06), 0, none, none, 0, nullptr, {"Right"}, Dynamic(0.07), "7%"},
        {"string wraps left", "string", Dynamic("multiplicative"), 0, none, none, 0, "%v", {"Left"},
         Dynamic("constant"), "constant"},
        {"string wraps right", "string", Dynamic("constant"), 0, none, none, 0, "%v", {"Right"},
         Dynamic("multiplicative"), "multiplicative"},
    };
    openChangers();
    settle(6);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of the game's own changers: a number and a choice.
        const bool choice = std::string(c.type) == "string";
        const char* key = choice ? "scrolltype" : "healthgain";
        ClientPrefs::gameplaySettings.smap().items[key] = c.start;
        const Dynamic choices = Dynamic::array({Dynamic("multiplicative"), Dynamic("constant")});
        auto row = runtime::make<GameplayOption>("Test", key, c.type, Dynamic(GameplayOption::kNoDefault),
                                                 choice ? choices : Dynamic());
        if (std::string(c.type) != "percent") {
            row->changeValue = c.changeValue;
            row->minValue = c.minValue;
            row->maxValue = c.maxValue;
            row->decimals = c.decimals;
            row->displayFormat = c.format;
        }
        auto text = runtime::make<AttachedText>("", 0, 0, true, 0.8);
        row->setChild(text.get());
        screen->optionsArray = {row};
        screen->changeSelection(0);
        for (const char* key : c.keys) tap(key);
        const Dynamic got = row->getValue();
        if (c.expected.isNumber()) EXPECT_NEAR(got.toFloat(), c.expected.toFloat(), 1e-9);
        else EXPECT_EQ(got.toString(), c.expected.toString());
        EXPECT_EQ(text->text, c.text);
        screen->holdTime = 0;
    }
}

TEST_F(GameplayChangersScreen, HoldingRightStepsOnceThenRunsAtTheScrollSpeed) {
    openChangers();
    settle(6);
    ClientPrefs::gameplaySettings.smap().items["healthgain"] = Dynamic::floatExact(1);
    auto row = runtime::make<GameplayOption>("Gain", "healthgain", "float", Dynamic(1));
    row->changeValue = 0.1;
    row->minValue = Dynamic(0.5);
    row->maxValue = Dynamic(100);
    row->scrollSpeed = 1.5;
    screen->optionsArray = {row};
    screen->changeSelection(0);

    bmtest::pushNamedKeyDown("Right");
    frame();
    EXPECT_NEAR(row->getValue().toFloat(), 1.1, 1e-9);
    // About half a second (the test clock runs 17 ms a frame): no change yet.
    settle(28);
    EXPECT_NEAR(row->getValue().toFloat(), 1.1, 1e-9);
    // One more second of holding: 1.5 per second more, snapped up to the step.
    settle(59);
    EXPECT_NEAR(row->getValue().toFloat(), 1.1 + 1.5 * 0.017 * 59, 0.15);
    EXPECT_GT(row->getValue().toFloat(), 2.3);
    hush();
    bmtest::pushNamedKeyUp("Right");
    frame();
    EXPECT_EQ(playing("scrollMenu"), 1);  // the end of a long hold
    EXPECT_DOUBLE_EQ(screen->holdTime, 0);
}

TEST(GameplayOptionRecord, TypesNormaliseAndMissingKeysAreSeeded) {
    ClientPrefs::staticInit();
    struct Case {
        const char* given;
        const char* normal;
    } cases[] = {{"integer", "int"}, {" STR ", "string"}, {"fl", "float"}, {"percent", "percent"},
                 {"whatever", "bool"}, {" String", "string"}, {"PERCENT", "percent"}};
    for (const Case& c : cases) {
        GameplayOption row("Row", "row", c.given);
        EXPECT_EQ(row.get_type(), c.normal) << c.given;
    }
    // A changer missing from the map takes the row's default for the type it was built with.
    auto& items = ClientPrefs::gameplaySettings.smap().items;
    items.erase("healthgain");
    GameplayOption percent("P", "healthgain", "percent");
    EXPECT_EQ(items["healthgain"].toFloat(), 1.0);
    EXPECT_DOUBLE_EQ(percent.changeValue, 0.01);
    EXPECT_EQ(percent.displayFormat, "%v%");
    items.erase("scrolltype");
    GameplayOption str("S", "scrolltype", "string", Dynamic(GameplayOption::kNoDefault),
                       Dynamic::array({Dynamic("constant"), Dynamic("multiplicative")}));
    EXPECT_EQ(items["scrolltype"].toString(), "constant");
    // A key the game has no changer for is never written into the map.
    GameplayOption rob("R", "rob", "float", Dynamic(1));
    EXPECT_EQ(items.count("rob"), 0u);
    EXPECT_TRUE(rob.getValue().isNull());
    // An existing value is kept, and a string row starts on it.
    GameplayOption kept("S", "scrolltype", "string", Dynamic("multiplicative"),
                        Dynamic::array({Dynamic("multiplicative"), Dynamic("constant")}));
    EXPECT_EQ(kept.curOption, 1);
    EXPECT_EQ(kept.getValue().toString(), "constant");
    // Text without a child reads null and ignores writes.
    EXPECT_TRUE(kept.get_text().isNull());
    EXPECT_TRUE(kept.set_text(Dynamic("z")).isNull());
}

}  // namespace

namespace {

TEST_F(GameplayChangersScreen, ScrollTypeBindsScrollSpeedAndResetRestoresEveryRow) {
    openChangers();
    settle(6);
    auto& items = ClientPrefs::gameplaySettings.smap().items;
    items["scrolltype"] = Dynamic("multiplicative");
    items["scrollspeed"] = Dynamic::floatExact(2.5);
    auto type = runtime::make<GameplayOption>("Scroll Type", "scrolltype", "string", Dynamic("multiplicative"),
                                              Dynamic::array({Dynamic("multiplicative"), Dynamic("constant")}));
    auto speed = runtime::make<GameplayOption>("Scroll Speed", "scrollspeed", "float", Dynamic(1));
    speed->displayFormat = "%vX";
    speed->maxValue = Dynamic(3);
    auto speedText = runtime::make<AttachedText>("", 0, 0, true, 0.8);
    speed->setChild(speedText.get());
    int changes = 0;
    speed->onChange = Dynamic::function([&](runtime::Args) {
        ++changes;
        return Dynamic();
    });
    screen->optionsArray = {type, speed};
    screen->changeSelection(0);

    tap("Right");  // to "constant": the speed row may go to 6 and shows no X
    EXPECT_EQ(items["scrolltype"].toString(), "constant");
    EXPECT_EQ(speed->maxValue.toFloat(), 6);
    EXPECT_EQ(speedText->text, "2.5");
    items["scrollspeed"] = Dynamic::floatExact(5);
    tap("Left");  // back to "multiplicative": capped at 3 again
    EXPECT_EQ(speed->maxValue.toFloat(), 3);
    EXPECT_DOUBLE_EQ(items["scrollspeed"].toFloat(), 3);
    EXPECT_EQ(speedText->text, "3X");

    hush();
    tap("R");
    EXPECT_EQ(items["scrolltype"].toString(), "multiplicative");
    EXPECT_EQ(type->curOption, 0);
    EXPECT_DOUBLE_EQ(items["scrollspeed"].toFloat(), 1);
    EXPECT_EQ(speedText->text, "1X");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(playing("cancelMenu"), 1);
    EXPECT_TRUE(isOpen());
}

TEST(GameplayChangersByName, ScriptsBuildRowsAndReadTheirText) {
    ClientPrefs::staticInit();
    const runtime::ClassInfo* cls = runtime::Type::resolveClass("GameplayOption");
    ASSERT_NE(cls, nullptr);
    const std::vector<Dynamic> args = {Dynamic("Health Gain"), Dynamic("healthgain"), Dynamic("Float")};
    Dynamic row = runtime::Type::createInstance(cls, args);
    EXPECT_EQ(runtime::Reflect::getProperty(row, "type").toString(), "float");  // any case of a known kind
    EXPECT_TRUE(runtime::Reflect::getProperty(row, "text").isNull());
    EXPECT_DOUBLE_EQ(runtime::Reflect::callMethod(row, "getValue", {}).toFloat(), 1.0);  // the map's own value
    EXPECT_NE(runtime::Type::resolveClass("GameplayChangersSubstate"), nullptr);
    EXPECT_NE(runtime::Type::resolveClass("ResetScoreSubState"), nullptr);
    EXPECT_NE(runtime::Type::resolveClass("CheckboxThingie"), nullptr);
}

}  // namespace
