#include "runtime/Json.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Utf.hpp"

namespace runtime {

namespace {

// ---- reading ----

// Records with many keys get a hash index so that repeated keys are found without a scan.
constexpr size_t kIndexFrom = 16;

struct Frame {
    Dynamic container;
    bool isObject;
    std::string key;
    std::unique_ptr<std::unordered_map<std::string, size_t>> index;
};

class Builder {
public:
    Dynamic root;
    std::string error;  // set when the builder itself stops the parse

    bool Null() { return add(Dynamic()); }
    bool Bool(bool b) { return add(Dynamic(b)); }
    bool Int(int i) { return add(Dynamic(i)); }
    bool Uint(unsigned u) { return add(u <= INT32_MAX ? Dynamic(int32_t(u)) : Dynamic(double(u))); }
    bool Int64(int64_t i) { return add(Dynamic(double(i))); }   // does not fit 32 bits
    bool Uint64(uint64_t u) { return add(Dynamic(double(u))); }
    bool Double(double d) { return add(Dynamic(d)); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }  // not requested
    bool String(const char* s, rapidjson::SizeType n, bool) { return add(Dynamic(std::string_view(s, n))); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        stack_.back().key.assign(s, n);
        return true;
    }
    bool StartObject() { return open(Dynamic::record(), true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Dynamic::array(), false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    bool add(Dynamic v) {
        if (stack_.empty()) {
            root = std::move(v);
            return true;
        }
        Frame& f = stack_.back();
        if (!f.isObject) {
            f.container.arr().items.push_back(std::move(v));
            return true;
        }
        auto& fields = f.container.rec().fields;
        if (f.index) {
            auto [it, fresh] = f.index->emplace(f.key, fields.size());
            if (!fresh) {
                fields[it->second].second = std::move(v);
                return true;
            }
        } else {
            for (auto& field : fields)
                if (field.first == f.key) {
                    field.second = std::move(v);
                    return true;
                }
            if (fields.size() + 1 == kIndexFrom) {
                f.index = std::make_unique<std::unordered_map<std::string, size_t>>();
                for (size_t i = 0; i < fields.size(); ++i) f.index->emplace(fields[i].first, i);
                f.index->emplace(f.key, fields.size());
            }
        }
        fields.emplace_back(std::move(f.key), std::move(v));
        return true;
    }
    bool open(Dynamic container, bool isObject) {
        if (stack_.size() >= size_t(kMaxJsonDepth)) {
            error = "Nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels.";
            return false;
        }
        Dynamic keep = container;
        if (!add(std::move(container))) return false;
        stack_.push_back(Frame{std::move(keep), isObject, {}, nullptr});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Frame> stack_;
};

[[noreturn]] void raiseAt(std::string_view text, size_t byte, std::string_view problem, std::string_view name) {
    utf::TextPosition at = utf::positionOfByte(text, byte);
    std::string msg;
    if (!name.empty()) msg.append(name).append(": ");
    msg += "Invalid JSON at position " + std::to_string(at.index) + " (line " + std::to_string(at.line) +
           ", column " + std::to_string(at.column) + "): ";
    msg.append(problem);
    throw Exception(msg);
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// ---- writing ----

void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    for (int precision = 15; precision <= 17; ++precision) {
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
        double back = 0;
        std::from_chars(buf, res.ptr, back);
        if (back == v || precision == 17) {
            out.append(buf, res.ptr);
            return;
        }
    }
}

void appendHex4(std::string& out, unsigned v) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
}

void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) appendHex4(out, c);
                    else out += char(c);
            }
            ++i;
            continue;
        }
        utf::Decoded d = utf::decodeAt(s, i);
        if (utf::isSurrogate(d.cp)) appendHex4(out, d.cp);  // a lone half has no UTF-8 form
        else utf::appendCodePoint(out, d.cp);               // U+FFFD for an invalid sequence
        i += d.bytes;
    }
    out += '"';
}

// The key a value is written under, made into a Dynamic only for a replacer.
struct Key {
    std::string_view name;
    int32_t index = -1;  // >= 0 for an array element
    Dynamic value() const { return index >= 0 ? Dynamic(index) : Dynamic(name); }
};

class Printer {
public:
    Printer(std::string_view indent, const JsonReplacer& replacer) : indent_(indent), replacer_(replacer) {}
    std::string out;

    void write(const Key& key, const Dynamic& raw, int depth) {
        if (depth > kMaxJsonDepth)
            throw Exception("Cannot write JSON: nesting deeper than " + std::to_string(kMaxJsonDepth) +
                            " levels (a cyclic structure?)");
        const Dynamic v = replacer_ ? replacer_(key.value(), raw) : raw;
        switch (v.kind()) {
            case Kind::Null: out += "null"; return;
            case Kind::Bool: out += v.asBool() ? "true" : "false"; return;
            case Kind::Int: out += std::to_string(v.asInt()); return;
            case Kind::Int64: out += std::to_string(v.asInt64()); return;
            case Kind::Float: appendNumber(out, v.asFloat()); return;
            case Kind::String: appendQuoted(out, v.str()); return;
            case Kind::Array:
            case Kind::List: writeArray(v.arr().items, depth); return;
            case Kind::Record: {
                beginObject();
                for (auto& [name, value] : v.rec().fields) member(name, value, depth);
                endObject(depth);
                return;
            }
            case Kind::StringMap: {
                beginObject();
                for (auto& [name, value] : v.smap().items) member(name, value, depth);
                endObject(depth);
                return;
            }
            case Kind::IntMap: {
                beginObject();
                for (auto& [k, value] : v.imap().items) member(std::to_string(k), value, depth);
                endObject(depth);
                return;
            }
            case Kind::Instance:
                if (const ClassInfo* c = v.object()->classInfo()) {
                    writeInstance(v.object(), c, depth);
                    return;
                }
                break;
            case Kind::EnumValue: out += std::to_string(v.enumData().index); return;
            default: break;
        }
        appendQuoted(out, v.toString());
    }

private:
    void writeArray(const std::vector<Dynamic>& items, int depth) {
        if (items.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            newline(depth + 1);
            write(Key{{}, int32_t(i)}, items[i], depth + 1);
        }
        newline(depth);
        out += ']';
    }

    void writeInstance(Object* obj, const ClassInfo* cls, int depth) {
        std::vector<const ClassInfo*> chain;
        for (const ClassInfo* c = cls; c; c = c->superClass()) chain.push_back(c);
        beginObject();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const FieldInfo& f : (*it)->fields_)
                if (f.get) member(f.name, f.get(obj), depth);
        endObject(depth);
    }

    void beginObject() {
        out += '{';
        firstMember_.push_back(true);
    }
    void member(std::string_view name, const Dynamic& value, int depth) {
        if (value.isFunction()) return;
        if (!firstMember_.back()) out += ',';
        firstMember_.back() = false;
        newline(depth + 1);
        appendQuoted(out, name);
        out += indent_.empty() ? ":" : ": ";
        write(Key{name}, value, depth + 1);
    }
    void endObject(int depth) {
        if (!firstMember_.back()) newline(depth);
        firstMember_.pop_back();
        out += '}';
    }
    void newline(int depth) {
        if (indent_.empty()) return;
        out += '\n';
        for (int i = 0; i < depth; ++i) out.append(indent_);
    }

    std::string_view indent_;
    const JsonReplacer& replacer_;
    std::vector<bool> firstMember_;
};

}  // namespace

Dynamic parseJson(std::string_view text) { return parseJson(text, {}); }

Dynamic parseJson(std::string_view text, std::string_view name) {
    size_t begin = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") begin = 3;  // a byte-order mark some editors write
    rapidjson::MemoryStream stream(text.data() + begin, text.size() - begin);
    Builder builder;
    rapidjson::Reader reader;
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseFullPrecisionFlag;
    rapidjson::ParseResult ok = reader.Parse<kFlags>(stream, builder);
    if (!ok) {
        std::string_view problem = !builder.error.empty() ? std::string_view(builder.error)
                                                          : std::string_view(rapidjson::GetParseError_En(ok.Code()));
        raiseAt(text, begin + ok.Offset(), problem, name);
    }
    // Only white space may follow the value (a NUL byte included, which the reader takes for the end).
    size_t i = begin + stream.Tell();
    while (i < text.size() && isJsonSpace(text[i])) ++i;
    if (i < text.size())
        raiseAt(text, i, rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular), name);
    return std::move(builder.root);
}

Dynamic parseJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception(path + ": cannot open the file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Exception(path + ": cannot read the file");
    return parseJson(text, path);
}

std::string stringifyJson(const Dynamic& value, std::string_view indent, const JsonReplacer& replacer) {
    Printer p(indent, replacer);
    p.write(Key{}, value, 0);
    return std::move(p.out);
}

}  // namespace runtime
