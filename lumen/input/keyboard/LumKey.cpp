#include "lumen/input/keyboard/LumKey.hpp"

#include <unordered_map>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace lumen {

namespace {

struct Maps {
    std::vector<LumKey::Entry> byOrder;
    std::unordered_map<std::string, int32_t> byName;
    std::unordered_map<int32_t, std::string> byCode;

    Maps() {
        byOrder.emplace_back("ANY", LumKey::ANY);
#define LUM_KEY_ENTRY(name) byOrder.emplace_back(#name, LumKey::name);
        LUM_KEY_NAMES(LUM_KEY_ENTRY)
#undef LUM_KEY_ENTRY
        for (const LumKey::Entry& e : byOrder) {
            byName.emplace(e.first, e.second);
            byCode.emplace(e.second, e.first);
        }
    }
};

const Maps& maps() {
    static const Maps m;
    return m;
}

// The maps exist before the first state.
const bool builtAtStart = (maps(), true);

}  // namespace

const std::vector<LumKey::Entry>& LumKey::fromStringMap() { return maps().byOrder; }

int32_t LumKey::fromString(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto& byName = maps().byName;
    auto it = byName.find(upper);
    return it == byName.end() ? NONE : it->second;
}

std::optional<std::string> LumKey::toString(int32_t code) {
    const auto& byCode = maps().byCode;
    auto it = byCode.find(code);
    if (it == byCode.end()) return std::nullopt;
    return it->second;
}

// Only the two conversions are reachable by name.
class LumKeyClass : public runtime::Object {
    RT_CLASS(LumKeyClass)
};

}  // namespace lumen

using lumen::LumKey;
using lumen::LumKeyClass;

RT_REFLECT(LumKeyClass, "lumen.input.keyboard.LumKey", void) {
    b.staticMethod("fromString", +[](std::optional<std::string> name) { return LumKey::fromString(name ? *name : ""); },
                   runtime::arg("s"))
        .staticMethod("toString", +[](int32_t code) { return LumKey::toString(code); }, runtime::arg("key"));
}
