/*
 * Drives signals through registration, dispatch and teardown, and compares a log of the calls with
 * an expected list. Listeners push their name when called, so one comparison shows who ran, how
 * often and in what order. A dispatch walks the live handler list by position with
 * processingListeners set: additions join the end of that walk, while removals wait in
 * pendingRemove until it finishes. The last tests do without the fixture and cover typed arguments
 * and access by class and method name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumen/util/LumSignal.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumSignal;
using lumen::LumTypedSignal;
using runtime::Dynamic;
using runtime::Ref;

namespace {

using Log = std::vector<std::string>;
using Listener = runtime::Callable<void()>;

struct Recorder {
    Log* log;
    std::string name;
    void onSignal() { log->push_back(name); }
};

// A signal with named listeners that write to a log.
struct SignalFixture : testing::Test {
    Ref<LumSignal> signal = runtime::make<LumSignal>();
    Log log;
    // Wraps a new callable per call, so named("a") twice gives two different listeners, and a test
    // that later asks has() or remove() must keep the returned value. The name is captured by copy
    // because the argument may be a temporary.
    Listener named(const std::string& name) {
        return Listener([this, name] { log.push_back(name); });
    }
};

}  // namespace

TEST_F(SignalFixture, ListenersRunInRegistrationOrderAndAddingTwiceKeepsOne) {
    Listener a = named("a"), b = named("b");
    signal->add(a);
    signal->add(b);
    signal->add(a);  // no second registration, no move to the end
    signal->dispatch();
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_EQ(signal->handlers.size(), 2u);
}

TEST_F(SignalFixture, MixingOnceAndOrdinaryIsRefusedUntilRemoved) {
    Listener a = named("a");
    const char* text = "You cannot addOnce() then add() the same listener without removing the relationship first.";
    signal->addOnce(a);
    try {
        signal->add(a);
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), text);
    }
    // The refused add() leaves the existing handler as it was, still one-shot; the same holds the
    // other way round below.
    EXPECT_TRUE(signal->handlers[0]->dispatchOnce);
    signal->remove(a);
    signal->add(a);
    EXPECT_THROW(signal->addOnce(a), runtime::Exception);
    EXPECT_FALSE(signal->handlers[0]->dispatchOnce);
}

TEST_F(SignalFixture, MethodsAreFoundByValueAnonymousOnlyByThemselves) {
    Recorder r{&log, "r"};
    signal->addOnce(Listener::method<&Recorder::onSignal>(&r));
    EXPECT_TRUE(signal->has(Listener::method<&Recorder::onSignal>(&r)));
    signal->remove(Listener::method<&Recorder::onSignal>(&r));  // a separately made value
    EXPECT_FALSE(signal->has(Listener::method<&Recorder::onSignal>(&r)));

    auto body = [this] { log.push_back("anon"); };
    Listener anon(body);
    signal->add(anon);
    signal->remove(Listener(body));  // an equal-looking but different callable
    EXPECT_TRUE(signal->has(anon));
    signal->remove(anon);
    EXPECT_FALSE(signal->has(anon));
    EXPECT_FALSE(signal->has(Listener()));
    signal->add(Listener());  // null listeners are ignored
    EXPECT_TRUE(signal->handlers.empty());
}

TEST_F(SignalFixture, OneShotListenerIsCalledOnceAndReportedDuringItsCall) {
    bool hadItself = false;
    // Declared before it is assigned so that the lambda can capture it by reference and, when
    // called, look itself up in the signal.
    Listener once;
    once = Listener([&] {
        log.push_back("once");
        hadItself = signal->has(once);
    });
    signal->addOnce(once);
    signal->dispatch();
    signal->dispatch();
    EXPECT_EQ(log, (Log{"once"}));
    EXPECT_TRUE(hadItself);
    EXPECT_FALSE(signal->has(once));
}

TEST_F(SignalFixture, RemovalsDuringDispatchTakeEffectWhenItEnds) {
    Listener a, b = named("b"), c = named("c");
    a = Listener([&] {
        log.push_back("a");
        signal->remove(a);  // itself: still called in full this time
        signal->remove(c);  // a later one: still called this time
    });
    signal->add(a);
    signal->add(b);
    signal->add(c);
    // Both removals are queued during this walk, so c is still called. Once the walk ends the
    // queue is worked off and emptied, which leaves b alone for the second dispatch.
    signal->dispatch();
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
    EXPECT_FALSE(signal->processingListeners);
    EXPECT_TRUE(signal->pendingRemove.empty());
    log.clear();
    signal->dispatch();
    EXPECT_EQ(log, (Log{"b"}));
}

// A counted listener that takes itself out as it goes, as the engine's managers do.
struct Subscriber : runtime::Object {
    // Registers this object without owning it: the registration does not keep it alive, or the
    // destructor below could not run while it is registered. The signal and log are plain pointers
    // and must outlive the subscriber.
    Subscriber(LumSignal* s, Log* l, std::string n) : signal(s), log(l), name(std::move(n)) {
        signal->add(Listener::method<&Subscriber::onSignal>(this));
    }
    ~Subscriber() override {
        log->push_back(name + " freed");
        // A freshly made value matches the one from the constructor because method listeners
        // compare by object and method. Without this the signal would keep a handler for a freed
        // object.
        signal->remove(Listener::method<&Subscriber::onSignal>(this));
    }
    void onSignal() {
        log->push_back(name);
        if (then) then();
    }
    LumSignal* signal;
    Log* log;
    std::string name;
    std::function<void()> then;
};

TEST_F(SignalFixture, ADispatchHoldsItsListenersObjectsUntilItReturns) {
    // One listener lets go of a later one's last holder (a manager cleared by another's clear),
    // also of one added during the dispatch: each is still called, and freed once it returns.
    Ref<Subscriber> second, late;
    signal->add(Listener([&] {
        log.push_back("first");
        // The constructor registers late while the walk is under way, so it is appended behind
        // second and gets its turn in this dispatch.
        late = runtime::make<Subscriber>(signal.get(), &log, "late");
        second = nullptr;
    }));
    second = runtime::make<Subscriber>(signal.get(), &log, "second");
    second->then = [&] { late = nullptr; };
    signal->dispatch();
    // Dropping the last Ref inside a listener does not run the destructor at once: both freed
    // entries come after the three calls, because the dispatch has its own hold on the objects.
    // The destructors then remove their handlers, which leaves the lambda's.
    EXPECT_EQ(log, (Log{"first", "second", "late", "second freed", "late freed"}));
    EXPECT_FALSE(signal->processingListeners);
    EXPECT_EQ(signal->handlers.size(), 1u) << "their listeners went with them";
}

TEST_F(SignalFixture, ListenersAddedDuringDispatchRunInTheSameDispatch) {
    Listener late = named("late"), lateOnce = named("lateOnce");
    Listener first([&] {
        log.push_back("first");
        signal->add(late);
        signal->addOnce(lateOnce);
    });
    signal->add(first);
    signal->add(named("second"));
    signal->dispatch();
    EXPECT_EQ(log, (Log{"first", "second", "late", "lateOnce"}));
    EXPECT_TRUE(signal->has(late));
    EXPECT_FALSE(signal->has(lateOnce));  // called and dropped within that dispatch
}

TEST_F(SignalFixture, RemoveThenAddAgainWithinADispatchLeavesItRemoved) {
    Listener b = named("b");
    Listener a([&] {
        signal->remove(b);
        // The removal of b is already waiting at this point; adding b again does not cancel it, so
        // b is gone once the dispatch ends.
        signal->add(b);
    });
    signal->add(a);
    signal->add(b);
    signal->dispatch();
    EXPECT_FALSE(signal->has(b));
}

TEST_F(SignalFixture, RemoveAllFromAListenerEndsTheDispatch) {
    Listener once = named("once");
    signal->addOnce(once);
    signal->add(Listener([&] {
        log.push_back("clear");
        // Unlike a single removal, this stops the walk: the last listener is skipped, though it
        // was registered before the dispatch began.
        signal->removeAll();
    }));
    signal->add(named("after"));
    signal->dispatch();
    EXPECT_EQ(log, (Log{"once", "clear"}));
    EXPECT_TRUE(signal->handlers.empty());
    EXPECT_FALSE(signal->processingListeners);
}

TEST_F(SignalFixture, NestedDispatchLetsLaterRemovalsShortenTheOuterWalk) {
    int depth = 0;
    Listener a, b, c;
    a = Listener([&] {
        log.push_back("a" + std::to_string(depth));
        // Limits the nesting to one level: the inner pass sees depth 1 and does not dispatch
        // again. Without the check a would call itself without end.
        if (depth == 0) {
            ++depth;
            signal->dispatch();
            --depth;
        }
    });
    b = Listener([&] {
        log.push_back("b" + std::to_string(depth));
        // Positions are a 0, b 1, c 2. The inner dispatch has ended and cleared
        // processingListeners, so a is erased during this call; c moves to position 1, and the
        // outer walk goes on at 2, past the end of the list.
        if (depth == 0) signal->remove(a);  // the nested pass left the signal idle: at once
    });
    c = Listener([&] { log.push_back("c" + std::to_string(depth)); });
    signal->add(a);
    signal->add(b);
    signal->add(c);
    signal->dispatch();
    // Removing a (before the outer position) shifts c under the walk: the outer pass skips it.
    EXPECT_EQ(log, (Log{"a0", "a1", "b1", "c1", "b0"}));
    EXPECT_FALSE(signal->has(a));
    EXPECT_TRUE(signal->has(c));
}

TEST_F(SignalFixture, ThrowingListenerLeavesTheSignalIdleWithQueuedRemovalsDone) {
    Listener gone = named("gone"), never = named("never");
    Listener thrower([&] {
        signal->remove(gone);
        throw runtime::Exception("boom");
    });
    signal->add(gone);
    signal->addOnce(thrower);
    signal->add(never);
    // The exception reaches the caller of dispatch() after the signal has been put in order:
    // otherwise processingListeners would stay set and later removals would be queued rather than
    // carried out.
    EXPECT_THROW(signal->dispatch(), runtime::Exception);
    EXPECT_EQ(log, (Log{"gone"}));  // the listener after the thrower was not called
    EXPECT_FALSE(signal->processingListeners);
    EXPECT_FALSE(signal->has(gone));     // the queued removal was carried out
    EXPECT_FALSE(signal->has(thrower));  // a one-shot that threw was still its one call
    signal->remove(never);               // removals are immediate again
    EXPECT_TRUE(signal->handlers.empty());
}

TEST_F(SignalFixture, DestroyReleasesHandlersAndADestroyedSignalIgnoresCalls) {
    Listener a = named("a");
    signal->add(a);
    // This second reference keeps the handler alive past destroy(), so the test can see that its
    // listener was cleared and not merely dropped from the list.
    Ref<lumen::LumSignalHandler<>> handler = signal->handlers[0];
    signal->destroy();
    EXPECT_FALSE(bool(handler->listener));
    // destroy() leaves the list null rather than empty, and the lookup by name can tell the two
    // apart.
    EXPECT_TRUE(runtime::Reflect::field(Dynamic(signal), "handlers").isNull());
    signal->add(a);
    signal->dispatch();
    EXPECT_FALSE(signal->has(a));
    EXPECT_TRUE(log.empty());
    signal->destroy();  // twice is harmless
}

TEST_F(SignalFixture, ListenerThatDestroysTheSignalStopsTheWalk) {
    signal->add(Listener([&] {
        log.push_back("a");
        signal->destroy();
        signal = nullptr;  // the last reference goes while the dispatch still runs
    }));
    signal->add(named("b"));
    // raw is good for this one call. The listener gives up the fixture's reference in the middle
    // of it, so neither raw nor signal may be used afterwards.
    LumSignal* raw = signal.get();
    raw->dispatch();
    EXPECT_EQ(log, (Log{"a"}));
}

TEST(Signal, DispatchPassesZeroToFourValuesInOrder) {
    std::string seen;
    auto s0 = runtime::make<LumTypedSignal<>>();
    auto s1 = runtime::make<LumTypedSignal<int>>();
    auto s2 = runtime::make<LumTypedSignal<int, std::string>>();
    auto s3 = runtime::make<LumTypedSignal<int, int, double>>();
    auto s4 = runtime::make<LumTypedSignal<bool, int, int, std::string>>();
    s0->add([&] { seen += "0;"; });
    s1->add([&](int a) { seen += std::to_string(a) + ";"; });
    s2->add([&](int a, std::string b) { seen += std::to_string(a) + b + ";"; });
    // Subtraction shows the order of the arguments: 9 and 4 give 5, swapped they would give -5.
    // The 5 after the slash is 0.5 times 10.
    s3->add([&](int a, int b, double c) { seen += std::to_string(a - b) + "/" + std::to_string(int(c * 10)) + ";"; });
    s4->add([&](bool a, int b, int c, std::string d) { seen += (a ? "t" : "f") + std::to_string(b * c) + d + ";"; });
    s0->dispatch();
    s1->dispatch(5);
    s2->dispatch(1, "x");
    s3->dispatch(9, 4, 0.5);
    s4->dispatch(true, 3, 4, "!");
    EXPECT_EQ(seen, "0;5;1x;5/5;t12!;");
    EXPECT_EQ(s4->arity(), 4u);
}

TEST(Signal, EmptyDispatchDoesNothing) {
    auto s = runtime::make<LumTypedSignal<int>>();
    s->dispatch(1);
    EXPECT_FALSE(s->processingListeners);
    EXPECT_TRUE(s->pendingRemove.empty());
}

TEST(Signal, ScriptsReachSignalsByName) {
    namespace Reflect = runtime::Reflect;
    // Every arity has its class under the base signal.
    const runtime::ClassInfo* two = runtime::Type::resolveClass("lumen.util.LumSignal2");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->superClass(), runtime::Type::resolveClass("lumen.util.LumBaseSignal"));
    EXPECT_EQ(two->superClass()->superClass(), runtime::Type::resolveClass("lumen.util.ILumSignal"));
    // The script class depends on the number of parameters and not on their types, so int with
    // float shares the class found by name.
    EXPECT_EQ((&LumTypedSignal<int, float>::staticClass()), two);

    auto resized = runtime::make<LumTypedSignal<int32_t, int32_t>>();
    Dynamic s(resized);
    int total = 0;
    resized->add([&](int32_t w, int32_t h) { total += w * h; });

    std::vector<std::string> calls;
    Dynamic fn = Dynamic::function([&](runtime::Args a) {
        calls.push_back(a[0].toString() + "x" + a[1].toString());
        return Dynamic();
    });
    Dynamic one[] = {fn};
    Reflect::callMethod(s, "add", one);
    EXPECT_TRUE(Reflect::callMethod(s, "has", one).toBool());

    Dynamic size[] = {1280, 720};
    Reflect::callMethod(s, "dispatch", size);  // by name: converted to the signal's types
    resized->dispatch(2, 3);                   // from code: reaches the script function too
    EXPECT_EQ(calls, (std::vector<std::string>{"1280x720", "2x3"}));
    EXPECT_EQ(total, 1280 * 720 + 6);

    Reflect::callMethod(s, "remove", one);
    EXPECT_FALSE(Reflect::callMethod(s, "has", one).toBool());
    EXPECT_EQ(Reflect::field(s, "handlers").arr().length(), 1);
    EXPECT_FALSE(Reflect::field(s, "processingListeners").toBool());

    // A signal made by name carries any values.
    Dynamic made = runtime::Type::createInstance(runtime::Type::resolveClass("lumen.util.LumSignal1"), {});
    ASSERT_TRUE(made.isInstance());
    Dynamic got;
    Dynamic keep[] = {Dynamic::function([&](runtime::Args a) {
        got = a[0];
        return Dynamic();
    })};
    Reflect::callMethod(made, "addOnce", keep);
    Dynamic value[] = {"hello"};
    // Reads dispatch as a field and calls it as a value: the method must stay bound to made, since
    // no object is passed here.
    runtime::callFunction(Reflect::field(made, "dispatch"), value);
    EXPECT_EQ(got.toString(), "hello");
    EXPECT_FALSE(Reflect::callMethod(made, "has", keep).toBool());
}
