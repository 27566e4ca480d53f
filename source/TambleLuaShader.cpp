// The shader host functions: mod GLSL files put on sprites as runtime shaders, and their
// uniforms read and written by name.
#include "source/TambleLuaShader.hpp"

#include <string>
#include <unordered_map>
#include <vector>

#include "lumen/LumSprite.hpp"
#include "lumen/addons/display/LumRuntimeShader.hpp"
#include "lumen/graphics/LumGraphic.hpp"
#include "platform/Shader.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Utf.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Paths.hpp"
#include "source/PlayState.hpp"
#include "source/TambleLua.hpp"
#include "source/TambleLuaBodies.hpp"

using lumen::LumRuntimeShader;
using runtime::Args;
using runtime::Dynamic;

namespace {

using tamblelua::servingHost;
// Shorthand for the script's argument at that position read as text, counted from 0 as in the rest
// of the host functions.
std::string text(Args a, size_t i) { return tamblelua::argText(a, i); }
Dynamic value(Args a, size_t i) { return tamblelua::arg(a, i); }

// The sprite a path names: a tag or field, or the last member along a dotted chain. A path
// through nothing (no screen, a null member) names no sprite: these functions answer their
// failure value instead of raising a script error.
lumen::LumSprite* spriteAt(const std::string& path) {
    // The path "a.b.c" becomes three pieces: the whole list goes to getPropertyLoopThingWhatever,
    // and getVarInArray then reads "c" from what that returned. A path without a dot stops at
    // getObjectDirectly.
    const auto p = runtime::utf::split(path, ".");
    try {
        Dynamic found = TambleLua::getObjectDirectly(p[0]);
        if (p.size() > 1) found = TambleLua::getVarInArray(TambleLua::getPropertyLoopThingWhatever(p), p.back());
        return found.as<lumen::LumSprite>();
    } catch (const runtime::Exception&) {
        return nullptr;
    }
}

}  // namespace

// False means the GLSL did not compile, and the log has then gone both to the trace and to the
// scripts in red. Any other runtime exception from build() counts as success, so a shader made
// before there is a GL context is still accepted.
bool tamblelua::compilesOrTells(LumRuntimeShader& shader, const std::string& name, const char* caller) {
    try {
        shader.build();
    } catch (const platform::ShaderError& e) {
        const std::string message = std::string(caller) + ": Shader " + name + " failed to compile: " + e.log();
        RT_TRACE(Dynamic(message));
        tamblelua::trace(message, tamblelua::kRed);
        return false;
    } catch (const runtime::Exception&) {
        // no GL context yet
    }
    return true;
}

// Null covers both failures, sources refused by the constructor and sources that do not compile,
// and each has been told by then. A caller needs no message of its own, and the caller argument
// just names the host function in the text.
runtime::Ref<LumRuntimeShader> tamblelua::makeShaderOrTell(const std::optional<std::string>& fragment,
                                                           const std::optional<std::string>& vertex,
                                                           const std::string& name, const char* caller) {
    runtime::Ref<LumRuntimeShader> shader;
    try {
        shader = runtime::make<LumRuntimeShader>(fragment, vertex, 120);
    } catch (const runtime::Exception& e) {
        const std::string message = std::string(caller) + ": Shader " + name + " refused: " + e.value().toString();
        RT_TRACE(Dynamic(message));
        tamblelua::trace(message, tamblelua::kRed);
        return nullptr;
    }
    return compilesOrTells(*shader, name, caller) ? shader : nullptr;
}

namespace {

Dynamic setSpriteShader(Args a) {
    if (!ClientPrefs::shaders) return Dynamic(false);
    const std::string name = text(a, 1);
    // Bound by reference, not copied: the lookup further down must see the entry that
    // initLuaShader files under this name.
    const auto& cache = tamblelua::screenMap(&PlayState::runtimeShaders).smap().items;
    TambleLua* host = servingHost();
    // A cached name skips initLuaShader. With no serving script there is nobody to load the
    // shader, so an uncached name then counts as missing.
    if (cache.find(name) == cache.end() && !(host && host->initLuaShader(name))) {
        tamblelua::trace("setSpriteShader: Shader " + name + " is missing!", tamblelua::kRed);
        return Dynamic(false);
    }
    // Looked up after the shader, so a missing shader is told even when the sprite is missing too.
    // A missing sprite answers false without a message, and nothing is compiled for it.
    lumen::LumSprite* sprite = spriteAt(text(a, 0));
    if (!sprite) return Dynamic(false);
    // This find is not checked against end(): it relies on the name being cached already or on
    // initLuaShader having filed it before answering true.
    const auto& pair = cache.find(name)->second.arr().items;
    // Entry 0 is the fragment source and entry 1 the vertex source. A short list or a null entry
    // gives nullopt, so a pair of code and null passes a fragment source and no vertex source.
    auto source = [&](size_t i) -> std::optional<std::string> {
        if (i < pair.size() && !pair[i].isNull()) return pair[i].toString();
        return std::nullopt;
    };
    // The cache holds sources, not shaders. Each call builds a new shader object, so two sprites
    // given the same name do not share one.
    const auto shader = tamblelua::makeShaderOrTell(source(0), source(1), name, "setSpriteShader");
    if (!shader) return Dynamic(false);
    sprite->setShader(shader.get());
    return Dynamic(true);
}

Dynamic removeSpriteShader(Args a) {
    lumen::LumSprite* sprite = spriteAt(text(a, 0));
    if (!sprite) return Dynamic(false);
    // True reports that the sprite was found, even if it had no shader to remove.
    sprite->setShader(nullptr);
    return Dynamic(true);
}

// The member function is a template argument, so each instantiation is a plain function that fits
// the table in shaderHostBody. Without a runtime shader on the object the answer is null.
template <Dynamic (LumRuntimeShader::*Get)(const std::string&) const>
Dynamic getter(Args a) {
    LumRuntimeShader* shader = TambleLua::getShader(text(a, 0));
    return shader ? (shader->*Get)(text(a, 1)) : Dynamic();
}

// Read turns the script's value into the type that Set takes. It runs after the shader is found,
// so without one the value is not converted at all.
template <class T, void (LumRuntimeShader::*Set)(const std::string&, T), T (*Read)(const Dynamic&)>
Dynamic setter(Args a) {
    if (LumRuntimeShader* shader = TambleLua::getShader(text(a, 0))) (shader->*Set)(text(a, 1), Read(value(a, 2)));
    return Dynamic();
}

bool readBool(const Dynamic& d) { return d.toBool(); }
int32_t readInt(const Dynamic& d) { return d.toInt(); }
double readFloat(const Dynamic& d) { return d.toFloat(); }
// Hands back the reference it was given. In setter that refers to a temporary which lives until
// the whole call expression ends, so the result must be used there and not kept in a local
// reference.
const Dynamic& readList(const Dynamic& d) { return d; }

Dynamic setShaderSampler2D(Args a) {
    LumRuntimeShader* shader = TambleLua::getShader(text(a, 0));
    if (!shader) return Dynamic();
    const runtime::Ref<lumen::LumGraphic> graphic = Paths::image(text(a, 2));
    // An image that cannot be loaded leaves the sampler as it was.
    if (graphic && graphic->bitmap) shader->setSampler2D(text(a, 1), graphic->bitmap.get());
    return Dynamic();
}

}  // namespace

LumRuntimeShader* TambleLua::getShader(const std::string& obj) {
    lumen::LumSprite* sprite = spriteAt(obj);
    // The cast gives null for a shader of another class as well as for no shader, so the uniform
    // functions treat both as nothing to read or write. The pointer is borrowed from the sprite.
    return sprite ? dynamic_cast<LumRuntimeShader*>(sprite->shader()) : nullptr;
}

Dynamic (*shaderHostBody(std::string_view name))(Args) {
    using Body = Dynamic (*)(Args);
    using L = LumRuntimeShader;
    // Built on the first call and kept. The keys are views of string literals, which live as long
    // as the program; a key made from a temporary string would dangle.
    static const std::unordered_map<std::string_view, Body> bodies = {
        {"setSpriteShader", &setSpriteShader},
        {"removeSpriteShader", &removeSpriteShader},
        {"getShaderBool", &getter<&L::getBool>},
        {"getShaderBoolArray", &getter<&L::getBoolArray>},
        {"getShaderInt", &getter<&L::getInt>},
        {"getShaderIntArray", &getter<&L::getIntArray>},
        {"getShaderFloat", &getter<&L::getFloat>},
        {"getShaderFloatArray", &getter<&L::getFloatArray>},
        {"setShaderBool", &setter<bool, &L::setBool, &readBool>},
        {"setShaderBoolArray", &setter<const Dynamic&, &L::setBoolArray, &readList>},
        {"setShaderInt", &setter<int32_t, &L::setInt, &readInt>},
        {"setShaderIntArray", &setter<const Dynamic&, &L::setIntArray, &readList>},
        {"setShaderFloat", &setter<double, &L::setFloat, &readFloat>},
        {"setShaderFloatArray", &setter<const Dynamic&, &L::setFloatArray, &readList>},
        {"setShaderSampler2D", &setShaderSampler2D},
    };
    auto it = bodies.find(name);
    return it == bodies.end() ? nullptr : it->second;
}
