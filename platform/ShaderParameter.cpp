/*
 * Binds shader parameters and sampler inputs to runtime reflection. Plain members go by member
 * pointer; a parameter's value goes through a getter and setter that convert between dynamic
 * values and an optional vector of doubles. The sampler's constructors and destructor also live
 * here, where the bitmap class is included.
 */
#include "platform/ShaderParameter.hpp"

#include "platform/BitmapData.hpp"
#include "platform/ShaderInput.hpp"
#include "runtime/ClassBuilder.hpp"

namespace platform {

ShaderInput::ShaderInput() = default;
ShaderInput::ShaderInput(std::string name, int32_t index) : name(std::move(name)), index(index) {}
ShaderInput::~ShaderInput() = default;

}  // namespace platform

using platform::ShaderInput;
using platform::ShaderParameter;
using runtime::Dynamic;

RT_REFLECT(ShaderParameter, "openfl.display.ShaderParameter", void) {
    b.field("name", &ShaderParameter::name)
        .field("type", &ShaderParameter::type)
        .field("index", &ShaderParameter::index)
        .field(
            "value",
            [](ShaderParameter& p) -> Dynamic {
                // Unset reads as null, which differs from a value set to an empty array.
                if (!p.value) return Dynamic();
                std::vector<Dynamic> items;
                items.reserve(p.value->size());
                // Storage is numeric, so the declared type decides the form: {1, 0} reads as
                // [true, false] for a bvec2 and as numbers for a vec2.
                for (double v : *p.value) items.push_back(p.isBool() ? Dynamic(v != 0) : Dynamic(v));
                return Dynamic::array(std::move(items));
            },
            [](ShaderParameter& p, const Dynamic& v) {
                if (v.isNull()) {
                    p.value.reset();
                    return;
                }
                std::vector<double> values;
                if (v.isArray() || v.isList()) {
                    for (const Dynamic& item : v.arr().items) values.push_back(item.toFloat());
                } else {
                    values.push_back(v.toFloat());  // a lone number stands for a one-element array
                }
                p.value = std::move(values);
            });
}

RT_REFLECT(ShaderInput, "openfl.display.ShaderInput", void) {
    b.field("name", &ShaderInput::name)
        .field("index", &ShaderInput::index)
        .field("input", &ShaderInput::input)
        .field("filter", &ShaderInput::filter);
}
