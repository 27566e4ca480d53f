/*
 * Describes a few small classes to the runtime and then uses them the way scripts do, by name:
 * creating instances, reading and writing fields and properties, calling methods and statics. The
 * descriptions made with RT_REFLECT are looked up through Type, and Reflect works on the resulting
 * Dynamic values, while the tests check the effect on the C++ object behind them. Records, arrays,
 * texts and enumerations go through the same calls. The rest covers the replaceable trace hook,
 * descriptions filled by hand, and the errors raised when a call gets an argument it cannot use.
 */
#include <gtest/gtest.h>

#include <optional>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Need.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

using runtime::arg;
using runtime::Dynamic;
using runtime::opt;
namespace Reflect = runtime::Reflect;
namespace Type = runtime::Type;

namespace {

// A small class shaped like the engine's: fields, a property with a side effect,
// optional arguments and statics.
class Mover : public runtime::Object {
    RT_CLASS(Mover)
public:
    Mover() = default;
    Mover(double x, double y) : x(x), y(y) {}
    double x = 0, y = 0;
    // Goes up on each run of the setter, which lets a test tell a property write from a plain
    // field write.
    int setterCalls = 0;
    double get_angle() const { return angle_; }
    double set_angle(double v) {
        ++setterCalls;
        angle_ = v < 0 ? 0 : v;  // clamps: returns the stored value
        return angle_;
    }
    void setPosition(double nx, double ny) {
        x = nx;
        y = ny;
    }
    // Puts both arguments into the text, so a missing count ("absent") cannot be mistaken for a
    // count of 0.
    std::string describe(std::optional<int> count, bool loud) {
        return (count ? std::to_string(*count) : std::string("absent")) + (loud ? "!" : ".");
    }
    // Shared by the whole process: a value written through reflection stays after the test that
    // wrote it.
    static int created;
    static int twice(int v) { return v * 2; }

private:
    double angle_ = 0;
};
int Mover::created = 0;

// Adds one field and no constructor of its own, so its instances start with x and y at 0.
class FastMover : public Mover {
    RT_CLASS(FastMover)
public:
    double speed = 5;
};

}  // namespace

// Ties script names to members. arg with a value supplies that value when the argument is missing,
// while opt passes on the absence itself, which is why describe takes count as an optional. A
// property goes through its getter and setter, a field straight to the member.
RT_REFLECT(Mover, "test.Mover", void) {
    b.constructor<double, double>(arg("x", 0.0), arg("y", 0.0))
        .field("x", &Mover::x)
        .field("y", &Mover::y)
        .field("setterCalls", &Mover::setterCalls)
        .property("angle", &Mover::get_angle, &Mover::set_angle)
        .method("setPosition", &Mover::setPosition, arg("x", 0.0), arg("y", 0.0))
        .method("describe", &Mover::describe, opt("count"), arg("loud", false))
        .staticField("created", &Mover::created)
        .staticMethod("twice", &Mover::twice, arg("v"));
}

// Names only what is new; x, y, angle and the methods are found through the parent given as the
// last macro argument.
RT_REFLECT(FastMover, "test.FastMover", Mover) { b.field("speed", &FastMover::speed); }

// An unknown name resolves to null instead of raising, and creating an instance of a null class
// gives a null value, so a lookup that failed can be passed on.
TEST(ClassRegistry, ResolvesClassesByDottedName) {
    const runtime::ClassInfo* c = Type::resolveClass("test.FastMover");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "test.FastMover");
    EXPECT_EQ(Type::getSuperClass(c), Type::resolveClass("test.Mover"));
    EXPECT_EQ(Type::resolveClass("test.Nope"), nullptr);
    EXPECT_TRUE(Type::createInstance(nullptr, {}).isNull());
}

TEST(ClassRegistry, PropertyWriteRunsTheSetterButFieldWriteDoesNot) {
    Dynamic m = Type::createInstance(Type::resolveClass("test.Mover"), {});
    Mover* raw = m.as<Mover>();
    ASSERT_NE(raw, nullptr);

    // -30 is clamped to 0, and the result is that stored 0, not the value that was written.
    Dynamic result = Reflect::setProperty(m, "angle", -30);
    EXPECT_EQ(raw->setterCalls, 1);
    EXPECT_EQ(result.toFloat(), 0.0);  // what the setter returned
    Reflect::setProperty(m, "angle", 45.5);
    EXPECT_DOUBLE_EQ(raw->get_angle(), 45.5);
    EXPECT_DOUBLE_EQ(Reflect::getProperty(m, "angle").toFloat(), 45.5);

    // A plain field access to a property finds nothing, and a plain write is an error.
    EXPECT_TRUE(Reflect::field(m, "angle").isNull());
    try {
        Reflect::setField(m, "angle", 1);
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid field:angle");
    }
    // Still the two setProperty calls: the refused plain write never reached the setter.
    EXPECT_EQ(raw->setterCalls, 2);
}

// Reading and writing differ on purpose of the contract: an unknown name, or any name on null,
// reads as null, while a write to either raises, with a message of its own for a null target.
TEST(ClassRegistry, UnknownNamesReadNullAndWritesRaise) {
    Dynamic m = Type::createInstance(Type::resolveClass("test.Mover"), {});
    EXPECT_TRUE(Reflect::getProperty(m, "nothing").isNull());
    EXPECT_THROW(Reflect::setProperty(m, "nothing", 1), runtime::Exception);
    EXPECT_TRUE(Reflect::getProperty(Dynamic(), "x").isNull());
    try {
        Reflect::setField(Dynamic(), "x", 1);
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Null Object Reference");
    }
}

TEST(ClassRegistry, InheritedMembersAndConstructorArguments) {
    Dynamic args[] = {3.0, 4.0};
    Dynamic f = Type::createInstance(Type::resolveClass("test.FastMover"), {});
    // x is declared on Mover, so the write has to climb from FastMover's description to its
    // parent's. The integer 9 lands in a double field.
    Reflect::setProperty(f, "x", 9);
    EXPECT_DOUBLE_EQ(f.as<FastMover>()->x, 9.0);
    EXPECT_DOUBLE_EQ(Reflect::field(f, "speed").toFloat(), 5.0);

    Dynamic m = Type::createInstance(Type::resolveClass("test.Mover"), args);
    EXPECT_DOUBLE_EQ(m.as<Mover>()->y, 4.0);
    Dynamic one[] = {7.0};  // the missing argument takes its default
    Dynamic m2 = Type::createInstance(Type::resolveClass("test.Mover"), one);
    EXPECT_DOUBLE_EQ(m2.as<Mover>()->x, 7.0);
    EXPECT_DOUBLE_EQ(m2.as<Mover>()->y, 0.0);
}

TEST(ClassRegistry, OptionalArgumentsAreDistinctFromZeroAndFalse) {
    Dynamic m = Type::createInstance(Type::resolveClass("test.Mover"), {});
    // A null in either place counts as missing: count then arrives as absent and loud takes its
    // default of false, so {5, null} gives "5.". A real 0 is kept and gives "0.".
    struct Case {
        std::vector<Dynamic> args;
        const char* expect;
    } cases[] = {
        {{}, "absent."},
        {{Dynamic()}, "absent."},
        {{0}, "0."},
        {{0, true}, "0!"},
        {{Dynamic(), false}, "absent."},
        {{5, Dynamic()}, "5."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reflect::callMethod(m, "describe", c.args).toString(), c.expect) << c.expect;
}

// A method read by name carries its object along, so it can be called later without naming one.
// Two reads from one object compare equal even though one came through field and one through
// getProperty; the same method of another object does not.
TEST(ClassRegistry, MethodsReadByNameAreBoundAndCompareEqual) {
    Dynamic m = Type::createInstance(Type::resolveClass("test.Mover"), {});
    Dynamic f1 = Reflect::field(m, "setPosition");
    Dynamic f2 = Reflect::getProperty(m, "setPosition");
    ASSERT_TRUE(f1.isFunction());
    EXPECT_TRUE(f1 == f2);
    // Only x is given, so y takes the default from the description.
    Dynamic args[] = {1.5};
    runtime::callFunction(f1, args);
    EXPECT_DOUBLE_EQ(m.as<Mover>()->x, 1.5);
    EXPECT_DOUBLE_EQ(m.as<Mover>()->y, 0.0);

    Dynamic other = Type::createInstance(Type::resolveClass("test.Mover"), {});
    EXPECT_FALSE(f1 == Reflect::field(other, "setPosition"));
}

TEST(ClassRegistry, StaticsThroughTheClassValue) {
    // Wraps the class itself as a value; field access and calls on it reach the statics, not
    // instance members.
    Dynamic cls = Dynamic::classValue(Type::resolveClass("test.Mover"));
    Reflect::setField(cls, "created", 3);
    EXPECT_EQ(Mover::created, 3);
    EXPECT_EQ(Reflect::field(cls, "created").toInt(), 3);
    Dynamic args[] = {21};
    EXPECT_EQ(Reflect::callMethod(cls, "twice", args).toInt(), 42);
    // A class takes no new fields, unlike a record.
    EXPECT_THROW(Reflect::setField(cls, "missing", 1), runtime::Exception);
    auto names = Type::getClassFields(Type::resolveClass("test.Mover"));
    // Lists only statics, fields and methods alike, in the order they were described.
    EXPECT_EQ(names, (std::vector<std::string>{"created", "twice"}));
}

TEST(ClassRegistry, RecordsAndPaths) {
    Dynamic inner = Dynamic::record({{"x", 1}});
    // The outer record refers to inner and does not copy it, so the write along the path below
    // shows up when inner is read directly.
    Dynamic outer = Dynamic::record({{"scroll", inner}});
    Reflect::setPath(outer, "scroll.x", 12);
    EXPECT_EQ(inner.rec().get("x").toInt(), 12);
    EXPECT_EQ(Reflect::getPath(outer, "scroll.x").toInt(), 12);
    Reflect::setField(outer, "added", "yes");  // records take new fields
    // Names come back in the order they were added.
    EXPECT_EQ(Reflect::fields(outer), (std::vector<std::string>{"scroll", "added"}));
    EXPECT_TRUE(Reflect::deleteField(outer, "added"));
    EXPECT_FALSE(Reflect::hasField(outer, "added"));
}

TEST(ClassRegistry, ArrayMembersByName) {
    Dynamic a = Dynamic::array({1, 2});
    Dynamic three[] = {3};
    Reflect::callMethod(a, "push", three);
    EXPECT_EQ(Reflect::field(a, "length").toInt(), 3);
    Dynamic sep[] = {"-"};
    EXPECT_EQ(Reflect::callMethod(a, "join", sep).toString(), "1-2-3");
    // Length counts UTF-16 units: five letters, with é as one unit, plus two for the emoji make 7.
    EXPECT_EQ(Reflect::field(Dynamic("h\xC3\xA9llo\xF0\x9F\x98\x80"), "length").toInt(), 7);
}

TEST(ClassRegistry, TextMembersByNameCountUtf16Units) {
    // Units are: emoji 0 and 1, a 2, b 3, comma 4, c 5. The calls below are answered from these
    // positions, so substr(2, 2) is "ab" and substring(5) is "c".
    Dynamic s("\xF0\x9F\x98\x80" "ab,c");  // an emoji takes two units
    auto call = [&](const char* name, std::vector<Dynamic> args) { return Reflect::callMethod(s, name, args); };
    EXPECT_EQ(call("charAt", {2}).toString(), "a");
    EXPECT_EQ(call("charCodeAt", {3}).toInt(), 'b');
    // A position past the end gives null, not 0 or an error.
    EXPECT_TRUE(call("charCodeAt", {99}).isNull());
    EXPECT_EQ(call("indexOf", {","}).toInt(), 4);
    EXPECT_EQ(call("substr", {2, 2}).toString(), "ab");
    EXPECT_EQ(call("substring", {5}).toString(), "c");
    EXPECT_EQ(call("toUpperCase", {}).toString(), "\xF0\x9F\x98\x80" "AB,C");
    Dynamic parts = call("split", {","});
    ASSERT_TRUE(parts.isArray());
    EXPECT_EQ(parts.arr().length(), 2);
    EXPECT_TRUE(Reflect::field(s, "nothing").isNull());
}

TEST(ClassRegistry, EnumerationsByName) {
    // The number beside each name is how many arguments that constructor takes; the index comes
    // from the order, so TINT is 1.
    const runtime::EnumInfo* e = runtime::registry::defineEnum("test.Blend", {{"NORMAL", 0}, {"TINT", 1}});
    EXPECT_EQ(Type::resolveEnum("test.Blend"), e);
    Dynamic v = Type::createEnum(e, "NORMAL");
    EXPECT_EQ(Type::enumIndex(v), 0);
    EXPECT_EQ(Type::enumConstructor(v), "NORMAL");
    Dynamic tint[] = {0xFF0000};
    Dynamic t = Type::createEnum(e, "TINT", tint);
    EXPECT_EQ(Type::enumParameters(t).size(), 1u);
    // Creating a value is strict, unlike resolving a name: an unknown name raises, and so does
    // index 5 where only 0 and 1 exist.
    EXPECT_THROW(Type::createEnum(e, "NOPE"), runtime::Exception);
    EXPECT_THROW(Type::createEnumIndex(e, 5), runtime::Exception);
}

// Reads by name on a value of an enumeration: its enumeration's constructors, then its own
// tag and index; the same through the property read that scripts go through.
TEST(ClassRegistry, EnumerationValuesAnswerConstructorsTagAndIndexByName) {
    // Indexes follow the order of the list: STANDARD 0, MICRO 1, STEP 2, RIGHT 3. Only STEP takes
    // an argument.
    const runtime::EnumInfo* e = runtime::registry::defineEnum(
        "test.Layout", {{"STANDARD", 0}, {"MICRO", 0}, {"STEP", 1}, {"RIGHT", 0}}, runtime::EnumText::Qualified);
    const Dynamic right = Reflect::field(Dynamic::enumType(e), "RIGHT");
    ASSERT_TRUE(right.isEnumValue());
    const Dynamic step[] = {Dynamic(4.0)};
    const Dynamic stepped = Type::createEnum(e, "STEP", step);
    // A name is looked up on the value as a constructor of its enumeration, or as tag or index.
    // Anything else reads as null, even length, which arrays and texts do answer.
    const struct {
        const char* what;
        Dynamic value;
        const char* name;
        Dynamic expected;
    } cases[] = {
        {"right", right, "tag", Dynamic("RIGHT")},
        {"right", right, "index", Dynamic(3)},
        {"right", right, "MICRO", e->value(1)},
        {"right", right, "RIGHT", right},
        {"right", right, "nothing", Dynamic()},
        {"right", right, "length", Dynamic()},
        {"step(4)", stepped, "tag", Dynamic("STEP")},
        {"step(4)", stepped, "index", Dynamic(2)},
        {"step(4)", stepped, "STANDARD", e->value(0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reflect::field(c.value, c.name), c.expected) << c.what << "." << c.name;
        EXPECT_EQ(Reflect::getProperty(c.value, c.name), c.expected) << c.what << "." << c.name;
    }
    // The shared value itself, not an equal copy.
    EXPECT_EQ(Reflect::field(right, "RIGHT").identity(), right.identity());
    // Walks from the type to the MICRO value, from there to its sibling RIGHT, and then to that
    // value's index, 3.
    EXPECT_EQ(Reflect::getPath(Dynamic::enumType(e), "MICRO.RIGHT.index"), Dynamic(3));
    // A constructor with arguments, read off a value, builds a new value as it does off the type.
    const Dynamic eight[] = {Dynamic(8.0)};
    const Dynamic built = runtime::callFunction(Reflect::getProperty(right, "STEP"), eight);
    EXPECT_EQ(Type::enumConstructor(built), "STEP");
    EXPECT_EQ(Type::enumParameters(built), std::vector<Dynamic>{Dynamic(8.0)});
    // A value made without a constructor has no tag.
    const Dynamic bare = Dynamic::enumValue(e, -1);
    EXPECT_TRUE(Reflect::field(bare, "tag").isNull());
    EXPECT_EQ(Reflect::field(bare, "index"), Dynamic(-1));
}

// Types by name as scripts reach them, and what an enumeration argument accepts.
TEST(ClassRegistry, TypesByNameAndValuesFromNamesOrIndexes) {
    const runtime::EnumInfo* e = runtime::registry::defineEnum("test.Tiling", {{"OFF", 0}, {"AUTO", 0}, {"ALT", 0},
                                                                             {"FULL", 0}, {"CUSTOM", 1}});
    // Shares the name OFF and index 0 with the first enumeration, to show that a value is accepted
    // by the enumeration it belongs to and not by how it looks.
    const runtime::EnumInfo* other = runtime::registry::defineEnum("test.OtherTiling", {{"OFF", 0}});
    EXPECT_EQ(Type::resolveType("test.Mover"), Dynamic::classValue(Type::resolveClass("test.Mover")));
    EXPECT_EQ(Type::resolveType("test.Tiling"), Dynamic::enumType(e));
    EXPECT_TRUE(Type::resolveType("test.Nothing").isNull());
    EXPECT_EQ(Reflect::getPath(Type::resolveType("test.Tiling"), "FULL.tag"), Dynamic("FULL"));

    const Dynamic custom[] = {Dynamic(1)};
    const Dynamic made = Type::createEnum(e, "CUSTOM", custom);
    // An expected null means the given value was refused without an error. Null itself is accepted
    // and stands for the first value, index 0. CUSTOM is refused as a bare name because it needs
    // an argument, but a value already built with one passes through unchanged.
    const struct {
        const char* what;
        Dynamic given;
        Dynamic expected;
    } cases[] = {
        {"a name", Dynamic("FULL"), e->value(3)},
        {"its index", Dynamic(3), e->value(3)},
        {"a float index", Dynamic(2.0), e->value(2)},
        {"the value", e->value(1), e->value(1)},
        {"a value with arguments", made, made},
        {"null", Dynamic(), e->value(0)},
        {"a name that takes arguments", Dynamic("CUSTOM"), Dynamic()},
        {"an unknown name", Dynamic("full"), Dynamic()},
        {"digits", Dynamic("1"), Dynamic()},  // texts count only as names
        {"an index past the end", Dynamic(9), Dynamic()},
        {"a negative index", Dynamic(-1), Dynamic()},
        {"another enumeration's value", other->value(0), Dynamic()},
    };
    for (const auto& c : cases) EXPECT_EQ(Type::toEnumValue(e, c.given), c.expected) << c.what;
}

TEST(TraceHook, ReplaceableHookGetsValueAndCallSite) {
    std::vector<std::string> lines;
    // Kept so that it can be put back. The new hook holds lines by reference and must not stay
    // installed once this test has returned.
    Dynamic saved = runtime::traceHook();
    runtime::setTraceHook(Dynamic::function([&](runtime::Args a) {
        // The hook gets the traced value first and the call site second, with any further values
        // packed into the call site.
        runtime::PosInfos pos = runtime::PosInfos::fromDynamic(a[1]);
        lines.push_back(runtime::formatTraceLine(a[0], pos));
        return Dynamic();
    }));
    // Must stay directly above the first trace: the test expects the number of the line right
    // after this one.
    int line = __LINE__ + 1;
    RT_TRACE("hello", 2, true);
    RT_TRACE(Dynamic(1.5));
    runtime::setTraceHook(saved);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(":" + std::to_string(line) + ": hello,2,true"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(": 1.5"), std::string::npos);
    // A trace of one value has no extra values to join, so no comma may appear.
    EXPECT_EQ(lines[1].find(','), std::string::npos);
    EXPECT_TRUE(runtime::traceHook() == runtime::standardTraceHook());
}

TEST(TraceHook, StandardHookWritesOneLine) {
    testing::internal::CaptureStdout();
    // Filled by hand instead of by the macro, so a script's name and line can stand as the call
    // site. The extra values follow the traced one, separated by commas.
    runtime::PosInfos pos;
    pos.fileName = "iscript";
    pos.lineNumber = 3;
    pos.customParams = std::vector<Dynamic>{2, true};
    runtime::trace("a", pos);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "iscript:3: a,2,true\n");
}

namespace {

// Hand-made descriptions (interfaces, twin descriptions) fill a ClassInfo through the same
// calls as the builder: a second entry of one name replaces the first in place.
TEST(ClassRegistry, HandMadeDescriptionsReplaceRepeatedNames) {
    static runtime::ClassInfo info;
    info.setName("registrytest.HandMade");
    // The getter ignores its object and returns a fixed number, which is why the checks below can
    // call get with a null pointer and tell the entries apart.
    auto field = [](const char* name, int value) {
        return runtime::FieldInfo{name, [value](runtime::Object*) { return Dynamic(value); }, {}};
    };
    info.addField(field("a", 1));
    info.addField(field("b", 2));
    // Takes the place of the first a: the list stays a, b with two entries, and a now reads 3.
    info.addField(field("a", 3));
    info.addStaticField(field("s", 4));
    info.addStaticField(field("s", 5));
    ASSERT_EQ(info.fields().size(), 2u);
    EXPECT_EQ(info.fields()[0].name, "a");
    EXPECT_EQ(info.findField("a")->get(nullptr), Dynamic(3));
    EXPECT_EQ(info.instanceFieldNames(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(info.staticFields().size(), 1u);
    EXPECT_EQ(info.findStaticField("s")->get(nullptr), Dynamic(5));
    // Filling in a description neither registers it nor gives it a constructor.
    EXPECT_FALSE(info.isRegistered());
    EXPECT_FALSE(info.canConstruct());
}

}  // namespace

namespace {

// Methods that follow the objects they are given, as the engine's collision helpers do.
class Follower : public runtime::Object {
    RT_CLASS(Follower)
public:
    // Follows both pointers without a check, so it depends on the bridge refusing null and foreign
    // values before the call.
    static double gap(Mover* a, runtime::Ref<Mover> b) { return b->x - a->x; }
    // Null is a valid second argument here and counts as an offset of 0.
    static double offset(Mover* a, Mover* maybe) { return a->x + (maybe ? maybe->x : 0); }
    // Absence is carried by the optional and gives -1; a pointer that is present gets followed.
    static double first(std::optional<Mover*> m) { return m ? (*m)->x : -1; }
    // Null until a test sets target_, and need then raises instead of letting the null be
    // followed.
    double held() { return runtime::need(target_).x; }
    runtime::Ref<Mover> target_;
};

}  // namespace

// arg makes an object argument required, so null or nothing at all is an error. opt lets it be
// left out, and the method has to cope with that itself.
RT_REFLECT(Follower, "test.Follower", void) {
    b.method("held", &Follower::held)
        .staticMethod("gap", &Follower::gap, arg("a"), arg("b"))
        .staticMethod("offset", &Follower::offset, arg("a"), opt("maybe"))
        .staticMethod("first", &Follower::first, opt("m"));
}

// A value a method cannot follow is refused where the bridge hands it over, with the method's
// name and the argument's; where the parameter may be left out, it arrives as null.
TEST(ClassRegistry, ObjectArgumentsOfTheWrongKindAreScriptErrorsNamingTheMethod) {
    const Dynamic cls = Type::resolveType("test.Follower");
    const Dynamic mover = Type::createInstance(Type::resolveClass("test.Mover"), {});
    mover.as<Mover>()->x = 2;
    // The argument's name in the message tells which side failed. A missing b is reported just
    // like a null one. In offset a number for the optional object arrives as null and the call
    // goes on, while first refuses an array although its argument may also be left out.
    const struct {
        const char* method;
        std::vector<Dynamic> args;
        const char* error;  // null: the call returns
    } cases[] = {
        {"gap", {Dynamic(), mover}, "Follower.gap: null object for argument \"a\" (expected Mover)"},
        {"gap", {mover}, "Follower.gap: null object for argument \"b\" (expected Mover)"},
        {"gap", {mover, Dynamic("x")}, "Follower.gap: wrong type for argument \"b\": expected Mover, got String"},
        {"gap", {Dynamic(-1), mover}, "Follower.gap: wrong type for argument \"a\": expected Mover, got Int"},
        {"gap", {Dynamic::record(), mover}, "Follower.gap: wrong type for argument \"a\": expected Mover, got Object"},
        {"gap", {cls, mover}, "Follower.gap: wrong type for argument \"a\": expected Mover, got Class"},
        {"gap", {mover, mover}, nullptr},
        {"offset", {mover, Dynamic()}, nullptr},
        {"offset", {mover, Dynamic(1e9)}, nullptr},  // reads as left out
        {"first", {Dynamic::array({mover})}, "Follower.first: wrong type for argument \"m\": expected Mover, got Array"},
        {"first", {Dynamic()}, nullptr},
        {"first", {mover}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        try {
            Reflect::callMethod(cls, c.method, c.args);
            // Reached when the call came back, which is right only for the rows without an error.
            EXPECT_EQ(c.error, nullptr) << "returned";
        } catch (const runtime::Exception& e) {
            EXPECT_STREQ(e.what(), c.error ? c.error : "(no error)");
        }
    }
    EXPECT_DOUBLE_EQ(Reflect::callMethod(cls, "gap", std::vector<Dynamic>{mover, mover}).toFloat(), 0.0);
}

// A null followed inside a bridged call names the method; errors of other kinds pass as they are.
TEST(ClassRegistry, NullFollowedInsideABridgedCallNamesTheMethod) {
    // A fresh Follower has no target, so held raises; the bridge puts class and method in front of
    // the message. After a Mover with x at 3 is set, the same call returns 3.
    const Dynamic f = Type::createInstance(Type::resolveClass("test.Follower"), {});
    try {
        Reflect::callMethod(f, "held", {});
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Follower.held: Null Object Reference");
    }
    f.as<Follower>()->target_ = runtime::make<Mover>(3.0, 0.0);
    EXPECT_DOUBLE_EQ(Reflect::callMethod(f, "held", {}).toFloat(), 3.0);
    try {
        Reflect::setField(f, "nothing", 1);
        FAIL();
    } catch (const runtime::Exception& e) {
        // No method is running during this write, so the message carries no name in front.
        EXPECT_STREQ(e.what(), "Invalid field:nothing");
    }
}

TEST(ClassRegistry, CountsPastTheirLimitAreRefusedAsTooLarge) {
    // The limit itself is still allowed; only a count above it is refused, with the caller's name,
    // the count and the limit in the message.
    EXPECT_NO_THROW(runtime::checkSize("Pool.fill", 1000, 1000));
    try {
        runtime::checkSize("Pool.fill", 1000000000, 1000);
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(), "Pool.fill: size too large (1000000000, at most 1000)");
    }
}
