/*
 * Checks the JSON reader and writer against the dynamic value model, down to exact error texts and
 * positions. Tests for bad input parse inside a try block and record a failure right after the
 * call, so a document that is wrongly accepted cannot pass. Round-trip tests hand the writer's
 * output back to the reader and compare values. The C library's strtod and the standard to_chars
 * act as independent references for numbers, and the random runs use fixed seeds so that a failure
 * repeats. Small reflected classes and one unregistered class cover the writing of objects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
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
    // Registered like the other fields, yet absent from the expected text, since a function held
    // in a field is left out.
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
    // The writer finds no registered fields for this class, so it falls back to this text and
    // writes it as a quoted string.
    std::string toString() const override { return "opaque!"; }
};

}  // namespace

RT_REFLECT(JsonSet, "jsontest.JsonSet", void) {
    // The order of these calls matters: the write tests expect the members in exactly this order.
    b.field("name", &JsonSet::name)
        .field("actions", &JsonSet::actions)
        .field("callback", &JsonSet::callback)
        .field("active", &JsonSet::active);
}
// Naming JsonSet as the base brings in its fields, so just the added one is registered here.
RT_REFLECT(JsonSubSet, "jsontest.JsonSubSet", JsonSet) { b.field("extra", &JsonSubSet::extra); }

namespace {

std::vector<std::string> fieldNames(const Dynamic& rec) {
    // Returns the keys in stored order, so that comparing the whole list checks order, count and
    // duplicates, which a lookup by name would not.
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
    // has is asked before get, so a key stored with null is shown to be present rather than
    // missing.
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

    // Containers too, and the values inside a replaced container stay where they belong.
    Dynamic nested = parseJson(R"({"a": [1, [2]], "b": {"c": 2, "c": [4, 5]}, "a": {"d": [6]}})");
    // The second "a" replaces an array by an object while the inner "c" is replaced as well. The
    // written text shows that nothing of [1,[2]] or the first "c" is left behind.
    EXPECT_EQ(fieldNames(nested), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(stringifyJson(nested), R"({"a":{"d":[6]},"b":{"c":[4,5]}})");

    // Enough keys for the record to be indexed while it is read.
    std::string text = "{";
    // The keys k0 to k39 take places 0 to 39. The tail then repeats two of them and adds one, so
    // 41 fields are expected, not 43, and the repeats must be found in their old places.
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
    // A plain integer is Int while it fits 32 bits and becomes Float one step past either end,
    // instead of wrapping. Numbers with a fraction or exponent follow the rule for whole floats,
    // so 1e2 is Int but 1e3, being above 255, is Float.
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
    // The two escapes form one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is four
    // bytes in UTF-8.
    EXPECT_EQ(v.arr().get(1).str(), "\xF0\x9F\x98\x80");
    // The length 9 is given because a string built from a plain literal would end at the NUL: four
    // characters before it, the NUL, and four after.
    EXPECT_EQ(v.arr().get(2).str(), std::string("raw \0 nul", 9));
    EXPECT_EQ(v.arr().get(3).str(), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(JsonRead, WhiteSpaceAndByteOrderMarkAroundTheValue) {
    EXPECT_EQ(parseJson(" \t\r\n[1] \n").arr().length(), 1);
    EXPECT_TRUE(parseJson("\xEF\xBB\xBF{}").isRecord());
}

// One malformed document and the error expected for it. The text is a std::string so that it can
// hold a NUL, and the position counts from zero in UTF-16 units, not bytes.
struct ErrorCase {
    const char* what;
    std::string text;
    int position;
    const char* problem;
};

TEST(JsonRead, MalformedTextNamesProblemAndPosition) {
    // Positions usually mark the offending character, but a number that is too big is reported at
    // its first character and a bad escape at its backslash. In the UTF-16 case the emoji counts
    // two and the accented letter one, so x is at 8, though it is byte 11. In the nesting case the
    // brackets at 0 to 511 are accepted and the one at 512 is refused.
    const ErrorCase cases[] = {
        {"truncated", R"({"a":1,)", 7, "Unexpected end of the document."},
        {"truncated string", R"(["abc)", 5, "Unexpected end of the document inside a string."},
        {"truncated in an escape", R"(["ab\u12)", 8, "Unexpected end of the document inside a string."},
        {"truncated after a backslash", R"(["ab\)", 5, "Unexpected end of the document inside a string."},
        {"truncated literal", "[tr", 3, "Unexpected end of the document."},
        {"truncated after a name", R"({"a")", 4, "Unexpected end of the document."},
        {"unclosed string before a line end", "[\"ab\n\"]", 4, "Unescaped control character U+000A (line feed) in string."},
        {"bad token", "[1, @]", 4, "Invalid value."},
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
        {"bad hex in escape", R"(["ab\u12g4"])", 4, "Incorrect hex digit after \\u escape in string."},
        {"control character in string", "[\"a\x01\"]", 3, "Unescaped control character U+0001 (start of heading) in string."},
        {"minus alone", "[-]", 2, "Invalid value."},
        {"fraction without digits", "[1.]", 3, "Miss fraction part in number."},
        {"exponent without digits", "[1e+]", 4, "Miss exponent in number."},
        {"overflow after long fraction", "[-0.00001e400]", 1, "Number too big to be stored in double."},
        {"overflow of a long integer", "34441111101e300", 0, "Number too big to be stored in double."},
        {"broken literal", "[tru]", 4, "Invalid value."},
        {"missing comma in object", R"({"a":1 "b":2})", 7, "Missing a comma or '}' after an object member."},
        {"missing comma in array", "[1 2]", 3, "Missing a comma or ']' after an array element."},
        {"position counts UTF-16 units", "[\"\xF0\x9F\x98\x80\xC3\xA9\", x]", 8, "Invalid value."},
        {"deep nesting", std::string(1000, '['), 512, "Nesting deeper than 512 levels."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseJson(c.text);
            // ADD_FAILURE neither returns nor throws, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_THAT(e.what(), StartsWith("Invalid JSON at position " + std::to_string(c.position) + " ("));
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
    }
}

// A raw control character inside a string is named, in values and in keys alike, so that a
// stray tab or NUL can be found in the file.
TEST(JsonRead, RawControlCharacterInAStringIsNamed) {
    const ErrorCase cases[] = {
        {"tab", "[\"a\tb\"]", 3, "Unescaped control character U+0009 (tab) in string."},
        {"NUL", std::string("[\"a\0b\"]", 6), 3, "Unescaped control character U+0000 (NUL) in string."},
        {"line feed", "{\"a\nb\": 1}", 3, "Unescaped control character U+000A (line feed) in string."},
        {"unit separator", "[\"\x1f\"]", 2, "Unescaped control character U+001F (unit separator) in string."},
        {"carriage return in a key", "{\"k\r\": 1}", 3, "Unescaped control character U+000D (carriage return) in string."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseJson(c.text, "weeks/x.json");
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            // The whole message is compared here. The column is the position plus one because the
            // texts hold no line break before the error: in the line feed case the break is itself
            // the bad character, so the line is still 1.
            EXPECT_EQ(std::string(e.what()), "weeks/x.json: Invalid JSON at position " + std::to_string(c.position) +
                                                 " (line 1, column " + std::to_string(c.position + 1) + "): " + c.problem);
        }
    }
    // Escaped, each reads as the character.
    EXPECT_EQ(parseJson(R"(["\t\u0000\n\u001f"])").arr().get(0).str(), std::string("\t\0\n\x1f", 4));
}

// Wherever a document is cut short, the error says so at the place the text ends.
TEST(JsonRead, TextCutShortAnywhereSaysUnexpectedEndAtItsEnd) {
    const std::string whole = "{\n  \"song\": {\"bpm\": 150, \"speed\": -2.5e1,\n    \"notes\": [[0, 1, \"a\\u00e9\"], "
                              "true, false, null],\n    \"empty\": {}, \"list\": []\n  }\n}";
    // The full document has to parse first, or the failures of its shortened forms would prove
    // nothing.
    ASSERT_NO_THROW(parseJson(whole));
    // The cut starts at 1 because an empty text has a message of its own. The document is plain
    // ASCII, its accented letter being written as an escape, so the cut in bytes is also the
    // expected position.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        const std::string text = whole.substr(0, cut);
        SCOPED_TRACE(text);
        // Recomputes where the text ends: a line feed starts a new line at column 1, and any other
        // character moves one column on. The result is the place just after the last character.
        int line = 1, column = 1;
        for (char c : text) {
            if (c == '\n') ++line, column = 1;
            else ++column;
        }
        try {
            parseJson(text, "song.json");
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            // The document contains no escaped quotes, so an odd number of quotes before the cut
            // means that a string is still open.
            const bool inString = std::count(text.begin(), text.end(), '"') % 2 == 1;
            EXPECT_EQ(std::string(e.what()),
                      "song.json: Invalid JSON at position " + std::to_string(cut) + " (line " + std::to_string(line) +
                          ", column " + std::to_string(column) + "): Unexpected end of the document" +
                          (inString ? " inside a string." : "."));
        }
    }
}

TEST(JsonRead, ErrorGivesLineAndColumnAndName) {
    try {
        // The 2 stands at position 18 and its line starts at 12, which gives column 18 - 12 + 1 =
        // 7. Counting the accented letter as its two bytes would give 19 and 8.
        parseJson("{\n  \"a\": 1,\n  \"\xC3\xA9\" 2\n}", "song.json");
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "song.json: Invalid JSON at position 18 (line 3, column 7): Missing a colon after a name of "
                     "object member.");
    }
}

// Lets a test create files by name and removes them afterwards.
class JsonFile : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        std::string path = testing::TempDir() + name;
        // Binary mode keeps the bytes as given. The stream is a temporary, closed at the end of
        // this statement, so the file is complete before its path is handed to a reader.
        std::ofstream(path, std::ios::binary) << text;
        written_.push_back(path);
        return path;
    }
    // The framework also calls this after a fatal failure in the test body, so the files go even
    // when a test stops early.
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
        // Just the path in front is checked, which leaves the wording of the reason open.
        EXPECT_THAT(e.what(), StartsWith(missing + ": "));
    }
}

TEST(JsonWrite, CompactRoundTripKeepsFieldOrder) {
    const std::string text =
        R"({"z":1,"a":[1,[],{},[2.5,"x"]],"m":{"y":true,"x":false,"n":null},"s":"t\n\"q\"","neg":-7})";
    // The text is already in the writer's compact form, so plain equality covers the order of
    // members, the escapes and the empty containers at once.
    EXPECT_EQ(stringifyJson(parseJson(text)), text);
}

TEST(JsonWrite, IndentPutsMembersOnTheirOwnLines) {
    Dynamic v = parseJson(R"({"name":"menu","list":[1,{"a":[]}],"empty":{}})");
    // With an indent, a colon is followed by a space and each element gets its own line, but an
    // empty array or object stays closed on one line.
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
    // The writer aims for the shortest digits that read back to the same double, so 0.1 + 0.2
    // needs seventeen while 0.1 needs one. NaN and the infinities have no form in JSON and become
    // null. The smallest 32-bit integer is spelled as a subtraction because 2147483648 does not
    // fit an int.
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
        {Dynamic(5e-324), "5e-324"},  // shortest digits, not fifteen
        {Dynamic(1e23), "1e+23"},
        {Dynamic(-0.0), "-0.0"},      // keeps its sign and its float kind when read back
        {Dynamic(0.0001), "0.0001"},
        {Dynamic(1e15), "1e+15"},
        {Dynamic(123456789012345678.0), "1.2345678901234568e+17"},
    };
    for (const auto& c : cases) EXPECT_EQ(stringifyJson(c.value), c.text);

    const double samples[] = {0.1, 1.0 / 3.0, std::numbers::pi, 1e-300, 5e-324, std::numeric_limits<double>::max(), -1234.5678e10,
                              1e15 + 0.3, 0.1 + 0.7};
    // The comparison is exact on purpose: a difference in the last bit means that too few digits
    // were written.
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
        // The FF byte was replaced on writing, so that case cannot read back equal. ED is the lead
        // byte of a surrogate half in three-byte form, and lone halves have a round-trip test of
        // their own below.
        if (c.value.find('\xFF') == std::string::npos && c.value.find('\xED') == std::string::npos) {
            EXPECT_EQ(parseJson(c.text).str(), c.value);
        }
    }
}

TEST(JsonWrite, ValuesThatAreNotJsonKinds) {
    Dynamic smap = Dynamic::stringMap();
    // b goes in before a but is written after it, so a map, unlike a record, does not keep the
    // order of insertion.
    smap.smap().items["b"] = 2;
    smap.smap().items["a"] = "x";
    EXPECT_EQ(stringifyJson(smap), R"({"a":"x","b":2})");

    Dynamic imap = Dynamic::intMap();
    // JSON names must be strings, so the integer key is written in quotes.
    imap.imap().items[-3] = true;
    EXPECT_EQ(stringifyJson(imap), R"({"-3":true})");

    Dynamic fn = Dynamic::function([](runtime::Args) { return Dynamic(); });
    // A record drops a member that holds a function. An array writes a placeholder instead, so the
    // elements after it keep their index.
    EXPECT_EQ(stringifyJson(Dynamic::record({{"f", fn}, {"k", 1}})), R"({"k":1})");
    EXPECT_EQ(stringifyJson(Dynamic::array({fn})), R"(["<function>"])");

    const runtime::EnumInfo* kind = runtime::registry::defineEnum("jsontest.Kind", {{"DIGITAL", 0}, {"ANALOG", 0}});
    // An enumeration value is written as its constructor's place in the list: ANALOG is second and
    // gives 1.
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
        // The mark tells an array index from a member name, since 0 and "0" would otherwise look
        // the same in the list.
        seen.push_back((key.isInt() ? "#" : "") + key.toString());
        // Whatever is returned is written in place of the value, so anything that is not an
        // integer has to be handed back unchanged.
        return value.isInt() ? Dynamic(value.asInt() + 1) : value;
    });
    EXPECT_EQ(out, R"({"a":[11,21],"b":{"c":"x"}})");
    // The replacer sees the root first, under an empty key, and then each container before its
    // contents.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "#0", "#1", "b", "c"}));

    // A replacer can turn an object into a plain record, as the action-set export does.
    std::string set = stringifyJson(Dynamic::array({Dynamic::instance(new JsonSet)}), "",
                                    [](const Dynamic&, const Dynamic& value) {
                                        // The outer array passes through here as well. It is not a
                                        // JsonSet, so it falls to the line below, and the instance
                                        // inside it is replaced by its name.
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
    // The record now refers to itself. The writer gives up at its depth limit, as the message
    // checked below shows, whether or not it is indenting.
    r.rec().set("self", r);
    try {
        stringifyJson(r, "\t");
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("nesting deeper than 512"));
    }
    // A record that holds itself keeps its own reference count above zero, so the loop has to be
    // opened by hand for it to be freed.
    r.rec().fields.clear();
}

TEST(JsonWrite, DeepButFiniteNestingReadsAndWritesBack) {
    // 500 levels stay under the limit of 512 that both directions enforce, so the limit must not
    // reject this text.
    std::string text = std::string(500, '[') + std::string(500, ']');
    EXPECT_EQ(stringifyJson(parseJson(text)), text);
}

// Numbers whose reading once went past the end of the reader's buffers or gave wrong values.
TEST(JsonRead, NumbersReadAsTheNearestDouble) {
    const std::string longZeros = "0." + std::string(350, '0');
    // The 1 is the 341st digit after the point, so the value is 1e-341 * 1e300 = 1e-41. A reader
    // that dropped it as too small before applying the exponent would return zero.
    const std::string longFraction = "0." + std::string(340, '0') + "1e300";
    const std::string longMantissa = "1" + std::string(30, '0') + "." + std::string(700, '9') + "e-20";
    // Several of these sit on rounding edges. 2e-324 is less than half the smallest double and
    // reads as zero, while 4e-324 rounds up to it. 9007199254740993 is 2^53 + 1, halfway between
    // two doubles, and goes to the even one, 9007199254740992.
    const std::string cases[] = {
        "1.111111111111e-337", longZeros, longFraction, longMantissa, "0e-23", "0.0e+100", "-0.0e+100", "0e400",
        "-1e-400", "1e-400", "4e-324", "2e-324", "2.4703282292062328e-324", "2.2250738585072011e-308",
        "2.2250738585072012e-308", "1.7976931348623157e308", "1.7976931348623158e308", "9007199254740993",
        "-12345678901234567890.5e-3", "0.1e-99999999999999999999", "123456789012e-5",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 40));
        const double expected = std::strtod(c.c_str(), nullptr);
        Dynamic v = parseJson("[" + c + "]").arr().get(0);
        ASSERT_TRUE(v.isInt() || v.isFloat());
        const double got = v.toFloat();
        EXPECT_EQ(got, expected);
        // The comparison above treats 0.0 and -0.0 as equal, so the sign is checked apart. An Int
        // zero carries no sign and is exempt.
        if (!v.isInt()) { EXPECT_EQ(std::signbit(got), std::signbit(expected)); }
    }
}

TEST(JsonRead, LoneSurrogateEscapesKeepTheirHalf) {
    using runtime::utf::fromCharCode;
    struct Case {
        const char* text;
        std::string value;
    } const cases[] = {
        {R"("\ud800")", fromCharCode(0xD800)},
        {R"("a\udfffb")", "a" + fromCharCode(0xDFFF) + "b"},
        {R"("\ud83d\ud83d\ude00")", fromCharCode(0xD83D) + "\xF0\x9F\x98\x80"},
        {R"("\ud800\u0041")", fromCharCode(0xD800) + "A"},
        {R"("\ude00\ud83d")", fromCharCode(0xDE00) + fromCharCode(0xD83D)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseJson(c.text).str(), c.value);
    }
}

// What the writer writes reads back as the same value.
TEST(JsonRoundTrip, WrittenValuesReadBackUnchanged) {
    using runtime::utf::fromCharCode;
    // Text cut in the middle of a surrogate pair keeps the half it has.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // Each text is used both as an element and as a member name, since both have to survive the
    // trip.
    for (const std::string& s : {fromCharCode(0xD83D), fromCharCode(0xDE00) + "x", "a" + fromCharCode(0xDBFF)}) {
        const std::string text = stringifyJson(Dynamic::array({s, Dynamic::record({{s, 1}})}));
        Dynamic back = parseJson(text);
        EXPECT_EQ(back.arr().get(0).str(), s) << text;
        EXPECT_EQ(back.arr().get(1).rec().fields.at(0).first, s) << text;
    }
    EXPECT_EQ(parseJson(stringifyJson(Dynamic(emoji))).str(), emoji);

    Dynamic negativeZero = parseJson(stringifyJson(Dynamic(-0.0)));
    // The kind matters as much as the sign: written as -0 it would read back as an Int zero.
    EXPECT_EQ(negativeZero.kind(), Kind::Float);
    EXPECT_TRUE(std::signbit(negativeZero.asFloat()));

    // Keys that differ only in bytes that are not UTF-8 stay two keys.
    Dynamic rec = Dynamic::record({{"k\xFF", 1}, {"k\xFE", 2}, {"k\xC3", 3}, {"k\xEF\xBF\xBD", 4}});
    // The fourth key is the replacement character itself. If odd bytes in names were replaced by
    // it, as the string value test above expects for values, the keys would collide and fewer than
    // four fields would come back.
    Dynamic back = parseJson(stringifyJson(rec));
    ASSERT_EQ(back.rec().fields.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.rec().fields[i].first, rec.rec().fields[i].first);
        EXPECT_EQ(back.rec().fields[i].second, rec.rec().fields[i].second);
    }
}

// Surrogate halves written as raw bytes (CESU-8, as some tools write characters above U+FFFF)
// or as escapes, in any mix: a high half followed by a low one is the one character they
// encode, a half on its own stays a half, and a write and a read give back the same value.
TEST(JsonRoundTrip, SurrogateHalvesRawOrEscapedReadAsOneValueThroughAWrite) {
    using runtime::utf::fromCharCode;
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: halves D83D DE00
    const std::string high = "\xED\xA0\xBD", low = "\xED\xB8\x80";  // the halves as raw bytes
    // The bytes ED 95 9C share their lead byte with the surrogate halves, but a half has a second
    // byte of A0 or more, so this Hangul letter must not be taken for one.
    struct Case {
        const char* what;
        std::string text, value;
    } const cases[] = {
        {"raw pair", "\"a" + high + low + "b\"", "a" + emoji + "b"},
        {"raw high, escaped low", "\"" + high + "\\ude00\"", emoji},
        {"escaped high, raw low", "\"\\ud83d" + low + "\"", emoji},
        {"escaped pair", R"("\ud83d\ude00")", emoji},
        {"raw high alone", "\"" + high + "x\"", fromCharCode(0xD83D) + "x"},
        {"raw low alone", "\"" + low + "\"", fromCharCode(0xDE00)},
        {"raw low before raw high", "\"" + low + high + "\"", fromCharCode(0xDE00) + fromCharCode(0xD83D)},
        {"two raw highs then a low", "\"" + high + high + low + "\"", fromCharCode(0xD83D) + emoji},
        {"Hangul beside them is kept", "\"\xED\x95\x9C" + high + low + "\"", "\xED\x95\x9C" + emoji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same text is read as an element and as a member name, so both must join the halves
        // alike.
        const Dynamic read = parseJson("[" + c.text + ", {" + c.text + ": 1}]");
        EXPECT_EQ(read.arr().get(0).str(), c.value);
        EXPECT_EQ(read.arr().get(1).rec().fields.at(0).first, c.value);
        const Dynamic back = parseJson(stringifyJson(read));
        EXPECT_EQ(back.arr().get(0).str(), read.arr().get(0).str());
        EXPECT_EQ(back.arr().get(1).rec().fields.at(0).first, c.value);
    }
}

TEST(JsonRoundTrip, EveryDoubleReadsBackAsItself) {
    std::mt19937_64 rng(20261219);
    int failures = 0;
    for (int n = 0; n < 200000 && failures < 10; ++n) {
        double d;
        // Random bit patterns spread over all exponents, very small and very large numbers
        // included, which random values from a fixed range would hardly reach.
        const uint64_t bits = rng();
        std::memcpy(&d, &bits, sizeof d);
        // NaN and the infinities are written as null and have no number to read back.
        if (!std::isfinite(d)) continue;
        const std::string text = stringifyJson(Dynamic(d));
        const double back = parseJson(text).toFloat();
        uint64_t backBits;
        std::memcpy(&backBits, &back, sizeof back);
        // Bits are compared so that any change shows, but a zero of either sign is accepted.
        if (backBits != bits && !(d == 0 && back == 0)) {
            ++failures;
            ADD_FAILURE() << text;
        }
        // The shortest digits that read back: never more than the shortest form needs.
        char shortest[64];
        const auto r = std::to_chars(shortest, shortest + sizeof shortest, d, std::chars_format::scientific);
        // to_chars writes no closing NUL, so the length comes from the returned pointer.
        const std::string_view sci(shortest, size_t(r.ptr - shortest));
        // Reduces a number to its bare digits so that different layouts compare equal: "100" and
        // "1e+02" both become "1", as the exponent, the point and the outer zeros fall away.
        auto significant = [](std::string_view t) {
            t = t.substr(0, t.find_first_of("eE"));
            std::string digits;
            for (char c : t)
                if (c >= '0' && c <= '9') digits += c;
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
            // When nothing but zeros was found, the digits are already empty here.
            // find_last_not_of then returns npos, and npos + 1 wraps to 0, a valid place to erase
            // from.
            digits.erase(digits.find_last_not_of('0') + 1);
            return digits;
        };
        if (significant(text) != significant(sci)) {
            ++failures;
            ADD_FAILURE() << text << " vs " << sci;
        }
    }
}

// One million random decimal numbers of every shape read exactly as strtod reads them; those
// too large for a double fail with the number's position.
TEST(JsonRead, MillionRandomNumbersMatchStrtod) {
    std::mt19937_64 rng(1219);
    auto pick = [&](uint64_t n) { return rng() % n; };
    auto digits = [&](std::string& out, size_t count) {
        for (size_t i = 0; i < count; ++i) out += char('0' + pick(10));
    };
    std::string text = "[";
    std::vector<std::string> tooBig;
    // Holds strtod's result for each number placed in the array, in the same order, so element i
    // is compared with expected[i].
    std::vector<double> expected;
    expected.reserve(1000000);
    std::string n;
    for (int k = 0; k < 1000000; ++k) {
        n.clear();
        // Shapes 0 to 5 each force a special form, and the other ten values give ordinary numbers.
        const uint64_t shape = pick(16);
        if (pick(2)) n += '-';
        if (shape == 0) {
            // An exact double written out in full, or nearly: rounding decides at the last digits.
            double d;
            // The sign bit is cleared because a minus may already have been written. A negative
            // double would print a second one and make the text invalid.
            const uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFull;
            std::memcpy(&d, &bits, sizeof d);
            if (!std::isfinite(d)) d = 1.0;
            char buf[96];
            // Prints 16 to 45 digits after the point. Seventeen significant digits are enough to
            // identify a double, and the longer forms fit well within the buffer.
            std::snprintf(buf, sizeof buf, "%.*e", int(16 + pick(30)), d);
            n += buf;
        } else {
            const bool zero = shape == 1;                          // zeros with exponents
            const size_t intDigits = shape == 2 ? 300 + pick(500)  // long mantissas
                                                : pick(22);
            if (intDigits == 0 || zero) n += '0';
            else {
                // The first digit is never 0, because JSON allows no leading zeros in the integer
                // part.
                n += char('1' + pick(9));
                digits(n, intDigits - 1);
            }
            if (pick(3) || zero) {
                n += '.';
                // There is at least one digit, since a point without a digit after it is an error
                // in JSON.
                const size_t fracDigits = shape == 3 ? 300 + pick(500) : 1 + pick(25);
                if (zero) n.append(fracDigits, '0');
                else if (shape == 4) {
                    n.append(pick(350), '0');  // far below one before the first digit
                    digits(n, 1 + pick(20));
                } else digits(n, fracDigits);
            }
            if (pick(4)) {
                n += pick(2) ? 'e' : 'E';
                const uint64_t sign = pick(3);
                if (sign == 1) n += '-';
                else if (sign == 2) n += '+';
                if (shape == 5) n += std::to_string(pick(100000000000ull));  // far out of range
                else {
                    // Exponents up to 419 pass both ends of the double range, roughly 1e308 and
                    // 1e-324, so overflow and underflow both occur.
                    const uint64_t e = pick(420);
                    if (pick(8) == 0) n += '0';  // a leading zero in the exponent is allowed
                    n += std::to_string(e);
                }
            }
        }
        const double d = std::strtod(n.c_str(), nullptr);
        // One such number would make the whole array fail to parse, so it is set aside and tried
        // alone later. Numbers that underflow to zero stay in. The cap limits how many separate
        // failing parses are run.
        if (std::isinf(d)) {
            if (tooBig.size() < 2000) tooBig.push_back(n);
            continue;
        }
        if (expected.size()) text += ',';
        text += n;
        expected.push_back(d);
    }
    text += ']';
    Dynamic all = parseJson(text);
    // Checked with ASSERT because the loop below indexes both lists by the same i.
    ASSERT_EQ(all.arr().items.size(), expected.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size() && mismatches < 10; ++i) {
        const Dynamic& v = all.arr().items[i];
        const double got = v.toFloat();
        // An Int is compared by value, since -0 reads as an Int zero while strtod gives -0.0. A
        // Float is compared by its bytes, so a lost sign or last bit counts as a mismatch.
        const bool same = v.isInt() ? got == expected[i]
                                    : std::memcmp(&got, &expected[i], sizeof got) == 0;
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "element " << i << ": read " << got << ", strtod " << expected[i];
        }
    }
    // Makes sure that the loop below has enough numbers to try, as it would pass without checking
    // anything on an empty list.
    EXPECT_GT(tooBig.size(), 100u);
    for (const std::string& big : tooBig) {
        try {
            parseJson("[" + big + "]");
            ADD_FAILURE() << big << " read without an error";
            break;
        } catch (const runtime::Exception& e) {
            // Position 1 is the number's first character, just after the bracket, however long the
            // number is.
            EXPECT_THAT(e.what(), StartsWith("Invalid JSON at position 1 (line 1, column 2): Number too big"));
        }
    }
}

}  // namespace
