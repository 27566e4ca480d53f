#include "runtime/Json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/NumberText.hpp"
#include "runtime/Utf.hpp"

namespace runtime {

namespace {

// ---- reading ----

// Records with many keys get a hash index so that repeated keys are found without a scan.
constexpr size_t kIndexFrom = 16;

// Open containers collect their elements and members on two shared stacks; a container is
// made when it closes, at its final size, so nothing grows or is copied on the way.
struct Frame {
    bool isObject;
    size_t start;  // where this container's entries begin on its stack
    std::string key;
    std::unique_ptr<std::unordered_map<std::string, size_t>> index;
};

class Builder {
public:
    Dynamic root;

    // The key of the member whose value comes next.
    std::string& key() { return stack_.back().key; }
    bool inObject() const { return stack_.back().isObject; }
    bool atTop() const { return stack_.empty(); }

    void add(Dynamic v) {
        if (stack_.empty()) {
            root = std::move(v);
            return;
        }
        Frame& f = stack_.back();
        if (!f.isObject) {
            items_.push_back(std::move(v));
            return;
        }
        const size_t count = fields_.size() - f.start;
        if (f.index) {
            auto [it, fresh] = f.index->emplace(f.key, count);
            if (!fresh) {
                fields_[f.start + it->second].second = std::move(v);
                return;
            }
        } else {
            for (size_t i = f.start; i < fields_.size(); ++i)
                if (fields_[i].first == f.key) {
                    fields_[i].second = std::move(v);
                    return;
                }
            if (count + 1 == kIndexFrom) {
                f.index = std::make_unique<std::unordered_map<std::string, size_t>>();
                for (size_t i = 0; i < count; ++i) f.index->emplace(fields_[f.start + i].first, i);
                f.index->emplace(f.key, count);
            }
        }
        fields_.emplace_back(std::move(f.key), std::move(v));
    }
    // False when the nesting would go too deep.
    bool open(bool isObject) {
        if (stack_.size() >= size_t(kMaxJsonDepth)) return false;
        stack_.push_back(Frame{isObject, isObject ? fields_.size() : items_.size(), {}, nullptr});
        return true;
    }
    void close() {
        const Frame& f = stack_.back();
        Dynamic made;
        if (f.isObject) {
            made = Dynamic::record();
            const auto from = fields_.begin() + std::ptrdiff_t(f.start);
            made.rec().makeRoom(size_t(fields_.end() - from));
            made.rec().fields.assign(std::make_move_iterator(from), std::make_move_iterator(fields_.end()));
            fields_.erase(from, fields_.end());
        } else {
            const auto from = items_.begin() + std::ptrdiff_t(f.start);
            made = Dynamic::array(std::vector<Dynamic>(std::make_move_iterator(from), std::make_move_iterator(items_.end())));
            items_.erase(from, items_.end());
        }
        stack_.pop_back();
        add(std::move(made));
    }

private:
    std::vector<Frame> stack_;
    std::vector<Dynamic> items_;
    std::vector<std::pair<std::string, Dynamic>> fields_;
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
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr const char* kEmpty = "The document is empty.";
constexpr const char* kEnd = "Unexpected end of the document.";
constexpr const char* kEndInString = "Unexpected end of the document inside a string.";
constexpr const char* kNotSingular = "The document root must not be followed by other values.";
constexpr const char* kInvalidValue = "Invalid value.";
constexpr const char* kMissName = "Missing a name for object member.";
constexpr const char* kMissColon = "Missing a colon after a name of object member.";
constexpr const char* kMissCommaOrCurly = "Missing a comma or '}' after an object member.";
constexpr const char* kMissCommaOrSquare = "Missing a comma or ']' after an array element.";
constexpr const char* kBadHex = "Incorrect hex digit after \\u escape in string.";
constexpr const char* kBadEscape = "Invalid escape character in string.";
constexpr const char* kMissQuote = "Missing a closing quotation mark in string.";
constexpr const char* kTooBig = "Number too big to be stored in double.";
constexpr const char* kMissFraction = "Miss fraction part in number.";
constexpr const char* kMissExponent = "Miss exponent in number.";

// A raw control character in a string, named so that a stray tab or NUL is found in the file.
std::string controlCharacterProblem(unsigned char c) {
    static const char* const kNames[32] = {
        "NUL", "start of heading", "start of text", "end of text", "end of transmission", "enquiry",
        "acknowledge", "bell", "backspace", "tab", "line feed", "vertical tab", "form feed", "carriage return",
        "shift out", "shift in", "data link escape", "device control one", "device control two",
        "device control three", "device control four", "negative acknowledge", "synchronous idle",
        "end of transmission block", "cancel", "end of medium", "substitute", "escape", "file separator",
        "group separator", "record separator", "unit separator"};
    static const char kHex[] = "0123456789ABCDEF";
    std::string code = "U+00";
    code += kHex[c >> 4];
    code += kHex[c & 0xF];
    return "Unescaped control character " + code + " (" + kNames[c] + ") in string.";
}

// The last three bytes of `out` are a high surrogate half in its generalized form.
bool endsWithHighHalf(const std::string& out) {
    const size_t n = out.size();
    return n >= 3 && static_cast<unsigned char>(out[n - 3]) == 0xED &&
           (static_cast<unsigned char>(out[n - 2]) & 0xF0) == 0xA0 && (static_cast<unsigned char>(out[n - 1]) & 0xC0) == 0x80;
}

// Appends a decoded code point; a low half right after a high half, whether either came raw
// (CESU-8 bytes) or as an escape, makes the two one character. A value therefore never holds
// a pair of halves, which the writer could only write as the one character it stands for.
void appendJoined(std::string& out, char32_t cp) {
    if (utf::isLowSurrogate(cp) && endsWithHighHalf(out)) {
        const size_t n = out.size();
        const char32_t high = 0xD000 | (char32_t(static_cast<unsigned char>(out[n - 2]) & 0x3F) << 6) |
                              (static_cast<unsigned char>(out[n - 1]) & 0x3F);
        out.resize(n - 3);
        cp = 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00);
    }
    utf::appendCodePoint(out, cp);
}

// A hand-written reader: numbers read as strtod reads them (the nearest double), a lone
// surrogate escape keeps its generalized form (what the writer writes for one), two halves in
// a row are joined, and other bytes above 0x7F are taken as they are, so whatever the writer
// wrote reads back unchanged. Where a value is due, a NUL byte reads as the end of the text.
class Reader {
public:
    Reader(std::string_view text, size_t begin, std::string_view name) : t_(text), i_(begin), name_(name) {}

    Dynamic run() {
        skipSpace();
        if (peek() == '\0') fail(i_, kEmpty);
        // A container opened by value() has its first member or element read next.
        while (!value() || afterValue()) {
        }
        skipSpace();
        if (i_ < t_.size()) fail(i_, kNotSingular);
        return std::move(b_.root);
    }

private:
    char peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }
    void skipSpace() {
        while (i_ < t_.size() && isJsonSpace(t_[i_])) ++i_;
    }
    // A text cut short is named as such, whatever the reader was waiting for when it ran out.
    [[noreturn]] void fail(size_t at, std::string_view problem) const {
        if (at >= t_.size() && problem != kEmpty) {
            const bool inString = problem == kMissQuote || problem == kBadEscape || problem == kBadHex;
            problem = inString ? kEndInString : kEnd;
        }
        raiseAt(t_, at, problem, name_);
    }

    // Reads one value at the current place (white space skipped). True when a whole value was
    // read; false when a container was opened and its first member or element comes next.
    bool value() {
        const size_t at = i_;
        switch (peek()) {
            case '{':
                ++i_;
                if (!b_.open(true))
                    fail(at, "Nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels.");
                skipSpace();
                if (peek() == '}') {
                    ++i_;
                    b_.close();
                    return true;
                }
                memberName();
                return false;
            case '[':
                ++i_;
                if (!b_.open(false))
                    fail(at, "Nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels.");
                skipSpace();
                if (peek() == ']') {
                    ++i_;
                    b_.close();
                    return true;
                }
                return false;
            case '"':
                ++i_;
                scratch_.clear();
                string(scratch_);
                b_.add(Dynamic(std::string_view(scratch_)));
                return true;
            case 't': literal("true", Dynamic(true)); return true;
            case 'f': literal("false", Dynamic(false)); return true;
            case 'n': literal("null", Dynamic()); return true;
            default:
                if (peek() == '-' || isDigit(peek())) {
                    b_.add(number());
                    return true;
                }
                fail(at, kInvalidValue);
        }
    }

    // After a whole value: closes finished containers and moves to the next member or element.
    // False when the top value is done.
    bool afterValue() {
        for (;;) {
            if (b_.atTop()) return false;
            skipSpace();
            const char c = peek();
            if (b_.inObject()) {
                if (c == ',') {
                    ++i_;
                    skipSpace();
                    memberName();
                    return true;
                }
                if (c != '}') fail(i_, kMissCommaOrCurly);
            } else {
                if (c == ',') {
                    ++i_;
                    skipSpace();
                    return true;
                }
                if (c != ']') fail(i_, kMissCommaOrSquare);
            }
            ++i_;
            b_.close();
        }
    }

    // A member's name and colon; the value's place is next (white space skipped).
    void memberName() {
        if (peek() != '"') fail(i_, kMissName);
        ++i_;
        std::string& key = b_.key();
        key.clear();
        string(key);
        skipSpace();
        if (peek() != ':') fail(i_, kMissColon);
        ++i_;
        skipSpace();
    }

    void literal(std::string_view word, Dynamic v) {
        const size_t at = i_;
        for (size_t k = 1; k < word.size(); ++k)
            if (at + k >= t_.size() || t_[at + k] != word[k]) fail(at + k, kInvalidValue);
        i_ = at + word.size();
        b_.add(std::move(v));
    }

    // The text of a string after its opening quote, up to and past the closing one.
    void string(std::string& out) {
        for (;;) {
            size_t run = i_;
            while (run < t_.size()) {
                const unsigned char c = static_cast<unsigned char>(t_[run]);
                if (c == '"' || c == '\\' || c < 0x20 || c == 0xED) break;
                ++run;
            }
            out.append(t_.data() + i_, run - i_);
            i_ = run;
            if (i_ >= t_.size()) fail(i_, kMissQuote);
            const char c = t_[i_];
            if (c == '"') {
                ++i_;
                return;
            }
            if (static_cast<unsigned char>(c) == 0xED) {  // maybe a raw surrogate half
                const utf::Decoded d = utf::decodeAt(t_, i_);
                if (d.cp >= 0x10000) utf::appendCodePoint(out, d.cp);  // a raw pair
                else if (utf::isSurrogate(d.cp)) appendJoined(out, d.cp);
                else out.append(t_.data() + i_, d.bytes);
                i_ += d.bytes;
                continue;
            }
            if (c != '\\') fail(i_, controlCharacterProblem(static_cast<unsigned char>(c)));
            const size_t escape = i_++;
            switch (peek()) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    ++i_;
                    char32_t cp = hex4(escape);
                    if (utf::isHighSurrogate(cp) && peek() == '\\' && i_ + 1 < t_.size() && t_[i_ + 1] == 'u') {
                        const size_t save = i_;
                        i_ += 2;
                        const char32_t low = hex4(save);
                        if (utf::isLowSurrogate(low)) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        else i_ = save;  // read again on its own
                    }
                    appendJoined(out, cp);  // a lone half in its generalized form
                    continue;
                }
                case '\0':
                    if (i_ >= t_.size()) fail(i_, kMissQuote);
                    [[fallthrough]];
                default: fail(escape, kBadEscape);
            }
            ++i_;
        }
    }

    char32_t hex4(size_t escape) {
        char32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = peek();
            unsigned d;
            if (c >= '0' && c <= '9') d = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
            else fail(i_ >= t_.size() ? i_ : escape, kBadHex);
            v = (v << 4) | d;
            ++i_;
        }
        return v;
    }

    // One pass: the syntax is checked while the digits are gathered. Most numbers in game files
    // have few digits and a small exponent; then the digits and the power of ten are both exact
    // doubles and one multiplication or division rounds correctly. Others go to the full reader.
    Dynamic number() {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr uint64_t kExactBelow = (uint64_t(1) << 53) / 10;  // digits*10+9 stays exact
        const size_t start = i_;
        const bool negative = peek() == '-';
        if (negative) ++i_;
        if (!isDigit(peek())) fail(i_, kInvalidValue);
        uint64_t digits = 0;
        bool exact = true;
        int exponent = 0;
        auto gather = [&](bool fraction) {
            while (isDigit(peek())) {
                if (digits >= kExactBelow) exact = false;
                else {
                    digits = digits * 10 + uint64_t(t_[i_] - '0');
                    if (fraction) --exponent;
                }
                ++i_;
            }
        };
        const size_t intStart = i_;
        if (peek() == '0') ++i_;
        else gather(false);
        const size_t intEnd = i_;
        bool whole = true;
        if (peek() == '.') {
            whole = false;
            ++i_;
            if (!isDigit(peek())) fail(i_, kMissFraction);
            gather(true);
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++i_;
            bool below = false;
            if (peek() == '+' || peek() == '-') below = t_[i_++] == '-';
            if (!isDigit(peek())) fail(i_, kMissExponent);
            int e = 0;
            while (isDigit(peek())) {
                if (e < 10000) e = e * 10 + (t_[i_] - '0');
                ++i_;
            }
            exponent += below ? -e : e;
        }
        if (whole && intEnd - intStart <= 10) {
            int64_t v = 0;
            for (size_t k = intStart; k < intEnd; ++k) v = v * 10 + (t_[k] - '0');
            if (negative) v = -v;
            if (v >= INT32_MIN && v <= INT32_MAX) return Dynamic(int32_t(v));
            return Dynamic(double(v));
        }
        double d = 0;
        if (exact && exponent >= -22 && exponent <= 22) {
            d = double(digits);
            d = exponent < 0 ? d / kPow10[-exponent] : d * kPow10[exponent];
            return Dynamic(negative ? -d : d);
        }
        if (std::from_chars(t_.data() + start, t_.data() + i_, d).ec != std::errc())
            d = readDecimal(t_.substr(start, i_ - start))->value;  // out of range: strtod's zero or infinity
        if (std::isinf(d)) fail(start, kTooBig);
        return Dynamic(d);
    }

    std::string_view t_;
    size_t i_;
    std::string_view name_;
    Builder b_;
    std::string scratch_;
};

// ---- writing ----

// The shortest digits that read back as the same double, laid out as "%.15g" would lay them out
// (at least 15 significant places decide between fixed and exponent form). Negative zero keeps
// a fraction so that it reads back as a float and keeps its sign.
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) {
        out += std::signbit(v) ? "-0.0" : "0";
        return;
    }
    char sci[64];
    const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    const std::string_view text(sci, size_t(res.ptr - sci));
    const size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    if (v < 0) out += '-';
    const int precision = std::max<int>(15, int(digits.size()));
    if (exponent < -4 || exponent >= precision) {
        out += digits[0];
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        out.append("0.").append(size_t(-exponent - 1), '0').append(digits);
    } else if (size_t(exponent) + 1 >= digits.size()) {
        out.append(digits).append(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        out.append(digits, 0, size_t(exponent) + 1).append(".").append(digits, size_t(exponent) + 1);
    }
}

void appendHex4(std::string& out, unsigned v) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xF];
}

// Invalid sequences are written as U+FFFD, except in keys (`keepBytes`), where they are written
// as they are: the reader gives them back unchanged, so keys differing only there stay apart.
void appendQuoted(std::string& out, std::string_view s, bool keepBytes = false) {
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
        else if (keepBytes && d.cp == utf::kReplacement) out.append(s.substr(i, d.bytes));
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
            for (const FieldInfo& f : (*it)->fields())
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
        appendQuoted(out, name, true);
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

Dynamic parseJson(std::string_view text, std::string_view name) { return parseJson(text, name, 0); }

Dynamic parseJson(std::string_view text, std::string_view name, size_t begin) {
    begin = std::min(begin, text.size());
    if (text.substr(begin, 3) == "\xEF\xBB\xBF") begin += 3;  // a byte-order mark some editors write
    return Reader(text, begin, name).run();
}

Dynamic parseJsonFile(const std::string& path) {
    return parseJson(readWholeFile(path), path);
}

void appendJsonString(std::string& out, std::string_view text) { appendQuoted(out, text); }

std::string stringifyJson(const Dynamic& value, std::string_view indent, const JsonReplacer& replacer) {
    Printer p(indent, replacer);
    p.write(Key{}, value, 0);
    return std::move(p.out);
}

}  // namespace runtime
