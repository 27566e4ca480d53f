// libFuzzer target for the serialized value text (scripts/fuzz.sh builds and runs it).
// Any input must either read or raise runtime::Exception; whatever reads must write back to a
// text that reads again and writes to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/SavedData.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Unserializer.hpp"

using runtime::Dynamic;
using runtime::Kind;

namespace {

// An instance with two plain fields, reached through the reflection entries below; neither can
// hold another value, so forEachChild reports no children for it.
class FuzzPoint : public runtime::Object {
    RT_CLASS(FuzzPoint)
public:
    double x = 0;
    std::string name;
};

// An instance that writes and reads its own content, one value of whatever kind. That value may
// lead back to the instance, so forEachChild and dispose both treat this class as a container.
class FuzzCustom : public runtime::Object, public runtime::CustomSerializable {
    RT_CLASS(FuzzCustom)
public:
    Dynamic content;
    void serializeContent(runtime::Serializer& s) const override { s.serialize(content); }
    void unserializeContent(runtime::Unserializer& u) override { content = u.unserialize(); }
    void releaseContent() override { content = Dynamic(); }
};

// The comma expression runs the enum's registration during static initialisation, before the first
// input; the bool exists only to give that call a place.
[[maybe_unused]] const bool enumsMade =
    (runtime::registry::defineEnum("fuzz.Shape", {{"A", 0}, {"B", 1}, {"C", 2}}), true);

}  // namespace

RT_REFLECT(FuzzPoint, "fuzz.Point", void) {
    runtime::declareSavedData(FuzzPoint::staticClass());
    b.field("x", &FuzzPoint::x).field("name", &FuzzPoint::name);
}
RT_REFLECT(FuzzCustom, "fuzz.Custom", void) { runtime::declareSavedData(FuzzCustom::staticClass()); }

namespace {

// Calls fn on the direct children only; callers do the descending. The container is being iterated
// meanwhile, so fn must not change it.
void forEachChild(const Dynamic& v, const auto& fn) {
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
                // Keys here are values too and can hold containers or close a cycle, so they count
                // as children.
                fn(kv.first);
                fn(kv.second);
            }
            break;
        case Kind::EnumValue:
            for (const Dynamic& x : v.enumData().args) fn(x);
            break;
        case Kind::Instance:
            if (auto* c = v.as<FuzzCustom>()) fn(c->content);
            break;
        default: break;
    }
}

// Values the written text would hold, counting shared parts once per use; -1 for a cycle.
int64_t unfoldedSize(const Dynamic& v, std::unordered_map<const void*, int64_t>& memo,
                     std::unordered_set<const void*>& open) {
    const void* id = v.identity();
    if (!id) return 1;
    // The set holds the containers on the path from the root to here, so meeting one again is a
    // cycle. A part merely shared has left the set by then and is answered from memo.
    if (open.count(id)) return -1;
    if (auto it = memo.find(id); it != memo.end()) return it->second;
    open.insert(id);
    int64_t total = 1;
    forEachChild(v, [&](const Dynamic& c) {
        if (total < 0) return;
        int64_t n = unfoldedSize(c, memo, open);
        // An array holding one empty array twice gives 1 + 1 + 1 = 3. Nesting that doubling makes
        // the size grow as a power of two, so the cap keeps the sum from overflowing and stays far
        // above the caller's limit.
        total = n < 0 ? -1 : std::min<int64_t>(total + n, int64_t(1) << 40);
    });
    open.erase(id);
    memo[id] = total;
    return total;
}

// Reference counts cannot free cycles ("ar0h"): empty every container reached.
void dispose(const Dynamic& root) {
    // These copies keep each container alive while others are emptied. The root is not in visited,
    // so a cycle can list it twice, which only clears it twice.
    std::vector<Dynamic> seen{root};
    std::unordered_set<const void*> visited;
    // Indexed because the list grows during the walk. Clearing waits for the second loop, since an
    // emptied container would no longer lead to its children.
    for (size_t i = 0; i < seen.size(); ++i) {
        forEachChild(seen[i], [&](const Dynamic& c) {
            if (c.identity() && visited.insert(c.identity()).second) seen.push_back(c);
        });
    }
    for (Dynamic& v : seen) {
        switch (v.kind()) {
            case Kind::Array:
            case Kind::List: v.arr().items.clear(); break;
            case Kind::Record: v.rec().fields.clear(); break;
            case Kind::StringMap: v.smap().items.clear(); break;
            case Kind::IntMap: v.imap().items.clear(); break;
            case Kind::ObjectMap: v.omap().items.clear(); break;
            case Kind::Instance:
                if (auto* c = v.as<FuzzCustom>()) c->content = Dynamic();
                break;
            default: break;
        }
    }
}

[[noreturn]] void fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "%s\n  first:  %s\n  second: %s\n", what, a.c_str(), b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Dynamic first;
    try {
        first = runtime::Unserializer::run(text);
    } catch (const runtime::Exception& e) {
        dispose(e.value());  // an "x" text raises a value that may hold itself
        return 0;
    }
    std::unordered_map<const void*, int64_t> memo;
    std::unordered_set<const void*> open;
    int64_t unfolded = unfoldedSize(first, memo, open);
    // A cycle (-1) or a value that unfolds too far skips the round trip and is only disposed of.
    if (unfolded >= 0 && unfolded < 100000) {
        std::string written;
        bool writes = true;
        try {
            written = runtime::Serializer::run(first);
        } catch (const runtime::Exception&) {
            writes = false;  // nested too deep once written out
        }
        if (writes) {
            Dynamic second;
            try {
                second = runtime::Unserializer::run(written);
            } catch (const runtime::Exception& e) {
                fail("written text does not read back", written, e.what());
            }
            std::string again = runtime::Serializer::run(second);
            // The input may spell the same value differently, so the comparison starts from the
            // first written text.
            if (again != written) fail("text changes on a second round", written, again);
            dispose(second);
        }
    }
    // Needed even when the round trip was skipped, as cyclic values take that path.
    dispose(first);
    return 0;
}
