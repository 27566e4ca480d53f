#pragma once
// The property tween: numeric fields of any object, named by field paths ("x", "scale.x"),
// animated from the values they hold when the first run begins to the targets of a record.
// Fields are reached by name through the class registry, setters and getters included, so
// one tween serves every object type. The owner of each path's field is found once, at set-up,
// and the accessor of the field is looked up once with it: a step is a setter call per path.

#include <string>
#include <vector>

#include "lumen/tweens/LumTween.hpp"

namespace runtime {
struct FieldInfo;
struct PropertyInfo;
}  // namespace runtime

namespace lumen {

class VarTween : public LumTween {
    RT_CLASS(VarTween)
public:
    struct PropertyInfo {
        runtime::Dynamic object;  // the owner of the field
        std::string field;        // the last component of the path
        double startValue;        // NaN until the start values are taken
        double range;             // the target until then, then target - start

        // Found in the owner's class once; null for owners that are not class instances.
        const runtime::PropertyInfo* property = nullptr;
        const runtime::FieldInfo* stored = nullptr;

        runtime::Dynamic read() const;
        // A tween script code made writes as that script would (checked as its own writes are).
        void write(double value, bool asScript) const;
    };

    using LumTween::LumTween;

    runtime::Dynamic _object;
    runtime::Dynamic _properties;
    std::optional<std::vector<PropertyInfo>> _propertyInfos;

    VarTween* tween(const runtime::Dynamic& object, const runtime::Dynamic& properties, double duration);
    void initializeVars();
    void setStartValues();
    void update(double elapsed) override;
    bool isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field = std::nullopt) override;
    void destroy() override;

private:
    void writeValues();
};

}  // namespace lumen
