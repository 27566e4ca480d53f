#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineHarness.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumSubState.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "lumen/graphics/frames/LumFrame.hpp"
#include "lumen/input/ILumInputManager.hpp"
#include "lumen/system/LumBGSprite.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "lumen/system/frontEnds/CameraFrontEnd.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumBasic;
using lumen::LumG;
using lumen::LumState;
using lumen::LumSubState;
using lumen::test::eventLog;
using lumen::test::logEvent;
using runtime::Dynamic;
using runtime::Ref;
namespace Reflect = runtime::Reflect;

namespace {

// A member that logs its update and draw under a name.
class Member : public LumBasic {
public:
    explicit Member(std::string n) : name(std::move(n)) {}
    std::string name;
    void update(double) override { logEvent(name + ".update"); }
    void draw() override { logEvent(name + ".draw"); }
};

// A sub-state that logs its life and can run code in its update.
class Overlay : public LumSubState {
public:
    explicit Overlay(std::string n, int32_t color = 0) : LumSubState(color), name(std::move(n)) {
        openCallback = [this] { logEvent(name + ".opened"); };
        closeCallback = [this] { logEvent(name + ".closed"); };
    }
    std::string name;
    std::function<void()> onUpdate;
    int creates = 0;
    void create() override {
        ++creates;
        logEvent(name + ".create");
    }
    void update(double e) override {
        logEvent(name + ".update");
        if (onUpdate) onUpdate();
        LumSubState::update(e);
    }
    void draw() override {
        logEvent(name + ".draw");
        LumSubState::draw();
    }
    void destroy() override {
        logEvent(name + ".destroy");
        LumSubState::destroy();
    }
};

// One the game holds for the player (a game-over screen, a fade out).
class HeldOverlay : public Overlay {
public:
    using Overlay::Overlay;
    bool heldForPlayer() const override { return true; }
};

// A state whose own update can run code (to make requests from inside the step).
class Host : public LumState {
public:
    std::function<void()> onUpdate;
    void update(double e) override {
        logEvent("host.update");
        LumState::update(e);
        if (onUpdate) onUpdate();
    }
};

class ResettingInput : public runtime::Object, public lumen::ILumInputManager {
    RT_CLASS(ResettingInput)
public:
    void reset() override { logEvent("input.reset"); }
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

class FillCamera : public lumen::LumCamera {
public:
    using LumCamera::LumCamera;
    std::vector<int32_t> fills;
    void fill(int32_t color, bool, double) override { fills.push_back(color); }
};

}  // namespace

RT_REFLECT(ResettingInput, "test.core.ResettingInput", void) {}

namespace {

class States : public lumen::test::EngineHarness {
protected:
    void SetUp() override {
        EngineHarness::SetUp();
        start(&LumState::staticClass());
        host = runtime::make<Host>();
        host->add(runtime::make<Member>("m").get());
        LumG::inputs->add(runtime::make<ResettingInput>().get());
        eventLog().clear();
    }
    void TearDown() override {
        // Ended as the game ends a state it leaves.
        if (host) host->destroy();
        host = nullptr;
        EngineHarness::TearDown();
    }
    std::vector<std::string> take() {
        std::vector<std::string> out = eventLog();
        eventLog().clear();
        return out;
    }
    void step() { host->tryUpdate(1.0 / 60); }
    // A sub-state opened and closed again while the host keeps its sub-states.
    Ref<Overlay> openedAndKept() {
        host->destroySubStates = false;
        auto kept = runtime::make<Overlay>("k");
        host->openSubState(kept.get());
        step();
        host->closeSubState();
        step();
        return kept;
    }

    Ref<Host> host;
};

using Log = std::vector<std::string>;

TEST_F(States, AFreshStateDrawsButDoesNotUpdateItsMembersUnderASubState) {
    EXPECT_FALSE(host->persistentUpdate);
    EXPECT_TRUE(host->persistentDraw);
    EXPECT_TRUE(host->destroySubStates);
    auto overlay = runtime::make<Overlay>("o");
    host->openSubState(overlay.get());
    EXPECT_EQ(host->subState.get(), nullptr);  // only a request so far
    step();
    take();
    step();
    host->draw();
    EXPECT_EQ(take(), (Log{"o.update", "m.draw", "o.draw"}));

    host->persistentUpdate = true;
    host->persistentDraw = false;
    step();
    host->draw();
    EXPECT_EQ(take(), (Log{"host.update", "m.update", "o.update", "o.draw"}));
}

TEST_F(States, ASubStateOpenedInTheParentsUpdateRunsInTheSameStep) {
    auto overlay = runtime::make<Overlay>("o");
    auto opened = host->get_subStateOpened();
    opened->add(LumState::SubStateSignal::Listener([](LumSubState*) { logEvent("signal.opened"); }));
    host->onUpdate = [&] {
        if (!host->subState) host->openSubState(overlay.get());
    };
    step();
    EXPECT_EQ(take(), (Log{"host.update", "m.update", "input.reset", "o.create", "o.opened", "signal.opened", "o.update"}));
    EXPECT_EQ(host->subState.get(), overlay.get());
    EXPECT_EQ(overlay->_parentState.get(), host.get());
}

TEST_F(States, OpeningResetsTheInputsUnlessTheParentKeepsUpdating) {
    host->openSubState(runtime::make<Overlay>("a").get());
    step();
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "input.reset"), 1);
    take();
    host->persistentUpdate = true;
    host->openSubState(runtime::make<Overlay>("b").get());
    step();
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "input.reset"), 0);

    LumG::inputs->resetOnStateSwitch = false;
    host->persistentUpdate = false;
    take();
    host->openSubState(runtime::make<Overlay>("c").get());
    step();
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "input.reset"), 0);
}

TEST_F(States, ClosingDestroysTheSubStateUnlessTheParentKeepsThem) {
    auto overlay = runtime::make<Overlay>("o");
    host->openSubState(overlay.get());
    step();
    take();
    overlay->close();
    step();
    EXPECT_EQ(take(), (Log{"o.closed", "o.destroy"}));  // the parent's members wait while it is open
    EXPECT_EQ(host->subState.get(), nullptr);
    EXPECT_FALSE(overlay->exists);

    auto kept = openedAndKept();
    take();
    host->openSubState(kept.get());
    step();
    EXPECT_EQ(take(), (Log{"host.update", "m.update", "input.reset", "k.opened", "k.update"}));
    EXPECT_EQ(kept->creates, 1);  // created once only
    EXPECT_TRUE(kept->exists);
}

TEST_F(States, ReplacingAnOpenSubStateClosesTheFirst) {
    host->destroySubStates = false;
    auto first = runtime::make<Overlay>("a"), second = runtime::make<Overlay>("b");
    host->get_subStateClosed()->add(LumState::SubStateSignal::Listener(
        [](LumSubState* s) { logEvent("signal.closed " + static_cast<Overlay*>(s)->name); }));
    host->openSubState(first.get());
    step();
    take();
    host->openSubState(second.get());
    step();
    EXPECT_EQ(take(), (Log{"a.closed", "signal.closed a", "input.reset", "b.create", "b.opened", "b.update"}));
    EXPECT_TRUE(first->exists);  // kept: the parent does not destroy sub-states
}

TEST_F(States, RequestsOfOneStepCombine) {
    // A close request does not cancel an open request made before it.
    auto a = runtime::make<Overlay>("a");
    host->openSubState(a.get());
    host->closeSubState();
    step();
    EXPECT_EQ(host->subState.get(), a.get());

    // A second open before the first was carried out replaces it: the first never opens.
    auto b = runtime::make<Overlay>("b"), c = runtime::make<Overlay>("c");
    host->openSubState(b.get());
    host->openSubState(c.get());
    take();
    step();
    EXPECT_EQ(host->subState.get(), c.get());
    EXPECT_EQ(b->creates, 0);
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "b.opened"), 0);
}

// What the game holds for the player, waiting or open, gives way only to another such request:
// a later ordinary one (the pause menu after a death in its callback) and a close are dropped.
// A sub-state about to be replaced closing itself leaves the replacement to come; a waiting
// request taken back leaves the close alone; one asked for as the closing one goes is carried
// out then, not closed again in the next step.
TEST_F(States, TheRequestSlotKeepsWhatTheGameHoldsForThePlayer) {
    auto over = runtime::make<HeldOverlay>("over");
    auto pause = runtime::make<Overlay>("pause");
    host->openSubState(over.get());
    EXPECT_FALSE(host->takesSubState(pause.get()));
    host->openSubState(pause.get());
    step();
    EXPECT_EQ(host->subState.get(), over.get()) << "a waiting one stays";
    EXPECT_EQ(pause->creates, 0);
    host->openSubState(pause.get());
    host->closeSubState();
    step();
    EXPECT_EQ(host->subState.get(), over.get()) << "an open one stays";
    auto fade = runtime::make<HeldOverlay>("fade");
    host->openSubState(fade.get());
    step();
    EXPECT_EQ(host->subState.get(), fade.get()) << "another held one takes its place";

    auto a = runtime::make<Overlay>("a"), b = runtime::make<Overlay>("b");
    auto plain = runtime::make<Host>();
    plain->openSubState(a.get());
    plain->tryUpdate(1.0 / 60);
    plain->openSubState(b.get());
    a->close();
    plain->tryUpdate(1.0 / 60);
    EXPECT_EQ(plain->subState.get(), b.get()) << "the replacement comes";
    auto c = runtime::make<Overlay>("c");
    plain->openSubState(c.get());
    plain->withdrawSubStateRequest(c.get());
    plain->closeSubState();
    plain->tryUpdate(1.0 / 60);
    EXPECT_EQ(plain->subState, nullptr) << "taken back, it never opens";
    EXPECT_EQ(c->creates, 0);

    // One asked for as the closing one goes opens then, and stays.
    auto d = runtime::make<Overlay>("d"), e = runtime::make<Overlay>("e");
    plain->openSubState(d.get());
    plain->tryUpdate(1.0 / 60);
    d->closeCallback = [&] { plain->openSubState(e.get()); };
    plain->closeSubState();
    plain->tryUpdate(1.0 / 60);
    plain->tryUpdate(1.0 / 60);
    EXPECT_EQ(plain->subState.get(), e.get());
    plain->destroy();
}

TEST_F(States, ARequestFromTheSubStatesUpdateWaitsForTheNextStep) {
    auto a = runtime::make<Overlay>("a");
    Overlay* raw = a.get();
    a->onUpdate = [raw] { raw->close(); };
    host->openSubState(a.get());
    step();
    EXPECT_EQ(host->subState.get(), a.get());  // asked during its own update
    take();
    step();
    EXPECT_EQ(take(), (Log{"a.closed", "a.destroy"}));
    EXPECT_EQ(host->subState.get(), nullptr);
}

TEST_F(States, SubStatesChainAndTheParentIgnoresTheirFlags) {
    auto a = runtime::make<Overlay>("a"), b = runtime::make<Overlay>("b");
    host->openSubState(a.get());
    step();
    a->openSubState(b.get());
    step();
    take();
    a->active = false;
    a->visible = false;
    a->exists = false;
    step();
    host->draw();
    // a's own members wait for b; a itself is stepped and drawn whatever its flags say.
    EXPECT_EQ(take(), (Log{"b.update", "m.draw", "a.draw", "b.draw"}));

    // Closing a sub-state that is not its parent's current one does nothing.
    auto stray = runtime::make<Overlay>("s");
    stray->close();
    b->_parentState = host;
    b->close();
    EXPECT_FALSE(host->_requestSubStateReset);
}

// A kept sub-state still names its parent; asked for again and the parent destroyed before
// the request is carried out, the two must not keep each other alive.
TEST_F(States, DestroyingAStateDropsItsPendingRequest) {
    auto kept = openedAndKept();
    ASSERT_EQ(kept->_parentState.get(), host.get());
    host->openSubState(kept.get());
    host->destroy();
    EXPECT_EQ(host->_requestedSubState.get(), nullptr);
    EXPECT_FALSE(host->_requestSubStateReset);
    EXPECT_EQ(kept->refCount(), 1);  // only this test's reference
}

TEST_F(States, DestroyingAStateDestroysItsSubStateWithoutClosingIt) {
    auto a = runtime::make<Overlay>("a");
    host->openSubState(a.get());
    step();
    take();
    host->destroy();
    EXPECT_EQ(take(), (Log{"a.destroy"}));
    EXPECT_EQ(host->subState.get(), nullptr);
    EXPECT_FALSE(host->exists);
}

TEST_F(States, SignalsAreMadeOnFirstReadOnly) {
    EXPECT_EQ(host->_subStateOpened.get(), nullptr);
    auto* once = host->get_subStateOpened();
    EXPECT_EQ(host->get_subStateOpened(), once);
    EXPECT_EQ(host->_subStateClosed.get(), nullptr);
    host->openSubState(runtime::make<Overlay>("a").get());
    step();
    host->closeSubState();
    step();
    EXPECT_EQ(host->_subStateClosed.get(), nullptr);  // dispatching makes nothing
    const Dynamic d = Dynamic::instance(host.get());
    const Dynamic closed = Reflect::getProperty(d, "subStateClosed");  // made by the read
    EXPECT_NE(host->_subStateClosed.get(), nullptr);
    EXPECT_EQ(closed.object(), host->_subStateClosed.get());
}

TEST_F(States, APlainStatesColourIsTheCamerasColour) {
    LumG::camera = nullptr;
    EXPECT_EQ(uint32_t(host->get_bgColor()), 0xFF000000u);
    LumG::cameras->reset();
    auto second = runtime::make<lumen::LumCamera>();
    LumG::cameras->add(second.get());
    EXPECT_EQ(host->set_bgColor(0x11223344), 0x11223344);
    EXPECT_EQ(LumG::camera->bgColor, 0x11223344);
    EXPECT_EQ(second->bgColor, 0x11223344);
    EXPECT_EQ(host->get_bgColor(), 0x11223344);
    EXPECT_EQ(Reflect::getProperty(Dynamic::instance(host.get()), "bgColor"), Dynamic(0x11223344));
}

TEST_F(States, TheTileBackgroundIsOnePixelStretchedOverEveryDefaultCamera) {
    auto small = runtime::make<lumen::LumCamera>(0, 0, 640, 360);
    LumG::cameras->add(small.get());
    const struct {
        int32_t color;
    } colors[] = {{0}, {int32_t(0x80000000)}, {int32_t(0xFF336699)}};
    for (const auto& c : colors) {
        auto overlay = runtime::make<Overlay>("o", c.color);
        ASSERT_NE(overlay->_bgSprite.get(), nullptr);
        EXPECT_EQ(overlay->get_bgColor(), c.color);
        EXPECT_EQ(overlay->_bgSprite->graphic->bitmap->getPixel32(0, 0), uint32_t(c.color));
        host->openSubState(overlay.get());
        step();
        LumG::cameras->lock();
        host->draw();
        for (const Ref<lumen::LumCamera>& cam : *LumG::cameras->list) {
            ASSERT_EQ(cam->_drawnQuads.size(), 1u);
            const auto& q = cam->_drawnQuads[0];
            EXPECT_EQ(q.a, cam->viewWidth);
            EXPECT_EQ(q.d, cam->viewHeight);
            EXPECT_EQ(q.b, 0);
            EXPECT_EQ(q.c, 0);
            EXPECT_EQ(q.tx, 0);  // neither position nor scroll
            EXPECT_EQ(q.ty, 0);
            EXPECT_EQ(q.frame->parent.get(), overlay->_bgSprite->graphic.get());
        }
    }
    // The colour set later reaches the pixel.
    auto overlay = runtime::make<Overlay>("o");
    overlay->set_bgColor(0x7F000000);
    EXPECT_EQ(overlay->_bgSprite->graphic->bitmap->getPixel32(0, 0), 0x7F000000u);
}

TEST_F(States, TheBlitBackgroundFillsTheSubStatesOwnCameras) {
    LumG::renderTile = false;
    LumG::renderBlit = true;
    auto own = runtime::make<FillCamera>(0, 0, 100, 100);
    auto overlay = runtime::make<Overlay>("o", int32_t(0x80000000));
    EXPECT_EQ(overlay->_bgSprite.get(), nullptr);
    overlay->set_cameras(std::make_shared<lumen::LumCameraList>(lumen::LumCameraList{own, nullptr}));
    host->openSubState(overlay.get());
    step();
    host->draw();
    EXPECT_EQ(own->fills, (std::vector<int32_t>{int32_t(0x80000000)}));
    LumG::renderTile = true;
    LumG::renderBlit = false;
}

// Each sub-state's background graphic is unique in the cache; it must go when the sub-state does.
TEST_F(States, SubStateBackgroundsDoNotPileUpInTheCache) {
    auto backgrounds = [] {
        int n = 0;
        for (const auto& [key, graphic] : LumG::bitmap->_cache)
            if (key.rfind("bg_graphic_", 0) == 0) ++n;
        return n;
    };
    const int before = backgrounds();
    // Something may still hold a closed sub-state's background sprite (a script that read
    // `_bgSprite`): closing destroys the sub-state, and its graphic must go with that.
    std::vector<Ref<lumen::LumBGSprite>> kept;
    auto keep = [&](Ref<Overlay> o) {
        kept.push_back(o->_bgSprite);
        return o;
    };
    for (int i = 0; i < 5; ++i) {
        host->openSubState(keep(runtime::make<Overlay>("o")).get());
        step();
        EXPECT_EQ(backgrounds(), before + 1);
        host->closeSubState();
        step();
        EXPECT_EQ(backgrounds(), before);
    }
    // Through the game's own switches, with a sub-state left open each time.
    LumG::fixedTimestep = false;
    for (int i = 0; i < 5; ++i) {
        auto next = runtime::make<Host>();
        next->openSubState(keep(runtime::make<Overlay>("o")).get());
        LumG::switchState(next.get());
        frame(17);
    }
    EXPECT_EQ(backgrounds(), before + 1);  // only the open one
}

TEST_F(States, StatesAreMadeAndReadByName) {
    Dynamic args[] = {Dynamic(0x40FF0000)};
    Dynamic sub = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.LumSubState"), runtime::Args(args, 1));
    ASSERT_NE(sub.as<LumSubState>(), nullptr);
    EXPECT_EQ(Reflect::getProperty(sub, "bgColor"), Dynamic(0x40FF0000));
    Reflect::setProperty(sub, "bgColor", 0x10203040);
    EXPECT_EQ(sub.as<LumSubState>()->_bgSprite->graphic->bitmap->getPixel32(0, 0), 0x10203040u);
    Reflect::setField(sub, "_bgColor", 5);  // the field alone
    EXPECT_EQ(sub.as<LumSubState>()->_bgSprite->graphic->bitmap->getPixel32(0, 0), 0x10203040u);

    int called = 0;
    Reflect::setField(sub, "openCallback", Dynamic::function([&](runtime::Args) {
                          ++called;
                          return Dynamic();
                      }));
    const Dynamic h = Dynamic::instance(host.get());
    Dynamic openArgs[] = {sub};
    Reflect::callMethod(h, "openSubState", runtime::Args(openArgs, 1));
    Reflect::callMethod(h, "tryUpdate", {});
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Reflect::field(h, "subState"), sub);
    EXPECT_EQ(Reflect::field(sub, "_parentState"), h);
    EXPECT_EQ(Reflect::field(h, "persistentDraw"), Dynamic(true));
    Reflect::callMethod(sub, "close", {});
    EXPECT_EQ(Reflect::field(h, "_requestSubStateReset"), Dynamic(true));
}

}  // namespace
