/*
 * Implements the dynamic value: how values are made, converted, compared and turned into text, and
 * how the containers behind them grow. Small values sit in the value itself, the others in a heap
 * object named by the kind tag. Objects that script code makes are first admitted to the memory
 * account and then counted on the object, whose destructor gives the count back; growth follows
 * the same order of admit, allocate, count. Below that, takeBlock and giveBlock recycle small
 * blocks through lists held per thread.
 */
#include "runtime/Dynamic.hpp"

#include <atomic>
#include <charconv>
#include <cmath>
#include <new>
#include <cstdlib>
#include <exception>
#include <ctime>

#include "runtime/ClassInfo.hpp"
#include "runtime/MemoryAccount.hpp"
#include "runtime/ScriptEnds.hpp"
#include "runtime/Exception.hpp"
#include "runtime/NumberText.hpp"
#include "runtime/ScriptBudget.hpp"

namespace runtime {

// These names do not always match the enumerator: a Record reads as "Object". The final "?" is for
// a number outside the enumeration.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "Bool";
        case Kind::Int: return "Int";
        case Kind::Float: return "Float";
        case Kind::Int64: return "Int64";
        case Kind::String: return "String";
        case Kind::Array: return "Array";
        case Kind::List: return "List";
        case Kind::Date: return "Date";
        case Kind::StringMap: return "StringMap";
        case Kind::IntMap: return "IntMap";
        case Kind::ObjectMap: return "ObjectMap";
        case Kind::Bytes: return "Bytes";
        case Kind::Record: return "Object";
        case Kind::Instance: return "Instance";
        case Kind::Class: return "Class";
        case Kind::Enum: return "Enum";
        case Kind::EnumValue: return "EnumValue";
        case Kind::Function: return "Function";
    }
    return "?";
}

// Sets the kind without looking at the number, so 2.0 stays a Float and does not become an Int.
Dynamic Dynamic::floatExact(double f) noexcept {
    Dynamic d;
    d.kind_ = Kind::Float;
    d.u_.f = f;
    return d;
}

Dynamic Dynamic::int64(int64_t v) noexcept {
    Dynamic d;
    d.kind_ = Kind::Int64;
    d.u_.l = v;
    return d;
}

// A null pointer cannot be viewed as text, so it passes through as an empty text and is then
// turned into the null value.
Dynamic::Dynamic(const char* s) : Dynamic(std::string_view(s ? s : "")) {
    if (!s) *this = Dynamic();
}
// Gives back whatever is still counted, so code that drops a container need not uncount it first.
CountedData::~CountedData() {
    if (counted != 0) MemoryAccount::tally(-counted, MemoryAccount::Kind::Scripts);
}

// Asks without recording: a caller that goes on to allocate must call count itself. Throws Refused
// when the account says no.
void CountedData::admit(int64_t bytes) {
    // While an exception is unwinding nothing is refused, since a second throw escaping a
    // destructor would end the process.
    if (!MemoryAccount::answersRefusal() || std::uncaught_exceptions() > 0) return;
    std::string refused;
    if (!MemoryAccount::admits(bytes, MemoryAccount::Kind::Scripts, &refused))
        throw MemoryAccount::Refused(std::move(refused));
}

// The account and the object's own share move together; the destructor relies on that to return
// the right amount.
void CountedData::count(int64_t bytes) noexcept {
    MemoryAccount::tally(bytes, MemoryAccount::Kind::Scripts);
    counted += bytes;
}

void CountedData::uncount(int64_t bytes) noexcept {
    // Parts the engine added were never counted, so a removal may ask for more than the share
    // holds. With 40 counted and 96 asked, 40 is given back and the share ends at 0.
    bytes = std::min(bytes, counted);
    MemoryAccount::tally(-bytes, MemoryAccount::Kind::Scripts);
    counted -= bytes;
}

namespace {

// What a value script code made holds from the start, admitted before it is handed out: on a
// refusal the value goes at once.
template <class Data>
Data* countedAtBirth(Data* made, int64_t bytes) {
    // Objects made by the engine are handed on uncounted, which leaves their share at 0.
    if (!made->madeByScript()) [[likely]]
        return made;
    try {
        CountedData::admit(bytes);
    } catch (...) {
        // Nothing has been counted at this point, so the destructor run here returns nothing to
        // the account.
        delete made;
        throw;
    }
    made->count(bytes);
    return made;
}

// Measures capacity, not length, because reserved but unused slots take memory too.
int64_t arrayBytes(const ArrayData& a) {
    return CountedData::heapBytes(sizeof(ArrayData)) + CountedData::heapBytes(a.items.capacity() * sizeof(Dynamic));
}

// The room is a capacity without the terminator. Up to 15 characters need no block beyond the
// StringData; 16 need one of 17 bytes.
int64_t textBytes(size_t room) {
    return CountedData::heapBytes(sizeof(StringData)) + (room > 15 ? CountedData::heapBytes(room + 1) : 0);
}

// Texts are what runaway scripts grow most: each one counts against the call's budget, and
// one script code made counts in the account for as long as it lives.
template <class S>
StringData* newString(S&& s) {
    // Has to read the size before the next statement, which may move the text away.
    ScriptBudget::made(sizeof(StringData) + s.size());
    auto* made = new StringData(std::string(std::forward<S>(s)));
    if (!made->madeByScript()) [[likely]]
        return made;
    // A script's text keeps no room left over from its making: what it counts is what it holds.
    std::string& text = made->value;
    // With 100 characters in room for 200, the spare 100 passes both tests and the text is shrunk.
    // With 1000 in room for 1100 the spare is under a quarter, so the copy is not worth making.
    if (const size_t spare = text.capacity() - text.size(); spare > 64 && spare > text.size() / 4) text.shrink_to_fit();
    // Reads the capacity again after the possible shrink, so the count matches the block now held.
    return countedAtBirth(made, textBytes(text.capacity()));
}

}  // namespace

Dynamic::Dynamic(std::string_view s) : Dynamic(Kind::String, newString(s)) {}
Dynamic::Dynamic(std::string&& s) : Dynamic(Kind::String, newString(std::move(s))) {}

// Builds the text in one allocation of the final size, so joining leaves no half-grown buffers
// behind.
Dynamic Dynamic::joined(std::string_view a, std::string_view b) {
    const size_t size = a.size() + b.size();
    // Admitted before it is made: a text doubled every frame is refused before it is held.
    if (size > 15 && scriptMakesNow()) CountedData::admit(textBytes(size));
    std::string text;
    text.reserve(size);
    text.append(a).append(b);
    return Dynamic(std::move(text));
}
Dynamic::Dynamic(const Ref<Function>& f) noexcept : Dynamic(Kind::Function, f.get()) {}

// Does not check the kind: the caller must know that this is a String, as the cast would misread
// anything else.
const std::string& Dynamic::str() const noexcept { return static_cast<StringData*>(u_.obj)->value; }

namespace {
// Arrays and lists share this storage and differ by the kind tag alone, which changes their text
// form and keeps them from comparing equal.
ArrayData* newArray(std::vector<Dynamic>&& items) {
    auto* a = new ArrayData();
    a->items = std::move(items);
    return countedAtBirth(a, arrayBytes(*a));
}
}  // namespace

Dynamic Dynamic::array(std::vector<Dynamic> items) { return Dynamic(Kind::Array, newArray(std::move(items))); }
Dynamic Dynamic::array(std::initializer_list<Dynamic> items) { return array(std::vector<Dynamic>(items)); }
Dynamic Dynamic::list(std::vector<Dynamic> items) { return Dynamic(Kind::List, newArray(std::move(items))); }
Dynamic Dynamic::record() {
    auto* r = new RecordData();
    return Dynamic(Kind::Record, countedAtBirth(r, CountedData::heapBytes(sizeof(RecordData))));
}
// Goes through set, so a name given twice keeps its first position and takes the last value.
Dynamic Dynamic::record(std::initializer_list<std::pair<std::string_view, Dynamic>> fields) {
    Dynamic out = record();
    for (auto& [k, v] : fields) out.rec().set(k, v);
    return out;
}
// Marks differ across threads too, and the first is 1. Relaxed order is enough because just the
// uniqueness of the number matters, not what other memory a thread sees.
uint64_t StringMapItems::newMark() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Empty maps are not counted at birth; script code is charged as entries are added.
Dynamic Dynamic::stringMap() { return Dynamic(Kind::StringMap, new StringMapData()); }
Dynamic Dynamic::intMap() { return Dynamic(Kind::IntMap, new IntMapData()); }
Dynamic Dynamic::objectMap() { return Dynamic(Kind::ObjectMap, new ObjectMapData()); }
Dynamic Dynamic::bytes(std::vector<uint8_t> data) {
    auto* b = new BytesData();
    b->data = std::move(data);
    return Dynamic(Kind::Bytes, b);
}
// Holds milliseconds in the float slot, so a date needs no heap object and toFloat can return it
// directly.
Dynamic Dynamic::date(double ms) noexcept {
    Dynamic d;
    d.kind_ = Kind::Date;
    d.u_.f = ms;
    return d;
}
// A null pointer gives the null value, so a value of kind Class has a description behind it and
// can be read without a check.
Dynamic Dynamic::classValue(const ClassInfo* c) noexcept {
    Dynamic d;
    if (c) {
        d.kind_ = Kind::Class;
        d.u_.cls = c;
    }
    return d;
}
Dynamic Dynamic::enumType(const EnumInfo* e) noexcept {
    Dynamic d;
    if (e) {
        d.kind_ = Kind::Enum;
        d.u_.en = e;
    }
    return d;
}
// When a type is given, the index must be one of its constructors, since the text form looks the
// name up by it directly. Without a type the text shows the bare index.
Dynamic Dynamic::enumValue(const EnumInfo* e, int index, std::vector<Dynamic> args) {
    auto* v = new EnumValueData();
    v->type = e;
    v->index = index;
    v->args = std::move(args);
    return Dynamic(Kind::EnumValue, v);
}
Dynamic Dynamic::function(std::function<Dynamic(std::span<const Dynamic>)> fn) {
    return Dynamic(make<Function>(std::move(fn)));
}

// ---- conversions ----

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

// Reads leading blanks, one sign and the digits after it, then stops: " -12px" gives -12, and a
// text without digits gives 0.
int32_t parseIntPrefix(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    // Unsigned arithmetic makes overflow wrap in a defined way: "4294967297" gives 1.
    uint32_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10u + uint32_t(s[i++] - '0');
    return static_cast<int32_t>(neg ? 0u - v : v);
}

// Skips blanks, then leaves the reading to readDecimal; where that finds no number the result is
// 0, not NaN.
double parseFloatPrefix(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    const std::optional<DecimalRead> r = readDecimal(s.substr(i));
    return r ? r->value : 0.0;
}

std::string formatFloat(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0.3", and 2.0 prints
    // as "2". The buffer gets no terminator, so the text is built from the end pointer.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

int32_t Dynamic::toInt() const {
    switch (kind_) {
        case Kind::Int: return u_.i;
        case Kind::Bool: return u_.b ? 1 : 0;
        // Keeps the low 32 bits: 4294967298 becomes 2.
        case Kind::Int64: return static_cast<int32_t>(static_cast<uint32_t>(u_.l));
        case Kind::Float: {
            double f = u_.f;
            // Casting a double that does not fit an int32_t is undefined, so those cases are
            // answered first. The lower bound is one further out because the cast truncates:
            // -2147483648.5 still fits as -2147483648.
            if (std::isnan(f) || f >= 2147483648.0 || f <= -2147483649.0) return INT32_MIN;
            return static_cast<int32_t>(f);
        }
        case Kind::String: return parseIntPrefix(str());
        default: return 0;
    }
}

// An Int64 past 2^53 may be rounded here, which is why operator== compares whole numbers without
// this conversion.
double Dynamic::toFloat() const {
    switch (kind_) {
        case Kind::Int: return u_.i;
        case Kind::Float: return u_.f;
        case Kind::Int64: return static_cast<double>(u_.l);
        case Kind::Bool: return u_.b ? 1.0 : 0.0;
        case Kind::String: return parseFloatPrefix(str());
        case Kind::Date: return u_.f;
        default: return 0.0;
    }
}

// A text is true whatever it says, so "" and "false" both count as true, as do empty containers.
// Zero, NaN and null are false.
bool Dynamic::toBool() const {
    switch (kind_) {
        case Kind::Null: return false;
        case Kind::Bool: return u_.b;
        case Kind::Int: return u_.i != 0;
        case Kind::Int64: return u_.l != 0;
        case Kind::Float: return u_.f != 0.0 && !std::isnan(u_.f);
        default: return true;
    }
}

namespace {
std::string dateText(double ms) {
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e18) return formatFloat(ms);  // no calendar for it
    // Rounds down rather than toward zero, so one millisecond before the epoch falls in the second
    // before it.
    std::time_t t = static_cast<std::time_t>(std::floor(ms / 1000.0));
    std::tm tm{};
    // Uses the machine's time zone, so the same value can read differently on another machine.
    localtime_r(&t, &tm);
    char buf[80];  // room for any year an int holds
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Declared ahead because appendJoined and appendText call each other.
void appendText(std::string& out, const Dynamic& v, int depth);

// Separates with a bare comma, unlike maps and records. Passes depth + 1, so each nested level
// comes nearer to the limit in appendText.
void appendJoined(std::string& out, const std::vector<Dynamic>& items, int depth) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        appendText(out, items[i], depth + 1);
    }
}

// Shared or cyclic parts would otherwise make the text grow without bound.
constexpr size_t kMaxTextForm = 1 << 20;

void appendText(std::string& out, const Dynamic& v, int depth) {
    // Tested on entry, before a value is written, so one long text may still carry the result past
    // the size limit. An array that contains itself ends in "..." at the 33rd nested level.
    if (depth > 32 || out.size() > kMaxTextForm) {  // cyclic, absurdly deep or huge structures
        out += "...";
        return;
    }
    switch (v.kind()) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += v.asBool() ? "true" : "false"; return;
        case Kind::Int: out += std::to_string(v.asInt()); return;
        case Kind::Int64: out += std::to_string(v.asInt64()); return;
        case Kind::Float: out += formatFloat(v.asFloat()); return;
        case Kind::String: out += v.str(); return;
        // Arrays print as "[1,2]" and lists as "{1,2}".
        case Kind::Array:
            out += '[';
            appendJoined(out, v.arr().items, depth);
            out += ']';
            return;
        case Kind::List:
            out += '{';
            appendJoined(out, v.arr().items, depth);
            out += '}';
            return;
        case Kind::Date: out += dateText(v.asDate()); return;
        case Kind::StringMap: {
            out += '{';
            bool first = true;
            for (auto& [k, x] : v.smap().items) {
                if (!first) out += ", ";
                first = false;
                out += k + " => ";
                appendText(out, x, depth + 1);
            }
            out += '}';
            return;
        }
        case Kind::IntMap: {
            out += '{';
            bool first = true;
            for (auto& [k, x] : v.imap().items) {
                if (!first) out += ", ";
                first = false;
                out += std::to_string(k) + " => ";
                appendText(out, x, depth + 1);
            }
            out += '}';
            return;
        }
        case Kind::ObjectMap: {
            out += '{';
            bool first = true;
            for (auto& [k, x] : v.omap().items) {
                if (!first) out += ", ";
                first = false;
                appendText(out, k, depth + 1);
                out += " => ";
                appendText(out, x, depth + 1);
            }
            out += '}';
            return;
        }
        // The bytes go in unchanged, so the result need not be printable and may hold zero bytes.
        case Kind::Bytes: out.append(v.bytesData().data.begin(), v.bytesData().data.end()); return;
        case Kind::Record: {
            const auto& fields = v.rec().fields;
            if (fields.empty()) {
                out += "{}";
                return;
            }
            out += "{ ";
            // Fields appear in the order they were added: "{ x : 1, y : 2 }".
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i) out += ", ";
                out += fields[i].first + " : ";
                appendText(out, fields[i].second, depth + 1);
            }
            out += " }";
            return;
        }
        case Kind::Instance: out += v.object()->toString(); return;
        case Kind::Class: out += v.classInfo()->name(); return;
        case Kind::Enum: out += v.enumInfo()->name(); return;
        case Kind::EnumValue: {
            const EnumValueData& e = v.enumData();
            if (e.type) out += e.type->textPrefix() + e.type->constructors()[size_t(e.index)].name;
            else out += std::to_string(e.index);
            // A qualified text form names the constructor only, as the types' own texts do.
            if (!e.args.empty() && !(e.type && !e.type->textPrefix().empty())) {
                // A constructor with arguments reads like a call: name N with 1 and 2 gives
                // "N(1,2)".
                out += '(';
                appendJoined(out, e.args, depth);
                out += ')';
            }
            return;
        }
        case Kind::Function: out += "<function>"; return;
    }
}
}  // namespace

std::string Dynamic::toString() const {
    // A plain text is returned whole, outside the size limit that applies to composed forms.
    if (kind_ == Kind::String) return str();
    std::string out;
    appendText(out, *this, 0);
    return out;
}

// Numbers compare by value across kinds, so Int 2 equals Float 2.0. Simple values and enumeration
// values compare by content, other heap objects by identity.
bool operator==(const Dynamic& a, const Dynamic& b) {
    auto isNum = [](Kind k) { return k == Kind::Int || k == Kind::Float || k == Kind::Int64; };
    if (isNum(a.kind_) && isNum(b.kind_)) {
        if (a.kind_ == Kind::Int64 || b.kind_ == Kind::Int64) {
            // Two whole numbers are compared as 64-bit integers: 9007199254740993 and
            // 9007199254740992 differ here but would be the same double.
            if (a.kind_ != Kind::Float && b.kind_ != Kind::Float)
                return (a.kind_ == Kind::Int64 ? a.u_.l : a.u_.i) == (b.kind_ == Kind::Int64 ? b.u_.l : b.u_.i);
        }
        return a.toFloat() == b.toFloat();
    }
    // Past the numbers nothing is converted: true does not equal 1, and the text "1" does not
    // equal 1.
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case Kind::Null: return true;
        case Kind::Bool: return a.u_.b == b.u_.b;
        case Kind::String: return a.u_.obj == b.u_.obj || a.str() == b.str();
        case Kind::Date: return a.u_.f == b.u_.f;
        case Kind::Class: return a.u_.cls == b.u_.cls;
        case Kind::Enum: return a.u_.en == b.u_.en;
        case Kind::EnumValue: {
            const EnumValueData& x = a.enumData();
            const EnumValueData& y = b.enumData();
            // Sharing the same data settles it before the arguments are looked at, so a value
            // holding NaN still equals itself.
            if (&x == &y) return true;
            if (x.type != y.type || x.index != y.index || x.args.size() != y.args.size()) return false;
            for (size_t i = 0; i < x.args.size(); ++i)
                if (x.args[i] != y.args[i]) return false;
            return true;
        }
        case Kind::Function: return a.fn().sameCallable(b.fn());
        // Two arrays with the same elements are not equal unless they are the same array; this
        // also decides how they act as object map keys.
        default: return a.u_.obj == b.u_.obj;
    }
}

// ---- containers ----

namespace {

// Freed blocks of this thread, one list per size, reused before asking the heap. The
// sanitizer build asks the heap every time, so that it still sees every use after free.
class SmallBlocks {
public:
    static constexpr size_t kStep = 8, kLargest = 256;
    // Sizes outside these limits have no list of their own; callers must ask this before take or
    // give, which index by size unchecked.
    static bool serves(size_t bytes) { return bytes && bytes <= kLargest && bytes % kStep == 0; }

    ~SmallBlocks() {
        for (Block*& head : heads_)
            while (head) ::operator delete(pop(head));
    }
    // Expects a size that serves accepts. A 24-byte request uses list 3, whose blocks all have
    // exactly that size.
    void* take(size_t bytes) {
        Block*& head = heads_[bytes / kStep];
        if (!head) return ::operator new(bytes);
        kept_ -= bytes;
        return pop(head);
    }
    void give(void* p, size_t bytes) noexcept {
        // Caps what a thread keeps at 4 MiB over all sizes together; past that, blocks go straight
        // back to the heap.
        if (kept_ + bytes > kKeptBytes) return ::operator delete(p);
        Block*& head = heads_[bytes / kStep];
        // The old head is read into the new block before head is overwritten, so the chain stays
        // whole.
        head = new (p) Block{head};  // the freed block holds the link
        kept_ += bytes;
    }

private:
    struct Block {
        Block* next;
    };
    // The smallest block served is 8 bytes and must have room for the link.
    static_assert(sizeof(Block) <= kStep);
    static Block* pop(Block*& head) noexcept {
        Block* b = head;
        head = b->next;
        return b;
    }
    static constexpr size_t kKeptBytes = size_t(4) << 20;
    // One list per multiple of 8 up to 256; entry 0 stays empty because a size of 0 is not served.
    Block* heads_[kLargest / kStep + 1] = {};
    size_t kept_ = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReuseBlocks = false;
#else
constexpr bool kReuseBlocks = true;
#endif

// Blocks freed after the thread's lists are gone (by static values at exit) use the heap.
thread_local bool blocksGone = false;

SmallBlocks* smallBlocks(size_t bytes) {
    if (!kReuseBlocks || blocksGone || !SmallBlocks::serves(bytes)) return nullptr;
    // Made on the thread's first small request, so threads that never make one hold no lists.
    static thread_local struct Holder {
        SmallBlocks blocks;
        // Runs before the lists themselves are destroyed, so later calls on this thread already
        // see the flag and turn to the heap.
        ~Holder() { blocksGone = true; }
    } holder;
    return &holder.blocks;
}

}  // namespace

// Pair with giveBlock and pass the same size there. The budget is charged for reused blocks too,
// since it measures what a script makes and not what the heap hands out.
void* takeBlock(size_t bytes) {
    ScriptBudget::made(bytes);
    SmallBlocks* blocks = smallBlocks(bytes);
    return blocks ? blocks->take(bytes) : ::operator new(bytes);
}

// The size picks the list, so a wrong one would later hand out a block too small for its user. A
// block freed on another thread than the one that took it joins the freeing thread's list.
void giveBlock(void* p, size_t bytes) noexcept {
    if (!p) return;
    SmallBlocks* blocks = smallBlocks(bytes);
    if (blocks) blocks->give(p, bytes);
    else ::operator delete(p);
}

namespace {
// Room for `more` items in `list`, a part of `data`, admitted and counted first when script code
// grows it: the list grows as a vector does, to twice its room or what it needs.
template <class Item>
void makeRoomIn(CountedData& data, std::vector<Item>& list, size_t more) {
    const size_t need = list.size() + more;
    // Growth by the engine is left to the vector itself and is not counted.
    if (need <= list.capacity() || !scriptMakesNow()) return;
    // A full list of 8 that needs one more gets room for 16. Doubling keeps the cost of repeated
    // appends low, and the reserve makes the real capacity match what is counted.
    const size_t room = std::max(need, list.capacity() * 2);
    const int64_t grown = CountedData::heapBytes(room * sizeof(Item)) - CountedData::heapBytes(list.capacity() * sizeof(Item));
    // Comes before the reserve, so a refusal leaves the list as it was.
    CountedData::admit(grown);
    list.reserve(room);
    data.count(grown);
}
}  // namespace

void ArrayData::makeRoom(size_t more) { makeRoomIn(*this, items, more); }
void RecordData::makeRoom(size_t more) { makeRoomIn(*this, fields, more); }

// Writing index 5 into 2 items asks for 4 more, resizes to 6 and leaves 2 to 4 as null. A negative
// index is ignored.
void ArrayData::set(int64_t i, Dynamic v) {
    if (i < 0) return;
    if (size_t(i) >= items.size()) {
        makeRoom(size_t(i) + 1 - items.size());
        items.resize(size_t(i) + 1);
    }
    items[size_t(i)] = std::move(v);
}

// Searches from the front, which keeps declaration order and suits short records. The pointer is
// good until a field is added or removed.
const Dynamic* RecordData::find(std::string_view name) const {
    for (const auto& f : fields)
        if (f.first == name) return &f.second;
    return nullptr;
}
Dynamic* RecordData::find(std::string_view name) {
    for (auto& f : fields)
        if (f.first == name) return &f.second;
    return nullptr;
}
void RecordData::set(std::string_view name, Dynamic v) {
    // Replacing a value keeps the field's position and costs no budget or room.
    if (Dynamic* d = find(name)) {
        *d = std::move(v);
        return;
    }
    ScriptBudget::made(sizeof(fields[0]) + name.size());
    // Makes the room first, so the append below does not grow the vector uncounted.
    makeRoom(1);
    fields.emplace_back(std::string(name), std::move(v));
    // A long name's text too; the next growth answers for it.
    if (const size_t room = fields.back().first.capacity(); room > 15 && scriptMakesNow()) count(heapBytes(room + 1));
}
// The remaining fields keep their order, and the result tells whether the name was there.
bool RecordData::remove(std::string_view name) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it->first == name) {
            fields.erase(it);
            return true;
        }
    return false;
}

// Keys match by operator==, so 1 and 1.0 are one key while two equal-looking arrays are two. A NaN
// key is never found again.
Dynamic* ObjectMapData::find(const Dynamic& key) {
    for (auto& kv : items)
        if (kv.first == key) return &kv.second;
    return nullptr;
}
void ObjectMapData::set(const Dynamic& key, Dynamic v) {
    if (Dynamic* d = find(key)) {
        *d = std::move(v);
        return;
    }
    // New entries go to the end, so object maps are walked in the order their keys were first set.
    makeRoomIn(*this, items, 1);
    items.emplace_back(key, std::move(v));
}
bool ObjectMapData::remove(const Dynamic& key) {
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->first == key) {
            items.erase(it);
            return true;
        }
    return false;
}

// Anything that is not a function, null included, is stopped here before fn() reads it as one.
Dynamic callFunction(const Dynamic& f, Args args) {
    if (!f.isFunction()) throwNullFunction();
    return f.fn().call(args);
}

}  // namespace runtime
