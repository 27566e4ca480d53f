#pragma once
// Reader of the type-tagged value text written by runtime::Serializer. Bad input raises
// runtime::Exception with a text ("Invalid char g at position 3", "Invalid object", ...);
// it never reads outside the text, and nesting or null runs too large for memory are refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace runtime {

class ClassInfo;
class EnumInfo;

class Unserializer {
public:
    static constexpr int kMaxDepth = 512;
    // Nulls that the "u" runs of one text may add in total.
    static constexpr int64_t kMaxNullRun = int64_t(1) << 22;

    // Finds the classes ("c", "C", "A") and enumerations ("B", "w", "j") named in the text.
    class Resolver {
    public:
        virtual ~Resolver() = default;
        virtual const ClassInfo* resolveClass(std::string_view name) const = 0;
        virtual const EnumInfo* resolveEnum(std::string_view name) const = 0;
    };
    // The class registry, by full dotted name.
    static const Resolver& defaultResolver();

    explicit Unserializer(std::string text);
    // Null restores the default resolver. The resolver must outlive the reads.
    void setResolver(const Resolver* r) noexcept;

    // A value the text may not hold where it stands is left out instead of raising: an
    // instance of a class that is no saved data reads as null (its fields are read past), and a
    // field its class refuses keeps what the class gives it. Each is listed in leftOut(). A
    // text that does not parse still raises.
    bool leaveOutBadValues = false;

    struct LeftOut {
        std::string path;    // the field names down to it, e.g. slot.title; empty for the value itself
        std::string reason;  // e.g. "Cannot read TitleState: not a class of saved data"
    };
    const std::vector<LeftOut>& leftOut() const noexcept { return leftOut_; }

    // Reads the next value; characters after it are left for the next call.
    Dynamic unserialize();

    // Reads one value from the start of the text; anything after it is ignored.
    static Dynamic run(std::string text, const Resolver* r = nullptr);

private:
    Dynamic read();
    void releaseUnreachable(size_t mark, const Dynamic& kept);
    [[noreturn]] void invalidChar(size_t at) const;
    bool atEnd() const noexcept { return pos_ >= text_.size(); }
    int peek() const noexcept { return atEnd() ? -1 : static_cast<unsigned char>(text_[pos_]); }
    int next() noexcept { return atEnd() ? -1 : static_cast<unsigned char>(text_[pos_++]); }
    int32_t readDigits();
    double readFloat();
    // "len:" then at least len characters, else raises `error`.
    size_t readLength(const char* error);
    Dynamic readString();
    Dynamic readBytes();
    Dynamic readDate();
    void readFields(const Dynamic& o);
    // An instance of a class saved text may not name: raises, or with leaveOutBadValues reads
    // past its fields and gives null.
    Dynamic refuseInstance(const ClassInfo* c, const std::string& why);
    void noteLeftOut(std::string reason);
    std::vector<Dynamic> readEnumArgs();
    const ClassInfo* readClass(std::string* name);
    const EnumInfo* readEnum(std::string* name);

    std::string text_;
    size_t pos_ = 0;
    const Resolver* resolver_;
    std::vector<Dynamic> strings_;
    std::vector<Dynamic> cache_;
    int depth_ = 0;
    int64_t nullsLeft_ = kMaxNullRun;
    bool sawReference_ = false;
    bool raising_ = false;  // an "x" value is on its way out as an exception
    Dynamic raised_;
    std::vector<std::string> path_;  // field names down to the value read, with leaveOutBadValues
    std::vector<LeftOut> leftOut_;
};

}  // namespace runtime
