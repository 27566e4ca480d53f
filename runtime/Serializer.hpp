#pragma once
// Writer of the type-tagged value text that save files hold: every value starts with a
// one-letter tag, containers end with an end letter, texts go through a string table.
// The output is pure ASCII. Readers: runtime/Unserializer.hpp.

#include <cstdint>
#include <string>
#include <unordered_map>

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

    // Appends one value. Raises "Cannot serialize function" for a function and
    // "Cannot serialize " + its text for a value of no known kind.
    void serialize(const Dynamic& v);
    // Appends "x" and the value: reading it back raises that value.
    void serializeException(const Dynamic& e);
    const std::string& toString() const noexcept { return buf_; }

    // One value with a fresh writer and the default options.
    static std::string run(const Dynamic& v);

private:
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
};

}  // namespace runtime
