// Objects whose constructor hands out counts of itself (a Ref to `this` in a member, a child
// holding its parent, a part held by a member) and then throws: each is unwound and freed
// exactly once, however it was made (make, a class's maker, a script's `new`) and however deep
// inside another object's making. Every object here counts its own allocations, frees and
// destructor runs, so a second delete shows as a count and not only as a crash.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Object.hpp"
#include "runtime/Reflect.hpp"

using runtime::make;
using runtime::Object;
using runtime::Part;
using runtime::Ref;

namespace {

struct Counts {
    int allocs = 0, frees = 0, destroyed = 0;
};
Counts counts;

// Counted through its own operator new and delete (the branch of make that calls a class's own
// allocation) ...
struct Tracked : Object {
    static void* operator new(size_t n) {
        ++counts.allocs;
        return ::operator new(n);
    }
    static void operator delete(void* p, size_t n) noexcept {
        ++counts.frees;
        ::operator delete(p, n);
    }
    ~Tracked() override { ++counts.destroyed; }
};

// ... or through the global one, counted by its constructor and destructor alone.
int plainMade = 0, plainGone = 0;
struct Plain : Object {
    Ref<Object> parent;
    explicit Plain(Object* p = nullptr) : parent(p) { ++plainMade; }
    ~Plain() override { ++plainGone; }
};

struct Refused : std::runtime_error {
    Refused() : std::runtime_error("refused") {}
};

// Holds a count of itself, then throws (a first note is its own previous note).
struct SelfHolder : Tracked {
    Ref<SelfHolder> self;
    explicit SelfHolder(bool fail) {
        self = Ref<SelfHolder>(this);
        if (fail) throw Refused();
        self = nullptr;
    }
};

// Makes a child that holds its parent, then throws.
struct ChildHolder : Tracked {
    Ref<Plain> child;
    explicit ChildHolder(bool fail) {
        child = make<Plain>(this);
        if (fail) throw Refused();
        child = nullptr;
    }
};

// Makes a self-holder inside its own making: the inner one throws, through this one or caught.
struct Nesting : Tracked {
    Ref<Nesting> self;
    Ref<SelfHolder> inner;
    Nesting(bool innerFails, bool catchIt, bool outerFails) {
        self = Ref<Nesting>(this);
        try {
            inner = make<SelfHolder>(innerFails);
        } catch (const Refused&) {
            if (!catchIt) throw;
        }
        if (outerFails) throw Refused();
        self = nullptr;
    }
};

// A part held by a member counts the owner, then the owner throws.
struct Piece : Object {
    int v = 0;
};
struct PartHolder : Tracked {
    Part<Piece> piece{this};
    Ref<Piece> held;
    explicit PartHolder(bool fail) {
        held = piece;
        if (fail) throw Refused();
        held = nullptr;
    }
};

// A base that is not an object, made first, makes an object of its own before this one's
// object base is made.
struct MakesFirst {
    Ref<Plain> early = make<Plain>();
};
struct MixedBases : MakesFirst, Tracked {
    Ref<MixedBases> self;
    explicit MixedBases(bool fail) {
        self = Ref<MixedBases>(this);
        if (fail) throw Refused();
        self = nullptr;
    }
};

// A copy of an object made by make holds itself, then throws.
struct Copied : Tracked {
    Ref<Copied> self;
    bool fail = false;
    Copied() = default;
    Copied(const Copied& o) : Tracked(o), fail(o.fail) {
        self = Ref<Copied>(this);
        if (fail) throw Refused();
        self = nullptr;
    }
};

// Made by name, as a script's `new` and a class's maker make it.
struct ByName : Tracked {
    RT_CLASS(ByName)
public:
    static bool fail;
    Ref<ByName> self;
    ByName() {
        self = Ref<ByName>(this);
        if (fail) throw runtime::Exception(runtime::Dynamic("refused by name"));
        self = nullptr;
    }
    explicit ByName(int) : ByName() {}
};
bool ByName::fail = false;

struct MakeCase {
    const char* name;
    std::function<Ref<Object>()> make;
    bool throws;
    int frees;      // objects with their own allocation freed by the making
    int plainGone;  // objects of the global allocation destroyed by it
};

class MakeOnce : public ::testing::TestWithParam<MakeCase> {
protected:
    void SetUp() override {
        counts = {};
        plainMade = plainGone = 0;
    }
};

}  // namespace

RT_REFLECT(ByName, "maketest.ByName", void) { b.constructor<int>(runtime::arg("n", 0)); }

TEST_P(MakeOnce, AFailedMakingFreesEachObjectOnceAndAMadeOneHasOneCount) {
    const MakeCase& c = GetParam();
    Ref<Object> made;
    if (c.throws) {
        EXPECT_ANY_THROW(made = c.make()) << c.name;
        EXPECT_EQ(made, nullptr);
    } else {
        made = c.make();
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->refCount(), 1) << c.name << ": the one count make hands out";
    }
    EXPECT_EQ(counts.frees, c.frees) << c.name;
    EXPECT_EQ(counts.destroyed, c.frees) << c.name;
    EXPECT_EQ(plainGone, c.plainGone) << c.name;
    if (made) {
        const int before = counts.frees;
        made = nullptr;  // the made one goes with its last holder, once
        EXPECT_EQ(counts.frees, before + 1) << c.name;
    }
    EXPECT_EQ(counts.frees, counts.allocs) << c.name << ": every allocation freed, none twice";
    EXPECT_EQ(plainGone, plainMade) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Makings, MakeOnce,
    ::testing::Values(
        MakeCase{"SelfHolderThrows", [] { return Ref<Object>(make<SelfHolder>(true)); }, true, 1, 0},
        MakeCase{"SelfHolderMade", [] { return Ref<Object>(make<SelfHolder>(false)); }, false, 0, 0},
        MakeCase{"ChildHoldingItsParentThrows", [] { return Ref<Object>(make<ChildHolder>(true)); }, true, 1, 1},
        MakeCase{"ChildHoldingItsParentMade", [] { return Ref<Object>(make<ChildHolder>(false)); }, false, 0, 1},
        MakeCase{"InnerThrowsThroughOuter", [] { return Ref<Object>(make<Nesting>(true, false, false)); }, true, 2, 0},
        MakeCase{"InnerThrowsCaughtByOuter", [] { return Ref<Object>(make<Nesting>(true, true, false)); }, false, 1, 0},
        MakeCase{"InnerMadeThenOuterThrows", [] { return Ref<Object>(make<Nesting>(false, false, true)); }, true, 2, 0},
        MakeCase{"PartHeldThenOwnerThrows", [] { return Ref<Object>(make<PartHolder>(true)); }, true, 1, 0},
        MakeCase{"PartHeldOwnerMade", [] { return Ref<Object>(make<PartHolder>(false)); }, false, 0, 0},
        MakeCase{"OtherBaseMakesFirstThenThrows", [] { return Ref<Object>(make<MixedBases>(true)); }, true, 1, 1},
        MakeCase{"OtherBaseMakesFirstMade", [] { return Ref<Object>(make<MixedBases>(false)); }, false, 0, 0},
        MakeCase{"CopyHoldsItselfThenThrows",
                 [] {
                     Ref<Copied> original = make<Copied>();
                     original->fail = true;
                     return Ref<Object>(make<Copied>(*original));
                 },
                 true, 2, 0},  // the copy, then the original as its holder goes
        MakeCase{"ScriptNewThrows",
                 [] {
                     ByName::fail = true;
                     runtime::Dynamic n(1);
                     return runtime::Type::resolveClass("maketest.ByName")->createInstance(runtime::Args(&n, 1));
                 },
                 true, 1, 0},
        MakeCase{"ClassMakerThrows",
                 [] {
                     ByName::fail = true;
                     return runtime::Type::resolveClass("maketest.ByName")->createEmptyInstance();
                 },
                 true, 1, 0},
        MakeCase{"ScriptNewMade",
                 [] {
                     ByName::fail = false;
                     runtime::Dynamic n(1);
                     return runtime::Type::resolveClass("maketest.ByName")->createInstance(runtime::Args(&n, 1));
                 },
                 false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Objects not made by make start uncounted as ever: on the stack, as a plain member, by new.
TEST(MakeOnceOthers, ObjectsMadeElsewhereStartUncounted) {
    Plain onStack;
    EXPECT_EQ(onStack.refCount(), 0);
    EXPECT_EQ(runtime::holdWhileCounted(&onStack), nullptr);
    auto* bare = new Plain();
    EXPECT_EQ(bare->refCount(), 0);
    Ref<Plain> held(bare);
    EXPECT_EQ(held->refCount(), 1);
    // Made while another object is being made, outside its storage: uncounted too.
    struct MakesAside : Object {
        int seen = -1;
        MakesAside() {
            Plain aside;
            seen = aside.refCount();
        }
    };
    EXPECT_EQ(make<MakesAside>()->seen, 0);
}

// A constructor that gave `this` to a holder outside it, then threw: the storage stays for
// that holder rather than be freed under it. (The holder's pointer is to an ended object, so
// the test takes it back without a call on it.)
TEST(MakeOnceOthers, AnOutsideHolderOfAFailedObjectKeepsItsStorage) {
    counts = {};
    static std::vector<Ref<Object>> outside;
    struct GivesItselfAway : Tracked {
        GivesItselfAway() {
            outside.emplace_back(this);
            throw Refused();
        }
    };
    EXPECT_THROW(make<GivesItselfAway>(), Refused);
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(counts.frees, 0);
    ASSERT_EQ(outside.size(), 1u);
    void* storage = outside[0].detach();  // one base line: the object starts its storage
    outside.clear();
    EXPECT_EQ(counts.frees, 0);
    EXPECT_EQ(counts.destroyed, 1);
    Tracked::operator delete(storage, sizeof(GivesItselfAway));  // the test's own, not a leak
}
