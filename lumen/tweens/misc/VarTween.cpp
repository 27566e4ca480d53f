#include "lumen/tweens/misc/VarTween.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "lumen/tweens/TweenReflect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/ScriptEnds.hpp"

namespace lumen {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A text counts only when it is a whole number text; objects are not numbers.
double asNumber(const runtime::Dynamic& v) {
    switch (v.kind()) {
        case runtime::Kind::Null: return 0;
        case runtime::Kind::Bool: return v.asBool() ? 1 : 0;
        case runtime::Kind::Int:
        case runtime::Kind::Float: return v.asFloat();
        case runtime::Kind::Int64: return double(v.asInt64());
        case runtime::Kind::String: {
            std::string_view s = v.str();
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            double out = kNaN;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
            return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? out : kNaN;
        }
        default: return kNaN;
    }
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

runtime::Dynamic VarTween::PropertyInfo::read() const {
    if (runtime::Object* o = object.object()) {
        if (property && property->get) return property->get(o);
        if (stored) return stored->get(o);
    }
    return runtime::Reflect::getProperty(object, field);
}

// Accessors of class instances convert the value to their own type at once, so it goes to
// them as a plain float.
void VarTween::PropertyInfo::write(double value, bool asScript) const {
    // A target that is no finite number (a script's NaN, an infinity): the field keeps what it
    // holds, as a script's own write of it would; the game's own code reads these every frame.
    if (!std::isfinite(value)) return;
    // What was destroyed takes the engine's writes silently, and the tween runs to its end.
    if (runtime::Object* o = object.object(); o && runtime::isEnded(o)) return;
    std::optional<runtime::ScriptRun> script;
    if (asScript) script.emplace();
    if (runtime::Object* o = object.object()) {
        if (property && property->set) {
            property->set(o, runtime::Dynamic::floatExact(value));
            return;
        }
        if (stored && stored->set) {
            stored->set(o, runtime::Dynamic::floatExact(value));
            return;
        }
    }
    runtime::Reflect::setProperty(object, field, runtime::Dynamic(value));
}

VarTween* VarTween::tween(const runtime::Dynamic& object, const runtime::Dynamic& properties, double duration) {
    _object = object;
    _properties = properties;
    _propertyInfos.emplace();
    this->duration = duration;
    start();
    initializeVars();
    return this;
}

void VarTween::initializeVars() {
    if (!_properties.isObject())
        throw runtime::Exception("Unsupported properties container - use an object containing key/value pairs.");
    if (!_propertyInfos) _propertyInfos.emplace();
    for (const std::string& path : runtime::Reflect::fields(_properties)) {
        runtime::Dynamic target = _object;
        std::string_view rest = path;
        for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
            const std::string_view component = rest.substr(0, dot);
            target = runtime::Reflect::getProperty(target, component);
            if (!target.isObject())
                throw runtime::Exception("The object does not have the property " + quoted(component) + " in " +
                                         quoted(path));
        }
        PropertyInfo info{target, std::string(rest), kNaN, asNumber(runtime::Reflect::getProperty(_properties, path))};
        if (runtime::Object* o = target.object()) {
            if (const runtime::ClassInfo* c = o->classInfo()) {
                info.property = c->findProperty(info.field);
                info.stored = c->findField(info.field);
            }
        }
        _propertyInfos->push_back(std::move(info));
    }
}

void VarTween::setStartValues() {
    if (!_propertyInfos) return;
    for (PropertyInfo& info : *_propertyInfos) {
        const runtime::Dynamic current = info.read();
        if (current.isNull())
            throw runtime::Exception("The object does not have the property " + quoted(info.field));
        double value = asNumber(current);
        // A number field left at NaN or an infinity (by a route that did not check it) starts
        // where the tween ends: the game's own tweens run on such fields every frame. Where
        // the end is no finite number either, the writes keep the field as it is (a start of 0
        // marks the start values taken).
        if (current.isNumber() && !std::isfinite(value)) value = std::isfinite(info.range) ? info.range : 0;
        else if (std::isnan(value)) throw runtime::Exception("The property " + quoted(info.field) + " is not numeric.");
        info.startValue = value;
        info.range -= value;
    }
}

void VarTween::writeValues() {
    // A script's tween writes as the script would: what it stops is the script's stop.
    std::optional<runtime::ScriptsDeed> deed;
    if (madeByScript()) deed.emplace();
    for (const PropertyInfo& info : *_propertyInfos) info.write(info.startValue + info.range * scale, madeByScript());
}

void VarTween::update(double elapsed) {
    const bool hasFields = _propertyInfos && !_propertyInfos->empty();
    if (_secondsSinceStart < runDelay()) {
        LumTween::update(elapsed);
        // A step that runs from inside the delay past the end (a long frame, completeAll)
        // still lands every field on its target.
        if (finished && active && hasFields) {
            if (std::isnan(_propertyInfos->front().startValue)) setStartValues();
            writeValues();
        }
        return;
    }
    if (hasFields && std::isnan(_propertyInfos->front().startValue)) setStartValues();
    LumTween::update(elapsed);
    if (active && hasFields) writeValues();
}

bool VarTween::isTweenOf(const runtime::Dynamic& object, std::optional<std::string_view> field) {
    if (!field && object == _object) return true;
    if (!_propertyInfos) return false;
    for (const PropertyInfo& info : *_propertyInfos)
        if (object == info.object && (!field || *field == info.field)) return true;
    return false;
}

void VarTween::destroy() {
    LumTween::destroy();
    _object = nullptr;
    _properties = nullptr;
    _propertyInfos.reset();
}

}  // namespace lumen

using lumen::VarTween;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;

namespace {

Dynamic infosToDynamic(const VarTween& t) {
    if (!t._propertyInfos) return Dynamic();
    std::vector<Dynamic> items;
    for (const VarTween::PropertyInfo& p : *t._propertyInfos)
        items.push_back(Dynamic::record({{"object", p.object},
                                         {"field", Dynamic(p.field)},
                                         {"startValue", Dynamic::floatExact(p.startValue)},
                                         {"range", Dynamic::floatExact(p.range)}}));
    return Dynamic::array(std::move(items));
}

void infosFromDynamic(VarTween& t, const Dynamic& v) {
    if (!v.isArray()) {
        t._propertyInfos.reset();
        return;
    }
    t._propertyInfos.emplace();
    for (const Dynamic& item : v.arr().items) {
        VarTween::PropertyInfo p{runtime::Reflect::getProperty(item, "object"),
                                 runtime::Reflect::getProperty(item, "field").toString(),
                                 runtime::Reflect::getProperty(item, "startValue").toFloat(),
                                 runtime::Reflect::getProperty(item, "range").toFloat()};
        if (runtime::Object* o = p.object.object())
            if (const runtime::ClassInfo* c = o->classInfo()) {
                p.property = c->findProperty(p.field);
                p.stored = c->findField(p.field);
            }
        t._propertyInfos->push_back(std::move(p));
    }
}

}  // namespace

RT_REFLECT(VarTween, "lumen.tweens.misc.VarTween", lumen::LumTween) {
    namespace tr = lumen::tween_reflect;
    tr::constructWithOptions<VarTween>(VarTween::staticClass());
    b.field("_object", &VarTween::_object)
        .field("_properties", &VarTween::_properties)
        .field("_propertyInfos", [](VarTween& t) { return infosToDynamic(t); },
               [](VarTween& t, const Dynamic& v) { infosFromDynamic(t, v); })
        .rawMethod("tween",
                   [](VarTween& t, Args a) {
                       return Dynamic::instance(t.tween(tr::scriptArg(a, 0), tr::scriptArg(a, 1), tr::numberAt(a, 2, 0)));
                   })
        .method("update", &VarTween::update, arg("elapsed"))
        .method("destroy", &VarTween::destroy)
        .method("initializeVars", &VarTween::initializeVars)
        .method("setStartValues", &VarTween::setStartValues);
}
