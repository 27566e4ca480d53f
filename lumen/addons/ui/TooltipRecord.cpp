/*
 * Reads a script value into a tooltip record and registers the record's fields by name, so both
 * lists of names have to stay in step when a field is added.
 */
#include "lumen/addons/ui/TooltipRecord.hpp"

#include "lumen/addons/ui/Anchor.hpp"
#include "lumen/addons/ui/TooltipStyle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace lumen {

using runtime::Dynamic;
using runtime::Ref;

TooltipRecord::TooltipRecord() = default;
TooltipRecord::~TooltipRecord() = default;

Ref<TooltipRecord> TooltipRecord::fromDynamic(const Dynamic& value) {
    if (auto* record = value.as<TooltipRecord>()) return Ref<TooltipRecord>(record);
    if (!value.isRecord()) return nullptr;
    auto r = runtime::make<TooltipRecord>();
    using runtime::Conv;
    namespace Reflect = runtime::Reflect;
    r->title = Conv<std::optional<std::string>>::from(Reflect::field(value, "title"));
    r->body = Conv<std::optional<std::string>>::from(Reflect::field(value, "body"));
    r->anchor = Conv<Ref<Anchor>>::from(Reflect::field(value, "anchor"));
    // TooltipStyle's own reader takes the nested value, so a style may be an instance, which is
    // then shared with its other holders, or an anonymous record.
    r->style = TooltipStyle::fromDynamic(Reflect::field(value, "style"));
    r->delay = Conv<std::optional<double>>::from(Reflect::field(value, "delay"));
    r->moving = Conv<std::optional<bool>>::from(Reflect::field(value, "moving"));
    // The flag is copied like the other fields, so a record that arrives with it set counts as
    // already having a completed style.
    r->init = Reflect::field(value, "init").toBool();
    return r;
}

RT_REFLECT(TooltipRecord, "lumen.addons.ui.TooltipRecord", void) {
    using R = TooltipRecord;
    b.constructor<>()
        .field("title", &R::title)
        .field("body", &R::body)
        .field("anchor", &R::anchor)
        .field("style", &R::style)
        .field("delay", &R::delay)
        .field("moving", &R::moving)
        .field("init", &R::init);
}

}  // namespace lumen
