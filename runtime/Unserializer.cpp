/*
 * Turns type-tagged text back into runtime values by recursive descent: read() takes one tag
 * character and builds the value, calling itself for nested parts. Text position, string table,
 * object table, depth and null allowance belong to the Unserializer and carry over from one
 * unserialize() call to the next, so a back reference may name a value from an earlier call. Table
 * order is part of the format, because references are bare indexes counted in reading order.
 * unserialize() wraps the outermost read and afterwards breaks up cycles that the result does not
 * hold. Classes and enumerations are found through the resolver, which has to be set before the
 * read that needs it.
 */
#include "runtime/Unserializer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <unordered_set>

#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/NumberText.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/SavedData.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Utf.hpp"

namespace runtime {

namespace {

class RegistryResolver final : public Unserializer::Resolver {
public:
    const ClassInfo* resolveClass(std::string_view name) const override { return Type::resolveClass(name); }
    const EnumInfo* resolveEnum(std::string_view name) const override { return Type::resolveEnum(name); }
};

bool isDigit(int c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // a stray character counts as 0, as the writer's readers always did
}

// Undoes URL-style escaping: "a%2Bb+c" becomes "a+b c", since %2B is 2 * 16 + 11 = 43, the code of
// "+". A "%" with fewer than two characters after it is kept as it stands, so "%4" stays "%4".
std::string decodeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size()) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Gives the 6-bit value of one character in a base-64 alphabet that ends in "%" and ":" instead of
// "+" and "/". A character outside the alphabet counts as 0 rather than raising.
int byteCode(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '%') return 62;
    if (c == ':') return 63;
    return 0;
}

// strtod over the C locale: the longest prefix of `run` that forms a decimal number; NaN when
// there is none. Out-of-range values give the infinity or the zero that strtod gives.
double parseFloatRun(std::string_view run) {
    const std::optional<DecimalRead> r = readDecimal(run);
    return r ? r->value : std::numeric_limits<double>::quiet_NaN();
}

// The older date form "YYYY-MM-DD hh:mm:ss", in local time; milliseconds since 1970.
bool parseDateText(std::string_view s, double& ms) {
    // A "d" here stands for a digit; the other characters must match exactly. Once the loop has
    // passed, num() can subtract '0' without checking again.
    static constexpr char shape[] = "dddd-dd-dd dd:dd:dd";
    if (s.size() != 19) return false;
    for (size_t i = 0; i < 19; ++i) {
        if (shape[i] == 'd' ? !isDigit(s[i]) : s[i] != shape[i]) return false;
    }
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so "2024-03-09" gives 124 and 2.
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    // A negative value makes mktime work out for itself whether daylight saving applied at that
    // local time.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    ms = double(t) * 1000.0;
    return true;
}

// Counts nested read() calls for as long as each is running. The destructor also runs when an
// exception passes through, so depth_ is back at its starting value after a failed read.
struct DepthGuard {
    int& depth;
    DepthGuard(int& d, size_t pos) : depth(d) {
        if (++depth > Unserializer::kMaxDepth) {
            // A constructor that throws gets no destructor call, so the count must be taken back
            // here.
            --depth;
            throw Exception("Nesting too deep at position " + std::to_string(pos));
        }
    }
    ~DepthGuard() { --depth; }
};

bool isScalar(const Dynamic& v) {
    switch (v.kind()) {
        case Kind::Null: case Kind::Bool: case Kind::Int: case Kind::Float: case Kind::Int64: case Kind::Date:
        case Kind::String: case Kind::Class: case Kind::Enum:
            return true;
        default:
            return false;
    }
}

// Whether the text form stays small: "r" can share one container many times over, and the
// text form writes every use.
bool textIsSmall(const Dynamic& v, int depth, int64_t& budget) {
    // The budget is shared by the whole walk and pays for each visit, not for each distinct
    // container. Six levels of arrays, each holding the next ten times over, need 1 + 10 + 100 +
    // 1000 + 10000 + 100000 = 111111 visits and fail against 100000, though only a few arrays
    // exist.
    if (--budget < 0) return false;
    // The depth limit also ends the walk through a container that holds itself: an array whose
    // single item is itself is followed 33 levels down and then counts as small.
    if (isScalar(v) || depth > 32) return true;
    auto all = [&](const std::vector<Dynamic>& items) {
        for (const Dynamic& x : items)
            if (!textIsSmall(x, depth + 1, budget)) return false;
        return true;
    };
    switch (v.kind()) {
        case Kind::Array: case Kind::List: return all(v.arr().items);
        case Kind::EnumValue: return all(v.enumData().args);
        case Kind::Record:
            for (const auto& f : v.rec().fields)
                if (!textIsSmall(f.second, depth + 1, budget)) return false;
            return true;
        case Kind::StringMap:
            for (const auto& kv : v.smap().items)
                if (!textIsSmall(kv.second, depth + 1, budget)) return false;
            return true;
        case Kind::IntMap:
            for (const auto& kv : v.imap().items)
                if (!textIsSmall(kv.second, depth + 1, budget)) return false;
            return true;
        case Kind::ObjectMap:
            for (const auto& kv : v.omap().items)
                if (!textIsSmall(kv.first, depth + 1, budget) || !textIsSmall(kv.second, depth + 1, budget))
                    return false;
            return true;
        default: return true;
    }
}

bool textIsSmall(const Dynamic& v) {
    int64_t budget = 100000;
    return textIsSmall(v, 0, budget);
}

// Names and keys that are not texts: their text form, or their kind when that could be huge.
std::string nameText(const Dynamic& v) {
    if (v.isString()) return v.str();
    return isScalar(v) ? v.toString() : std::string(kindName(v.kind()));
}

}  // namespace

const Unserializer::Resolver& Unserializer::defaultResolver() {
    // A function-local static lives until the program ends, so readers can keep a plain pointer to
    // it.
    static const RegistryResolver r;
    return r;
}

// resolver_ is never null: the constructor and setResolver() both put the default in place of a
// missing one, and readClass() and readEnum() use it unchecked.
Unserializer::Unserializer(std::string text) : text_(std::move(text)), resolver_(&defaultResolver()) {}

void Unserializer::setResolver(const Resolver* r) noexcept { resolver_ = r ? r : &defaultResolver(); }

Dynamic Unserializer::run(std::string text, const Resolver* r) {
    Unserializer u(std::move(text));
    u.setResolver(r);
    return u.unserialize();
}

Dynamic Unserializer::unserialize() {
    // A non-zero depth_ means that a read() is already running. A nested call must not reset
    // sawReference_ or clean up: the outer read would forget an earlier "r", and values still
    // under construction could be emptied.
    if (depth_ > 0) return read();  // custom content reading its parts
    // Objects from earlier calls sit below this mark and are left alone by the cleanup, as the
    // caller may still hold them.
    size_t mark = cache_.size();
    sawReference_ = false;
    try {
        Dynamic v = read();
        // Without an "r" the reader ties no cycles, so reference counts free the leftovers and the
        // walk can be skipped.
        if (sawReference_) releaseUnreachable(mark, v);
        return v;
    } catch (...) {
        // An "x" value leaves as an exception but is still a result, so what it reaches must
        // survive the cleanup. After any other failure nothing is kept, and all that this call put
        // in the object table is emptied.
        if (raising_) {
            raising_ = false;
            if (sawReference_) releaseUnreachable(mark, raised_);
            // Drops the reader's own hold on the raised value; the exception now in flight carries
            // it.
            raised_ = Dynamic();
        } else {
            releaseUnreachable(mark, Dynamic());
        }
        throw;
    }
}

namespace {

// Calls fn for each value directly inside v, without descending further. For an instance that
// reads its own content there is no way to list the parts, so it sets opaque and the caller has to
// give up.
void forEachPart(const Dynamic& v, bool& opaque, const std::function<void(const Dynamic&)>& fn) {
    switch (v.kind()) {
        case Kind::Array:
        case Kind::List:
            for (const Dynamic& x : v.arr().items) fn(x);
            break;
        case Kind::Record:
            for (const auto& f : v.rec().fields) fn(f.second);
            break;
        case Kind::StringMap:
            for (const auto& kv : v.smap().items) fn(kv.second);
            break;
        case Kind::IntMap:
            for (const auto& kv : v.imap().items) fn(kv.second);
            break;
        case Kind::ObjectMap:
            for (const auto& kv : v.omap().items) {
                fn(kv.first);
                fn(kv.second);
            }
            break;
        case Kind::EnumValue:
            for (const Dynamic& x : v.enumData().args) fn(x);
            break;
        case Kind::Instance:
            if (dynamic_cast<const CustomSerializable*>(v.object())) opaque = true;
            else
                for (const std::string& f : Reflect::fields(v)) fn(Reflect::field(v, f));
            break;
        default: break;
    }
}

// Cuts the links going out of v and leaves v itself in existence. Cutting them at each unreachable
// container is enough to open any cycle among them, after which reference counts do the rest.
void empty(Dynamic& v) {
    switch (v.kind()) {
        case Kind::Array:
        case Kind::List: v.arr().items.clear(); break;
        case Kind::Record: v.rec().fields.clear(); break;
        case Kind::StringMap: v.smap().items.clear(); break;
        case Kind::IntMap: v.imap().items.clear(); break;
        case Kind::ObjectMap: v.omap().items.clear(); break;
        case Kind::Instance:
            // An instance may hold itself through its content or a field of dynamic type.
            if (auto* custom = dynamic_cast<CustomSerializable*>(v.object())) {
                custom->releaseContent();
                break;
            }
            for (const std::string& f : Reflect::fields(v)) {
                try {
                    // Fields without an identity are left as they are, since they cannot be part
                    // of a cycle.
                    if (Reflect::field(v, f).identity()) Reflect::setField(v, f, Dynamic());
                } catch (const Exception&) {
                    // a field that takes no null holds no reference back either
                }
            }
            break;
        default: break;
    }
}

}  // namespace

void Unserializer::releaseUnreachable(size_t mark, const Dynamic& kept) {
    // "r" can tie what this read made into cycles that reference counts never free. What the
    // result cannot reach (a failed read, a value overwritten by a repeated key) is emptied.
    std::unordered_set<const void*> reached;
    bool opaque = false;
    // An explicit work list replaces recursion, so a long chain of linked values cannot exhaust
    // the call stack.
    std::vector<Dynamic> todo{kept};
    while (!todo.empty() && !opaque) {
        Dynamic v = std::move(todo.back());
        todo.pop_back();
        // The same value can be queued twice before it is first taken out, so the insert result
        // decides here; this is also what ends the walk on a cycle.
        if (!v.identity() || !reached.insert(v.identity()).second) continue;
        forEachPart(v, opaque, [&](const Dynamic& part) {
            if (part.identity() && !reached.count(part.identity())) todo.push_back(part);
        });
    }
    if (opaque) return;  // a custom instance may hold anything
    for (size_t i = mark; i < cache_.size(); ++i)
        if (!reached.count(cache_[i].identity())) empty(cache_[i]);
}

// Past the end of the text the character is left out and just the position is named. A byte of
// 0x80 or above is decoded as a whole code point, so the message does not contain half a
// character.
void Unserializer::invalidChar(size_t at) const {
    std::string ch;
    if (at < text_.size()) {
        auto c = static_cast<unsigned char>(text_[at]);
        if (c < 0x80) ch = char(c);
        else utf::appendCodePoint(ch, utf::decodeAt(text_, at).cp);
    }
    throw Exception("Invalid char " + ch + " at position " + std::to_string(at));
}

// Reads an optional leading "-" and then digits, stopping at the first other character. With no
// digits the result is 0 and nothing is raised, so callers that need a range check it themselves.
int32_t Unserializer::readDigits() {
    uint32_t k = 0;
    bool negative = false;
    size_t start = pos_;
    while (!atEnd()) {
        char c = text_[pos_];
        if (c == '-' && pos_ == start) {
            negative = true;
            ++pos_;
            continue;
        }
        if (!isDigit(c)) break;
        // Unsigned arithmetic makes the overflow well defined: "4294967297" reads as 1 and
        // "2147483648" as -2147483648.
        k = k * 10u + uint32_t(c - '0');  // wraps like 32-bit arithmetic
        ++pos_;
    }
    return static_cast<int32_t>(negative ? 0u - k : k);
}

double Unserializer::readFloat() {
    size_t start = pos_;
    while (!atEnd()) {
        char c = text_[pos_];
        // The range from '+' to '9' covers "+", ",", "-", ".", "/" and the digits. In "d1.5e3g"
        // the run is "1.5e3" and the "g" is left for the caller.
        if ((c >= '+' && c <= '9') || c == 'e' || c == 'E') ++pos_;
        else break;
    }
    return parseFloatRun(std::string_view(text_).substr(start, pos_ - start));
}

// The length counts characters as written, before unescaping: "y5:a%20b" takes five characters and
// yields the three of "a b".
size_t Unserializer::readLength(const char* error) {
    int32_t len = readDigits();
    // The order matters: next() first steps over the ":", so the room left is measured from the
    // first content character, and a negative length is turned away before the cast would make it
    // huge.
    if (next() != ':' || len < 0 || text_.size() - pos_ < size_t(len)) throw Exception(error);
    return size_t(len);
}

Dynamic Unserializer::readString() {
    size_t len = readLength("Invalid string length");
    Dynamic s(decodeText(std::string_view(text_).substr(pos_, len)));
    pos_ += len;
    // Strings have a table of their own, apart from cache_, so "R" and "r" indexes count
    // separately. The decoded form is stored and a reference needs no second decoding.
    strings_.push_back(s);
    return s;
}

Dynamic Unserializer::readBytes() {
    size_t len = readLength("Invalid bytes length");
    std::string_view chars = std::string_view(text_).substr(pos_, len);
    pos_ += len;
    std::vector<uint8_t> out;
    out.reserve(len / 4 * 3 + 2);
    size_t i = 0;
    for (; i + 4 <= len; i += 4) {
        int c1 = byteCode(chars[i]), c2 = byteCode(chars[i + 1]), c3 = byteCode(chars[i + 2]),
            c4 = byteCode(chars[i + 3]);
        // Four characters carry 24 bits, which make three bytes; the uint8_t casts cut off the
        // high bits that already went into the byte before.
        out.push_back(uint8_t((c1 << 2) | (c2 >> 4)));
        out.push_back(uint8_t((c2 << 4) | (c3 >> 2)));
        out.push_back(uint8_t((c3 << 6) | c4));
    }
    // A tail of two characters gives one byte and a tail of three gives two. "SGk" has the codes
    // 18, 6 and 36: 18 * 4 + 0 = 72, then 6 * 16 + 9 = 105, the bytes of "Hi".
    if (len - i >= 2) {
        int c1 = byteCode(chars[i]), c2 = byteCode(chars[i + 1]);
        out.push_back(uint8_t((c1 << 2) | (c2 >> 4)));
        if (len - i == 3) {
            int c3 = byteCode(chars[i + 2]);
            out.push_back(uint8_t((c2 << 4) | (c3 >> 2)));
        }
    }
    Dynamic b = Dynamic::bytes(std::move(out));
    cache_.push_back(b);
    return b;
}

Dynamic Unserializer::readDate() {
    double ms;
    // Four digits followed by "-" mark the older date text; anything else is read as a number of
    // milliseconds. The size test comes first so that the five characters looked at exist.
    bool older = text_.size() - pos_ >= 5 && isDigit(text_[pos_]) && isDigit(text_[pos_ + 1]) &&
                 isDigit(text_[pos_ + 2]) && isDigit(text_[pos_ + 3]) && text_[pos_ + 4] == '-';
    if (older) {
        // substr shortens the view when fewer than 19 characters remain, and parseDateText() then
        // refuses it by its length.
        std::string_view s = std::string_view(text_).substr(pos_, 19);
        if (!parseDateText(s, ms)) throw Exception("Invalid date format : " + std::string(s));
        pos_ += 19;
    } else {
        ms = readFloat();
    }
    Dynamic d = Dynamic::date(ms);
    cache_.push_back(d);
    return d;
}

// Reads key and value pairs up to the closing "g" into a record or a class instance. Keys go
// through read(), so a repeated field name may stand as an "R" reference to the string table.
void Unserializer::readFields(const Dynamic& o) {
    while (true) {
        if (atEnd()) throw Exception("Invalid object");
        if (peek() == 'g') {
            ++pos_;
            return;
        }
        Dynamic key = read();
        if (!key.isString()) throw Exception("Invalid object key");
        if (leaveOutBadValues) path_.push_back(key.str());
        // Takes the name off path_ on each way out of this turn of the loop, including continue
        // and exceptions. It remembers whether a name was pushed, so the two stay matched even if
        // leaveOutBadValues changes during the read.
        struct Pop {
            std::vector<std::string>* path;
            ~Pop() {
                if (path) path->pop_back();
            }
        } pop{leaveOutBadValues ? &path_ : nullptr};
        // This read stands outside the try below, so text that does not parse raises even with
        // leaveOutBadValues; only a refusal of the finished value can be noted and passed over.
        Dynamic value = read();
        if (o.isRecord()) {
            o.rec().set(key.str(), std::move(value));
            continue;
        }
        try {
            // A typed field may convert the value through its text form, which a shared graph
            // can make astronomically long.
            if (!textIsSmall(value))
                throw Exception("Field value too large for " + key.str() + " at position " + std::to_string(pos_));
            Reflect::setField(o, key.str(), value);
        } catch (const Exception& e) {
            if (!leaveOutBadValues) throw;
            noteLeftOut(e.what());
        }
    }
}

void Unserializer::noteLeftOut(std::string reason) {
    std::string path;
    for (const std::string& step : path_) path += (path.empty() ? "" : ".") + step;
    leftOut_.push_back({std::move(path), std::move(reason)});
}

Dynamic Unserializer::refuseInstance(const ClassInfo* c, const std::string& why) {
    const std::string reason = "Cannot read " + c->name() + ": " + why;
    if (!leaveOutBadValues) throw Exception(reason);
    cache_.push_back(Dynamic());  // its place in the object table, as the writer counted it
    // Its fields are read past; what they held goes with it.
    const size_t named = leftOut_.size();
    // The fields are really read, not skipped, because strings and objects inside them take table
    // places that later "R" and "r" indexes count. The record is merely somewhere to put them.
    Dynamic past = Dynamic::record();
    readFields(past);
    // Drops the notes made inside the refused instance, so that one entry, for the instance
    // itself, remains.
    leftOut_.resize(named);
    noteLeftOut(reason);
    return Dynamic();
}

// Reads ":", a count and that many values; a count of zero or less gives no arguments. The vector
// is not sized from the count, so an overlong count fails when the text runs out instead of
// reserving memory.
std::vector<Dynamic> Unserializer::readEnumArgs() {
    if (next() != ':') throw Exception("Invalid enum format");
    int32_t count = readDigits();
    std::vector<Dynamic> args;
    for (int32_t i = 0; i < count; ++i) args.push_back(read());  // each value takes text or raises
    return args;
}

// Reads a class name as an ordinary value, so it may be a string reference. A value that is not a
// string never reaches the resolver; its text form serves the error message.
const ClassInfo* Unserializer::readClass(std::string* name) {
    Dynamic n = read();
    *name = nameText(n);
    const ClassInfo* c = n.isString() ? resolver_->resolveClass(n.str()) : nullptr;
    if (!c) throw Exception("Class not found " + *name);
    return c;
}

const EnumInfo* Unserializer::readEnum(std::string* name) {
    Dynamic n = read();
    *name = nameText(n);
    const EnumInfo* e = n.isString() ? resolver_->resolveEnum(n.str()) : nullptr;
    if (!e) throw Exception("Enum not found " + *name);
    return e;
}

// Containers and instances enter cache_ before their contents are read, so they are numbered from
// the outside in and can refer to themselves: "ar0h" is an array whose one item is that same
// array. Enum values, dates and bytes enter once complete.
Dynamic Unserializer::read() {
    DepthGuard guard(depth_, pos_);
    if (atEnd()) invalidChar(pos_);
    // Keeps the position of the tag, since pos_ has moved past it by the time an error names it.
    size_t at = pos_;
    switch (text_[pos_++]) {
        case 'n': return Dynamic();
        case 't': return Dynamic(true);
        case 'f': return Dynamic(false);
        case 'z': return Dynamic(0);
        case 'i': return Dynamic(readDigits());
        case 'd': return Dynamic(readFloat());
        case 'k': return Dynamic(std::numeric_limits<double>::quiet_NaN());
        case 'p': return Dynamic(HUGE_VAL);
        case 'm': return Dynamic(-HUGE_VAL);
        case 'y': return readString();
        case 'R': {
            int32_t n = readDigits();
            if (n < 0 || size_t(n) >= strings_.size()) throw Exception("Invalid string reference");
            return strings_[size_t(n)];
        }
        case 'r': {
            int32_t n = readDigits();
            if (n < 0 || size_t(n) >= cache_.size()) throw Exception("Invalid reference");
            // Tells unserialize() that values may now be shared or cyclic and that a cleanup walk
            // is needed.
            sawReference_ = true;
            return cache_[size_t(n)];
        }
        case 'a': {
            Dynamic a = Dynamic::array();
            cache_.push_back(a);
            while (true) {
                int c = peek();
                if (c == 'h') {
                    ++pos_;
                    return a;
                }
                if (c == 'u') {
                    ++pos_;
                    int32_t n = readDigits();
                    if (n > 0) {
                        // The allowance is one total for the life of the reader, not per array. A
                        // few characters can ask for millions of items, so the run is checked and
                        // deducted before the array grows.
                        if (n > nullsLeft_) throw Exception("Null run too long at position " + std::to_string(pos_));
                        nullsLeft_ -= n;
                        a.arr().makeRoom(size_t(n));
                        a.arr().items.resize(a.arr().items.size() + size_t(n));
                    }
                } else {
                    Dynamic item = read();
                    a.arr().makeRoom(1);
                    a.arr().items.push_back(std::move(item));
                }
            }
        }
        case 'l': {
            Dynamic l = Dynamic::list();
            cache_.push_back(l);
            // At the end of the text peek() gives -1, which is not "h", so read() is called and
            // raises; an unclosed list cannot loop forever. The maps below rely on the same thing.
            while (peek() != 'h') {
                Dynamic item = read();
                l.arr().makeRoom(1);
                l.arr().items.push_back(std::move(item));
            }
            ++pos_;
            return l;
        }
        case 'o': {
            Dynamic o = Dynamic::record();
            cache_.push_back(o);
            readFields(o);
            return o;
        }
        case 'b': {
            Dynamic m = Dynamic::stringMap();
            cache_.push_back(m);
            while (peek() != 'h') {
                Dynamic key = read();
                // Since C++17 the right side of an assignment is evaluated first, so the value is
                // read before the entry is made and a failed read adds no empty entry. A repeated
                // key keeps the last value.
                m.smap().items[nameText(key)] = read();
            }
            ++pos_;
            return m;
        }
        case 'q': {
            Dynamic m = Dynamic::intMap();
            cache_.push_back(m);
            // Each entry is ":", the key digits and a value, so "q:1i5:2i6h" maps 1 to 5 and 2 to
            // 6, and "qh" is an empty map.
            int c = next();
            while (c == ':') {
                int32_t key = readDigits();
                m.imap().items[key] = read();
                c = next();
            }
            if (c != 'h') throw Exception("Invalid IntMap format");
            return m;
        }
        case 'M': {
            Dynamic m = Dynamic::objectMap();
            cache_.push_back(m);
            while (peek() != 'h') {
                Dynamic key = read();
                Dynamic value = read();
                m.omap().set(key, std::move(value));
            }
            ++pos_;
            return m;
        }
        case 'v': return readDate();
        case 's': return readBytes();
        case 'x': {
            Dynamic raised = read();
            // This check comes before raising_ is set, so an oversized value takes the ordinary
            // failure path and is emptied with everything else.
            if (!textIsSmall(raised)) throw Exception("Raised value too large at position " + std::to_string(at));
            raising_ = true;
            raised_ = raised;
            throw Exception(raised);
        }
        case 'c': {
            std::string name;
            const ClassInfo* c = readClass(&name);
            // Checked before an instance is created, so a refused class is never instantiated from
            // the text.
            if (const std::string why = notSavedData(c); !why.empty()) return refuseInstance(c, why);
            Dynamic o = Type::createEmptyInstance(c);
            cache_.push_back(o);
            readFields(o);
            return o;
        }
        case 'C': {
            std::string name;
            const ClassInfo* c = readClass(&name);
            // Only the class could read its content: nothing to read past.
            if (const std::string why = notSavedData(c); !why.empty())
                throw Exception("Cannot read " + c->name() + ": " + why);
            Dynamic o = Type::createEmptyInstance(c);
            cache_.push_back(o);
            auto* custom = dynamic_cast<CustomSerializable*>(o.object());
            if (!custom) throwNullFunction();  // the class has no read operation to call
            // The object reads its parts by calling back into this reader, sharing its tables and
            // depth count. It has to stop exactly before the closing "g", or the next line raises.
            custom->unserializeContent(*this);
            if (next() != 'g') throw Exception("Invalid custom data");
            return o;
        }
        case 'A': {
            std::string name;
            // A class value takes no place in cache_, and neither does the enum type below; adding
            // one would shift all later "r" indexes.
            return Dynamic::classValue(readClass(&name));
        }
        case 'B': {
            std::string name;
            return Dynamic::enumType(readEnum(&name));
        }
        case 'w': {
            std::string name;
            const EnumInfo* e = readEnum(&name);
            Dynamic ctor = read();
            std::vector<Dynamic> args = readEnumArgs();
            Dynamic v = Type::createEnum(e, nameText(ctor), args);
            // Stored after its arguments, so they get the lower numbers: in "wy3:Opty4:Some:1ah"
            // the array is object 0 and the enum value is object 1.
            cache_.push_back(v);
            return v;
        }
        case 'j': {
            std::string name;
            const EnumInfo* e = readEnum(&name);
            next();  // the ":" before the index
            int32_t index = readDigits();
            // The index is checked against the constructor list before the arguments are read. In
            // "jy3:Opt:1:0" the index is 1 and the argument count 0, which needs an enumeration
            // with at least two constructors.
            if (index < 0 || size_t(index) >= e->constructors().size())
                throw Exception("Unknown enum index " + name + "@" + std::to_string(index));
            std::vector<Dynamic> args = readEnumArgs();
            Dynamic v = Type::createEnumIndex(e, index, args);
            cache_.push_back(v);
            return v;
        }
        default: invalidChar(at);
    }
}

}  // namespace runtime
