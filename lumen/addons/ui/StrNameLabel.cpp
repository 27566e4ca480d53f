/*
 * Implements a name and label pair that can be copied, printed for debugging and sorted by either
 * text. Both sort functions pass their field to compareTexts, which returns -1, 0 or 1, and the
 * block at the end makes the members available through reflection.
 */
#include "lumen/addons/ui/StrNameLabel.hpp"

#include "lumen/util/LabelValuePair.hpp"
#include "lumen/util/LumStringUtil.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Need.hpp"
#include "runtime/SavedData.hpp"

namespace lumen {

namespace {

// An absent text becomes a null Dynamic, so it stays distinct from an empty one.
runtime::Dynamic text(const std::optional<std::string>& s) { return s ? runtime::Dynamic(*s) : runtime::Dynamic(); }

int32_t compareTexts(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // An absent text sorts before a present one, and two absent ones are equal.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    const int c = a->compare(*b);  // bytes of UTF-8 order as their code points do
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

using runtime::need;

}  // namespace

// Absent arguments become empty strings, so a field is null only if it is assigned so later.
StrNameLabel::StrNameLabel(std::optional<std::string> name, std::optional<std::string> label)
    : name(name ? std::move(name) : std::string()), label(label ? std::move(label) : std::string()) {}

// Goes through the constructor, so a null text comes out empty in the copy.
runtime::Ref<StrNameLabel> StrNameLabel::copy() const { return runtime::make<StrNameLabel>(name, label); }

std::string StrNameLabel::toString() const {
    return LumStringUtil::getDebugString({LabelValuePair::weak("name", text(name)), LabelValuePair::weak("label", text(label))});
}

int32_t StrNameLabel::sortByName(const StrNameLabel* a, const StrNameLabel* b) {
    return compareTexts(need(a).name, need(b).name);
}

int32_t StrNameLabel::sortByLabel(const StrNameLabel* a, const StrNameLabel* b) {
    return compareTexts(need(a).label, need(b).label);
}

RT_REFLECT(StrNameLabel, "lumen.addons.ui.StrNameLabel", void) {
    runtime::declareSavedData(StrNameLabel::staticClass());
    using runtime::arg;
    using S = StrNameLabel;
    using O = std::optional<std::string>;
    b.constructor<O, O>(arg("name", ""), arg("label", ""))
        .field("name", &S::name)
        .field("label", &S::label)
        .method("copy", &S::copy)
        .method("toString", &S::toString)
        .staticMethod("sortByName", &S::sortByName, arg("a"), arg("b"))
        .staticMethod("sortByLabel", &S::sortByLabel, arg("a"), arg("b"));
}

}  // namespace lumen
