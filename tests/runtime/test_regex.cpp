/*
 * Runs one set of tables through the regular expression class in both widths, UTF-8 and UTF-16.
 * Subjects are converted on the way in and results on the way out, so one expected text serves
 * both, and positions are counted in UTF-16 units even for the UTF-8 engine. A search leaves its
 * match inside the regex object, and groups, position and the text on either side are read from
 * there until the next search replaces it. Further tests cover callbacks, moves, the work budget
 * of a script call, and agreement of the two widths on random texts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/Exception.hpp"
#include "runtime/Regex.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Utf.hpp"

using runtime::Regex;
using runtime::Regex16;
namespace utf = runtime::utf;

namespace {

// Every table below is written in UTF-8 and run against both widths; these adapters convert.
template <class R>
struct Width;
// The tables are UTF-8 already, so both directions hand the bytes through unchanged, invalid ones
// included.
template <>
struct Width<Regex> {
    static std::string in(std::string_view s) { return std::string(s); }
    static std::string out(const std::string& s) { return s; }
};
template <>
struct Width<Regex16> {
    static std::u16string in(std::string_view s) { return utf::toUtf16(s); }
    static std::string out(const std::u16string& s) { return utf::toUtf8(s); }
};

// Typed fixture: gtest builds a class from it for each engine, so the helpers are reached through
// this-> in the tests, as names of a dependent base.
template <class R>
class RegexBoth : public testing::Test {
protected:
    using W = Width<R>;
    static R make(std::string_view pattern, std::string_view options = "") { return R(W::in(pattern), options); }
    // Keeps a group that took no part (nullopt) apart from one that matched an empty text, which
    // the tables tell apart as std::nullopt and "".
    static std::optional<std::string> group(const R& r, int n) {
        auto g = r.matched(n);
        return g ? std::optional<std::string>(W::out(*g)) : std::nullopt;
    }
};

using Engines = testing::Types<Regex, Regex16>;
// Gives the suites readable names in the test output in place of type indexes.
class EngineNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Regex> ? "Utf8" : "Utf16";
    }
};
TYPED_TEST_SUITE(RegexBoth, Engines, EngineNames);

const std::string kEmoji = "\xF0\x9F\x98\x80";  // two UTF-16 units, four bytes
const std::string kE = "\xC3\xA9";              // é: one unit, two bytes
const std::string kLow = "\xED\xB0\x80";        // a lone low surrogate, invalid in both widths

// One search and what it should leave behind. pos and len count UTF-16 units, and groups[0] is the
// whole match. When matches is false the fields after it are not looked at.
struct MatchCase {
    const char* what;
    std::string pattern, options, subject;
    bool matches;
    int pos, len;
    std::vector<std::optional<std::string>> groups;
    std::string left, right;
};

TYPED_TEST(RegexBoth, GroupsAndPositions) {
    using W = typename TestFixture::W;
    // Positions can be counted by hand: in "x", pair, "yz" the x is unit 0, the pair units 1 and 2
    // and y unit 3, so pair plus y is position 1, length 3. A stray byte such as 0xFF counts as
    // one unit, which puts the b after it at 2.
    const MatchCase cases[] = {
        {"groups, one not taking part", "b(c)(x)?", "", "abcd", true, 1, 2, {"bc", "c", std::nullopt}, "a", "d"},
        {"two-byte letters", "(" + kE + "+)", "", "a" + kE + kE + "!", true, 1, 2, {kE + kE, kE + kE}, "a", "!"},
        {"after a pair", kEmoji + "(.)", "", "x" + kEmoji + "yz", true, 1, 3, {kEmoji + "y", "y"}, "x", "z"},
        {"dot takes a whole pair", ".$", "", "a" + kEmoji, true, 1, 2, {kEmoji}, "a", ""},
        {"caseless non-ASCII", "\xC3\x89" "COLE", "i", "une " + kE + "cole!", true, 4, 5, {kE + "cole"}, "une ", "!"},
        {"caseful non-ASCII", "\xC3\x89" "COLE", "", "une " + kE + "cole", false, 0, 0, {}, "", ""},
        {"multiline anchor", "^b", "m", "a\nb", true, 2, 1, {"b"}, "a\n", ""},
        {"no multiline", "^b", "", "a\nb", false, 0, 0, {}, "", ""},
        {"dot-all", "a.b", "s", "a\nb", true, 0, 3, {"a\nb"}, "", ""},
        {"no dot-all", "a.b", "", "a\nb", false, 0, 0, {}, "", ""},
        {"invalid input never matches but does not fail", "b", "", "a\xFF" "b", true, 2, 1, {"b"}, "a\xFF", ""},
        {"empty match", "x*", "g", "abc", true, 0, 0, {""}, "", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = this->make(c.pattern, c.options);
        ASSERT_EQ(r.match(W::in(c.subject)), c.matches);
        // A failed match has nothing to read, and asking for its position would raise.
        if (!c.matches) continue;
        auto p = r.matchedPos();
        EXPECT_EQ(p.pos, c.pos);
        EXPECT_EQ(p.len, c.len);
        // groupCount leaves out the whole match, hence the one added: "b(c)(x)?" has two groups
        // and three entries.
        ASSERT_EQ(r.groupCount() + 1, int(c.groups.size()));
        for (size_t g = 0; g < c.groups.size(); ++g) EXPECT_EQ(this->group(r, int(g)), c.groups[g]) << "group " << g;
        // The left part may hold the stray byte 0xFF, for which UTF-16 has no unit of its own, so
        // both sides go through sanitize before they are compared.
        EXPECT_EQ(utf::sanitize(W::out(r.matchedLeft())), utf::sanitize(c.left));
        EXPECT_EQ(W::out(r.matchedRight()), c.right);
    }
}

// Covers three ways to have nothing to read: no search yet, a group number outside 0 to 1 for this
// pattern, and a failed search after a good one, which must drop the earlier match.
TYPED_TEST(RegexBoth, ReadingGroupsThatDoNotExistRaises) {
    using W = typename TestFixture::W;
    auto r = this->make("(a)");
    EXPECT_THROW(r.matched(0), runtime::Exception);  // nothing matched yet
    ASSERT_TRUE(r.match(W::in("a")));
    EXPECT_THROW(r.matched(2), runtime::Exception);
    EXPECT_THROW(r.matched(-1), runtime::Exception);
    EXPECT_FALSE(r.match(W::in("b")));
    EXPECT_THROW(r.matchedPos(), runtime::Exception);  // a failed match leaves nothing to read
}

TYPED_TEST(RegexBoth, MatchSubSearchesOnlyTheGivenRange) {
    using W = typename TestFixture::W;
    const std::string s = "a" + kEmoji + "ba";  // a=0, pair 1-2, b=3, a=4
    // pos and len are in UTF-16 units, and a len of -1 reaches to the end of the text. Position 1
    // with length 3 covers units 1 to 3 and so misses the a at 4, while position 3 with length 2
    // covers units 3 and 4 and finds it.
    struct Case {
        const char* what;
        std::string pattern;
        int64_t pos, len;
        bool matches;
        int at;
    } const cases[] = {
        {"from after the pair", "a", 1, -1, true, 4},
        {"range ends before", "a", 1, 3, false, 0},
        {"range reaches", "a", 3, 2, true, 4},
        {"start is not a line start", "^b", 3, -1, false, 0},
        {"look-behind sees before the range", "(?<=b)a", 4, -1, true, 4},
        {"past the end", "a", 9, -1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = this->make(c.pattern);
        ASSERT_EQ(r.matchSub(W::in(s), c.pos, c.len), c.matches);
        if (!c.matches) continue;
        EXPECT_EQ(r.matchedPos().pos, c.at);
        EXPECT_EQ(W::out(r.matchedLeft()), utf::substr(s, 0, c.at));  // left and right see the whole text
        // The patterns that match here take a single unit, so the right part starts one past the
        // match.
        EXPECT_EQ(W::out(r.matchedRight()), utf::substr(s, c.at + 1));
    }
}

TYPED_TEST(RegexBoth, Replace) {
    using W = typename TestFixture::W;
    // In the replacement $0 is the whole match, $$ a single dollar, and a group that took no part
    // gives nothing; a number with no such group, or a dollar before anything else, stays as
    // written. Empty matches count too: "a*" on "baaac" matches empty at 0, "aaa" at 1, empty at 4
    // before the c and empty at the end, giving "-b--c-".
    struct Case {
        std::string pattern, options, subject, by, want;
    } const cases[] = {
        {"(\\w+)@(\\w+)", "g", "a@b c@d", "$2@$1", "b@a d@c"},
        {"o", "", "foo", "0", "f0o"},
        {"o", "g", "foo", "0", "f00"},
        {"a", "g", "banana", "$$", "b$n$n$"},
        {"(x)?a", "g", "ab", "[$1]", "[]b"},
        {"a", "", "a", "$5|$", "$5|$"},
        {"a(b)", "", "ab", "$0-$1-$x", "ab-b-$x"},
        {"x*", "g", "abc", "-", "-a-b-c-"},
        {"a*", "g", "baaac", "-", "-b--c-"},
        {"", "g", kEmoji + kE, "|", "|" + kEmoji + "|" + kE + "|"},
        {kE, "gi", "\xC3\x89t" + kE, "e", "ete"},
        {"z", "g", "abc", "-", "abc"},
        {"$", "g", "", "!", "!"},
        {"", "g", kLow + kLow + "a", "|", "|" + kLow + kLow + "|a|"},  // a run of lone halves is one stretch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " /" + c.options + " on " + c.subject);
        auto r = this->make(c.pattern, c.options);
        EXPECT_EQ(W::out(r.replace(W::in(c.subject), W::in(c.by))), c.want);
    }
}

TYPED_TEST(RegexBoth, Split) {
    using W = typename TestFixture::W;
    using V = std::vector<std::string>;
    // A separator at either edge gives an empty piece there, so ",a," makes three. An empty match
    // at the edges does not: "" on "ab" gives just a and b. Without g only the first separator
    // cuts, groups in the pattern add no pieces, and an empty subject gives one empty piece.
    struct Case {
        std::string pattern, options, subject;
        V want;
    } const cases[] = {
        {",", "g", "a,b,,c", {"a", "b", "", "c"}},
        {",", "", "a,b,,c", {"a", "b,,c"}},
        {",", "g", ",a,", {"", "a", ""}},
        {"\\s*", "g", "a b", {"a", "b"}},
        {"", "g", "ab", {"a", "b"}},
        {"", "g", kEmoji + "x", {kEmoji, "x"}},
        {"x", "g", "", {""}},
        {kE, "g", "a" + kE + "b" + kE + "c", {"a", "b", "c"}},
        {"[ \\t]*((\\r\\n)|\\r|\\n)[ \\t]*", "g", "a \r\n b\nc\r", {"a", "b", "c", ""}},
        {"$", "", "ab", {"ab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " /" + c.options);
        auto r = this->make(c.pattern, c.options);
        V got;
        for (auto& piece : r.split(W::in(c.subject))) got.push_back(W::out(piece));
        EXPECT_EQ(got, c.want);
    }
}

TYPED_TEST(RegexBoth, MapSeesEachMatchInTheWholeText) {
    using W = typename TestFixture::W;
    using R = TypeParam;
    const std::string s = kEmoji + "a " + kEmoji + "b";  // matches at units 0 and 4
    // Reads the match from inside the callback. The length of the left part must equal the
    // position (4 for the second match), which holds only if the regex sees the whole text and not
    // the rest after the previous match.
    auto describe = [](R& r) {
        auto p = r.matchedPos();
        std::string text = "[" + W::out(*r.matched(1)) + "@" + std::to_string(p.pos) + "+" + std::to_string(p.len) +
                           " left " + std::to_string(utf::length(W::out(r.matchedLeft()))) + "]";
        return W::in(text);
    };
    auto global = this->make(kEmoji + "(\\w)", "g");
    EXPECT_EQ(W::out(global.map(W::in(s), describe)), "[a@0+3 left 0] [b@4+3 left 4]");
    // Without g only the first match is mapped and the remainder is copied as it stands.
    auto first = this->make(kEmoji + "(\\w)");
    EXPECT_EQ(W::out(first.map(W::in(s), describe)), "[a@0+3 left 0] " + kEmoji + "b");
    auto empty = this->make("x*", "g");
    EXPECT_EQ(W::out(empty.map(W::in("ab"), [](R&) { return W::in("."); })), ".a.b.");
}

TYPED_TEST(RegexBoth, MapSurvivesACallbackThatMatchesAgain) {
    using W = typename TestFixture::W;
    using R = TypeParam;
    auto r = this->make("\\d", "g");
    auto out = r.map(W::in("1a2"), [](R& self) {
        // The digit has to be taken out before the next line, since the new search overwrites the
        // match it is read from.
        auto digit = *self.matched(0);
        self.match(W::in("zzz9"));  // replaces the remembered text
        return digit + digit;
    });
    // The a between the digits and the second match at 2 must come from the subject given to map,
    // although the regex by then remembers "zzz9".
    EXPECT_EQ(W::out(out), "11a22");
}

TYPED_TEST(RegexBoth, BadPatternReportsMessageAndPosition) {
    struct Case {
        std::string pattern;
        std::string position;
        std::string message;
    } const cases[] = {
        {"a(b", "position 3", "missing closing parenthesis"},
        {kE + kE + "(", "position 3", "missing closing parenthesis"},  // units, not bytes (5)
        {"[z-a]", "position 3", "range out of order"},
        {"a{2,1}", "position 5", "out of order"},
        {"(?<n>a)(?<n>b)", "position 12", "same name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        try {
            this->make(c.pattern);
            // Without this a pattern that compiles would pass the test unnoticed, as the checks
            // sit in the handler.
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.position));
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
            // The message quotes the pattern in UTF-8 for both widths.
            EXPECT_THAT(e.what(), testing::HasSubstr(c.pattern));
        }
    }
}

TYPED_TEST(RegexBoth, UnknownOptionRaises) {
    EXPECT_THROW(this->make("a", "q"), runtime::Exception);
    EXPECT_NO_THROW(this->make("a", "igmsu"));
}

// The group repeats 200,000 times, so a matcher that used call stack for each round could run out
// of it. The subject is ASCII, which makes its byte count and unit count the same.
TYPED_TEST(RegexBoth, DeepBacktrackingOnALongSubjectStillMatches) {
    using W = typename TestFixture::W;
    std::string s(200000, 'a');
    s += 'c';
    auto r = this->make("(a|b)*c");
    ASSERT_TRUE(r.match(W::in(s)));
    EXPECT_EQ(r.matchedPos().len, int(s.size()));
}

// Inside a call from the game a search's work counts against the call's budget: a pattern
// that backtracks to the library's limit on every call no longer costs one step each.
TYPED_TEST(RegexBoth, InsideAScriptCallSearchesCountAgainstItsBudget) {
    using W = typename TestFixture::W;
    using runtime::ScriptBudget;
    // The subject ends in b, so the pattern cannot match, yet each a can be taken by either
    // branch: 28 letters give 2^28, about 268 million, ways to try before giving up.
    auto r = this->make("^(a|a?)+$");
    const auto subject = W::in(std::string(28, 'a') + "b");
    // Runs one search and turns its outcome into text, so that the loop below can compare the last
    // error with the expected one.
    auto errorOf = [&] {
        try {
            r.replace(subject, W::in(""));
        } catch (const runtime::Exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const struct {
        // The first figure limits work and the second time. A 0 in either place sets no limit
        // there, so each case can stop only for its own reason.
        ScriptBudget::Limits limits;
        const char* error;
    } cases[] = {{{1'000'000, 0, 0}, ScriptBudget::kWorkText}, {{0, 0.05, 0}, ScriptBudget::kTimeText}};
    for (const auto& c : cases) {
        const auto t0 = std::chrono::steady_clock::now();
        // Lives for one round of the loop, so the second case starts with a budget of its own.
        const ScriptBudget::Call call(c.limits);
        std::string error;
        // One search may end at the library's own limit with budget left, so searches repeat until
        // the budget stops them. The count of 100,000 keeps the loop finite if it never does.
        for (int i = 0; i < 100'000 && ScriptBudget::stopped() == ScriptBudget::Stop::None; ++i) error = errorOf();
        EXPECT_EQ(error, c.error);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << c.error;
        EXPECT_EQ(errorOf(), c.error) << "a stop holds for the rest of the call";
    }
    // An ordinary search counts at least its subject.
    const ScriptBudget::Call call({1'000'000, 0, 0});
    auto plain = this->make("b");
    EXPECT_TRUE(plain.match(W::in(std::string(1000, 'a') + "b")));
    // The b stands after 1000 other letters, so at least 1000 steps must be gone and at most
    // 999,000 left.
    EXPECT_LE(ScriptBudget::workLeft(), 1'000'000 - 1000);
}

TEST(RegexUtf16, LoneSurrogatesInTheSubjectDoNotFail) {
    Regex16 r(u"b");
    std::u16string s = u"\xD800" u"ab\xDC00";
    ASSERT_TRUE(r.match(s));
    // The lone high half counts as one unit at 0 and a is at 1, so b is at 2. The replacement must
    // carry both halves over untouched.
    EXPECT_EQ(r.matchedPos().pos, 2);
    EXPECT_EQ(r.replace(s, u"-"), u"\xD800" u"a-\xDC00");
}

TEST(RegexUtf8, MovedRegexKeepsWorking) {
    Regex a("(\\d+)", "g");
    Regex b = std::move(a);
    ASSERT_TRUE(b.match("x42"));
    EXPECT_EQ(b.matched(1), "42");
    Regex c("z");
    // Assigning over a regex that already holds a pattern must replace pattern and options
    // together: both numbers are replaced below only if g moved along.
    c = std::move(b);
    EXPECT_EQ(c.replace("1 2", "<$1>"), "<1> <2>");
}

}  // namespace

namespace {

// Each text is searched as UTF-8 and as UTF-16, and the results must agree once converted. The
// pieces hold no lone high half, so joining them never forms a new pair by accident.
TEST(RegexWidths, BothWidthsAgreeOnRandomTexts) {
    // Valid characters of every UTF-8 length plus a lone low surrogate (invalid in both widths).
    static const std::string pieces[] = {"a", "b", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\xB0\x80"};
    static const char* const patterns[] = {".", "\\w+", "(\xC3\xA9|\xE2\x82\xAC)+", "", "b|", "(a)?(b)", "\\s*", "[^a]"};
    // The fixed seed repeats the same sequence of random numbers on each run, so a failing round
    // can be found again by its number.
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> count(0, 10), pick(0, std::size(pieces) - 1);
    for (const char* pattern : patterns) {
        Regex r8(pattern, "g");
        Regex16 r16(utf::toUtf16(pattern), "g");
        for (int round = 0; round < 200; ++round) {
            std::string s;
            for (size_t n = count(rng); n > 0; --n) s += pieces[pick(rng)];
            const std::u16string h = utf::toUtf16(s);
            SCOPED_TRACE(testing::Message() << "/" << pattern << "/ round " << round);
            ASSERT_EQ(r8.match(s), r16.match(h));
            // Searches again with both engines, so that each holds the match of this text when the
            // positions are read.
            if (r16.match(h) && r8.match(s)) {
                EXPECT_EQ(r8.matchedPos().pos, r16.matchedPos().pos);
                EXPECT_EQ(r8.matchedPos().len, r16.matchedPos().len);
            }
            EXPECT_EQ(utf::toUtf16(r8.replace(s, "<$0>")), r16.replace(h, u"<$0>"));
            std::vector<std::u16string> p8;
            for (auto& piece : r8.split(s)) p8.push_back(utf::toUtf16(piece));
            EXPECT_EQ(p8, r16.split(h));
        }
    }
}

}  // namespace
