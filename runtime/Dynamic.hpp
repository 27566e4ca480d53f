#pragma once
// One tagged value for the places where scripts and data files meet the engine.
// Copies are cheap: heap kinds share their data by reference count.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/Object.hpp"

namespace runtime {

class ClassInfo;
class EnumInfo;
class Dynamic;
struct StringData;
struct ArrayData;
struct RecordData;
struct StringMapData;
struct IntMapData;
struct ObjectMapData;
struct BytesData;
struct EnumValueData;
class Function;

// Small blocks freed on this thread are kept for reuse by size: arrays and their element
// buffers come and go by the thousand (a chart's note rows).
void* takeBlock(size_t bytes);
void giveBlock(void* p, size_t bytes) noexcept;

}  // namespace runtime

// Every std::vector<Dynamic> (an array's items above all) takes its buffer from those blocks.
template <>
class std::allocator<runtime::Dynamic> {
public:
    using value_type = runtime::Dynamic;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    allocator() noexcept = default;
    template <class U>
    allocator(const allocator<U>&) noexcept {}

    runtime::Dynamic* allocate(std::size_t n);
    void deallocate(runtime::Dynamic* p, std::size_t n) noexcept;
    friend bool operator==(const allocator&, const allocator&) noexcept { return true; }
};

namespace runtime {

// The kinds whose data is shared on the heap come last, so that telling them apart is one
// compare: copies and releases of values ask it all the time. No one stores these numbers.
enum class Kind : uint8_t {
    Null,
    Bool,
    Int,       // 32-bit, wrapping
    Float,     // double
    Int64,     // host values only
    Date,      // milliseconds since 1970, local time for its fields
    Class,
    Enum,      // an enumeration type
    String,    // immutable UTF-8; the first heap kind
    Array,     // shared, reference semantics
    List,      // same storage as Array, its own tag
    StringMap,
    IntMap,
    ObjectMap,
    Bytes,
    Record,    // anonymous object, fields in insertion order
    Instance,  // a reflected class instance
    EnumValue,
    Function,
};

const char* kindName(Kind k);

class Dynamic {
public:
    // The copies, moves, swaps and number construction and reading sit in the middle of every
    // script evaluation: they are always in line, however large the function they sit in.
    [[gnu::always_inline]] Dynamic() noexcept : kind_(Kind::Null) { u_.obj = nullptr; }
    Dynamic(std::nullptr_t) noexcept : Dynamic() {}
    [[gnu::always_inline]] Dynamic(bool b) noexcept : kind_(Kind::Bool) { u_.b = b; }
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                            !std::is_same_v<I, char>,
                                        int> = 0>
    [[gnu::always_inline]] Dynamic(I i) noexcept : kind_(Kind::Int) {
        u_.i = static_cast<int32_t>(static_cast<uint32_t>(i));  // wraps, as 32-bit arithmetic does
    }
    // A whole float from -1 to 255 becomes an integer, as the value model has always stored it.
    [[gnu::always_inline]] Dynamic(double f) noexcept {
        if (f >= -1.0 && f <= 255.0 && f == static_cast<double>(static_cast<int32_t>(f)) &&
            !(f == 0.0 && std::signbit(f))) {
            kind_ = Kind::Int;
            u_.i = static_cast<int32_t>(f);
        } else {
            kind_ = Kind::Float;
            u_.f = f;
        }
    }
    Dynamic(float f) noexcept : Dynamic(static_cast<double>(f)) {}
    Dynamic(const char* s);
    Dynamic(std::string_view s);
    Dynamic(const std::string& s) : Dynamic(std::string_view(s)) {}
    Dynamic(std::string&& s);
    // The text of `a` followed by `b`, which takes no more room than it holds.
    static Dynamic joined(std::string_view a, std::string_view b);
    Dynamic(const Ref<Function>& f) noexcept;
    // A class instance (or null).
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Dynamic(const Ref<T>& o) noexcept : Dynamic(Kind::Instance, static_cast<Object*>(o.get())) {}
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Dynamic(T* o) noexcept : Dynamic(Kind::Instance, static_cast<Object*>(o)) {}
    template <class T>
    Dynamic(const Part<T>& o) noexcept : Dynamic(Kind::Instance, static_cast<Object*>(o.get())) {}

    [[gnu::always_inline]] Dynamic(const Dynamic& o) noexcept : kind_(o.kind_), u_(o.u_) {
        if (isHeap()) u_.obj->retain();
    }
    Dynamic(Dynamic&& o) noexcept : kind_(o.kind_), u_(o.u_) {
        o.kind_ = Kind::Null;
        o.u_.obj = nullptr;
    }
    [[gnu::always_inline]] Dynamic& operator=(const Dynamic& o) noexcept {
        Dynamic(o).swap(*this);
        return *this;
    }
    [[gnu::always_inline]] Dynamic& operator=(Dynamic&& o) noexcept {
        Dynamic(std::move(o)).swap(*this);
        return *this;
    }
    [[gnu::always_inline]] ~Dynamic() {
        if (isHeap()) u_.obj->release();
    }
    [[gnu::always_inline]] void swap(Dynamic& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(u_, o.u_);
    }

    // Factories for the kinds that a constructor would make ambiguous.
    static Dynamic int64(int64_t v) noexcept;
    static Dynamic floatExact(double f) noexcept;  // keeps the float kind even for whole values
    static Dynamic array(std::vector<Dynamic> items = {});
    static Dynamic array(std::initializer_list<Dynamic> items);
    static Dynamic list(std::vector<Dynamic> items = {});
    static Dynamic record();
    static Dynamic record(std::initializer_list<std::pair<std::string_view, Dynamic>> fields);
    static Dynamic stringMap();
    static Dynamic intMap();
    static Dynamic objectMap();
    static Dynamic bytes(std::vector<uint8_t> data = {});
    static Dynamic date(double msSinceEpoch) noexcept;
    static Dynamic classValue(const ClassInfo* c) noexcept;
    static Dynamic enumType(const EnumInfo* e) noexcept;
    static Dynamic enumValue(const EnumInfo* e, int index, std::vector<Dynamic> args = {});
    static Dynamic instance(Object* o) noexcept { return Dynamic(Kind::Instance, o); }
    // A function of any number of arguments.
    static Dynamic function(std::function<Dynamic(std::span<const Dynamic>)> fn);

    Kind kind() const noexcept { return kind_; }
    bool isNull() const noexcept { return kind_ == Kind::Null; }
    bool isBool() const noexcept { return kind_ == Kind::Bool; }
    bool isInt() const noexcept { return kind_ == Kind::Int; }
    bool isFloat() const noexcept { return kind_ == Kind::Float; }
    bool isNumber() const noexcept { return kind_ == Kind::Int || kind_ == Kind::Float; }
    bool isString() const noexcept { return kind_ == Kind::String; }
    bool isArray() const noexcept { return kind_ == Kind::Array; }
    bool isList() const noexcept { return kind_ == Kind::List; }
    bool isRecord() const noexcept { return kind_ == Kind::Record; }
    bool isInstance() const noexcept { return kind_ == Kind::Instance; }
    bool isClass() const noexcept { return kind_ == Kind::Class; }
    bool isEnum() const noexcept { return kind_ == Kind::Enum; }
    bool isEnumValue() const noexcept { return kind_ == Kind::EnumValue; }
    bool isFunction() const noexcept { return kind_ == Kind::Function; }
    bool isMap() const noexcept {
        return kind_ == Kind::StringMap || kind_ == Kind::IntMap || kind_ == Kind::ObjectMap;
    }
    // Texts, arrays, records, instances and class values: what by-name field paths walk.
    bool isObject() const noexcept {
        return kind_ == Kind::String || kind_ == Kind::Array || kind_ == Kind::Record ||
               kind_ == Kind::Instance || kind_ == Kind::Class;
    }

    // Raw accessors: the caller has checked the kind.
    bool asBool() const noexcept { return u_.b; }
    int32_t asInt() const noexcept { return u_.i; }
    int64_t asInt64() const noexcept { return u_.l; }
    [[gnu::always_inline]] double asFloat() const noexcept { return kind_ == Kind::Int ? u_.i : u_.f; }  // Int or Float
    double asDate() const noexcept { return u_.f; }
    const std::string& str() const noexcept;  // String only
    ArrayData& arr() const noexcept { return *reinterpret_cast<ArrayData*>(u_.obj); }  // Array or List
    RecordData& rec() const noexcept { return *reinterpret_cast<RecordData*>(u_.obj); }
    StringMapData& smap() const noexcept { return *reinterpret_cast<StringMapData*>(u_.obj); }
    IntMapData& imap() const noexcept { return *reinterpret_cast<IntMapData*>(u_.obj); }
    ObjectMapData& omap() const noexcept { return *reinterpret_cast<ObjectMapData*>(u_.obj); }
    BytesData& bytesData() const noexcept { return *reinterpret_cast<BytesData*>(u_.obj); }
    EnumValueData& enumData() const noexcept { return *reinterpret_cast<EnumValueData*>(u_.obj); }
    Function& fn() const noexcept { return *reinterpret_cast<Function*>(u_.obj); }
    Object* object() const noexcept { return kind_ == Kind::Instance ? u_.obj : nullptr; }
    const ClassInfo* classInfo() const noexcept { return kind_ == Kind::Class ? u_.cls : nullptr; }
    const EnumInfo* enumInfo() const noexcept { return kind_ == Kind::Enum ? u_.en : nullptr; }
    // The heap pointer behind any shared kind (identity of arrays, records, maps...).
    const void* identity() const noexcept { return isHeap() ? u_.obj : nullptr; }
    template <class T>
    T* as() const noexcept {
        return kind_ == Kind::Instance ? dynamic_cast<T*>(u_.obj) : nullptr;
    }

    // Loose conversions of the value model.
    int32_t toInt() const;     // float truncated, NaN/out of range -2147483648, text parsed, else 0
    double toFloat() const;    // text parsed, bool 1/0, else 0
    bool toBool() const;       // null, false, 0 are false
    std::string toString() const;  // the text form ("null" for null)

    // Strict equality of the value model: numbers by value, texts by content,
    // argument-less enum values by constructor, functions by what they call, the rest by identity.
    friend bool operator==(const Dynamic& a, const Dynamic& b);
    friend bool operator!=(const Dynamic& a, const Dynamic& b) { return !(a == b); }

private:
    Dynamic(Kind k, Object* o) noexcept : kind_(o ? k : Kind::Null) {
        u_.obj = o;
        if (o) o->retain();
    }
    bool isHeap() const noexcept { return kind_ >= Kind::String; }

    Kind kind_;
    union {
        bool b;
        int32_t i;
        int64_t l;
        double f;
        Object* obj;
        const ClassInfo* cls;
        const EnumInfo* en;
    } u_;
};

using Args = std::span<const Dynamic>;

}  // namespace runtime

inline runtime::Dynamic* std::allocator<runtime::Dynamic>::allocate(std::size_t n) {
    if (n > std::size_t(PTRDIFF_MAX) / sizeof(runtime::Dynamic)) throw std::bad_array_new_length();
    return static_cast<runtime::Dynamic*>(runtime::takeBlock(n * sizeof(runtime::Dynamic)));
}
inline void std::allocator<runtime::Dynamic>::deallocate(runtime::Dynamic* p, std::size_t n) noexcept {
    runtime::giveBlock(p, n * sizeof(runtime::Dynamic));
}

namespace runtime {

// ---- heap data of the shared kinds ----

// What script code makes of texts, lists, maps and objects, and what it grows of any of them,
// counts in the one memory account (as scripts) while the value lives. Inline code keeps values anywhere
// (a listener's or a timer's closure, an object's field, another list), so they are counted
// where they are made and grown, and given back where they are freed.
struct CountedData : Object {
    ~CountedData() override;
    // `bytes` more are admitted to the account, or, where a refusal is answered, the running
    // call is stopped for memory and MemoryAccount::Refused thrown with the account's words.
    static void admit(int64_t bytes);
    void count(int64_t bytes) noexcept;
    void uncount(int64_t bytes) noexcept;
    // What a block of `bytes` takes from the heap, its header and rounding included.
    static constexpr int64_t heapBytes(size_t bytes) noexcept {
        return bytes == 0 ? 0 : std::max<int64_t>(32, int64_t((bytes + 8 + 15) & ~size_t(15)));
    }
    int64_t counted = 0;  // what the account holds for this value
};

struct StringData final : CountedData {
    explicit StringData(std::string s) : value(std::move(s)) {}
    std::string value;
};

// What a list the engine keeps typed takes from script code (see TypedArray.hpp).
struct ArrayRule {
    // The element type as a refusal names it ("Note").
    const char* (*expected)();
    // Whether a value is one the element type holds (a list put into a typed list of lists takes
    // the inner list's rule with it).
    bool (*takes)(const Dynamic& v);
    // The element type's own rule: the same for every list of the type.
    const ArrayRule* type;
    // The list's name ("PlayState.unspawnNotes"); null when it was reached by no field.
    const char* list;
};

struct ArrayData final : CountedData {
    static void* operator new(size_t size) { return takeBlock(size); }
    static void operator delete(void* p, size_t size) noexcept { giveBlock(p, size); }

    // Room for `more` items besides those held, admitted and counted first when script code
    // grows the list; every door that grows a list from script code asks it.
    void makeRoom(size_t more);
    std::vector<Dynamic> items;
    // Set on a list the engine keeps typed; null on a script's or a data file's own array.
    const ArrayRule* rule = nullptr;
    // Reads outside the bounds give null; writes grow the array with nulls; a negative index writes nothing.
    Dynamic get(int64_t i) const { return i >= 0 && i < int64_t(items.size()) ? items[size_t(i)] : Dynamic(); }
    void set(int64_t i, Dynamic v);
    int32_t length() const { return int32_t(items.size()); }
    // Script code's puts: before anything changes, a list the engine keeps typed refuses what its
    // element type cannot hold, by the method (`insert`) or at the index written (a write past
    // the end puts nulls before it).
    void admit(const Dynamic& v, std::string_view method) const {
        if (rule) [[unlikely]]
            refuseUnheld(v, method, -1);
    }
    void admitAt(const Dynamic& v, int64_t index) const {
        if (rule) [[unlikely]] {
            if (index > int64_t(items.size())) refuseUnheld(Dynamic(), {}, int64_t(items.size()));
            refuseUnheld(v, {}, index);
        }
    }

private:
    // Raises the refusal when the rule does not take v.
    void refuseUnheld(const Dynamic& v, std::string_view method, int64_t index) const;
};

struct RecordData final : CountedData {
    // As ArrayData's, for the fields.
    void makeRoom(size_t more);
    std::vector<std::pair<std::string, Dynamic>> fields;
    const Dynamic* find(std::string_view name) const;
    Dynamic* find(std::string_view name);
    Dynamic get(std::string_view name) const {
        const Dynamic* d = find(name);
        return d ? *d : Dynamic();
    }
    void set(std::string_view name, Dynamic v);  // adds an absent field at the end
    bool remove(std::string_view name);
    bool has(std::string_view name) const { return find(name) != nullptr; }
};

// The entries of a string map. Entries never move, so a reader may remember where a value
// sits (the script interpreter does so for globals) while the map's mark is the one it took:
// everything that can drop an entry clears the mark.
class StringMapItems : public std::map<std::string, Dynamic, std::less<>> {
    using Base = std::map<std::string, Dynamic, std::less<>>;

public:
    using Base::Base;
    StringMapItems() = default;
    StringMapItems(const StringMapItems& o) : Base(o) {}
    StringMapItems(StringMapItems&& o) noexcept : Base(std::move(o)) { o.mark_ = 0; }
    StringMapItems& operator=(const StringMapItems& o) {
        mark_ = 0;
        Base::operator=(o);
        return *this;
    }
    StringMapItems& operator=(StringMapItems&& o) noexcept {
        mark_ = 0;
        o.mark_ = 0;
        Base::operator=(std::move(o));
        return *this;
    }
    StringMapItems& operator=(std::initializer_list<value_type> l) {
        mark_ = 0;
        Base::operator=(l);
        return *this;
    }
    template <class... A>
    auto erase(A&&... a) {
        mark_ = 0;
        return Base::erase(std::forward<A>(a)...);
    }
    template <class... A>
    auto extract(A&&... a) {
        mark_ = 0;
        return Base::extract(std::forward<A>(a)...);
    }
    void clear() noexcept {
        mark_ = 0;
        Base::clear();
    }
    void swap(StringMapItems& o) noexcept {
        mark_ = 0;
        o.mark_ = 0;
        Base::swap(o);
    }
    void merge(StringMapItems& source) {
        source.mark_ = 0;
        Base::merge(source);
    }
    void merge(StringMapItems&& source) { merge(source); }

    // A mark no other map has had, kept until an entry may go.
    uint64_t mark() {
        if (mark_ == 0) mark_ = newMark();
        return mark_;
    }
    uint64_t currentMark() const noexcept { return mark_; }

private:
    static uint64_t newMark();
    uint64_t mark_ = 0;
};

struct StringMapData final : CountedData {
    StringMapItems items;
};
struct IntMapData final : CountedData {
    std::map<int32_t, Dynamic> items;
};
// Keys compare as the value model's equality; insertion order is kept.
struct ObjectMapData final : CountedData {
    std::vector<std::pair<Dynamic, Dynamic>> items;
    Dynamic* find(const Dynamic& key);
    void set(const Dynamic& key, Dynamic v);
    bool remove(const Dynamic& key);
};
struct BytesData final : Object {
    std::vector<uint8_t> data;
};
struct EnumValueData final : Object {
    const EnumInfo* type = nullptr;
    int index = 0;
    std::vector<Dynamic> args;
};

// A callable value. Bound methods and free functions carry an identity so that
// two callables made from the same method of the same object compare equal.
class Function final : public Object {
public:
    using Body = std::function<Dynamic(Args)>;
    explicit Function(Body body, const void* target = nullptr, const void* key = nullptr, std::string name = {})
        : body_(std::move(body)), target_(target), key_(key), name_(std::move(name)) {}
    Dynamic call(Args args) const { return body_(args); }
    Dynamic operator()(std::initializer_list<Dynamic> args) const {
        return body_(Args(args.begin(), args.size()));
    }
    bool sameCallable(const Function& o) const noexcept {
        if (this == &o) return true;
        return key_ != nullptr && key_ == o.key_ && target_ == o.target_;
    }
    const std::string& name() const noexcept { return name_; }
    std::string toString() const override { return "<function>"; }

private:
    Body body_;
    const void* target_;
    const void* key_;
    std::string name_;
};

// Calls a function value; a null function raises "Null Function Pointer".
Dynamic callFunction(const Dynamic& f, Args args);

// Number text: the "%.15g" form, independent of the locale.
std::string formatFloat(double v);
// Text to number, as the value model converts (leading space, sign, digits; 0 when none).
int32_t parseIntPrefix(std::string_view s);
double parseFloatPrefix(std::string_view s);

}  // namespace runtime
