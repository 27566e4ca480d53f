// Lua's pattern matching for string.find, match, gmatch and gsub, with the same results and
// messages as the library's own, but with every matching step counted against the script's
// instruction budget: a pattern that backtracks without end is stopped like an endless loop.
// Matching raises Lua errors, so nothing here owns memory across a call.
#include "luaglue/Lua.hpp"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace luaglue {

namespace {

constexpr int kMaxCaptures = 32;
constexpr int kMaxDepth = 200;  // nested matching calls (captures, optional items)
// Both marks are negative so they can share `len` with real lengths, which start at 0: an open
// capture holds -1 until its ')' is reached, and a '()' keeps -2.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
constexpr int64_t kChargeEvery = 4096;

// Plain data with no destructor, because a raised Lua error jumps straight past it. `srcInit` is
// the start of the whole subject even when the search begins later: position captures and the look
// at the previous character count from it. `level` is how many entries of `capture` are in use,
// open or closed.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    lua_State* L;
    int level;
    int depth;
    int64_t steps;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

// Steps are reported in batches, so the common case costs an increment and a compare. A new loop
// over the subject needs its own tick, or its work goes uncounted.
void tick(MatchState* ms) {
    if (++ms->steps < kChargeEvery) return;
    ms->steps = 0;
    Lua::charge_work(ms->L, kChargeEvery);
}

void start(MatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->patEnd = p + lp;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

// Returns the place just past one single-character item, where a suffix such as '*' may stand: "x"
// gives p + 1, "%a" gives p + 2, "[a-z]" gives p + 5. It also rejects malformed items, which lets
// the class matchers read up to `ep` without checks of their own.
const char* classEnd(MatchState* ms, const char* p) {
    const char c = *p++;
    if (c == '%') {
        if (p >= ms->patEnd) luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < ms->patEnd && *p == '^') ++p;
        for (bool first = true;; first = false) {  // a ']' right after '[' or '[^' is literal
            if (p >= ms->patEnd) luaL_error(ms->L, "malformed pattern (missing ']')");
            if (!first && *p == ']') return p + 1;
            // The character after a '%' is skipped unseen, so in "[%]]" the first ']' belongs to
            // the set and the second closes it.
            if (*p++ == '%' && p < ms->patEnd) ++p;
        }
    }
    return p;
}

// `c` has to be an unsigned char's value or the <cctype> calls are undefined for bytes above 127;
// singleMatch and the '%f' case cast before calling.
bool matchClass(int c, int cl) {
    bool res;
    switch (std::tolower(cl)) {
        case 'a': res = std::isalpha(c); break;
        case 'c': res = std::iscntrl(c); break;
        case 'd': res = std::isdigit(c); break;
        case 'l': res = std::islower(c); break;
        case 'p': res = std::ispunct(c); break;
        case 's': res = std::isspace(c); break;
        case 'u': res = std::isupper(c); break;
        case 'w': res = std::isalnum(c); break;
        case 'x': res = std::isxdigit(c); break;
        case 'z': res = c == 0; break;
        // Anything that names no class stands for itself, so "%." matches a dot. It returns here
        // to stay clear of the upper-case inversion below.
        default: return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

// `p` at the '[', `ec` at the closing ']'.
bool matchBracketClass(int c, const char* p, const char* ec) {
    bool sig = true;
    if (p[1] == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == '%') {
            ++p;
            if (matchClass(c, static_cast<unsigned char>(*p))) return sig;
        } else if (p[1] == '-' && p + 2 < ec) {
            // In "[a-f]" p moves from 'a' to 'f', leaving the bounds at p[-2] and *p. A '-' just
            // before the closing ']' fails the test above and is compared as an ordinary
            // character.
            p += 2;
            if (static_cast<unsigned char>(p[-2]) <= c && c <= static_cast<unsigned char>(*p)) return sig;
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool singleMatch(const MatchState* ms, const char* s, const char* p, const char* ep) {
    // Tested before *s is read; at the subject's end no item matches, not even '.'.
    if (s >= ms->srcEnd) return false;
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
        case '.': return true;
        case '%': return matchClass(c, static_cast<unsigned char>(p[1]));
        case '[': return matchBracketClass(c, p, ep - 1);
        default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* match(MatchState* ms, const char* s, const char* p);

// `p` is at the two delimiters after "%b". On "(a(b)c)" with "%b()" the depth goes 1, 2, 1, 0 and
// the result is the place after the last ')'.
const char* matchBalance(MatchState* ms, const char* s, const char* p) {
    if (p + 1 >= ms->patEnd) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (s >= ms->srcEnd || *s != *p) return nullptr;
    const char open = *p;
    const char close = p[1];
    int depth = 1;
    while (++s < ms->srcEnd) {
        tick(ms);
        // The closing character is compared first, so when both delimiters are the same the second
        // one ends the match instead of nesting deeper.
        if (*s == close) {
            if (--depth == 0) return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Takes as many characters as the item allows, then gives them back one at a time until the rest
// of the pattern fits. For "<.*>" on "<a><b>", '.' takes all five characters after the '<', gives
// one back for the '>', and the whole text matches.
const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (singleMatch(ms, s + i, p, ep)) {
        tick(ms);
        ++i;
    }
    // Runs down to i == 0, which is the item matching nothing; for '+' the caller has already
    // moved s past the one required character.
    for (; i >= 0; --i) {
        tick(ms);
        if (const char* res = match(ms, s + i, ep + 1)) return res;
    }
    return nullptr;
}

// The opposite order: the rest is tried first and one more character is taken only when it fails.
// "<.->" on "<a><b>" therefore ends at "<a>".
const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        tick(ms);
        if (const char* res = match(ms, s, ep + 1)) return res;
        if (!singleMatch(ms, s, p, ep)) return nullptr;
        ++s;
    }
}

const char* startCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
    if (ms->level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    ms->capture[ms->level].init = s;
    ms->capture[ms->level].len = what;
    ++ms->level;
    const char* res = match(ms, s, p);
    // Backtracking must undo the capture, or a later alternative would see an entry from the path
    // that failed.
    if (!res) --ms->level;
    return res;
}

// A ')' closes the innermost capture still open: in "((a)b)" the first one finds index 1, the
// second index 0. If the rest fails the capture is reopened, so that another attempt can close it
// elsewhere.
const char* endCapture(MatchState* ms, const char* s, const char* p) {
    int l = ms->level - 1;
    while (l >= 0 && ms->capture[l].len != kUnfinished) --l;
    if (l < 0) luaL_error(ms->L, "invalid pattern capture");
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = match(ms, s, p);
    if (!res) ms->capture[l].len = kUnfinished;
    return res;
}

const char* matchCapture(MatchState* ms, const char* s, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kUnfinished) luaL_error(ms->L, "invalid capture index");
    const ptrdiff_t len = ms->capture[l].len;
    // A position capture has a negative length and so never matches here. The remaining length is
    // compared before memcmp, which keeps the read inside the subject.
    if (len >= 0 && ms->srcEnd - s >= len && std::memcmp(ms->capture[l].init, s, size_t(len)) == 0) return s + len;
    return nullptr;
}

// Plain items, '%b', '%f' and back references advance s and p in this loop; captures and repeats
// hand the rest of the pattern to a nested match. The result is the end of the match, or null when
// this path fails.
const char* matchItems(MatchState* ms, const char* s, const char* p) {
    for (;;) {
        if (p >= ms->patEnd) return s;
        tick(ms);
        switch (*p) {
            case '(':
                if (p + 1 < ms->patEnd && p[1] == ')') return startCapture(ms, s, p + 2, kPosition);
                return startCapture(ms, s, p + 1, kUnfinished);
            case ')': return endCapture(ms, s, p + 1);
            case '$':
                // '$' is an anchor only as the pattern's last character; elsewhere it falls
                // through and matches itself.
                if (p + 1 == ms->patEnd) return s == ms->srcEnd ? s : nullptr;
                break;
            case '%':
                if (p + 1 >= ms->patEnd) break;  // classEnd reports it
                if (p[1] == 'b') {
                    s = matchBalance(ms, s, p + 2);
                    if (!s) return nullptr;
                    p += 4;
                    continue;
                }
                if (p[1] == 'f') {
                    p += 2;
                    if (p >= ms->patEnd || *p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = classEnd(ms, p);
                    // Both ends of the subject count as a zero byte. "%f[%w]" thus passes before a
                    // word at the very start, and "%f[%W]" passes after a word at the very end.
                    const int previous = s == ms->srcInit ? 0 : static_cast<unsigned char>(s[-1]);
                    const int current = s < ms->srcEnd ? static_cast<unsigned char>(*s) : 0;
                    if (matchBracketClass(previous, p, ep - 1) || !matchBracketClass(current, p, ep - 1)) return nullptr;
                    p = ep;
                    continue;
                }
                if (std::isdigit(static_cast<unsigned char>(p[1]))) {
                    s = matchCapture(ms, s, static_cast<unsigned char>(p[1]));
                    if (!s) return nullptr;
                    p += 2;
                    continue;
                }
                break;
            default: break;
        }
        const char* ep = classEnd(ms, p);
        const bool m = singleMatch(ms, s, p, ep);
        if (ep < ms->patEnd) {
            switch (*ep) {
                case '?':
                    // The character is taken first; if the rest then fails, the loop goes on from
                    // the same s as though the item were absent.
                    if (m)
                        if (const char* res = match(ms, s + 1, ep + 1)) return res;
                    p = ep + 1;
                    continue;
                case '*': return maxExpand(ms, s, p, ep);
                case '+': return m ? maxExpand(ms, s + 1, p, ep) : nullptr;
                case '-': return minExpand(ms, s, p, ep);
                default: break;
            }
        }
        if (!m) return nullptr;
        ++s;
        p = ep;
    }
}

// Limits the C stack that a pattern can use. Unrepeated items add no depth, but each parenthesis
// holds a level until the rest has matched: "(a)" reaches depth 3.
const char* match(MatchState* ms, const char* s, const char* p) {
    if (++ms->depth > kMaxDepth) luaL_error(ms->L, "pattern too complex");
    const char* res = matchItems(ms, s, p);
    --ms->depth;
    return res;
}

// Index 0 with no captures stands for the whole match from s to e; a higher index that does not
// exist is an error.
void pushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i != 0) luaL_error(ms->L, "invalid capture index");
        lua_pushlstring(ms->L, s, size_t(e - s));
        return;
    }
    const ptrdiff_t len = ms->capture[i].len;
    if (len == kUnfinished) luaL_error(ms->L, "unfinished capture");
    if (len == kPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, size_t(len));
}

int pushCaptures(MatchState* ms, const char* s, const char* e) {
    // Passing a null s asks for explicit captures only. strFind's results need that, since the two
    // positions already describe the whole match.
    const int n = ms->level == 0 && s ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; ++i) pushOneCapture(ms, i, s, e);
    return n;
}

bool hasSpecials(const char* p, size_t lp) {
    for (size_t i = 0; i < lp; ++i)
        if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0') return true;
    return false;
}

// Turns Lua's 1-based, possibly negative position into an offset from 0 to len. With len 5, -1
// gives 4, -10 and 0 give 0, and 9 gives 5.
ptrdiff_t startIndex(lua_State* L, int arg, size_t len) {
    ptrdiff_t pos = ptrdiff_t(luaL_optinteger(L, arg, 1));
    if (pos < 0) pos += ptrdiff_t(len) + 1;
    pos = pos > 0 ? pos - 1 : 0;
    return pos > ptrdiff_t(len) ? ptrdiff_t(len) : pos;
}

int findOrMatch(lua_State* L, bool find) {
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const ptrdiff_t init = startIndex(L, 3, ls);
    if (find && (lua_toboolean(L, 4) || !hasSpecials(p, lp))) {
        const void* at = lp == 0 ? s + init : memmem(s + init, ls - size_t(init), p, lp);
        if (at) {
            const ptrdiff_t first = static_cast<const char*>(at) - s;
            // `first` is 0-based and the returned end is inclusive: "l" in "hello" is found at
            // offset 2 and answers 3, 3. An empty pattern answers an end one below its start.
            lua_pushinteger(L, first + 1);
            lua_pushinteger(L, first + ptrdiff_t(lp));
            return 2;
        }
    } else {
        const bool anchor = lp > 0 && *p == '^';
        if (anchor) ++p, --lp;
        MatchState ms;
        start(&ms, L, s, ls, p, lp);
        const char* s1 = s + init;
        // The body also runs with s1 at the subject's end, so "$" or an item that may be empty can
        // still match there. An anchored pattern gets a single attempt.
        do {
            ms.level = 0;
            ms.depth = 0;
            tick(&ms);
            if (const char* e = match(&ms, s1, p)) {
                if (!find) return pushCaptures(&ms, s1, e);
                lua_pushinteger(L, s1 - s + 1);
                lua_pushinteger(L, e - s);
                return pushCaptures(&ms, nullptr, nullptr) + 2;
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int strFind(lua_State* L) { return findOrMatch(L, true); }
int strMatch(lua_State* L) { return findOrMatch(L, false); }

// Upvalues: the subject, the pattern, where the next search starts.
int gmatchNext(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    MatchState ms;
    start(&ms, L, s, ls, p, lp);
    // The offset passes the end after an empty match there, and the loop is then skipped, which
    // ends the iteration. A leading '^' is not removed here as in the other functions, so it
    // matches a literal '^'.
    for (const char* src = s + lua_tointeger(L, lua_upvalueindex(3)); src <= ms.srcEnd; ++src) {
        ms.level = 0;
        ms.depth = 0;
        tick(&ms);
        if (const char* e = match(&ms, src, p)) {
            ptrdiff_t next = e - s;
            if (e == src) ++next;  // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int strGmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Extra arguments are dropped so that the closure's three upvalues are exactly the subject,
    // the pattern and the offset 0.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &gmatchNext, 3);
    return 1;
}

void addReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    size_t l = 0;
    const char* text = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; ++i) {
        tick(ms);
        if (text[i] != '%') {
            luaL_addchar(b, text[i]);
            continue;
        }
        ++i;  // the text ends in its terminating zero, as the library reads it
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c)) {
            luaL_addchar(b, char(c));
        } else if (c == '0') {
            luaL_addlstring(b, s, size_t(e - s));
        } else {
            // "%1" becomes index 0, which without captures is the whole match, so it then means
            // the same as "%0".
            pushOneCapture(ms, c - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void addReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING: addReplacementText(ms, b, s, e); return;
        case LUA_TFUNCTION: {
            const int base = lua_gettop(L);
            lua_pushvalue(L, 3);
            const int n = pushCaptures(ms, s, e);
            Lua::call_nested(L, n);  // a replacement may match again itself
            // Leaves one value above `base` whatever the function returned; nothing at all becomes
            // nil. Buffer pieces kept on the stack lie below and stay untouched.
            lua_settop(L, base + 1);
            break;
        }
        default:  // a table
            pushOneCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
    }
    // False or nil keeps the matched text as it was; strGsub has counted the match all the same.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int strGsub(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    // Each turn of the loop that continues moves on by at least one character, so there can be no
    // more than ls + 1 matches, the last one empty at the end.
    const lua_Integer maxN = luaL_optinteger(L, 4, lua_Integer(ls) + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) ++p, --lp;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    MatchState ms;
    start(&ms, L, src, ls, p, lp);
    lua_Integer n = 0;
    while (n < maxN) {
        // The captures of the previous match are still counted in `level` and would otherwise push
        // the next ones up.
        ms.level = 0;
        ms.depth = 0;
        tick(&ms);
        const char* e = match(&ms, src, p);
        if (e) {
            ++n;
            addReplacement(&ms, &b, src, e);
        }
        // An empty match cannot move src, so one character is copied to get on. Replacing "x*" by
        // "-" in "abc" gives "-a-b-c-" and a count of 4.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor) break;
    }
    // Copies what follows the last match, or the place where the count or the anchor stopped the
    // loop.
    luaL_addlstring(&b, src, size_t(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

// Needs the string library opened first. The functions are put into the existing table, so method
// calls such as s:find(p), which look there too, get them as well.
void Lua::install_guarded_patterns(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"find", &strFind}, {"match", &strMatch}, {"gmatch", &strGmatch}, {"gsub", &strGsub}, {nullptr, nullptr}};
    lua_getglobal(L, "string");
    luaL_register(L, nullptr, functions);
    lua_pop(L, 1);
}

}  // namespace luaglue
