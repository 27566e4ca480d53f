#pragma once
// A pooled label and value: the pieces of the engine's debug texts (LumStringUtil::getDebugString).

#include <initializer_list>
#include <optional>
#include <string>

#include "lumen/util/ILumDestroyable.hpp"
#include "lumen/util/LumPool.hpp"
#include "runtime/Dynamic.hpp"

namespace lumen {

class LabelValuePair;
using LabelValuePairRef = runtime::Ref<LabelValuePair>;

class LabelValuePair : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LabelValuePair)
public:
    LabelValuePair() = default;

    using Pool = LumPool<LabelValuePair>;
    static runtime::Ref<Pool>& _pool();

    // A pair from the pool holding label and value.
    static LabelValuePairRef weak(std::optional<std::string> label, runtime::Dynamic value);

    LabelValuePair* create(std::optional<std::string> label, runtime::Dynamic value) {
        label_ = std::move(label);
        value_ = std::move(value);
        return this;
    }
    void put();
    void destroy() override {
        label_.reset();
        value_ = runtime::Dynamic();
    }

    // The debug text of the pairs, as LumStringUtil::getDebugString builds it (which is
    // what new code should call); every pair goes back to the pool.
    static std::string debugString(std::initializer_list<LabelValuePairRef> pairs);

    const std::optional<std::string>& label() const noexcept { return label_; }
    const runtime::Dynamic& value() const noexcept { return value_; }

private:
    std::optional<std::string> label_;
    runtime::Dynamic value_;
};

template <>
runtime::ClassInfo& LumPool<LabelValuePair>::staticClass();

}  // namespace lumen
