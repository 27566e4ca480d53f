#pragma once
// For the targets of the editors' writers: a value an editor accepted, written by its writer
// and read back, must be the value it accepted. A difference aborts, so the fuzzer keeps it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Json.hpp"
#include "runtime/Utf.hpp"

namespace fuzzing {

// The value the input's JSON text stands for; none when it is no JSON.
inline std::optional<runtime::Dynamic> jsonInput(const uint8_t* data, size_t size) {
    try {
        return runtime::parseJson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const runtime::Exception&) {
        return std::nullopt;
    }
}

// The text an editor's writer makes; none when it raises (the editor says the file was not
// saved).
template <class Write>
std::optional<std::string> writtenBy(Write write) {
    try {
        return write();
    } catch (const runtime::Exception&) {
        return std::nullopt;
    }
}

// The text with each invalid UTF-8 sequence as U+FFFD, every other byte as it is.
inline std::string invalidAsReplacement(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const runtime::utf::Decoded d = runtime::utf::decodeAt(s, i);
        if (d.cp == runtime::utf::kReplacement && s.compare(i, d.bytes, "\xEF\xBF\xBD") != 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(s, i, d.bytes);
        i += d.bytes;
    }
    return out;
}

// The bytes of a text, those outside printable ASCII as \xNN, so that two texts the writer
// would print alike can be told apart.
inline std::string bytesOf(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : s)
        if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else
            out.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 0xF]);
    return out + "\"";
}

// Empty when `back` is `before`: the same containers, fields in the same order under the same
// keys, numbers of the same value (zero with its sign; a whole float may come back as an
// integer), and strings the same but for the writer's one change, invalid UTF-8 in a value
// written as U+FFFD. Otherwise where they part.
inline std::string difference(const runtime::Dynamic& before, const runtime::Dynamic& back,
                              const std::string& at = "") {
    const auto isList = [](const runtime::Dynamic& v) { return v.isArray() || v.isList(); };
    if (before.isNumber() && back.isNumber()) {
        const double a = before.toFloat(), b = back.toFloat();
        return a == b && std::signbit(a) == std::signbit(b) ? std::string()
                                                            : at + ": number " + runtime::stringifyJson(before) +
                                                                  " came back as " + runtime::stringifyJson(back);
    }
    if (before.isString() && back.isString())
        return invalidAsReplacement(before.str()) == back.str()
                   ? std::string()
                   : at + ": text " + bytesOf(before.str()) + " came back as " + bytesOf(back.str());
    if (isList(before) && isList(back)) {
        const auto &a = before.arr().items, &b = back.arr().items;
        if (a.size() != b.size())
            return at + ": a list of " + std::to_string(a.size()) + " came back with " + std::to_string(b.size());
        for (size_t i = 0; i < a.size(); ++i)
            if (std::string d = difference(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
        return {};
    }
    if (before.isRecord() && back.isRecord()) {
        const auto &a = before.rec().fields, &b = back.rec().fields;
        if (a.size() != b.size())
            return at + ": an object of " + std::to_string(a.size()) + " keys came back with " +
                   std::to_string(b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].first != b[i].first)
                return at + ": key " + bytesOf(a[i].first) + " came back as " + bytesOf(b[i].first);
            if (std::string d = difference(a[i].second, b[i].second, at + "." + a[i].first); !d.empty()) return d;
        }
        return {};
    }
    if (before.isNull() && back.isNull()) return {};
    if (before.isBool() && back.isBool() && before.asBool() == back.asBool()) return {};
    return at + ": " + runtime::stringifyJson(before) + " came back as " + runtime::stringifyJson(back);
}

inline void requireSame(const runtime::Dynamic& before, const runtime::Dynamic& back, const char* what) {
    if (const std::string d = difference(before, back, what); !d.empty()) {
        std::fprintf(stderr, "round trip changed the value: %s\n", d.c_str());
        std::abort();
    }
}

}  // namespace fuzzing
