#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Utf.hpp"

using runtime::Dynamic;
using runtime::Kind;
using runtime::parseJson;
using runtime::stringifyJson;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Shaped like a reflected engine class that gets saved: stored fields, a derived class adding one.
class JsonSet : public runtime::Object {
    RT_CLASS(JsonSet)
public:
    std::string name = "menu";
    Dynamic actions = Dynamic::array({"up", "down"});
    Dynamic callback = Dynamic::function([](runtime::Args) { return Dynamic(); });
    bool active = true;
};

class JsonSubSet : public JsonSet {
    RT_CLASS(JsonSubSet)
public:
    int extra = 7;
};

// An object the registry does not know.
class Opaque : public runtime::Object {
public:
    std::string toString() const override { return "opaque!"; }
};

}  // namespace

RT_REFLECT(JsonSet, "jsontest.JsonSet", void) {
    b.field("name", &JsonSet::name)
        .field("actions", &JsonSet::actions)
        .field("callback", &JsonSet::callback)
        .field("active", &JsonSet::active);
}
RT_REFLECT(JsonSubSet, "jsontest.JsonSubSet", JsonSet) { b.field("extra", &JsonSubSet::extra); }

namespace {

std::vector<std::string> fieldNames(const Dynamic& rec) {
    std::vector<std::string> out;
    for (auto& f : rec.rec().fields) out.push_back(f.first);
    return out;
}

TEST(JsonRead, ObjectsKeepDocumentOrderAndNesting) {
    Dynamic v = parseJson(R"({"z": 1, "a": [1, [2, 3], {"k": null}], "m": {"y": true, "x": false}, "s": "t"})");
    ASSERT_TRUE(v.isRecord());
    EXPECT_EQ(fieldNames(v), (std::vector<std::string>{"z", "a", "m", "s"}));
    Dynamic a = v.rec().get("a");
    ASSERT_TRUE(a.isArray());
    ASSERT_EQ(a.arr().length(), 3);
    EXPECT_TRUE(a.arr().get(1).isArray());
    EXPECT_EQ(a.arr().get(1).arr().get(1), Dynamic(3));
    EXPECT_TRUE(a.arr().get(2).rec().has("k"));
    EXPECT_TRUE(a.arr().get(2).rec().get("k").isNull());
    EXPECT_EQ(fieldNames(v.rec().get("m")), (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(v.rec().get("m").rec().get("x"), Dynamic(false));
    EXPECT_EQ(v.rec().get("s").str(), "t");
}

TEST(JsonRead, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    Dynamic small = parseJson(R"({"a": 1, "b": 2, "a": 3})");
    EXPECT_EQ(fieldNames(small), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(small.rec().get("a"), Dynamic(3));

    // Enough keys for the record to be indexed while it is read.
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    text += R"("k3": "again", "k39": "last", "new": 1})";
    Dynamic big = parseJson(text);
    ASSERT_EQ(big.rec().fields.size(), 41u);
    EXPECT_EQ(big.rec().fields[3].first, "k3");
    EXPECT_EQ(big.rec().fields[3].second.str(), "again");
    EXPECT_EQ(big.rec().fields[39].second.str(), "last");
    EXPECT_EQ(big.rec().fields[40].first, "new");
}

TEST(JsonRead, NumberKinds) {
    struct Case {
        const char* text;
        Kind kind;
        double value;
    } const cases[] = {
        {"0", Kind::Int, 0},
        {"-1", Kind::Int, -1},
        {"2147483647", Kind::Int, 2147483647.0},
        {"-2147483648", Kind::Int, -2147483648.0},
        {"2147483648", Kind::Float, 2147483648.0},
        {"-2147483649", Kind::Float, -2147483649.0},
        {"12345678901234567890", Kind::Float, 12345678901234567890.0},
        {"1.5", Kind::Float, 1.5},
        {"1.0", Kind::Int, 1},      // whole numbers -1..255 are Int in the value model
        {"256.0", Kind::Float, 256},
        {"1e2", Kind::Int, 100},
        {"1e3", Kind::Float, 1000},
        {"-0", Kind::Int, 0},
        {"0.30000000000000004", Kind::Float, 0.30000000000000004},
        {"2.2250738585072014e-308", Kind::Float, 2.2250738585072014e-308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Dynamic v = parseJson(c.text);
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(v.toFloat(), c.value);
    }
}

TEST(JsonRead, StringEscapesAndSurrogatePairs) {
    Dynamic v = parseJson(R"(["a\"b\\c\/d\n\t\u00e9\u20ac", "\ud83d\ude00", "raw \u0000 nul", "é😀"])");
    EXPECT_EQ(v.arr().get(0).str(), "a\"b\\c/d\n\t\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(v.arr().get(1).str(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(v.arr().get(2).str(), std::string("raw \0 nul", 9));
    EXPECT_EQ(v.arr().get(3).str(), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(JsonRead, WhiteSpaceAndByteOrderMarkAroundTheValue) {
    EXPECT_EQ(parseJson(" \t\r\n[1] \n").arr().length(), 1);
    EXPECT_TRUE(parseJson("\xEF\xBB\xBF{}").isRecord());
}

struct ErrorCase {
    const char* what;
    std::string text;
    int position;
    const char* problem;
};

TEST(JsonRead, MalformedTextNamesProblemAndPosition) {
    const ErrorCase cases[] = {
        {"truncated", R"({"a":1,)", 7, "Missing a name for object member."},
        {"truncated string", R"(["abc)", 5, "Missing a closing quotation mark in string."},
        {"trailing comma in array", "[1,2,]", 5, "Invalid value."},
        {"trailing comma in object", R"({"a":1,})", 7, "Missing a name for object member."},
        {"bad escape", R"(["\x"])", 2, "Invalid escape character in string."},
        {"unquoted key", "{a:1}", 1, "Missing a name for object member."},
        {"missing colon", R"({"a" 1})", 5, "Missing a colon after a name of object member."},
        {"second value", "[1] x", 4, "The document root must not be followed by other values."},
        {"NUL after the value", std::string("[1]\0", 4), 3, "The document root must not be followed by other values."},
        {"empty", "", 0, "The document is empty."},
        {"blank", "  \n ", 4, "The document is empty."},
        {"number too big", "[1e400]", 1, "Number too big to be stored in double."},
        {"lone surrogate", R"(["\ud800"])", 2, "surrogate"},
        {"position counts UTF-16 units", "[\"\xF0\x9F\x98\x80\xC3\xA9\", x]", 8, "Invalid value."},
        {"deep nesting", std::string(1000, '['), 512, "Nesting deeper than 512 levels."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseJson(c.text);
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_THAT(e.what(), StartsWith("Invalid JSON at position " + std::to_string(c.position) + " ("));
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
    }
}

TEST(JsonRead, ErrorGivesLineAndColumnAndName) {
    try {
        parseJson("{\n  \"a\": 1,\n  \"\xC3\xA9\" 2\n}", "song.json");
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "song.json: Invalid JSON at position 18 (line 3, column 7): Missing a colon after a name of "
                     "object member.");
    }
}

class JsonFile : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        std::string path = testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << text;
        written_.push_back(path);
        return path;
    }
    void TearDown() override {
        for (auto& p : written_) std::remove(p.c_str());
    }
    std::vector<std::string> written_;
};

TEST_F(JsonFile, ReadsFileAndPutsItsPathInErrors) {
    std::string good = write("json_good.json", R"({"song": {"bpm": 150}})");
    EXPECT_EQ(runtime::parseJsonFile(good).rec().get("song").rec().get("bpm"), Dynamic(150));

    std::string bad = write("json_bad.json", "{\"song\": }");
    try {
        runtime::parseJsonFile(bad);
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_THAT(e.what(), StartsWith(bad + ": Invalid JSON at position 9 (line 1, column 10)"));
    }

    std::string missing = testing::TempDir() + "json_missing_file.json";
    try {
        runtime::parseJsonFile(missing);
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_THAT(e.what(), StartsWith(missing + ": "));
    }
}

TEST(JsonWrite, CompactRoundTripKeepsFieldOrder) {
    const std::string text =
        R"({"z":1,"a":[1,[],{},[2.5,"x"]],"m":{"y":true,"x":false,"n":null},"s":"t\n\"q\"","neg":-7})";
    EXPECT_EQ(stringifyJson(parseJson(text)), text);
}

TEST(JsonWrite, IndentPutsMembersOnTheirOwnLines) {
    Dynamic v = parseJson(R"({"name":"menu","list":[1,{"a":[]}],"empty":{}})");
    EXPECT_EQ(stringifyJson(v, "\t"),
              "{\n"
              "\t\"name\": \"menu\",\n"
              "\t\"list\": [\n"
              "\t\t1,\n"
              "\t\t{\n"
              "\t\t\t\"a\": []\n"
              "\t\t}\n"
              "\t],\n"
              "\t\"empty\": {}\n"
              "}");
    EXPECT_EQ(stringifyJson(Dynamic::array({1, 2}), "  "), "[\n  1,\n  2\n]");
}

TEST(JsonWrite, NumbersUseFifteenDigitsUnlessMoreAreNeeded) {
    struct Case {
        Dynamic value;
        const char* text;
    } const cases[] = {
        {Dynamic(0.1), "0.1"},
        {Dynamic(0.1 + 0.2), "0.30000000000000004"},
        {Dynamic(1.0 / 3.0), "0.3333333333333333"},
        {Dynamic::floatExact(100.0), "100"},
        {Dynamic(-2.5), "-2.5"},
        {Dynamic(1e21), "1e+21"},
        {Dynamic(1.5e-7), "1.5e-07"},
        {Dynamic(123456789.125), "123456789.125"},
        {Dynamic(std::nan("")), "null"},
        {Dynamic(std::numeric_limits<double>::infinity()), "null"},
        {Dynamic(-std::numeric_limits<double>::infinity()), "null"},
        {Dynamic(-2147483647 - 1), "-2147483648"},
        {Dynamic::int64(int64_t(1) << 40), "1099511627776"},
    };
    for (const auto& c : cases) EXPECT_EQ(stringifyJson(c.value), c.text);

    const double samples[] = {0.1, 1.0 / 3.0, std::numbers::pi, 1e-300, 5e-324, std::numeric_limits<double>::max(), -1234.5678e10,
                              1e15 + 0.3, 0.1 + 0.7};
    for (double d : samples) EXPECT_EQ(parseJson(stringifyJson(Dynamic(d))).toFloat(), d) << d;
}

TEST(JsonWrite, StringEscapes) {
    struct Case {
        std::string value, text;
    } const cases[] = {
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},  // UTF-8 is written as it is
        {"bad\xFF", "\"bad\xEF\xBF\xBD\""},
        {runtime::utf::fromCharCode(0xD800) + "x", R"("\ud800x")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringifyJson(Dynamic(c.value)), c.text);
        if (c.value.find('\xFF') == std::string::npos && c.value.find('\xED') == std::string::npos) {
            EXPECT_EQ(parseJson(c.text).str(), c.value);
        }
    }
}

TEST(JsonWrite, ValuesThatAreNotJsonKinds) {
    Dynamic smap = Dynamic::stringMap();
    smap.smap().items["b"] = 2;
    smap.smap().items["a"] = "x";
    EXPECT_EQ(stringifyJson(smap), R"({"a":"x","b":2})");

    Dynamic imap = Dynamic::intMap();
    imap.imap().items[-3] = true;
    EXPECT_EQ(stringifyJson(imap), R"({"-3":true})");

    Dynamic fn = Dynamic::function([](runtime::Args) { return Dynamic(); });
    EXPECT_EQ(stringifyJson(Dynamic::record({{"f", fn}, {"k", 1}})), R"({"k":1})");
    EXPECT_EQ(stringifyJson(Dynamic::array({fn})), R"(["<function>"])");

    const runtime::EnumInfo* kind = runtime::registry::defineEnum("jsontest.Kind", {{"DIGITAL", 0}, {"ANALOG", 0}});
    EXPECT_EQ(stringifyJson(Dynamic::array({kind->value(1), kind->value(0)})), "[1,0]");

    EXPECT_EQ(stringifyJson(Dynamic::instance(new Opaque)), R"("opaque!")");
}

TEST(JsonWrite, InstancesWriteTheirStoredFieldsBaseFirst) {
    EXPECT_EQ(stringifyJson(Dynamic::instance(new JsonSet)), R"({"name":"menu","actions":["up","down"],"active":true})");
    EXPECT_EQ(stringifyJson(Dynamic::instance(new JsonSubSet)),
              R"({"name":"menu","actions":["up","down"],"active":true,"extra":7})");
}

TEST(JsonWrite, ReplacerSeesKeysAndChangesValues) {
    Dynamic v = parseJson(R"({"a":[10,20],"b":{"c":"x"}})");
    std::vector<std::string> seen;
    std::string out = stringifyJson(v, "", [&](const Dynamic& key, const Dynamic& value) {
        seen.push_back((key.isInt() ? "#" : "") + key.toString());
        return value.isInt() ? Dynamic(value.asInt() + 1) : value;
    });
    EXPECT_EQ(out, R"({"a":[11,21],"b":{"c":"x"}})");
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "#0", "#1", "b", "c"}));

    // A replacer can turn an object into a plain record, as the action-set export does.
    std::string set = stringifyJson(Dynamic::array({Dynamic::instance(new JsonSet)}), "",
                                    [](const Dynamic&, const Dynamic& value) {
                                        if (auto* s = value.as<JsonSet>()) return Dynamic(s->name);
                                        return value;
                                    });
    EXPECT_EQ(set, R"(["menu"])");
}

TEST(JsonWrite, CyclesRaiseInsteadOfOverflowing) {
    Dynamic a = Dynamic::array();
    a.arr().items.push_back(a);
    EXPECT_THROW(stringifyJson(a), runtime::Exception);
    a.arr().items.clear();  // break the cycle so the array is freed

    Dynamic r = Dynamic::record();
    r.rec().set("self", r);
    try {
        stringifyJson(r, "\t");
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("nesting deeper than 512"));
    }
    r.rec().fields.clear();
}

TEST(JsonWrite, DeepButFiniteNestingReadsAndWritesBack) {
    std::string text = std::string(500, '[') + std::string(500, ']');
    EXPECT_EQ(stringifyJson(parseJson(text)), text);
}

}  // namespace
