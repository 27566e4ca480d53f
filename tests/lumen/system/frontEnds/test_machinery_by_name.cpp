// What the engine runs on is read by name and never replaced: wherever a class's static, or a
// field of the game object or of one of LumG's front ends, holds a signal, a pool, a front end or
// the game itself, a script can read it and has no way to write it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lumen/EngineHarness.hpp"
#include "lumen/util/ILumPool.hpp"
#include "lumen/util/LumSignal.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

using runtime::ClassInfo;
using runtime::Dynamic;

bool isMachinery(const Dynamic& v) {
    if (v.as<lumen::ILumSignal>() || v.as<lumen::ILumPool>() || v.as<lumen::LumGame>()) return true;
    const ClassInfo* c = v.isInstance() ? v.object()->classInfo() : nullptr;
    return c && c->name().rfind("lumen.system.frontEnds.", 0) == 0;
}

Dynamic readOrNull(const std::function<Dynamic()>& read) {
    try {
        return read();
    } catch (...) {
        return Dynamic();
    }
}

class MachineryByName : public lumen::test::EngineHarness {};

TEST_F(MachineryByName, SignalsPoolsFrontEndsAndTheGameHaveNoWriter) {
    start(&lumen::LumState::staticClass());
    std::vector<std::string> writable;
    size_t seen = 0;
    auto check = [&](const std::string& name, const Dynamic& value, bool hasWriter) {
        if (!isMachinery(value)) return;
        ++seen;
        if (hasWriter) writable.push_back(name);
    };
    // Every class's statics.
    for (const ClassInfo* c : runtime::registry::allClasses()) {
        for (const runtime::FieldInfo& f : c->staticFields())
            check(c->name() + "." + f.name, readOrNull([&] { return f.get(nullptr); }), bool(f.set));
        for (const runtime::PropertyInfo& p : c->staticProperties())
            if (p.get) check(c->name() + "." + p.name, readOrNull([&] { return p.get(nullptr); }), bool(p.set));
    }
    // The game object's and the front ends' own fields.
    std::vector<Dynamic> holders{Dynamic::instance(lumen::LumG::game.get())};
    for (const runtime::FieldInfo& f : lumen::LumG::staticClass().staticFields())
        if (Dynamic v = readOrNull([&] { return f.get(nullptr); }); isMachinery(v) && !v.as<lumen::LumGame>())
            holders.push_back(v);
    for (const Dynamic& holder : holders)
        for (const ClassInfo* c = holder.object()->classInfo(); c; c = c->superClass()) {
            for (const runtime::FieldInfo& f : c->fields())
                check(c->name() + "." + f.name, readOrNull([&] { return f.get(holder.object()); }), bool(f.set));
            for (const runtime::PropertyInfo& p : c->properties())
                if (p.get) check(c->name() + "." + p.name, readOrNull([&] { return p.get(holder.object()); }), bool(p.set));
        }
    EXPECT_GT(seen, 30u) << "the walk found too little";
    std::string list;
    for (const std::string& w : writable) list += "\n  " + w;
    EXPECT_TRUE(writable.empty()) << "writable by name:" << list;
}

}  // namespace
