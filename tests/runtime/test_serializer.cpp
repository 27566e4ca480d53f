/*
 * Pins down the text that Serializer writes for a Dynamic value and what Unserializer makes of
 * such a text, through exact strings, exact error messages and round trips. The fixture classes
 * and enumerations are registered under test.save names, and the texts spell those names with
 * their lengths, so renaming one means changing the texts too. The table from encodings() drives
 * both the writing test and the reading test, with same() as the judge of what was read back.
 * Counters in some fixtures show whether objects caught in reference cycles are released, and
 * tests that keep a cycle break it by hand. Options are set on a Serializer or Unserializer object
 * before its first value is handled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/SavedData.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Unserializer.hpp"

using runtime::Dynamic;
using runtime::Kind;
using runtime::Serializer;
using runtime::Unserializer;

namespace {

// Plain saved data with reflected fields. The constructor raises the counter and the destructor
// lowers it, so a test that notes the counter before a read can tell afterwards whether a point
// was left behind.
class SavePoint : public runtime::Object {
    RT_CLASS(SavePoint)
public:
    SavePoint() { ++live; }
    ~SavePoint() override { --live; }
    double x = 0, y = 0;
    std::string label;
    static int live;
};
int SavePoint::live = 0;

// Writes only x, between its name and the closing "g".
class SaveCustom : public runtime::Object, public runtime::CustomSerializable {
    RT_CLASS(SaveCustom)
public:
    int32_t value = 0;
    // Writes through the serializer it is given, so the content lands in the same text and shares
    // its tables of strings and objects. The reading side must take exactly as many values as this
    // writes, here one, or the closing "g" is not where the reader expects it.
    void serializeContent(Serializer& s) const override { s.serialize(value); }
    void unserializeContent(Unserializer& u) override { value = u.unserialize().toInt(); }
};

// Content and fields that may hold anything, the instance itself included.
class SaveHolder : public runtime::Object, public runtime::CustomSerializable {
    RT_CLASS(SaveHolder)
public:
    SaveHolder() { ++live; }
    ~SaveHolder() override { --live; }
    Dynamic content;
    void serializeContent(Serializer& s) const override { s.serialize(content); }
    void unserializeContent(Unserializer& u) override { content = u.unserialize(); }
    // The content is no reflected field, because the registration of this class adds none, so
    // dropping it takes this override. A holder whose content is the holder itself keeps its own
    // reference until the content is cleared.
    void releaseContent() override { content = Dynamic(); }
    static int live;
};
int SaveHolder::live = 0;

// The counterpart of SaveHolder for cycles that run through a reflected field: item is registered
// by name and can hold any value, the box included, and there is no custom content.
class SaveBox : public runtime::Object {
    RT_CLASS(SaveBox)
public:
    SaveBox() { ++live; }
    ~SaveBox() override { --live; }
    Dynamic item;
    static int live;
};
int SaveBox::live = 0;

// A class and an enumeration of the same name: the class value writes as an enumeration.
class SaveTwin : public runtime::Object {
    RT_CLASS(SaveTwin)
};

// A live object of the game, as a screen is: not saved data, whatever its fields.
class SaveLive : public runtime::Object {
    RT_CLASS(SaveLive)
public:
    double x = 0;
    runtime::Ref<SavePoint> point;
};

// Saved data whose field takes no null (as a screen's sprite fields take none), and one whose
// field could not be read back.
class SaveSheet : public runtime::Object {
    RT_CLASS(SaveSheet)
public:
    // Empty in a new sheet, and the field refuses null, so a sheet cannot be written until a point
    // is put here.
    runtime::Ref<SavePoint> point;
    int32_t k = 0;
};
class SaveFixed : public runtime::Object {
    RT_CLASS(SaveFixed)
public:
    // Being const, the member cannot be assigned when a text is read, which is why both directions
    // refuse the class and name the field k.
    const int32_t k = 1;
};

// The static local makes the definition run once, so later calls hand out the same pointer, which
// same() relies on when it compares enumeration types. The number beside a constructor equals both
// its position and the count of arguments the tests give it: Dot 0, Circle 1, Rect 2.
const runtime::EnumInfo* shapeEnum() {
    static const runtime::EnumInfo* e =
        runtime::registry::defineEnum("test.save.Shape", {{"Dot", 0}, {"Circle", 1}, {"Rect", 2}});
    return e;
}
// Uses the name that SaveTwin is registered under, so one name leads to both a class and an
// enumeration.
const runtime::EnumInfo* twinEnum() {
    static const runtime::EnumInfo* e = runtime::registry::defineEnum("test.save.Twin", {{"ONE", 0}});
    return e;
}
// Reachable by name before any test runs, as the program's enumerations are.
[[maybe_unused]] const bool enumsRegistered = (shapeEnum(), twinEnum(), true);

}  // namespace

// The fields are written in the order they are added here, so the expected texts have x, then y,
// then label. Changing the order changes those texts.
RT_REFLECT(SavePoint, "test.save.Point", void) {
    runtime::declareSavedData(SavePoint::staticClass());
    b.field("x", &SavePoint::x).field("y", &SavePoint::y).field("label", &SavePoint::label);
}
// The field is registered, yet the text of an instance carries no field name: custom content takes
// the place of the field list, and 7 is written as i7 straight after the class name.
RT_REFLECT(SaveCustom, "test.save.Custom", void) {
    runtime::declareSavedData(SaveCustom::staticClass());
    b.field("value", &SaveCustom::value);
}
// Without declareSavedData an instance of this class is refused in both directions, while the
// class value itself can still be written.
RT_REFLECT(SaveTwin, "test.save.Twin", void) {}
RT_REFLECT(SaveHolder, "test.save.Holder", void) { runtime::declareSavedData(SaveHolder::staticClass()); }
RT_REFLECT(SaveBox, "test.save.Box", void) {
    runtime::declareSavedData(SaveBox::staticClass());
    b.field("item", &SaveBox::item);
}
// The fields are registered but the class is not declared saved data. This shows that having
// readable fields is not enough to be written or read back.
RT_REFLECT(SaveLive, "test.save.Live", void) { b.field("x", &SaveLive::x).field("point", &SaveLive::point); }
RT_REFLECT(SaveSheet, "test.save.Sheet", void) {
    runtime::declareSavedData(SaveSheet::staticClass());
    b.field("point", &SaveSheet::point).field("k", &SaveSheet::k);
}
RT_REFLECT(SaveFixed, "test.save.Fixed", void) {
    runtime::declareSavedData(SaveFixed::staticClass());
    b.field("k", &SaveFixed::k);
}

namespace {

// Creates the instance through its registered name and fills it through as(), which points into
// the object that p holds, so the returned value carries the three fields.
Dynamic point(double x, double y, std::string label) {
    Dynamic p = runtime::Type::createEmptyInstance(runtime::Type::resolveClass("test.save.Point"));
    p.as<SavePoint>()->x = x;
    p.as<SavePoint>()->y = y;
    p.as<SavePoint>()->label = std::move(label);
    return p;
}

Dynamic shape(const char* ctor, std::vector<Dynamic> args = {}) {
    return runtime::Type::createEnum(shapeEnum(), ctor, args);
}

// Turns an outcome into a string that a test can compare in one line. Only runtime::Exception is
// caught; another kind of exception passes through and fails the test that called this.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const runtime::Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Structural equality: what a read-back must give (containers compare by content here).
bool same(const Dynamic& a, const Dynamic& b, int depth = 0) {
    // Ends the comparison of values that hold themselves. Pairs at depth 51 count as equal, so a
    // difference that deep goes unnoticed.
    if (depth > 50) return true;
    // Kinds must match before contents are looked at, so an integer and a float of equal value are
    // different here.
    if (a.kind() != b.kind()) return false;
    // The lengths are compared first, which keeps the index into y within its range.
    auto items = [&](const std::vector<Dynamic>& x, const std::vector<Dynamic>& y) {
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i], depth + 1)) return false;
        return true;
    };
    switch (a.kind()) {
        case Kind::Float:
            // NaN is unequal to itself under ==, so two NaNs are matched explicitly.
            if (std::isnan(a.asFloat())) return std::isnan(b.asFloat());
            // 0.0 == -0.0 holds in C++, so the sign bit is compared as well. Without it the case
            // "d-0" would pass even if the sign were lost.
            return a.asFloat() == b.asFloat() && std::signbit(a.asFloat()) == std::signbit(b.asFloat());
        case Kind::Array:
        case Kind::List: return items(a.arr().items, b.arr().items);
        // Fields are compared by position, so two records with the same fields in another order
        // are different.
        case Kind::Record: {
            auto& x = a.rec().fields;
            auto& y = b.rec().fields;
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (x[i].first != y[i].first || !same(x[i].second, y[i].second, depth + 1)) return false;
            return true;
        }
        // Both maps are walked side by side, which needs them to give their keys in the same
        // order. The encoding table shows that order does not follow insertion: a map filled with
        // b, then a is written a first.
        case Kind::StringMap: {
            auto& x = a.smap().items;
            auto& y = b.smap().items;
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !same(i->second, j->second, depth + 1)) return false;
            return true;
        }
        case Kind::IntMap: {
            auto& x = a.imap().items;
            auto& y = b.imap().items;
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !same(i->second, j->second, depth + 1)) return false;
            return true;
        }
        // Keys can be any value here, so they are compared with same() too, entry by entry in
        // their stored order.
        case Kind::ObjectMap: {
            auto& x = a.omap().items;
            auto& y = b.omap().items;
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!same(x[i].first, y[i].first, depth + 1) || !same(x[i].second, y[i].second, depth + 1))
                    return false;
            return true;
        }
        case Kind::Bytes: return a.bytesData().data == b.bytesData().data;
        case Kind::Date:
            return a.asDate() == b.asDate() || (std::isnan(a.asDate()) && std::isnan(b.asDate()));
        // Custom content is compared directly and other instances through their reflected fields.
        // SaveHolder registers no field, so two holders with different content would count as the
        // same. The classes were found equal first, so b converts to SaveCustom whenever a does.
        case Kind::Instance: {
            if (a.object()->classInfo() != b.object()->classInfo()) return false;
            if (auto* c = a.as<SaveCustom>()) return c->value == b.as<SaveCustom>()->value;
            for (const std::string& f : runtime::Reflect::fields(a))
                if (!same(runtime::Reflect::field(a, f), runtime::Reflect::field(b, f), depth + 1)) return false;
            return true;
        }
        case Kind::EnumValue: {
            auto& x = a.enumData();
            auto& y = b.enumData();
            return x.type == y.type && x.index == y.index && items(x.args, y.args);
        }
        // Takes the kinds without contents to walk, such as null, integers, booleans and strings.
        default: return a == b;
    }
}

// Assigns by key, so when a key is given twice the last value stays.
Dynamic smap(std::vector<std::pair<std::string, Dynamic>> kv) {
    Dynamic m = Dynamic::stringMap();
    for (auto& [k, v] : kv) m.smap().items[k] = v;
    return m;
}
Dynamic imap(std::vector<std::pair<int32_t, Dynamic>> kv) {
    Dynamic m = Dynamic::intMap();
    for (auto& [k, v] : kv) m.imap().items[k] = v;
    return m;
}
Dynamic custom(int32_t v) {
    Dynamic c = runtime::Type::createEmptyInstance(runtime::Type::resolveClass("test.save.Custom"));
    c.as<SaveCustom>()->value = v;
    return c;
}

// One value with its exact text. The value is a function rather than a stored Dynamic, so classes
// and enumerations are looked up by name while a test runs, and each test gets a freshly built
// value.
struct Encoding {
    const char* what;
    std::function<Dynamic()> value;
    const char* text;
    // False where reading gives another value than the one written: one third loses digits, and a
    // class that shares its name with an enumeration comes back as the enumeration type.
    bool readsBackAsIs = true;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const std::vector<Encoding>& encodings() {
    // The number after "y" counts encoded characters, so "a b" becomes a%20b and has length 5.
    // Strings are numbered in order of first writing and a repeat is written as "R" and its
    // number: x, x, y, x gives y1:x, R0, y1:y, R0. Several nulls in a row within an array become
    // "u" and their count, while a single one stays "n": 1, three nulls, 2 and one null give i1,
    // u3, i2, n.
    static const std::vector<Encoding> table = {
        {"null", [] { return Dynamic(); }, "n"},
        {"zero", [] { return Dynamic(0); }, "z"},
        {"integer", [] { return Dynamic(42); }, "i42"},
        {"negative integer", [] { return Dynamic(-12); }, "i-12"},
        {"smallest integer", [] { return Dynamic(std::numeric_limits<int32_t>::min()); }, "i-2147483648"},
        {"true", [] { return Dynamic(true); }, "t"},
        {"false", [] { return Dynamic(false); }, "f"},
        {"half", [] { return Dynamic(0.5); }, "d0.5"},
        {"a volume of 1 is an integer", [] { return Dynamic(1.0); }, "i1"},
        {"whole float -1 is an integer", [] { return Dynamic(-1.0); }, "i-1"},
        {"whole float 255 is an integer", [] { return Dynamic(255.0); }, "i255"},
        {"whole float 256 stays a float", [] { return Dynamic(256.0); }, "d256"},
        {"one tenth", [] { return Dynamic(0.1); }, "d0.1"},
        {"one third keeps 15 digits", [] { return Dynamic(1.0 / 3.0); }, "d0.333333333333333", false},
        {"large float", [] { return Dynamic(1e21); }, "d1e+21"},
        {"small float", [] { return Dynamic(-1.25e-7); }, "d-1.25e-07"},
        {"negative zero", [] { return Dynamic(-0.0); }, "d-0"},
        {"NaN", [] { return Dynamic(kNaN); }, "k"},
        {"+infinity", [] { return Dynamic(kInf); }, "p"},
        {"-infinity", [] { return Dynamic(-kInf); }, "m"},
        {"empty string", [] { return Dynamic(""); }, "y0:"},
        {"string with a space", [] { return Dynamic("a b"); }, "y5:a%20b"},
        {"kept punctuation", [] { return Dynamic("!'()*-._"); }, "y8:!'()*-._"},
        {"plus and percent", [] { return Dynamic("+%"); }, "y6:%2B%25"},
        {"UTF-8 bytes", [] { return Dynamic("\xC3\xA9t\xC3\xA9"); }, "y13:%C3%A9t%C3%A9"},
        {"string table", [] { return Dynamic::array({"x", "x", "y", "x"}); }, "ay1:xR0y1:yR0h"},
        {"array with null runs", [] { return Dynamic::array({1, {}, {}, {}, 2, {}}); }, "ai1u3i2nh"},
        {"empty array", [] { return Dynamic::array(); }, "ah"},
        {"array of two nulls", [] { return Dynamic::array({{}, {}}); }, "au2h"},
        {"nested arrays", [] { return Dynamic::array({Dynamic::array({0}), Dynamic::array()}); }, "aazhahh"},
        {"list", [] { return Dynamic::list({1, "a", {}}); }, "li1y1:anh"},
        {"date", [] { return Dynamic::date(1234567890123.0); }, "v1234567890123"},
        {"string map", [] { return smap({{"b", 1}, {"a", {}}}); }, "by1:any1:bi1h"},
        {"integer map", [] { return imap({{3, "x"}, {-1, true}}); }, "q:-1t:3y1:xh"},
        {"object map",
         [] {
             // The key is the integer 1 and not a string, so this map is filled through set()
             // instead of smap() or imap().
             Dynamic m = Dynamic::objectMap();
             m.omap().set(Dynamic(1), "one");
             return m;
         },
         "Mi1y3:oneh"},
        {"byte 255", [] { return Dynamic::bytes({255}); }, "s2::w"},
        {"no bytes", [] { return Dynamic::bytes({}); }, "s0:"},
        {"three bytes", [] { return Dynamic::bytes({'a', 'b', 'c'}); }, "s4:YWJj"},
        {"two bytes use the last two letters", [] { return Dynamic::bytes({0xFB, 0xFF}); }, "s3:%:8"},
        {"empty record", [] { return Dynamic::record(); }, "og"},
        {"record", [] { return Dynamic::record({{"a", 1}, {"b", "a b"}}); }, "oy1:ai1y1:by5:a%20bg"},
        {"field names share the table",
         [] { return Dynamic::array({Dynamic::record({{"a", 1}}), Dynamic::record({{"a", 2}})}); },
         "aoy1:ai1goR0i2gh"},
        {"whole floats in a record", [] { return Dynamic::record({{"v", 1.0}, {"w", 0.5}}); },
         "oy1:vi1y1:wd0.5g"},
        {"class instance", [] { return point(1.5, 2, "hi"); },
         "cy15:test.save.Pointy1:xd1.5y1:yi2y5:labely2:hig"},
        {"instance with its own content", [] { return custom(7); }, "Cy16:test.save.Customi7g"},
        {"class", [] { return Dynamic::classValue(runtime::Type::resolveClass("test.save.Point")); },
         "Ay15:test.save.Point"},
        {"class named like an enumeration",
         [] { return Dynamic::classValue(runtime::Type::resolveClass("test.save.Twin")); }, "By14:test.save.Twin",
         false},
        {"enumeration type", [] { return Dynamic::enumType(shapeEnum()); }, "By15:test.save.Shape"},
        {"enumeration value", [] { return shape("Dot"); }, "wy15:test.save.Shapey3:Dot:0"},
        {"enumeration value with arguments", [] { return shape("Rect", {3, 0.5}); },
         "wy15:test.save.Shapey4:Rect:2i3d0.5"},
        {"enumeration values share names",
         [] { return Dynamic::array({shape("Circle", {2.5}), shape("Circle", {shape("Dot")})}); },
         "awy15:test.save.Shapey6:Circle:1d2.5wR0R1:1wR0y3:Dot:0h"},
    };
    return table;
}

}  // namespace

TEST(SerializedText, EncodesEveryKindAsItsExactText) {
    // Registers the enumeration that shares SaveTwin's name, should nothing have done so yet. The
    // expected "B" form of that class value depends on it.
    ASSERT_NE(twinEnum(), nullptr);
    for (const Encoding& e : encodings()) {
        EXPECT_EQ(Serializer::run(e.value()), e.text) << e.what;
    }
}

// Reads the expected text rather than freshly written output, so a mistake shared by writer and
// reader cannot cancel itself out.
TEST(SerializedText, EveryKindReadsBackToTheSameValue) {
    ASSERT_NE(twinEnum(), nullptr);
    for (const Encoding& e : encodings()) {
        if (!e.readsBackAsIs) continue;
        Dynamic original = e.value();
        Dynamic back;
        ASSERT_NO_THROW(back = Unserializer::run(e.text)) << e.what;
        EXPECT_TRUE(same(back, original)) << e.what << ": read back as " << back.toString();
        // Writing the value again must give the same text, which also catches differences that
        // same() does not look at, such as those below its depth limit.
        EXPECT_EQ(Serializer::run(back), e.text) << e.what;
    }
}

TEST(SerializedText, ReadValuesKeepTheirClassesAndKinds) {
    Dynamic p = Unserializer::run("cy15:test.save.Pointy1:xd1.5y1:yi2y5:labely2:hig");
    ASSERT_NE(p.as<SavePoint>(), nullptr);
    EXPECT_EQ(p.as<SavePoint>()->label, "hi");
    EXPECT_DOUBLE_EQ(p.as<SavePoint>()->y, 2.0);  // an integer text fills a float field

    Dynamic v = Unserializer::run("wy15:test.save.Shapey3:Dot:0");
    EXPECT_TRUE(v == shape("Dot"));
    EXPECT_EQ(runtime::Type::enumIndex(Unserializer::run("wy15:test.save.Shapey4:Rect:2i3d0.5")), 2);
    EXPECT_TRUE(Unserializer::run("d256").isFloat());
    EXPECT_TRUE(Unserializer::run("d1").isInt());  // whole numbers from -1 to 255 become integers
    // 15 significant digits: one third comes back as the shorter value.
    EXPECT_EQ(Unserializer::run(Serializer::run(1.0 / 3.0)).asFloat(), 0.333333333333333);
    EXPECT_NE(Unserializer::run(Serializer::run(1.0 / 3.0)).asFloat(), 1.0 / 3.0);
}

// Covers the two writer options. The reader needs no matching option, since the letters in the
// text ("r", "j") tell it what follows.
TEST(SerializedText, OptionsWriteReferencesAndConstructorIndexes) {
    Dynamic inner = Dynamic::array({1});
    Dynamic rec = Dynamic::record({{"a", inner}});
    Dynamic dot = shape("Dot");
    // inner, rec and dot each occur more than once. Without useCache every occurrence would be
    // written in full and read back as separate objects.
    Dynamic value = Dynamic::array({inner, rec, inner, Dynamic::date(5), dot, dot, rec});

    Serializer s;
    // An object takes its number when it is first met, before its contents, so the outer array is
    // 0 and inner is 1. That is why the record's field a is written as r1. Strings have their own
    // numbering, so the names a, test.save.Shape and Dot use up none of these numbers.
    s.useCache = true;
    s.serialize(value);
    // Table: 0 outer, 1 inner, 2 rec, 3 the date, 4 the enumeration value.
    EXPECT_EQ(s.toString(), "aai1hoy1:ar1gr1v5wy15:test.save.Shapey3:Dot:0r4r2h");
    Dynamic back = Unserializer::run(s.toString());
    auto& items = back.arr().items;
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].identity(), items[2].identity());  // the same object, not a copy
    EXPECT_EQ(items[1].rec().get("a").identity(), items[0].identity());
    EXPECT_EQ(items[6].identity(), items[1].identity());
    EXPECT_TRUE(items[5] == dot);

    // With constructor indexes the name Circle gives way to its position. After the type name in
    // the expected text, the first 1 is that position and the second 1 is the number of arguments.
    Serializer byIndex;
    byIndex.useEnumIndex = true;
    byIndex.serialize(shape("Circle", {2.5}));
    EXPECT_EQ(byIndex.toString(), "jy15:test.save.Shape:1:1d2.5");
    EXPECT_TRUE(same(Unserializer::run(byIndex.toString()), shape("Circle", {2.5})));
}

TEST(SerializedText, ReaderAcceptsWhatTheWriterNeverProduces) {
    // The text is a std::string because two cases are put together from hundreds of zeros.
    struct Case {
        std::string text;
        Dynamic expected;
    };
    // In the byte texts "%" and ":" stand for the values 62 and 63. The bytes FB FF split into 62,
    // 63 and 60, which gives "%:8"; no padding is written, so two bytes take three characters. The
    // integer 2147483648 is one past the largest 32-bit value and wraps round to the smallest.
    const Case cases[] = {
        {"i5trailing", 5},                    // characters after the value are ignored
        {"y3:a+b", "a b"},                    // "+" is a space
        {"y2:%4", "%4"},                      // a "%" without two characters after it stays
        {"y3:%G1", std::string(1, '\x01')},   // a stray hex digit counts as 0
        {"y3:%e9", std::string(1, '\xE9')},   // lower-case hex
        {"i", 0},                             // an empty run of digits is 0
        {"i-", 0},
        {"i12a", 12},
        {"i2147483648", std::numeric_limits<int32_t>::min()},  // kept in 32 bits
        {"d+5", 5},
        {"d.5", 0.5},
        {"d5.", 5},
        {"d1,5", 1},
        {"d1e", 1},
        {"d2.5e+3", 2500.0},
        {"d1e400", kInf},
        {"d-1e400", -kInf},
        {"d1e-400", 0.0},
        {"d-0." + std::string(400, '0') + "1", -0.0},  // below the smallest float: a signed zero
        {"d0." + std::string(320, '0') + "1", 1e-321},  // still a subnormal
        {"dx", kNaN},
        {"d--1", kNaN},
        {"d", kNaN},
        {"s1:A", Dynamic::bytes({})},  // a final single character is ignored
        {"s3:%:8", Dynamic::bytes({0xFB, 0xFF})},
        {"s2:!!", Dynamic::bytes({0})},  // characters outside the alphabet count as 0
        {"au0h", Dynamic::array()},
        {"bahi1h", smap({{"Array", 1}})},  // a key that is not a text goes by its kind
        {"v1.5e3", Dynamic::date(1500)},
    };
    for (const Case& c : cases) {
        Dynamic got;
        ASSERT_NO_THROW(got = Unserializer::run(c.text)) << c.text;
        // Finite floats other than zero may differ by a few units in the last place. Zero, NaN and
        // the infinities go to same() instead, which also checks the sign of a zero.
        if (c.expected.isFloat() && got.isFloat() && c.expected.asFloat() != 0 && std::isfinite(c.expected.asFloat())) {
            EXPECT_DOUBLE_EQ(got.asFloat(), c.expected.asFloat()) << c.text;
            continue;
        }
        EXPECT_TRUE(same(got, c.expected)) << c.text << " read as " << got.toString();
    }
}

// The older text gives a calendar time without a zone, so the test fixes the process's zone to UTC
// to get one definite number of milliseconds.
TEST(SerializedText, ReadsTheOlderDateText) {
    const char* old = std::getenv("TZ");
    // Copied before setenv runs, because the pointer from getenv may no longer be valid once the
    // environment changes.
    std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ. It is called again at the end, after the old
    // value is back in place.
    tzset();
    Dynamic d = Unserializer::run("v2020-01-02 03:04:05");
    EXPECT_EQ(d.kind(), Kind::Date);
    // 2020-01-02 00:00:00 UTC is 1577923200 seconds after the epoch. 03:04:05 adds 11045, which
    // gives 1577934245 seconds.
    EXPECT_DOUBLE_EQ(d.asDate(), 1577934245000.0);
    EXPECT_EQ(errorOf([] { Unserializer::run("v2020-01-02"); }), "Invalid date format : 2020-01-02");
    // A variable that was not set before is removed rather than set to empty, so later tests in
    // the process find the environment as it was.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(SerializedText, ReferencesReturnTheSameObject) {
    // The array is object 0 and the record is object 1, so r1 is the record again. R0 looks in the
    // string table, where the field name x was entered first.
    Dynamic a = Unserializer::run("aoy1:xi1gr1R0h");
    ASSERT_EQ(a.arr().length(), 3);
    EXPECT_EQ(a.arr().items[0].identity(), a.arr().items[1].identity());
    EXPECT_EQ(a.arr().items[2].str(), "x");

    // This works only if the array takes its number before its items are read, since the reference
    // to it stands inside it.
    Dynamic self = Unserializer::run("ar0h");  // an array that holds itself
    EXPECT_EQ(self.arr().items[0].identity(), self.identity());
    self.arr().items.clear();  // break the cycle
}

TEST(SerializedText, CyclesThatTheResultDropsAreReleased) {
    int before = SavePoint::live;
    {
        // The field "a" first holds an array that holds itself and a point, then 0.
        Dynamic r = Unserializer::run("oy1:aacy15:test.save.Pointgr1hR0zg");
        // Object 0 is the record, 1 the array and 2 the point; r1 puts the array inside itself. R0
        // then names the field a a second time, and its value 0 replaces the array, which nothing
        // but itself now refers to.
        EXPECT_EQ(r.rec().get("a").toInt(), 0);
    }
    // Reference counts alone would not free the array, so the count returns to its old value only
    // if the reader breaks the cycles that its result no longer reaches.
    EXPECT_EQ(SavePoint::live, before);
    // A read that fails half-way drops its cycles too.
    EXPECT_THROW(Unserializer::run("acy15:test.save.Pointgr0"), runtime::Exception);
    EXPECT_EQ(SavePoint::live, before);
    {
        // What the result still reaches is left alone.
        Dynamic r = Unserializer::run("oy1:aacy15:test.save.Pointgr1hg");
        // The point is still alive because the result holds the array. Cleaning up here as well
        // would have emptied a value the caller is about to use.
        EXPECT_EQ(SavePoint::live, before + 1);
        EXPECT_EQ(r.rec().get("a").arr().length(), 2);
        r.rec().get("a").arr().items.clear();
    }
    EXPECT_EQ(SavePoint::live, before);
}

// An instance that refers to itself through its own content or a field, in a read that then
// fails: nothing of it is kept alive (a leak under LeakSanitizer, a count here).
TEST(SerializedText, AFailedReadReleasesInstancesThatHoldThemselves) {
    // The counters are compared with their values at the start rather than with zero, so objects
    // left by other tests do not matter.
    const int holders = SaveHolder::live, boxes = SaveBox::live;
    // The first text contains NUL characters, so its length is given; without it the string would
    // end at the first NUL. No digit follows its "r", and an empty run of digits counts as 0,
    // which is the holder's own number.
    const std::string cases[] = {
        std::string("Cy16:test.save.Holderr\0\0\0\n0hg", 29),  // content is the holder; no "g" after it
        "Cy16:test.save.Holderr0",                                // cut short after the content
        "Cy16:test.save.Holderar0r0h",                            // a list holding it twice, cut short
        "cy13:test.save.Boxy4:itemr0",                            // a field of dynamic type holding the box
        "acy13:test.save.Boxy4:itemoy1:br1gg",                    // through a record, in a list cut short
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Unserializer::run(text), runtime::Exception);
        EXPECT_EQ(SaveHolder::live, holders);
        EXPECT_EQ(SaveBox::live, boxes);
    }
    // A read that succeeds keeps what its result reaches.
    Dynamic box = Unserializer::run("cy13:test.save.Boxy4:itemr0g");
    // The same self-reference as in the failing box text, but closed by "g". The cycle must
    // survive, because the result reaches it.
    EXPECT_EQ(box.as<SaveBox>()->item.identity(), box.identity());
    box.as<SaveBox>()->item = Dynamic();  // break the cycle
    // Dropping the last outside reference frees the box only because its item was cleared first.
    // In the other order the box would keep itself alive and the count below would be one too
    // high.
    box = Dynamic();
    EXPECT_EQ(SaveBox::live, boxes);
}

// A raised value is written with a leading "x", and reading it throws that value instead of
// returning it.
TEST(SerializedText, RaisedValueComesBackAsAnError) {
    Serializer s;
    s.serializeException(Dynamic("boom"));
    EXPECT_EQ(s.toString(), "xy4:boom");
    try {
        Unserializer::run(s.toString());
        FAIL();
    } catch (const runtime::Exception& e) {
        EXPECT_EQ(e.value().toString(), "boom");
    }
    try {
        Unserializer::run("aoy1:ai1gxoy1:br1gh");  // a raised record that refers to its sibling
        FAIL();
    } catch (const runtime::Exception& e) {
        ASSERT_TRUE(e.value().isRecord());
        // The record with a = 1 belongs to the array whose reading was abandoned by the throw. The
        // cleanup after a failed read must leave it alone, because the raised value still refers
        // to it.
        EXPECT_EQ(e.value().rec().get("b").rec().get("a").toInt(), 1);  // content kept
    }
}

TEST(SerializedText, ReaderErrorsHaveTheirExactTexts) {
    // The error cases for constructor positions and formats need the type to be found first,
    // otherwise they would report a missing enumeration.
    ASSERT_NE(shapeEnum(), nullptr);
    struct Case {
        const char* text;
        const char* error;
    };
    // Positions count from 0 and name the character that did not fit; at the end of the text the
    // character is shown as nothing, which leaves two spaces in the message. A character of
    // several UTF-8 bytes is shown whole. In "Czg" the class name is the value zero, which is
    // turned into the text 0 before the lookup. For the label field, position 40 is just past the
    // list, where its value ends.
    const Case cases[] = {
        {"", "Invalid char  at position 0"},
        {"g", "Invalid char g at position 0"},
        {"h", "Invalid char h at position 0"},
        {"u", "Invalid char u at position 0"},
        {"ai1ug", "Invalid char g at position 4"},
        {"ai1", "Invalid char  at position 3"},
        {"oy1:a", "Invalid char  at position 5"},
        {"\xC3\xA9", "Invalid char \xC3\xA9 at position 0"},
        {"o", "Invalid object"},
        {"oy1:ai1", "Invalid object"},
        {"cy15:test.save.Pointy1:xd1", "Invalid object"},
        {"oi1i2g", "Invalid object key"},
        {"y5:abc", "Invalid string length"},
        {"y3abc", "Invalid string length"},
        {"y-1:", "Invalid string length"},
        {"R0", "Invalid string reference"},
        {"ay1:aR1h", "Invalid string reference"},
        {"ay1:aR-1h", "Invalid string reference"},
        {"r0", "Invalid reference"},
        {"ar1h", "Invalid reference"},
        {"ar-1h", "Invalid reference"},
        {"q:1i2x", "Invalid IntMap format"},
        {"q", "Invalid IntMap format"},
        {"s5:AB", "Invalid bytes length"},
        {"s2AB", "Invalid bytes length"},
        {"wy15:test.save.Shapey3:Dot0", "Invalid enum format"},
        {"jy15:test.save.Shape:1i1", "Invalid enum format"},
        {"jy15:test.save.Shape:9:0", "Unknown enum index test.save.Shape@9"},
        {"jy15:test.save.Shape:-1:0", "Unknown enum index test.save.Shape@-1"},
        {"cy7:no.Suchg", "Class not found no.Such"},
        {"Ay7:no.Such", "Class not found no.Such"},
        {"Czg", "Class not found 0"},
        {"By7:no.Such", "Enum not found no.Such"},
        {"wy7:no.Suchy1:A:0", "Enum not found no.Such"},
        {"Cy16:test.save.Customi5x", "Invalid custom data"},
        {"Cy16:test.save.Customi5", "Invalid custom data"},
        {"xy4:boom", "boom"},
        {"cy15:test.save.Pointy7:unknowni1g", "Invalid field:unknown"},
        // A list that holds itself five times: its text form would never end.
        {"cy15:test.save.Pointy5:labellr1r1r1r1r1hg", "Field value too large for label at position 40"},
        {"xlr0r0r0r0r0h", "Raised value too large at position 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { Unserializer::run(c.text); }), c.error) << "text: " << c.text;
    }
}

TEST(SerializedText, WriterErrorsHaveTheirExactTexts) {
    EXPECT_EQ(errorOf([] { Serializer::run(Dynamic::function([](runtime::Args) { return Dynamic(); })); }),
              "Cannot serialize function");
    EXPECT_EQ(errorOf([] { Serializer::run(Dynamic::record({{"f", Dynamic::function([](runtime::Args) {
                                                                  return Dynamic();
                                                              })}})); }),
              "Cannot serialize function");
    // The "i" form is read into 32 bits, so a number of this size would not come back as itself.
    // It is refused instead of being cut down.
    EXPECT_EQ(errorOf([] { Serializer::run(Dynamic::int64(5000000000)); }), "Cannot serialize 5000000000");
}

TEST(SerializedText, RefusesNestingThatWouldExhaustTheStack) {
    // A hundred thousand arrays, each opened inside the one before. Every level takes one
    // character, so the position in the error equals the depth limit itself.
    std::string deep(100000, 'a');
    EXPECT_EQ(errorOf([&] { Unserializer::run(deep); }),
              "Nesting too deep at position " + std::to_string(Unserializer::kMaxDepth));
    // A balanced text of 100 levels shows that ordinary nesting stays well inside the limit.
    std::string fine = std::string(100, 'a') + std::string(100, 'h');
    EXPECT_NO_THROW(Unserializer::run(fine));

    // References are off in Serializer::run, so a record that holds itself would be written
    // without end. The depth limit is what stops it.
    Dynamic loop = Dynamic::record();
    loop.rec().set("self", loop);
    EXPECT_EQ(errorOf([&] { Serializer::run(loop); }),
              "Cannot serialize a value nested deeper than " + std::to_string(Serializer::kMaxDepth) + " levels");
    loop.rec().fields.clear();  // break the cycle
}

TEST(SerializedText, DatesOutsideTheNumbersStillReadBack) {
    for (double ms : {kNaN, kInf, -kInf}) {
        // The 1 after the date checks that the reader finds where an unusual date text ends and
        // goes on with the next item.
        Dynamic list = Dynamic::array({Dynamic::date(ms), 1});
        std::string text = Serializer::run(list);
        Dynamic back;
        ASSERT_NO_THROW(back = Unserializer::run(text)) << text;
        EXPECT_TRUE(same(back, list)) << text;
    }
}

TEST(SerializedText, RefusesGraphsThatUnfoldIntoHugeTexts) {
    // Forty levels of an array holding the level below twice: 2^40 leaves when written out.
    Dynamic level = Dynamic::array({0});
    // Each step adds one small array that points twice to the previous one. Memory stays tiny
    // while the written text would double at each step, so the depth limit does not help and the
    // length limit has to.
    for (int i = 0; i < 40; ++i) level = Dynamic::array({level, level});
    EXPECT_EQ(errorOf([&] { Serializer::run(level); }),
              "Cannot serialize a value longer than " + std::to_string(Serializer::kMaxLength) + " characters");
    Serializer shared;
    shared.useCache = true;
    EXPECT_NO_THROW(shared.serialize(level));  // with references it stays small
    // With references the second use of a level is a few characters such as r5, so the text grows
    // by a handful of characters per level instead of doubling.
    EXPECT_LT(shared.toString().size(), 1000u);
}

TEST(SerializedText, RefusesNullRunsLargerThanMemory) {
    // The run is refused before room for two billion items is made. Position 12 is the "h" after
    // the array sign, the "u" and ten digits.
    EXPECT_EQ(errorOf([] { Unserializer::run("au2000000000h"); }), "Null run too long at position 12");
    Dynamic sparse = Unserializer::run("au1000i1h");
    // The 1000 nulls take indexes 0 to 999, so the value after them is at index 1000.
    ASSERT_EQ(sparse.arr().length(), 1001);
    EXPECT_EQ(sparse.arr().items[1000].toInt(), 1);
}

TEST(SerializedText, CustomContentReadsThroughTheSameReader) {
    // The class name was the first string read, so R0 after the instance gives that name. This
    // holds only if the custom content is read from the same text with the same tables and leaves
    // the position at its closing "g".
    Dynamic v = Unserializer::run("aCy16:test.save.Customi9gR0h");
    ASSERT_EQ(v.arr().length(), 2);
    ASSERT_NE(v.arr().items[0].as<SaveCustom>(), nullptr);
    EXPECT_EQ(v.arr().items[0].as<SaveCustom>()->value, 9);
    EXPECT_EQ(v.arr().items[1].str(), "test.save.Custom");
}

TEST(SerializedText, ResolverDecidesWhichNamesExist) {
    // Replaces the lookup by name for one read. A class that is registered is still refused when
    // the resolver returns null, and a name that no registry knows is accepted when the resolver
    // returns a type for it.
    struct OnlyShape final : Unserializer::Resolver {
        const runtime::ClassInfo* resolveClass(std::string_view) const override { return nullptr; }
        const runtime::EnumInfo* resolveEnum(std::string_view name) const override {
            return name == "alias.Shape" ? shapeEnum() : nullptr;
        }
    } resolver;
    EXPECT_TRUE(Unserializer::run("wy11:alias.Shapey3:Dot:0", &resolver) == shape("Dot"));
    EXPECT_EQ(errorOf([&] { Unserializer::run("cy15:test.save.Pointg", &resolver); }),
              "Class not found test.save.Point");
}

// Leaving out what cannot be written: each bad value goes where it stands (a field or map entry
// dropped, a list item made null), is named by its path, and the rest is written and reads back.
TEST(SerializedText, LeavingOutBadValuesWritesTheRest) {
    const Dynamic fn = Dynamic::function([](runtime::Args) { return Dynamic(); });
    // Gives exactly the asked number of arrays: the innermost one holding 1 counts as the first
    // level, and the loop wraps it levels - 1 times.
    auto nested = [](int levels) {
        Dynamic v = Dynamic::array({1});
        for (int i = 1; i < levels; ++i) v = Dynamic::array({v});
        return v;
    };
    std::vector<Dynamic> cycles;  // broken after the test
    auto holding = [&](const Dynamic& content) {
        Dynamic h = runtime::Type::createEmptyInstance(runtime::Type::resolveClass("test.save.Holder"));
        h.as<SaveHolder>()->content = content;
        return h;
    };
    // Cut where the null in its place is still as deep as the reader goes.
    const Dynamic deepPath = Dynamic(std::string("deep[0][0][0][0][0]...[0][0][0][0][0][0]"));

    // Describes the text that remains and what must be reported as left out, in the order it was
    // met. The path starts at the outermost value and names fields with dots, and items and map
    // keys in brackets.
    struct Case {
        const char* what;
        Dynamic value;
        std::string text;
        std::vector<std::pair<std::string, std::string>> leftOut;  // path, reason
        bool useCache = false;
    };
    // Four zeros and then the array itself at index 4, so the expected text keeps the zeros and
    // has one null where the array comes round again.
    Dynamic self = Dynamic::array({0, 0, 0, 0});
    self.arr().items.push_back(self);
    cycles.push_back(self);
    Dynamic map = Dynamic::stringMap();
    map.smap().items["a"] = true;
    map.smap().items["rob"] = fn;
    Dynamic ints = Dynamic::intMap();
    ints.imap().items[1] = fn;
    ints.imap().items[2] = 3;
    // Held twice by the case with references, so that its second use is written as a reference.
    const Dynamic shared = Dynamic::array({1});

    // For the 600 levels the record is level 1, 510 arrays follow and the null makes level 512,
    // the limit. In the list with null, function, null, 5 the dropped function becomes a third
    // null in a row, hence u3. With references, the record is 0, the list 1 and the dropped holder
    // had taken 2; once that number is given back, the shared array becomes 2 and its second use
    // is r2.
    const Case cases[] = {
        {"a function in a field", Dynamic::record({{"a", 1}, {"f", fn}, {"b", 2}}), "oy1:ai1y1:bi2g",
         {{"f", "Cannot serialize function"}}},
        {"a function in a list keeps the other items' places",
         Dynamic::record({{"arrowHSV", Dynamic::array({Dynamic::array({0, 0, 0, fn}), Dynamic::array({1, 2, 3})})}}),
         "oy8:arrowHSVaazzznhai1i2i3hhg", {{"arrowHSV[0][3]", "Cannot serialize function"}}},
        {"a left-out item joins the nulls around it", Dynamic::record({{"l", Dynamic::array({{}, fn, {}, 5})}}),
         "oy1:lau3i5hg", {{"l[1]", "Cannot serialize function"}}},
        {"in a linked list", Dynamic::record({{"l", Dynamic::list({1, fn})}}), "oy1:lli1nhg",
         {{"l[1]", "Cannot serialize function"}}},
        {"a list that holds itself is cut where it comes back", Dynamic::record({{"comboOffset", self}}),
         "oy11:comboOffsetazzzznhg", {{"comboOffset[4]", "Cannot serialize a value that holds itself"}}},
        {"600 levels deep", Dynamic::record({{"deep", nested(600)}}),
         "oy4:deep" + std::string(Serializer::kMaxDepth - 2, 'a') + "n" + std::string(Serializer::kMaxDepth - 2, 'h') + "g",
         {{deepPath.str(), "Cannot serialize a value nested deeper than 512 levels"}}},
        {"a map entry", Dynamic::record({{"m", map}}), "oy1:mby1:athg", {{"m[\"rob\"]", "Cannot serialize function"}}},
        {"an int map entry", Dynamic::record({{"m", ints}}), "oy1:mq:2i3hg", {{"m[1]", "Cannot serialize function"}}},
        {"a 64-bit integer", Dynamic::record({{"n", Dynamic::int64(5000000000)}, {"k", 1}}), "oy1:ki1g",
         {{"n", "Cannot serialize 5000000000"}}},
        // Its texts were entered in the table: they are written again in full after it.
        {"an enumeration value with a bad argument goes whole",
         Dynamic::record({{"e", shape("Rect", {Dynamic("shared"), fn})}, {"after", Dynamic("shared")}}),
         "oy5:aftery6:sharedg", {{"e", "Cannot serialize function"}}},
        {"a custom class whose content fails goes whole", Dynamic::record({{"h", holding(fn)}, {"k", 1}}),
         "oy1:ki1g", {{"h", "Cannot serialize function"}}},
        // The object it entered in the table is gone: later references count without it.
        {"with references", Dynamic::record({{"l", Dynamic::array({holding(fn), shared, shared})}}),
         "oy1:lanai1hr2hg", {{"l[0]", "Cannot serialize function"}}, true},
    };
    for (const Case& c : cases) {
        Serializer s;
        // Has to be set before serialize(), since it decides whether a bad value raises or is
        // noted and passed over.
        s.leaveOutBadValues = true;
        s.useCache = c.useCache;
        ASSERT_NO_THROW(s.serialize(c.value)) << c.what;
        EXPECT_EQ(s.toString(), c.text) << c.what;
        // ASSERT rather than EXPECT, because the loop below indexes leftOut() by the expected
        // count.
        ASSERT_EQ(s.leftOut().size(), c.leftOut.size()) << c.what;
        for (size_t i = 0; i < c.leftOut.size(); ++i) {
            EXPECT_EQ(s.leftOut()[i].path, c.leftOut[i].first) << c.what;
            EXPECT_EQ(s.leftOut()[i].reason, c.leftOut[i].second) << c.what;
        }
        EXPECT_EQ(errorOf([&] { Unserializer::run(s.toString()); }), "(no error)") << c.what;
        // Without leaving out, the same value still raises.
        EXPECT_NE(errorOf([&] { Serializer::run(c.value); }), "(no error)") << c.what;
    }
    // The cases hold references to the same arrays, so emptying an array here breaks its cycle for
    // all of them.
    for (Dynamic& c : cycles) c.arr().items.clear();
}

namespace {
// A new instance with its fields at their starting values, which for test.save.Sheet means an
// empty point.
Dynamic made(const char* cls) { return runtime::Type::createEmptyInstance(runtime::Type::resolveClass(cls)); }
}  // namespace

// One rule for both directions: an instance of a class that is no saved data is refused by the
// writer and by the reader with the reason, and saved data is never written in a form its own
// setters refuse, so whatever is written reads back to the same text.
TEST(SerializedText, OnlySavedDataIsWrittenAndReadBack) {
    // Pairs the writer's outcome with the reader's. Where the writer refuses, no text exists to
    // read, so the text field supplies one that the reader must refuse as well.
    struct Case {
        const char* what;
        std::function<Dynamic()> value;
        const char* written;  // the text, or the writer's error
        const char* readBack;  // the reader's error on the text given (empty: reads back)
        std::string text;      // what the reader is given: the written text when empty
    };
    const Case cases[] = {
        {"a live object", [] { return made("test.save.Live"); },
         "Cannot serialize test.save.Live: not a class of saved data",
         "Cannot read test.save.Live: not a class of saved data", "cy14:test.save.Liveg"},
        {"a live object in a list", [] { return Dynamic::array({1, made("test.save.Live")}); },
         "Cannot serialize test.save.Live: not a class of saved data",
         "Cannot read test.save.Live: not a class of saved data", "ai1cy14:test.save.Liveg"},
        {"a class named like an enumeration", [] { return made("test.save.Twin"); },
         "Cannot serialize test.save.Twin: not a class of saved data",
         "Cannot read test.save.Twin: not a class of saved data", "cy14:test.save.Twing"},
        {"a field no setter reads back", [] { return made("test.save.Fixed"); },
         "Cannot serialize test.save.Fixed: its field k cannot be read back",
         "Cannot read test.save.Fixed: its field k cannot be read back", "cy15:test.save.Fixedg"},
        {"a null the field refuses", [] { return made("test.save.Sheet"); },
         "Sheet.point: null object for the field (expected Point)",
         "Sheet.point: null object for the field (expected Point)", "cy15:test.save.Sheety5:pointng"},
        {"saved data whose fields it takes",
         [] {
             Dynamic sheet = made("test.save.Sheet");
             // The reference is taken within the statement that makes the point, because the
             // temporary value from point() ends with that statement.
             sheet.as<SaveSheet>()->point = runtime::Ref<SavePoint>(point(1, 2, "p").as<SavePoint>());
             sheet.as<SaveSheet>()->k = 3;
             return sheet;
         },
         "cy15:test.save.Sheety5:pointcy15:test.save.Pointy1:xi1y1:yi2y5:labely1:pgy1:ki3g", ""},
        {"a class by name is no instance", [] { return Dynamic::classValue(runtime::Type::resolveClass("test.save.Live")); },
         "Ay14:test.save.Live", ""},
    };
    for (const Case& c : cases) {
        // Throws the finished text as an exception, so errorOf returns either the text or the
        // writer's error. One comparison then covers both outcomes.
        const std::string written = errorOf([&] { std::string t = Serializer::run(c.value()); throw runtime::Exception(t); });
        EXPECT_EQ(written, c.written) << c.what;
        const std::string text = c.text.empty() ? std::string(c.written) : c.text;
        EXPECT_EQ(errorOf([&] {
                      Dynamic back = Unserializer::run(text);
                      // Reached only when the read succeeds. Writing the value again must give the
                      // text that was read, and an error from that second writing would show up in
                      // the outer comparison too.
                      EXPECT_EQ(Serializer::run(back), text) << c.what;
                  }),
                  *c.readBack ? c.readBack : "(no error)")
            << c.what;
    }
}

// Leaving out what cannot be read: a refused instance reads as null and its fields are read
// past, a field its class refuses keeps the class's own value, each named; the rest is read.
TEST(SerializedText, LeavingOutBadValuesReadsTheRest) {
    // An empty read string skips the comparison by text. It is used where the result holds an
    // instance; the checks after the loop look at such instances' fields directly.
    struct Case {
        const char* what;
        const char* text;
        const char* read;  // the value read, as text
        std::vector<std::pair<std::string, std::string>> leftOut;
    };
    // A refused instance still takes its number: in the third case it is object 1, so r1 finds
    // null instead of another object. Its own fields must be read through to their "g", or b = 2
    // in the first case would be taken for part of it. The path names fields and not map keys, so
    // the one deep in the map is reported as scores.
    const Case cases[] = {
        {"a live object among the records", "oy1:ai1y5:titlecy14:test.save.Livey1:xi1y5:pointngy1:bi2g",
         "{ a : 1, title : null, b : 2 }", {{"title", "Cannot read test.save.Live: not a class of saved data"}}},
        {"deep in a map", "oy6:scoresby4:songi9y3:badcy14:test.save.Liveghg", "{ scores : {bad => null, song => 9} }",
         {{"scores", "Cannot read test.save.Live: not a class of saved data"}}},
        {"what refers to it reads null", "oy1:acy14:test.save.Livegy1:br1g", "{ a : null, b : null }",
         {{"a", "Cannot read test.save.Live: not a class of saved data"}}},
        {"a field its class refuses", "oy5:sheetcy15:test.save.Sheety5:pointny1:ki4gg", "",
         {{"sheet.point", "Sheet.point: null object for the field (expected Point)"}}},
        {"a field the class does not have", "oy1:pcy15:test.save.Pointy4:gonei1y1:xi3gg", "",
         {{"p.gone", "Invalid field:gone"}}},
    };
    for (const Case& c : cases) {
        // A new reader for each case, as the list of left-out values belongs to the reader. The
        // static run() used further down has the option off and must raise on the same text.
        Unserializer u(c.text);
        u.leaveOutBadValues = true;
        Dynamic v;
        ASSERT_NO_THROW(v = u.unserialize()) << c.what;
        if (*c.read) EXPECT_EQ(v.toString(), c.read) << c.what;
        ASSERT_EQ(u.leftOut().size(), c.leftOut.size()) << c.what;
        for (size_t i = 0; i < c.leftOut.size(); ++i) {
            EXPECT_EQ(u.leftOut()[i].path, c.leftOut[i].first) << c.what;
            EXPECT_EQ(u.leftOut()[i].reason, c.leftOut[i].second) << c.what;
        }
        EXPECT_NE(errorOf([&] { Unserializer::run(c.text); }), "(no error)") << c.what << ": raises without";
    }
    // The refused point comes before k in the text, so reading k as 4 shows that the reader went
    // on with the next field after the refusal.
    Unserializer sheet("cy15:test.save.Sheety5:pointny1:ki4g");
    sheet.leaveOutBadValues = true;
    Dynamic s = sheet.unserialize();
    ASSERT_NE(s.as<SaveSheet>(), nullptr);
    EXPECT_EQ(s.as<SaveSheet>()->k, 4);
    Unserializer point("oy1:pcy15:test.save.Pointy4:gonei1y1:xi3gg");
    point.leaveOutBadValues = true;
    // The unknown field's value has to be read and dropped before x is reached. Skipping just its
    // name would leave its i1 standing where the next field name is expected.
    EXPECT_DOUBLE_EQ(point.unserialize().rec().get("p").as<SavePoint>()->x, 3);
}
