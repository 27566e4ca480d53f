/*
 * Makes objects for a class known only at run time, and registers the untyped pool and the pool
 * interface so that scripts can reach them by name.
 */
#include "lumen/util/LumPool.hpp"

#include "lumen/util/LumPoolReflect.hpp"

namespace lumen {

namespace detail {

runtime::Ref<runtime::Object> createByClass(const runtime::ClassInfo* cls) {
    // Null is an ordinary result: a typed pool whose T can be default-constructed falls back to a
    // plain T, while the untyped pool's get() returns null.
    if (!cls || !cls->canConstruct()) return nullptr;
    return cls->createInstance({});
}

}  // namespace detail

LUMEN_REFLECT_POOL(runtime::Object, "lumen.util.LumPool");

namespace {

// The untyped pool is made by name from a class value.
const runtime::Registrar untypedPoolConstructor([] {
    LumPool<runtime::Object>::staticClass().setConstructor([](runtime::Args args) {
        // Without an argument the pool has no class, so it can hand out only what was put into it.
        const runtime::ClassInfo* cls = args.empty() ? nullptr : args[0].classInfo();
        return runtime::Ref<runtime::Object>(runtime::make<LumPool<runtime::Object>>(cls));
    });
});

}  // namespace

}  // namespace lumen

using lumen::ILumPool;

RT_REFLECT(ILumPool, "lumen.util.ILumPool", void) {
    b.method("preAllocate", &ILumPool::preAllocate, runtime::arg("numObjects", 0))
        .rawMethod("clear", [](ILumPool& p, runtime::Args) {
            std::vector<runtime::Dynamic> out;
            for (const auto& o : p.clearObjects()) out.push_back(runtime::Dynamic::instance(o.get()));
            return runtime::Dynamic::array(std::move(out));
        });
}
