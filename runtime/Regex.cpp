/*
 * Compiles a pattern with PCRE2 and runs searches, splits and replacements over UTF-8 or UTF-16
 * text from one template, with Pcre supplying the library calls for each width. Every search goes
 * through exec(), which leaves its offsets in the match data and records in hasMatch_ and pairs_
 * whether and how far they may be read. match() and matchSub() first copy the text into subject_,
 * because the matched readers cut their results out of that copy later. split() and replace() walk
 * the caller's text through forEachMatch() instead and end with no match to read.
 */
#include "runtime/Regex.hpp"

// Width 0 leaves the unsuffixed PCRE2 names undefined, so both the _8 and _16 functions can be
// used here. It has to be set before the header is included.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <algorithm>
#include <utility>

#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/Utf.hpp"

namespace runtime {

namespace {

// Declared without a body, so a BasicRegex of any other character type fails to compile.
template <class Char>
struct Pcre;

template <>
struct Pcre<char> {
    using Code = pcre2_code_8;
    using Data = pcre2_match_data_8;
    static Code* compile(std::string_view p, uint32_t opts, int* err, PCRE2_SIZE* off) {
        return pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(p.data()), p.size(), opts, err, off, nullptr);
    }
    static void jit(Code* c) { pcre2_jit_compile_8(c, PCRE2_JIT_COMPLETE); }
    // Sized from the pattern, so there is room for the offsets of the whole match and of each
    // group.
    static Data* data(Code* c) { return pcre2_match_data_create_from_pattern_8(c, nullptr); }
    using Context = pcre2_match_context_8;
    static Context* context() { return pcre2_match_context_create_8(nullptr); }
    static void free(Context* m) { pcre2_match_context_free_8(m); }
    static void setMatchLimit(Context* m, uint32_t limit) { pcre2_set_match_limit_8(m, limit); }
    // `limit` is passed as the subject's length and `start` as an offset into it: lookbehind and
    // \b can see the text before `start`, but nothing sees past `limit`.
    static int match(Code* c, std::string_view s, size_t limit, size_t start, uint32_t opts, Data* d,
                     Context* m) {
        return pcre2_match_8(c, reinterpret_cast<PCRE2_SPTR8>(s.data()), limit, start, opts, d, m);
    }
    static PCRE2_SIZE* ovector(Data* d) { return pcre2_get_ovector_pointer_8(d); }
    // Group 0, the whole match, is not counted: "(a)(b)" gives 2.
    static int captures(Code* c) {
        uint32_t n = 0;
        pcre2_pattern_info_8(c, PCRE2_INFO_CAPTURECOUNT, &n);
        return int(n);
    }
    // `d` may be null, as when the constructor could not get its match data.
    static void free(Code* c, Data* d) {
        pcre2_match_data_free_8(d);
        pcre2_code_free_8(c);
    }
    static std::string text(std::string_view s) { return std::string(s); }
    // UTF-16 units <-> code units of this width.
    static size_t toUnits(std::string_view s, size_t i) { return utf::unitIndexOfByte(s, i); }
    static size_t fromUnits(std::string_view s, size_t u) { return utf::byteOffsetOfUnit(s, u); }
    // PCRE2 treats a run of invalid sequences as one stretch where nothing matches, not even an
    // empty pattern, so the step after an empty match skips the whole run.
    static size_t nextChar(std::string_view s, size_t i) {
        utf::Decoded d = utf::decodeAt(s, i);
        bool invalid = isInvalid(s, i, d);
        i += d.bytes;
        while (invalid && i < s.size()) {
            d = utf::decodeAt(s, i);
            if (!isInvalid(s, i, d)) break;
            i += d.bytes;
        }
        return i;
    }
    // What PCRE2 rejects: surrogates (alone or as two 3-byte halves) and broken sequences.
    static bool isInvalid(std::string_view s, size_t i, utf::Decoded d) {
        // A replacement character may be the decoder's answer to broken bytes or really stand in
        // the text. The real one is three bytes long and starts with EF, and PCRE2 accepts it.
        if (d.cp == utf::kReplacement) return !(d.bytes == 3 && s[i] == '\xEF');
        return utf::isSurrogate(d.cp) || d.bytes > 4;
    }
};

// Here code units already are UTF-16 units, so the position conversions change nothing except that
// fromUnits() clamps to the end of the text.
template <>
struct Pcre<char16_t> {
    using Code = pcre2_code_16;
    using Data = pcre2_match_data_16;
    static Code* compile(std::u16string_view p, uint32_t opts, int* err, PCRE2_SIZE* off) {
        return pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(p.data()), p.size(), opts, err, off, nullptr);
    }
    static void jit(Code* c) { pcre2_jit_compile_16(c, PCRE2_JIT_COMPLETE); }
    static Data* data(Code* c) { return pcre2_match_data_create_from_pattern_16(c, nullptr); }
    using Context = pcre2_match_context_16;
    static Context* context() { return pcre2_match_context_create_16(nullptr); }
    static void free(Context* m) { pcre2_match_context_free_16(m); }
    static void setMatchLimit(Context* m, uint32_t limit) { pcre2_set_match_limit_16(m, limit); }
    static int match(Code* c, std::u16string_view s, size_t limit, size_t start, uint32_t opts, Data* d,
                     Context* m) {
        return pcre2_match_16(c, reinterpret_cast<PCRE2_SPTR16>(s.data()), limit, start, opts, d, m);
    }
    static PCRE2_SIZE* ovector(Data* d) { return pcre2_get_ovector_pointer_16(d); }
    static int captures(Code* c) {
        uint32_t n = 0;
        pcre2_pattern_info_16(c, PCRE2_INFO_CAPTURECOUNT, &n);
        return int(n);
    }
    static void free(Code* c, Data* d) {
        pcre2_match_data_free_16(d);
        pcre2_code_free_16(c);
    }
    static std::string text(std::u16string_view s) { return utf::toUtf8(s); }
    static size_t toUnits(std::u16string_view, size_t i) { return i; }
    static size_t fromUnits(std::u16string_view s, size_t u) { return std::min(u, s.size()); }
    // Needs i < s.size(). For the units D800 D800 D83D DE00, a step from 0 passes both lone halves
    // and stops at 2, where a proper pair begins.
    static size_t nextChar(std::u16string_view s, size_t i) {
        if (isPairAt(s, i)) return i + 2;
        if (!utf::isSurrogate(s[i])) return i + 1;
        do ++i;  // the whole run of lone halves, as for UTF-8
        while (i < s.size() && utf::isSurrogate(s[i]) && !isPairAt(s, i));
        return i;
    }
    static bool isPairAt(std::u16string_view s, size_t i) {
        return utf::isHighSurrogate(s[i]) && i + 1 < s.size() && utf::isLowSurrogate(s[i + 1]);
    }
};

// The 8-bit message function serves both widths, as the error codes are the same. A negative
// result means an unknown code or a message too long for the buffer, and then the bare number is
// given.
std::string errorText(int code) {
    PCRE2_UCHAR8 buf[256];
    int n = pcre2_get_error_message_8(code, buf, sizeof buf);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buf), size_t(n));
}

// Sets `global` only when 'g' is present and never clears it, so it must come in initialised. 'u'
// is accepted without effect because UTF mode is always on.
uint32_t parseOptions(std::string_view options, bool& global) {
    // The second flag lets a subject with broken sequences be searched instead of failing with an
    // error; the pattern itself must still be valid.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    for (char c : options) {
        switch (c) {
            case 'i': flags |= PCRE2_CASELESS; break;
            case 'm': flags |= PCRE2_MULTILINE; break;
            case 's': flags |= PCRE2_DOTALL; break;
            case 'g': global = true; break;
            case 'u': break;
            default: throw Exception("Invalid regular expression option '" + std::string(1, c) + "'");
        }
    }
    return flags;
}

}  // namespace

template <class Char>
BasicRegex<Char>::BasicRegex(View pattern, std::string_view options) {
    using P = Pcre<Char>;
    uint32_t flags = parseOptions(options, global_);
    int err = 0;
    PCRE2_SIZE off = 0;
    typename P::Code* code = P::compile(pattern, flags, &err, &off);
    if (!code) {
        // PCRE2 reports the offset in code units, while the message counts UTF-16 units. For the
        // UTF-8 pattern "é(" the error is at byte 3, reported as position 2.
        size_t at = P::toUnits(pattern, std::min<size_t>(off, pattern.size()));
        throw Exception("Invalid regular expression \"" + P::text(pattern) + "\" at position " + std::to_string(at) +
                        ": " + errorText(err));
    }
    P::jit(code);  // stays interpreted when JIT is not available
    typename P::Data* data = P::data(code);
    if (!data) {
        // The destructor does not run when a constructor throws, so the compiled code is released
        // by hand.
        P::free(code, nullptr);
        throw Exception("Out of memory for a regular expression");
    }
    code_ = code;
    data_ = data;
    groups_ = P::captures(code);
}

template <class Char>
BasicRegex<Char>::~BasicRegex() {
    if (code_) Pcre<Char>::free(static_cast<typename Pcre<Char>::Code*>(code_),
                                static_cast<typename Pcre<Char>::Data*>(data_));
}

// Offsets in the match data are indexes into subject_, so both move together with pairs_ and a
// match made before the move can still be read from the new object. `o` keeps null handles and no
// match.
template <class Char>
BasicRegex<Char>::BasicRegex(BasicRegex&& o) noexcept
    : code_(std::exchange(o.code_, nullptr)),
      data_(std::exchange(o.data_, nullptr)),
      global_(o.global_),
      groups_(o.groups_),
      hasMatch_(std::exchange(o.hasMatch_, false)),
      pairs_(o.pairs_),
      subject_(std::move(o.subject_)),
      subjectVersion_(o.subjectVersion_ + 1) {}

template <class Char>
BasicRegex<Char>& BasicRegex<Char>::operator=(BasicRegex&& o) noexcept {
    // The swap hands the old handles to `o`, whose destructor frees them. The version goes up
    // because subject_ has been replaced.
    if (this != &o) {
        std::swap(code_, o.code_);
        std::swap(data_, o.data_);
        global_ = o.global_;
        groups_ = o.groups_;
        hasMatch_ = std::exchange(o.hasMatch_, false);
        pairs_ = o.pairs_;
        subject_ = std::move(o.subject_);
        ++subjectVersion_;
    }
    return *this;
}

namespace {
// The library's own match limit, which one search never passes.
constexpr int64_t kMatchLimit = 10'000'000;

// Inside a script's call a search may do no more than the call's work left; answers the
// context that says so and sets `allowed`.
template <class P>
typename P::Context* budgetedContext(int64_t& allowed) {
    // One context per thread and width, reused by later searches; its limit is therefore set anew
    // each time.
    struct Held {
        typename P::Context* const context = P::context();
        ~Held() { P::free(context); }
    };
    thread_local const Held held;
    if (!held.context) throw Exception("Out of memory for a regular expression");
    // The result runs from 1 to kMatchLimit: 0 units left allow 1, 5 allow 6, and 20,000,000 allow
    // 10,000,000. One more than what is left means that a search stopped by the budget is charged
    // past it. Taking the minimum before adding 1 keeps a huge workLeft() from overflowing.
    allowed = std::min(kMatchLimit - 1, std::max<int64_t>(ScriptBudget::workLeft(), 0)) + 1;
    P::setMatchLimit(held.context, uint32_t(allowed));
    return held.context;
}

// What a search did counts against the call: the limit it ran into, else one unit per unit of
// the subject; and one that backtracked long without reaching its limit still took its time.
void chargeSearch(int rc, int64_t allowed, size_t span) {
    // The extra 1 makes a search of an empty stretch cost something too.
    ScriptBudget::charge(rc == PCRE2_ERROR_MATCHLIMIT ? allowed : int64_t(span) + 1);
    const ScriptBudget::Stop stop = ScriptBudget::checkTime();
    if (stop != ScriptBudget::Stop::None) ScriptBudget::raise(stop);
}
}  // namespace

// Runs one search of [start, limit) and records its outcome. Returns false only when nothing
// matches; other PCRE2 errors throw, and in both cases hasMatch_ is cleared so that old offsets
// cannot be read.
template <class Char>
bool BasicRegex<Char>::exec(View subject, size_t limit, size_t start, uint32_t options) {
    using P = Pcre<Char>;
    auto* code = static_cast<typename P::Code*>(code_);
    auto* data = static_cast<typename P::Data*>(data_);
    typename P::Context* context = nullptr;
    int64_t allowed = 0;
    if (ScriptBudget::open()) {
        // Cleared in advance because the budget steps can throw before the outcome is recorded,
        // when the match data may already be overwritten.
        hasMatch_ = false;
        context = budgetedContext<P>(allowed);
    }
    int rc = P::match(code, subject, limit, start, options, data, context);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)  // deep backtracking: the interpreter keeps its frames on the heap
        rc = P::match(code, subject, limit, start, options | PCRE2_NO_JIT, data, context);
    if (context) chargeSearch(rc, allowed, limit > start ? limit - start : 0);
    if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) {
        hasMatch_ = false;
        return false;
    }
    if (rc < 0) {
        hasMatch_ = false;
        throw Exception("Regular expression match failed: " + errorText(rc));
    }
    // `rc` is one more than the highest group that took part. With "(a)|(b)", matching "a" gives
    // 2, so group 2 lies beyond pairs_; matching "b" gives 3, and group 1 is inside but unset.
    pairs_ = rc == 0 ? groups_ + 1 : rc;
    hasMatch_ = true;
    return true;
}

template <class Char>
void BasicRegex<Char>::requireMatch() const {
    if (!hasMatch_) throw Exception("No regular expression match to read");
}

// Offset in code units, or PCRE2_UNSET for a group that took no part. Callers check hasMatch_ and
// pairs_ first.
template <class Char>
size_t BasicRegex<Char>::groupStart(int n) const {
    return Pcre<Char>::ovector(static_cast<typename Pcre<Char>::Data*>(data_))[2 * n];
}

template <class Char>
size_t BasicRegex<Char>::groupEnd(int n) const {
    return Pcre<Char>::ovector(static_cast<typename Pcre<Char>::Data*>(data_))[2 * n + 1];
}

// The copy in subject_ lets the matched text be read after the caller's string is gone. The new
// version tells a running map() that its subject was replaced.
template <class Char>
bool BasicRegex<Char>::match(View s) {
    subject_.assign(s);
    ++subjectVersion_;
    return exec(subject_, subject_.size(), 0, 0);
}

// `pos` and `len` count UTF-16 units in both widths. A negative `pos` means 0 and a negative `len`
// means up to the end; on "abcdef", 2 and 3 search "cde".
template <class Char>
bool BasicRegex<Char>::matchSub(View s, int64_t pos, int64_t len) {
    using P = Pcre<Char>;
    subject_.assign(s);
    ++subjectVersion_;
    size_t startUnit = pos < 0 ? 0 : size_t(pos);
    size_t start = P::fromUnits(subject_, startUnit);
    size_t limit = len < 0 ? subject_.size() : P::fromUnits(subject_, startUnit + size_t(len));
    if (limit < start) limit = start;
    return exec(subject_, limit, start, 0);
}

// A group number the pattern lacks throws, while a group that took no part gives nullopt, which
// differs from one that matched an empty text.
template <class Char>
std::optional<typename BasicRegex<Char>::String> BasicRegex<Char>::matched(int n) const {
    if (n < 0 || n > groups_)
        throw Exception("Invalid regular expression group " + std::to_string(n) + " (the pattern has " +
                        std::to_string(groups_) + ")");
    requireMatch();
    if (n >= pairs_) return std::nullopt;
    size_t a = groupStart(n), b = groupEnd(n);
    if (a == PCRE2_UNSET || b == PCRE2_UNSET || a > subject_.size()) return std::nullopt;
    // With \K a match can start after its end; it then counts as empty.
    return subject_.substr(a, b > a ? b - a : 0);
}

// Left and right are taken from the whole subject, not from the stretch given to matchSub(): after
// finding "cd" in "abcdef" they are "ab" and "ef", whatever the stretch was.
template <class Char>
typename BasicRegex<Char>::String BasicRegex<Char>::matchedLeft() const {
    requireMatch();
    return subject_.substr(0, groupStart(0));
}

template <class Char>
typename BasicRegex<Char>::String BasicRegex<Char>::matchedRight() const {
    requireMatch();
    return subject_.substr(std::min(groupEnd(0), subject_.size()));
}

template <class Char>
typename BasicRegex<Char>::Pos BasicRegex<Char>::matchedPos() const {
    using P = Pcre<Char>;
    requireMatch();
    size_t a = groupStart(0), b = std::max(groupEnd(0), a);
    // Converted separately so that the length is in UTF-16 units as well. In UTF-8, a "b" after a
    // four-byte emoji starts at byte 4 but is reported at 2 with length 1.
    size_t ua = P::toUnits(subject_, a);
    size_t ub = P::toUnits(subject_, b);
    return {int32_t(ua), int32_t(ub - ua)};
}

// Walks the matches of `s` like Perl's /g: after an empty match the next search must not be
// empty at the same place, else it starts one character later. `onMatch(start, end)` returns
// whether the match counts; without `all` the walk stops at the first one that does.
template <class Char>
template <class OnMatch>
void BasicRegex<Char>::forEachMatch(View s, bool all, OnMatch onMatch) {
    size_t start = 0;
    uint32_t opts = 0;
    for (;;) {
        // The whole text is passed with a moving offset rather than a shortened view, so that ^,
        // \b and lookbehind still see what comes before `start`.
        if (!exec(s, s.size(), start, opts)) {
            // A failed ordinary search ends the walk; a failed retry after an empty match only
            // moves on a character. "a*" on "baa" gives (0,0), fails the retry at 0, then gives
            // (1,3) and (3,3), and ends when the retry at 3 fails.
            if (opts == 0 || start >= s.size()) break;
            start = Pcre<Char>::nextChar(s, start);
            opts = 0;
            continue;
        }
        size_t a = groupStart(0), b = std::max(groupEnd(0), a);
        if (onMatch(a, b) && !all) break;
        start = b;
        opts = a == b ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    hasMatch_ = false;  // the state described an internal search, not a call of match()
}

// Gives at least one piece, since the rest after the last separator is always added, even when
// empty: "a," split at "," yields "a" and "".
template <class Char>
std::vector<typename BasicRegex<Char>::String> BasicRegex<Char>::split(View s) {
    std::vector<String> out;
    size_t pieceStart = 0;
    forEachMatch(s, global_, [&](size_t a, size_t b) {
        // Refusing empty matches at the start of a piece or the end of the text avoids empty
        // pieces. An empty pattern splits "abc" into "a", "b", "c" with 'g', and into "a", "bc"
        // without, as a refused match does not stop the walk.
        if (a == b && (a == pieceStart || a == s.size())) return false;
        out.emplace_back(s.substr(pieceStart, a - pieceStart));
        pieceStart = b;
        return true;
    });
    out.emplace_back(s.substr(pieceStart));
    return out;
}

// In `by`, "$$" is a dollar sign and "$0" to "$9" insert a group, with one digit only: "$10" is
// group 1 followed by "0". A group that took no part inserts nothing. A "$" before anything else,
// at the end, or before a number above groups_ is kept: with two groups matching "a" and "1",
// "$2$1$3" becomes "1a$3".
template <class Char>
typename BasicRegex<Char>::String BasicRegex<Char>::replace(View s, View by) {
    String out;
    size_t last = 0;
    forEachMatch(s, global_, [&](size_t a, size_t b) {
        out.append(s.substr(last, a - last));
        for (size_t i = 0; i < by.size(); ++i) {
            Char c = by[i];
            if (c != Char('$') || i + 1 >= by.size()) {
                out += c;
                continue;
            }
            Char next = by[i + 1];
            if (next == Char('$')) {
                out += Char('$');
                ++i;
            } else if (next >= Char('0') && next <= Char('9') && int(next - Char('0')) <= groups_) {
                int g = int(next - Char('0'));
                size_t ga = g < pairs_ ? groupStart(g) : PCRE2_UNSET, gb = g < pairs_ ? groupEnd(g) : PCRE2_UNSET;
                if (ga != PCRE2_UNSET && gb != PCRE2_UNSET && gb > ga) out.append(s.substr(ga, gb - ga));
                ++i;
            } else {
                out += c;
            }
        }
        last = b;
        return true;
    });
    out.append(s.substr(last));
    return out;
}

// Has its own loop instead of forEachMatch() because `fn` reads the match through this object,
// which needs subject_ to hold the text being searched.
template <class Char>
typename BasicRegex<Char>::String BasicRegex<Char>::map(View s, const std::function<String(BasicRegex&)>& fn) {
    const String text(s);  // `fn` may call match() and change subject_
    String out;
    size_t last = 0;
    bool all = global_;
    size_t start = 0;
    uint32_t opts = 0;
    subject_ = text;
    uint64_t mine = ++subjectVersion_;
    for (;;) {
        // A changed version means `fn` ran its own match, so the text is put back before the next
        // search. The walk itself survives because its position and options are kept in locals.
        if (subjectVersion_ != mine) {
            subject_ = text;
            mine = ++subjectVersion_;
        }
        if (!exec(subject_, subject_.size(), start, opts)) {
            if (opts == 0 || start >= text.size()) break;
            start = Pcre<Char>::nextChar(text, start);
            opts = 0;
            continue;
        }
        // Both offsets are taken before `fn` runs, as a search made there overwrites the match
        // data.
        size_t a = groupStart(0), b = std::max(groupEnd(0), a);
        out.append(text, last, a - last);
        out += fn(*this);
        last = b;
        if (!all) break;
        start = b;
        opts = a == b ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    out.append(text, last, String::npos);
    return out;
}

// The member templates are defined only here, so these two instantiations are what other sources
// link against.
template class BasicRegex<char>;
template class BasicRegex<char16_t>;

}  // namespace runtime
