#pragma once
// Writer of the type-tagged value text that save files hold: every value starts with a
// one-letter tag, containers end with an end letter, texts go through a string table.
// The output is pure ASCII. Readers: runtime/Unserializer.hpp.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace runtime {

class Serializer;
class Unserializer;

// A class that writes its own content between its name and the closing "g" (the "C" form)
// instead of its fields. The reader calls unserializeContent on an instance made without
// running its constructor.
class CustomSerializable {
public:
    virtual ~CustomSerializable() = default;
    virtual void serializeContent(Serializer& s) const = 0;
    virtual void unserializeContent(Unserializer& u) = 0;
    // Called on the instances a read made that its result does not reach (all of them when
    // the read fails): what unserializeContent kept may refer back to the instance ("r"), a
    // cycle that reference counts never free, so a class that keeps values lets go of them here.
    virtual void releaseContent() {}
};

class Serializer {
public:
    // Deeper values raise instead of running out of stack (a record that holds itself).
    static constexpr int kMaxDepth = 512;
    // Longer texts raise: no save holds that much, but a graph read with references can unfold.
    static constexpr size_t kMaxLength = size_t(16) << 20;

    // Repeated containers and instances written as references ("r") into the object table.
    bool useCache = false;
    // Enumeration constructors written by index ("j") instead of by name ("w").
    bool useEnumIndex = false;
    // A value that cannot be written is left out where it stands instead of raising: a field
    // or map entry is dropped, a list item becomes null (the other items keep their
    // positions), and a value that holds itself is cut where it comes back. Each is listed in
    // leftOut(). An enumeration value or a custom class whose content fails is left out whole.
    bool leaveOutBadValues = false;

    // What a write that leaves out bad values did not write.
    struct LeftOut {
        std::string path;    // e.g. arrowHSV[0][3], map["key"], record.field
        std::string reason;  // the error the value raised
    };
    const std::vector<LeftOut>& leftOut() const noexcept { return leftOut_; }

    // Appends one value. Raises "Cannot serialize function" for a function and
    // "Cannot serialize " + its text for a value of no known kind (with leaveOutBadValues,
    // only when that is the value given itself).
    void serialize(const Dynamic& v);
    // Appends "x" and the value: reading it back raises that value.
    void serializeException(const Dynamic& e);
    const std::string& toString() const noexcept { return buf_; }

    // One value with a fresh writer and the default options.
    static std::string run(const Dynamic& v);

private:
    // Where the writer stands below the value it was given, for naming what it leaves out.
    struct Step {
        enum Kind : uint8_t { Field, Index, Key, IntKey, AnyKey } kind;
        const std::string* name = nullptr;
        int64_t number = 0;
        const Dynamic* key = nullptr;
    };
    // What a left-out value rolls back to.
    struct Mark {
        size_t length;
        size_t strings;
        int32_t cacheSize;
    };
    // Writes through `write`; with leaveOutBadValues, a failure rolls back to before it and
    // is listed under `step`, and the result is false.
    template <class F>
    bool attempt(const Step& step, F&& write);
    std::string pathText() const;
    Mark mark() const;
    void rollBack(const Mark& m);

    void writeString(const std::string& s);
    // With the cache on: writes "r" and true when the object was written before, else
    // enters it in the object table and returns false.
    bool writeRef(const void* identity);
    void enterRef(const void* identity);
    void writeFields(const Dynamic& o);
    void writeEnum(const Dynamic& v);

    std::string buf_;
    std::unordered_map<std::string, int32_t> strings_;
    std::unordered_map<const void*, int32_t> cache_;
    int32_t cacheSize_ = 0;
    int depth_ = 0;
    std::vector<Step> path_;
    std::vector<const void*> open_;  // containers being written, to cut a value that holds itself
    int whole_ = 0;                  // inside content that is left out whole or not at all
    std::vector<LeftOut> leftOut_;
};

}  // namespace runtime
