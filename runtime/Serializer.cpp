/*
 * Writes a dynamic value as tagged ASCII text by walking it recursively: serialize picks the form
 * by kind and calls itself for what containers, fields and arguments hold. The output buffer, the
 * string table and the object table grow together, and table numbers follow the order of writing,
 * so a reader has to count in the same order. With leaveOutBadValues, attempt wraps each field,
 * item and map entry: a failure there puts all three back to the mark taken before it and records
 * the path. Depth, path and open containers are kept by scope objects, so a throw restores them.
 */
#include "runtime/Serializer.hpp"

#include <cmath>
#include <exception>

#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/SavedData.hpp"

namespace runtime {

namespace {

// Indexed by six-bit values, 0 to 63; the order is part of the format.
constexpr char kByteAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

bool keepsAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

// Works on bytes, not characters: a two-byte UTF-8 letter such as C3 A9 becomes "%C3%A9".
std::string encodeText(const std::string& s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // Where char is signed, a byte above 127 would be negative and c >> 4 would index before
        // the table.
        auto c = static_cast<unsigned char>(ch);
        if (keepsAsIs(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Writes the count of encoded characters, not of bytes, and no padding: n bytes give (n * 8 + 5) /
// 6 characters, so 1, 2, 3 and 4 bytes give 2, 3, 4 and 6. The single byte 1 is written as "2:AQ".
void appendBytes(std::string& out, const std::vector<uint8_t>& b) {
    size_t n = b.size();
    out += std::to_string((n * 8 + 5) / 6);
    out += ':';
    size_t i = 0;
    // Written as i + 2 < n because n - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < n; i += 3) {
        unsigned b1 = b[i], b2 = b[i + 1], b3 = b[i + 2];
        out += kByteAlphabet[b1 >> 2];
        out += kByteAlphabet[((b1 << 4) | (b2 >> 4)) & 63];
        out += kByteAlphabet[((b2 << 2) | (b3 >> 6)) & 63];
        out += kByteAlphabet[b3 & 63];
    }
    if (n - i == 2) {
        unsigned b1 = b[i], b2 = b[i + 1];
        out += kByteAlphabet[b1 >> 2];
        out += kByteAlphabet[((b1 << 4) | (b2 >> 4)) & 63];
        out += kByteAlphabet[(b2 << 2) & 63];
    } else if (n - i == 1) {
        unsigned b1 = b[i];
        out += kByteAlphabet[b1 >> 2];
        out += kByteAlphabet[(b1 << 4) & 63];
    }
}

[[noreturn]] void cannotSerialize(const Dynamic& v) { throw Exception("Cannot serialize " + v.toString()); }

[[noreturn]] void tooDeep() {
    throw Exception("Cannot serialize a value nested deeper than " + std::to_string(Serializer::kMaxDepth) + " levels");
}

// Counts one level for as long as a serialize call runs; the value given from outside is level 1.
struct DepthGuard {
    int& depth;
    DepthGuard(int& d, size_t length) : depth(d) {
        // Shared sub-objects are written once per use: a small graph can unfold into a huge text.
        if (length > Serializer::kMaxLength)
            throw Exception("Cannot serialize a value longer than " + std::to_string(Serializer::kMaxLength) +
                            " characters");
        if (++depth > Serializer::kMaxDepth) {
            // The destructor does not run when the constructor throws, so the level is given back
            // here.
            --depth;
            tooDeep();
        }
    }
    ~DepthGuard() { --depth; }
};

// Content that is written whole or not at all: a failure inside leaves out the value around it.
struct Whole {
    // A counter rather than a flag, since whole content can hold more whole content.
    int& count;
    explicit Whole(int& c) : count(c) { ++count; }
    ~Whole() { --count; }
};

}  // namespace

template <class F>
bool Serializer::attempt(const Step& step, F&& write) {
    // Inside whole content nothing is caught here, so the error travels up to the attempt around
    // the outermost whole value.
    if (!leaveOutBadValues || whole_ > 0) {
        write();
        return true;
    }
    const Mark before = mark();
    const size_t named = leftOut_.size();
    path_.push_back(step);
    struct Pop {
        std::vector<Step>& path;
        ~Pop() { path.pop_back(); }
    } pop{path_};
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        // Unwinding has already restored depth_, open_ and whole_ by now; only the text and its
        // tables need to be put back.
        rollBack(before);
        leftOut_.resize(named);  // what was cut inside it goes with it
        // The step is still on path_, as pop runs only when the function is left, so the path ends
        // at the value that failed.
        leftOut_.push_back({pathText(), e.what()});
        return false;
    }
}

Serializer::Mark Serializer::mark() const { return {buf_.size(), strings_.size(), cacheSize_}; }

// Puts back the text and both tables. Numbers are given in rising order, so whatever is numbered
// at or above the mark came later; once it is erased, the next text or object takes the same
// number again.
void Serializer::rollBack(const Mark& m) {
    buf_.resize(m.length);
    // Texts and objects first written by what is left out are not in the text any more.
    if (strings_.size() > m.strings)
        std::erase_if(strings_, [&](const auto& e) { return size_t(e.second) >= m.strings; });
    if (cacheSize_ > m.cacheSize) {
        std::erase_if(cache_, [&](const auto& e) { return e.second >= m.cacheSize; });
        cacheSize_ = m.cacheSize;
    }
}

std::string Serializer::pathText() const {
    auto stepText = [](const Step& st, bool first) -> std::string {
        switch (st.kind) {
            case Step::Field: return first ? *st.name : "." + *st.name;
            case Step::Key: return "[\"" + *st.name + "\"]";
            case Step::Index:
            case Step::IntKey: return "[" + std::to_string(st.number) + "]";
            case Step::AnyKey:
                // A key object may be a container that holds itself: named by its kind only.
                if (st.key->isString() || st.key->isNumber() || st.key->isBool()) return "[" + st.key->toString() + "]";
                return std::string("[") + kindName(st.key->kind()) + "]";
        }
        return {};
    };
    // A value cut far down is named by the start and the end of its path.
    constexpr size_t kEnds = 6;
    std::string out;
    for (size_t i = 0; i < path_.size(); ++i) {
        // Up to 13 steps are written in full. With 20, steps 0 to 5 are written, then "...", and i
        // jumps to 14 so that steps 14 to 19 follow.
        if (path_.size() > 2 * kEnds + 1 && i == kEnds) {
            out += "...";
            i = path_.size() - kEnds;
        }
        out += stepText(path_[i], i == 0);
    }
    return out;
}

std::string Serializer::run(const Dynamic& v) {
    Serializer s;
    s.serialize(v);
    // A member is not moved on return by itself; without the move the whole text would be copied.
    return std::move(s.buf_);
}

void Serializer::serializeException(const Dynamic& e) {
    buf_ += 'x';
    serialize(e);
}

// The first use writes the text, later ones its number: "a b" gives "y5:a%20b" and then "R0". The
// length is that of the encoded text, while the table is keyed by the raw one.
void Serializer::writeString(const std::string& s) {
    auto it = strings_.find(s);
    if (it != strings_.end()) {
        buf_ += 'R';
        buf_ += std::to_string(it->second);
        return;
    }
    strings_.emplace(s, int32_t(strings_.size()));
    std::string enc = encodeText(s);
    buf_ += 'y';
    buf_ += std::to_string(enc.size());
    buf_ += ':';
    buf_ += enc;
}

// On true the caller must write nothing more for the value; on false it goes on with the full
// form.
bool Serializer::writeRef(const void* identity) {
    if (!useCache) return false;
    auto it = cache_.find(identity);
    if (it != cache_.end()) {
        buf_ += 'r';
        buf_ += std::to_string(it->second);
        return true;
    }
    enterRef(identity);
    return false;
}

void Serializer::enterRef(const void* identity) {
    // Dates have no identity: they take a table slot (the reader counts them) but never match.
    if (identity) cache_.emplace(identity, cacheSize_);
    // Counted apart from cache_.size(), because a slot without identity has no entry there.
    ++cacheSize_;
}

void Serializer::writeFields(const Dynamic& o) {
    if (o.isRecord()) {
        // Name and value share one attempt, so a failing value takes its name out of the text and
        // the string table as well.
        for (const auto& [name, value] : o.rec().fields)
            // Bindings are named again: not every compiler lets a lambda capture them.
            attempt({Step::Field, &name}, [&, &name = name, &value = value] {
                writeString(name);
                serialize(value);
            });
    } else {
        Object* obj = o.object();
        const ClassInfo* c = obj->classInfo();
        for (const std::string& name : Reflect::fields(o))
            attempt({Step::Field, &name}, [&] {
                const FieldInfo* f = c->findField(name);
                Dynamic value = f->get(obj);
                // Never in a form the reader's write of the field would refuse.
                if (f->check) f->check(value);
                writeString(name);
                serialize(value);
            });
    }
    buf_ += 'g';
}

// By name, a constructor Red of Color without arguments gives "wy5:Colory3:Red:0"; by index, if it
// is the first, "jy5:Color:0:0".
void Serializer::writeEnum(const Dynamic& v) {
    const EnumValueData& e = v.enumData();
    if (!e.type || e.index < 0 || size_t(e.index) >= e.type->constructors().size()) cannotSerialize(v);
    // An enumeration value enters the table after its arguments, as the reader adds it.
    if (useCache && cache_.count(v.identity())) {
        // Sure to find the entry and write the reference. Calling writeRef without the count first
        // would enter a new value ahead of its arguments and shift the numbers.
        writeRef(v.identity());
        return;
    }
    if (useEnumIndex) {
        buf_ += 'j';
        writeString(e.type->name());
        buf_ += ':';
        buf_ += std::to_string(e.index);
    } else {
        buf_ += 'w';
        writeString(e.type->name());
        writeString(e.type->constructors()[size_t(e.index)].name);
    }
    buf_ += ':';
    buf_ += std::to_string(e.args.size());
    {
        const Whole whole(whole_);  // the reader expects every argument
        for (const Dynamic& a : e.args) serialize(a);
    }
    if (useCache) enterRef(v.identity());
}

void Serializer::serialize(const Dynamic& v) {
    DepthGuard guard(depth_, buf_.size());
    // Without references a value that holds itself would be written until the depth runs out;
    // leaving out bad values, it is cut where it comes back.
    struct Open {
        std::vector<const void*>* list = nullptr;
        ~Open() {
            if (list) list->pop_back();
        }
    } open;
    // Called by the containers after writeRef and before their tag. With references on, a repeat
    // is already written as "r"; without leaveOutBadValues, the depth limit ends the loop.
    auto enter = [&] {
        if (!leaveOutBadValues || useCache) return;
        const void* id = v.identity();
        for (const void* o : open_)
            if (o == id) throw Exception("Cannot serialize a value that holds itself");
        open_.push_back(id);
        // Set only after the push, so the throw above leaves Open with nothing to pop.
        open.list = &open_;
    };
    switch (v.kind()) {
        case Kind::Null: buf_ += 'n'; return;
        case Kind::Bool: buf_ += v.asBool() ? 't' : 'f'; return;
        case Kind::Int:
            if (v.asInt() == 0) {
                buf_ += 'z';
            } else {
                buf_ += 'i';
                buf_ += std::to_string(v.asInt());
            }
            return;
        case Kind::Float: {
            double f = v.asFloat();
            // NaN and the infinities have tags of their own and never reach formatFloat.
            if (std::isnan(f)) {
                buf_ += 'k';
            } else if (std::isinf(f)) {
                buf_ += f > 0 ? 'p' : 'm';
            } else {
                buf_ += 'd';
                buf_ += formatFloat(f);
            }
            return;
        }
        case Kind::String: writeString(v.str()); return;
        // Runs of nulls are gathered and written as one count: two nulls and a 5 give "au2i5h",
        // while a 1 and one null give "ai1nh".
        case Kind::Array: {
            if (writeRef(v.identity())) return;
            enter();
            buf_ += 'a';
            int32_t nulls = 0;
            auto flushNulls = [&] {
                // Nulls are values one level down too: the reader counts them.
                if (nulls > 0 && depth_ >= kMaxDepth) tooDeep();
                if (nulls == 1) {
                    buf_ += 'n';
                } else if (nulls > 1) {
                    buf_ += 'u';
                    buf_ += std::to_string(nulls);
                }
                nulls = 0;
            };
            const auto& items = v.arr().items;
            for (size_t i = 0; i < items.size(); ++i) {
                const Dynamic& item = items[i];
                if (item.isNull()) {
                    ++nulls;
                    continue;
                }
                // flushNulls runs inside the attempt, so a failure rolls its output back too and
                // the run must be restored. For null, a function and 3, held is 1, nulls becomes
                // 2, and the result is "au2i3h".
                const int32_t held = nulls;
                if (!attempt({Step::Index, nullptr, int64_t(i)}, [&] {
                        flushNulls();
                        serialize(item);
                    }))
                    nulls = held + 1;  // left out: a null keeps the place
            }
            // Nulls at the end are written too, so the array keeps its length.
            flushNulls();
            buf_ += 'h';
            return;
        }
        // Unlike an array, a list writes each null by itself: two nulls give "lnnh".
        case Kind::List: {
            if (writeRef(v.identity())) return;
            enter();
            buf_ += 'l';
            const auto& items = v.arr().items;
            for (size_t i = 0; i < items.size(); ++i)
                if (!attempt({Step::Index, nullptr, int64_t(i)}, [&] { serialize(items[i]); })) {
                    if (depth_ >= kMaxDepth) tooDeep();  // the null would be too deep for the reader
                    buf_ += 'n';
                }
            buf_ += 'h';
            return;
        }
        case Kind::Date: {
            if (useCache) enterRef(nullptr);
            buf_ += 'v';
            // "NaN" and "Infinity" would not read back: an empty number reads as NaN, and an
            // exponent past the range as an infinity.
            double ms = v.asDate();
            if (std::isnan(ms)) return;
            if (std::isinf(ms)) buf_ += ms > 0 ? "1e999" : "-1e999";
            else buf_ += formatFloat(ms);
            return;
        }
        case Kind::StringMap:
            if (writeRef(v.identity())) return;
            enter();
            buf_ += 'b';
            for (const auto& [key, value] : v.smap().items)
                attempt({Step::Key, &key}, [&, &key = key, &value = value] {
                    writeString(key);
                    serialize(value);
                });
            buf_ += 'h';
            return;
        // Each key has a colon before it: 3 mapped to true gives "q:3th".
        case Kind::IntMap:
            if (writeRef(v.identity())) return;
            enter();
            buf_ += 'q';
            for (const auto& [key, value] : v.imap().items)
                attempt({Step::IntKey, nullptr, int64_t(key)}, [&, &key = key, &value = value] {
                    buf_ += ':';
                    buf_ += std::to_string(key);
                    serialize(value);
                });
            buf_ += 'h';
            return;
        case Kind::ObjectMap:
            if (writeRef(v.identity())) return;
            enter();
            buf_ += 'M';
            for (const auto& [key, value] : v.omap().items)
                attempt({Step::AnyKey, nullptr, 0, &key}, [&, &key = key, &value = value] {
                    // A key may be any value, so it is written in full; if either half fails, the
                    // entry goes as a whole.
                    serialize(key);
                    serialize(value);
                });
            buf_ += 'h';
            return;
        // Holds no other values, so it cannot hold itself and needs no enter().
        case Kind::Bytes:
            if (writeRef(v.identity())) return;
            buf_ += 's';
            appendBytes(buf_, v.bytesData().data);
            return;
        case Kind::Record:
            if (writeRef(v.identity())) return;
            enter();
            buf_ += 'o';
            // writeFields adds the closing "g": a record with x = 1 gives "oy1:xi1g".
            writeFields(v);
            return;
        case Kind::Instance: {
            const ClassInfo* c = v.object()->classInfo();
            if (!c) cannotSerialize(v);
            // The reader makes only instances of saved data: a live object would not read back.
            if (const std::string why = notSavedData(c); !why.empty())
                throw Exception("Cannot serialize " + c->name() + ": " + why);
            if (writeRef(v.identity())) return;
            enter();
            if (auto* custom = dynamic_cast<const CustomSerializable*>(v.object())) {
                buf_ += 'C';
                writeString(c->name());
                const Whole whole(whole_);  // only the class reads its content back
                // The class writes through this same writer, so its texts and objects share the
                // tables with everything around them.
                custom->serializeContent(*this);
                buf_ += 'g';
                return;
            }
            buf_ += 'c';
            writeString(c->name());
            writeFields(v);
            return;
        }
        case Kind::Class: {
            const std::string& name = v.classInfo()->name();
            // The tag depends on the name: one that the registry resolves to an enumeration gets
            // the enumeration's tag.
            buf_ += registry::resolveEnum(name) ? 'B' : 'A';
            writeString(name);
            return;
        }
        case Kind::Enum:
            buf_ += 'B';
            writeString(v.enumInfo()->name());
            return;
        case Kind::EnumValue: writeEnum(v); return;
        case Kind::Function: throw Exception("Cannot serialize function");
        case Kind::Int64: cannotSerialize(v);
    }
    cannotSerialize(v);
}

}  // namespace runtime
