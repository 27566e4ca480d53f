/*
 * Lends label and value pairs from one shared pool and shows them to scripts. A pair is drawn and
 * filled by weak and goes back through put, both using the pool that _pool holds, while
 * debugString only forwards its list to LumStringUtil.
 */
#include "lumen/util/LabelValuePair.hpp"

#include "lumen/util/LumPoolReflect.hpp"
#include "lumen/util/LumStringUtil.hpp"

namespace lumen {

// The pool is built on the first call, so code running during static initialisation can already
// use it. Callers get the Ref itself, which is why weak and put test it for null.
runtime::Ref<LabelValuePair::Pool>& LabelValuePair::_pool() {
    static runtime::Ref<Pool> pool = runtime::make<Pool>();
    return pool;
}

LabelValuePairRef LabelValuePair::weak(std::optional<std::string> label, runtime::Dynamic value) {
    Pool* pool = _pool().get();
    if (!pool) runtime::throwNullObject();
    LabelValuePairRef pair = pool->get();
    // Both fields are overwritten, so nothing from an earlier use of the pair shows through.
    pair->create(std::move(label), std::move(value));
    return pair;
}

void LabelValuePair::put() {
    Pool* pool = _pool().get();
    if (!pool) runtime::throwNullObject();
    pool->put(this);
}

std::string LabelValuePair::debugString(std::initializer_list<LabelValuePairRef> pairs) {
    return LumStringUtil::getDebugString(pairs);
}

LUMEN_REFLECT_POOL(LabelValuePair, "lumen.util.LumPool_lumen_util_LabelValuePair");

}  // namespace lumen

using lumen::LabelValuePair;
using runtime::Dynamic;

RT_REFLECT(LabelValuePair, "lumen.util.LabelValuePair", void) {
    b.field("label", [](LabelValuePair& p) { return p.label() ? Dynamic(*p.label()) : Dynamic(); }, nullptr)
        .field("value", [](LabelValuePair& p) { return p.value(); }, nullptr)
        .method("create", &LabelValuePair::create, runtime::opt("label"), runtime::arg("value"))
        .method("put", &LabelValuePair::put)
        .method("destroy", &LabelValuePair::destroy)
        .staticMethod("weak", &LabelValuePair::weak, runtime::opt("label"), runtime::arg("value"))
        .staticField("_pool", &LabelValuePair::_pool(), runtime::readOnly);
}
