/*
 * Turns two GLSL texts into a linked GL program, finds out what that program declares, and feeds
 * it typed values by name. The setters and the attribute and uniform lookups go through build(),
 * which borrows a program from the current renderer and pairs this shader's stored values with the
 * program's uniforms. Setters write only to those CPU slots; applyParameters() later sends what is
 * out of date. Since several shaders can hold the same program, it records whose values it
 * contains and which uniforms were written, and that decides between sending changes and sending
 * everything. Program pointers are followed only after build() has succeeded for a live context.
 */
#include "platform/Shader.hpp"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"

namespace platform {

using runtime::Ref;

namespace {

// Attribute names here must match the ones link() binds to fixed locations. Colour multiplier and
// offset travel per vertex, so they can differ between quads without a uniform change.
const char* const kDefaultVertex = R"(#version 120
attribute vec2 bm_Position;
attribute vec2 bm_TexCoord;
attribute vec4 bm_ColorMultiplier;
attribute vec4 bm_ColorOffset;
uniform mat4 bm_Matrix;
varying vec2 v_texCoord;
varying vec4 v_multiplier;
varying vec4 v_offset;
void main() {
    v_texCoord = bm_TexCoord;
    v_multiplier = bm_ColorMultiplier;
    v_offset = bm_ColorOffset;
    gl_Position = bm_Matrix * vec4(bm_Position, 0.0, 1.0);
}
)";

// Colour arithmetic needs straight colour, so the premultiplied texel is divided by its alpha
// first and multiplied again at the end. With texel (0.25, 0, 0, 0.5), multiplier 1 and a red
// offset of 0.5, straight red goes from 0.5 to 1.0 and is written as 0.5. The early return avoids
// dividing by zero alpha and keeps an alpha offset from making empty texels visible.
const char* const kDefaultFragment = R"(#version 120
uniform sampler2D bm_Texture;
varying vec2 v_texCoord;
varying vec4 v_multiplier;
varying vec4 v_offset;
void main() {
    vec4 texel = texture2D(bm_Texture, v_texCoord);
    if (texel.a <= 0.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    vec4 color = vec4(texel.rgb / texel.a, texel.a);
    color = clamp(color * v_multiplier + v_offset, 0.0, 1.0);
    gl_FragColor = vec4(color.rgb * color.a, color.a);
}
)";

// Types without a case become Other, which none of the setters' predicates accept; the raw enum
// still survives in ShaderParam::glType.
ShaderParamType typeFromGl(GLenum t) {
    switch (t) {
        case GL_FLOAT: return ShaderParamType::Float;
        case GL_FLOAT_VEC2: return ShaderParamType::Vec2;
        case GL_FLOAT_VEC3: return ShaderParamType::Vec3;
        case GL_FLOAT_VEC4: return ShaderParamType::Vec4;
        case GL_INT: return ShaderParamType::Int;
        case GL_INT_VEC2: return ShaderParamType::IVec2;
        case GL_INT_VEC3: return ShaderParamType::IVec3;
        case GL_INT_VEC4: return ShaderParamType::IVec4;
        case GL_BOOL: return ShaderParamType::Bool;
        case GL_BOOL_VEC2: return ShaderParamType::BVec2;
        case GL_BOOL_VEC3: return ShaderParamType::BVec3;
        case GL_BOOL_VEC4: return ShaderParamType::BVec4;
        case GL_FLOAT_MAT2: return ShaderParamType::Mat2;
        case GL_FLOAT_MAT3: return ShaderParamType::Mat3;
        case GL_FLOAT_MAT4: return ShaderParamType::Mat4;
        case GL_SAMPLER_2D: return ShaderParamType::Sampler2D;
        default: return ShaderParamType::Other;
    }
}

// Counts the scalars in one array element. It drives the size checks, the reserved room and the
// choice of glUniform call. Mat2 shares 4 with the four-component vectors, so width alone does not
// identify a type.
int widthOf(ShaderParamType t) {
    switch (t) {
        case ShaderParamType::Vec2:
        case ShaderParamType::IVec2:
        case ShaderParamType::BVec2: return 2;
        case ShaderParamType::Vec3:
        case ShaderParamType::IVec3:
        case ShaderParamType::BVec3: return 3;
        case ShaderParamType::Vec4:
        case ShaderParamType::IVec4:
        case ShaderParamType::BVec4:
        case ShaderParamType::Mat2: return 4;
        case ShaderParamType::Mat3: return 9;
        case ShaderParamType::Mat4: return 16;
        default: return 1;
    }
}

// This and the predicates below are handed to valueFor() as the types a setter takes. Matrices are
// left out here although they are floats too, so setFloatArray refuses a mat4.
bool isFloatVector(ShaderParamType t) {
    return t == ShaderParamType::Float || t == ShaderParamType::Vec2 || t == ShaderParamType::Vec3 ||
           t == ShaderParamType::Vec4;
}
bool isFloat(ShaderParamType t) { return t == ShaderParamType::Float; }
bool isInt(ShaderParamType t) { return t == ShaderParamType::Int; }
bool isBool(ShaderParamType t) { return t == ShaderParamType::Bool; }
// Depends on the enum order: everything from Int through BVec4 counts as integer data. A new
// enumerator placed inside that range would be treated as one. Bools belong here because GL
// accepts them through the integer uniform calls.
bool isIntVector(ShaderParamType t) {
    return (t >= ShaderParamType::Int && t <= ShaderParamType::BVec4);
}
bool isMatrix(ShaderParamType t) {
    return t == ShaderParamType::Mat2 || t == ShaderParamType::Mat3 || t == ShaderParamType::Mat4;
}
bool isSampler(ShaderParamType t) { return t == ShaderParamType::Sampler2D; }

// Shader and program objects have separate query functions, so the flag must match the kind of
// object passed.
std::string infoLog(GLuint object, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    // GL counts the terminating null in this length, so 1 means an empty log.
    if (len <= 1) return std::string();
    std::string log(size_t(len), '\0');
    GLsizei written = 0;
    if (program)
        glGetProgramInfoLog(object, len, &written, log.data());
    else
        glGetShaderInfoLog(object, len, &written, log.data());
    // The written count excludes the terminator, so this cuts the buffer to the real text before
    // trailing newlines are trimmed.
    log.resize(size_t(std::max(written, 0)));
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
    return log;
}

// Returns a shader object the caller must delete. On failure the object is deleted here and
// ShaderError carries both the full message and the bare log.
GLuint compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // With an explicit length GL does not search for a terminator in the text.
    const GLint length = GLint(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the delete, since it belongs to the shader object.
        std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        const char* which = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
        throw ShaderError(std::string("Shader: the ") + which + " shader failed to compile:\n" + log,
                          log);
    }
    return shader;
}

}  // namespace

// Gives the GLSL spelling for error messages. The switch has no default: Other breaks out, and a
// value outside the enum ends at the same fallback text.
const char* shaderParamTypeName(ShaderParamType t) noexcept {
    switch (t) {
        case ShaderParamType::Float: return "float";
        case ShaderParamType::Vec2: return "vec2";
        case ShaderParamType::Vec3: return "vec3";
        case ShaderParamType::Vec4: return "vec4";
        case ShaderParamType::Int: return "int";
        case ShaderParamType::IVec2: return "ivec2";
        case ShaderParamType::IVec3: return "ivec3";
        case ShaderParamType::IVec4: return "ivec4";
        case ShaderParamType::Bool: return "bool";
        case ShaderParamType::BVec2: return "bvec2";
        case ShaderParamType::BVec3: return "bvec3";
        case ShaderParamType::BVec4: return "bvec4";
        case ShaderParamType::Mat2: return "mat2";
        case ShaderParamType::Mat3: return "mat3";
        case ShaderParamType::Mat4: return "mat4";
        case ShaderParamType::Sampler2D: return "sampler2D";
        case ShaderParamType::Other: break;
    }
    return "unsupported type";
}

// Wraps the strings in fresh shared texts. Callers making many shaders from one text can use the
// other constructor and share a single copy.
Shader::Shader(std::string vertexSource, std::string fragmentSource)
    : Shader(std::make_shared<const std::string>(std::move(vertexSource)),
             std::make_shared<const std::string>(std::move(fragmentSource))) {}

// Only stores the pointers, so it needs no context. Both must be non-null, because build() and the
// source getters dereference them unchecked.
Shader::Shader(Text vertexSource, Text fragmentSource)
    : vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {}

Shader::~Shader() { releaseProgram(); }

// Each call makes a separate shader, so values set on one do not show up in another.
Ref<Shader> Shader::createDefault() { return Ref<Shader>(runtime::make<Shader>(kDefaultVertex, kDefaultFragment)); }
const char* Shader::defaultVertexSource() noexcept { return kDefaultVertex; }
const char* Shader::defaultFragmentSource() noexcept { return kDefaultFragment; }

// A non-null pointer is not enough: the program belongs to its context's renderer, so the recorded
// generation must still be alive before the pointer may be followed.
bool Shader::built() const noexcept {
    return program_ != nullptr && Renderer::contextAlive(context_);
}

// Hands the program back only while its context lives; otherwise the pointer is dropped without
// being read. Clearing both fields makes a second call do nothing.
void Shader::releaseProgram() noexcept {
    if (program_ && Renderer::contextAlive(context_)) Renderer::current()->releaseProgram(*program_, this);
    program_ = nullptr;
    glName_ = 0;
}

// Cheap to call repeatedly, as it returns at once when the program is current. If linking throws,
// program_ is still null, so built() stays false and the next call tries again with the stored
// values untouched.
void Shader::build() {
    if (built()) return;
    Renderer* renderer = Renderer::current();
    if (!renderer) throw runtime::Exception("Shader: no GL context to build the program in");
    program_ = nullptr;  // a program of an earlier context died with it
    glName_ = 0;

    LinkedProgram& p = renderer->acquireProgram(*vertexSource_, *fragmentSource_);
    program_ = &p;
    // Recorded together with program_, because built() judges the pointer by this generation.
    context_ = Renderer::contextGeneration();
    glName_ = p.name;
    attributeMask_ = p.attributeMask;
    matrixLocation_ = p.matrixLocation;
    textureLocation_ = p.textureLocation;
    textureSizeLocation_ = p.textureSizeLocation;
    // Values set for an earlier context are sent again to the new program.
    for (Value& v : values_) {
        // Indexes belong to one program's list, so they are looked up again by name. A value whose
        // name is not found keeps -1; applyParameters() skips it but it stays stored.
        v.uniform = -1;
        for (size_t i = 0; i < p.uniforms.size(); ++i)
            if (p.uniforms[i].name == v.name) v.uniform = int(i);
        // Slots that were never given a value are marked too, which has no effect since
        // applyParameters() tests set before dirty.
        v.dirty = true;
    }
    // A slot for every other uniform, with room for its values: a shader first drawn or first
    // given values in the middle of a song allocates nothing then.
    for (size_t i = 0; i < p.uniforms.size(); ++i) {
        const ShaderParam& u = p.uniforms[i];
        // The renderer feeds these three itself. A slot here would let applyParameters() reset
        // them to zero as uniforms without a value.
        if (u.location == matrixLocation_ || u.location == textureLocation_ || u.location == textureSizeLocation_)
            continue;
        // Slots kept from an earlier context were matched above, so only uniforms still without
        // one get a new slot.
        bool found = false;
        for (const Value& v : values_)
            if (v.uniform == int(i)) found = true;
        if (found) continue;
        Value& v = values_.emplace_back();
        v.name = u.name;
        v.uniform = int(i);
        v.dirty = false;
        // A sampler slot holds a bitmap and a unit, so it needs no number storage.
        if (u.type == ShaderParamType::Sampler2D) continue;
        // For a vec3 array of 4 this is 3 * 4 = 12 floats, the most checkCount() will let a setter
        // store.
        const size_t count = size_t(widthOf(u.type)) * size_t(std::max(u.arraySize, 1));
        if (isIntVector(u.type))
            v.ints.reserve(count);
        else
            v.floats.reserve(count);
    }
}

// Works on the current context without touching any Shader. The caller takes over the returned GL
// program name; when it throws, the objects created on the way have been deleted.
LinkedProgram Shader::link(const std::string& vertexSource, const std::string& fragmentSource) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // A fragment failure must not leak the vertex shader that already compiled, so it is deleted
    // before the error continues.
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Location bindings take effect only at link time, so they must precede glLinkProgram. Binding
    // a name the shader does not declare is not an error.
    glBindAttribLocation(prog, kPositionAttribute, "bm_Position");
    glBindAttribLocation(prog, kTexCoordAttribute, "bm_TexCoord");
    glBindAttribLocation(prog, kMultiplierAttribute, "bm_ColorMultiplier");
    glBindAttribLocation(prog, kOffsetAttribute, "bm_ColorOffset");
    glLinkProgram(prog);
    // A linked program no longer needs its shader objects. Detaching first lets the deletes free
    // them at once, and doing so before the status check covers success and failure alike.
    glDetachShader(prog, vs);
    glDetachShader(prog, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = infoLog(prog, true);
        glDeleteProgram(prog);
        throw ShaderError("Shader: the program failed to link:\n" + log, log);
    }

    LinkedProgram out;
    out.name = prog;
    // Attributes and uniforms are listed the same way apart from the GL query, so one lambda
    // serves both and the flag picks the calls.
    auto list = [&](GLenum countName, GLenum lengthName, bool uniform, std::vector<ShaderParam>& into) {
        GLint count = 0, maxLength = 0;
        glGetProgramiv(prog, countName, &count);
        glGetProgramiv(prog, lengthName, &maxLength);
        // The reported maximum includes the terminator. At least one byte is kept so the buffer is
        // valid when nothing is active.
        std::string name(size_t(std::max(maxLength, 1)), '\0');
        for (GLint i = 0; i < count; ++i) {
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            if (uniform)
                glGetActiveUniform(prog, GLuint(i), GLsizei(name.size()), &length, &size, &type, name.data());
            else
                glGetActiveAttrib(prog, GLuint(i), GLsizei(name.size()), &length, &size, &type, name.data());
            std::string n(name.data(), size_t(std::max(length, 0)));
            // Built-in variables can be reported as active, but they have no location to set.
            if (n.compare(0, 3, "gl_") == 0) continue;
            // GL reports an array by its first element: "tint[0]" is stored as "tint", the name
            // setters look up. The shortened name still yields the location of element 0.
            if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
            ShaderParam p;
            p.name = n;
            p.glType = type;
            p.type = typeFromGl(type);
            // The number of array elements, 1 for a plain variable; it is not a byte or component
            // count.
            p.arraySize = size;
            p.location = uniform ? glGetUniformLocation(prog, n.c_str()) : glGetAttribLocation(prog, n.c_str());
            into.push_back(std::move(p));
        }
    };
    list(GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, false, out.attributes);
    list(GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, true, out.uniforms);

    // The order must follow the fixed attribute constants, because the index serves as both
    // expected location and mask bit.
    const char* inputs[] = {"bm_Position", "bm_TexCoord", "bm_ColorMultiplier", "bm_ColorOffset"};
    // A program using just position and texture coordinates gets 1 | 2 = 3; one using all four
    // inputs gets 15.
    for (const ShaderParam& a : out.attributes)
        for (int i = 0; i < 4; ++i)
            if (a.name == inputs[i] && a.location == i) out.attributeMask |= 1 << i;
    // Inputs the program does not use keep the location -1 from LinkedProgram.
    for (const ShaderParam& u : out.uniforms) {
        if (u.name == "bm_Matrix") out.matrixLocation = u.location;
        if (u.name == "bm_Texture") out.textureLocation = u.location;
        if (u.name == "bm_TextureSize") out.textureSizeLocation = u.location;
    }
    // One flag per uniform at the same index. applyParameters() raises it when it sends a value
    // and lowers it after sending zeros.
    out.changed.assign(out.uniforms.size(), 0);
    return out;
}

// Builds first, so it can throw. The reference leads into the shared program and must not be kept
// beyond that program's life.
const std::vector<ShaderParam>& Shader::attributes() {
    build();
    return program_->attributes;
}

const std::vector<ShaderParam>& Shader::uniforms() {
    build();
    return program_->uniforms;
}

// Names are compared without "[0]", so an array is found by its bare name. The pointer has the
// lifetime of the program's uniform list.
const ShaderParam* Shader::findUniform(std::string_view name) {
    build();
    for (const ShaderParam& u : program_->uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

// Common first step of every setter: builds, finds the uniform, checks its type through the
// predicate and returns the slot marked as set. The setter then stores the data and raises dirty.
// The setter's name is passed only for the error messages.
Shader::Value& Shader::valueFor(std::string_view name, const char* setter,
                                bool (*accepts)(ShaderParamType)) {
    build();
    const std::vector<ShaderParam>& list = uniformList();
    int index = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) index = int(i);
    if (index < 0) {
        // Listing the active names helps because GLSL compilers drop unused uniforms, so a
        // declared name can still be absent.
        std::string known;
        for (const ShaderParam& u : list) {
            if (!known.empty()) known += ", ";
            known += u.name;
        }
        throw runtime::Exception("Shader." + std::string(setter) + ": no active uniform named \"" +
                                 std::string(name) + "\" (active: " +
                                 (known.empty() ? std::string("none") : known) + ")");
    }
    const ShaderParam& u = list[size_t(index)];
    if (!accepts(u.type))
        throw runtime::Exception("Shader." + std::string(setter) + ": uniform \"" + u.name + "\" is " +
                                 shaderParamTypeName(u.type) + ", which " + setter + " cannot set");
    for (Value& v : values_)
        if (v.uniform == index) {
            v.set = true;
            return v;
        }
    // Reached for a uniform that build() gave no slot, such as bm_TextureSize. Growing the vector
    // may move the slots, so a reference from an earlier call must not be held across this one.
    values_.push_back(Value{});
    values_.back().name = u.name;
    values_.back().uniform = index;
    values_.back().set = true;
    return values_.back();
}

namespace {

// Accepts whole elements up to the array's length. For a vec2 array of 3, 4 values fill two
// elements; 5 are refused as uneven, 8 as four elements, and 0 as empty.
void checkCount(const ShaderParam& u, size_t count, const char* setter) {
    const size_t width = size_t(widthOf(u.type));
    if (count == 0 || count % width != 0 || count / width > size_t(u.arraySize))
        throw runtime::Exception("Shader." + std::string(setter) + ": uniform \"" + u.name + "\" is " +
                                 shaderParamTypeName(u.type) +
                                 (u.arraySize > 1 ? "[" + std::to_string(u.arraySize) + "]" : "") +
                                 "; " + std::to_string(count) + " values do not fit");
}

}  // namespace

// Stores a single element, so on a float array only element 0 is sent. Assigning reuses the room
// build() reserved.
void Shader::setFloat(std::string_view name, float value) {
    Value& v = valueFor(name, "setFloat", isFloat);
    v.floats.assign(1, value);
    v.dirty = true;
}

// The values are copied, so the caller's span need only last for this call. Fewer elements than
// the array holds are allowed, and only those are sent.
void Shader::setFloatArray(std::string_view name, std::span<const float> values) {
    Value& v = valueFor(name, "setFloatArray", isFloatVector);
    checkCount(uniformList()[size_t(v.uniform)], values.size(), "setFloatArray");
    v.floats.assign(values.begin(), values.end());
    v.dirty = true;
}

void Shader::setInt(std::string_view name, int value) {
    Value& v = valueFor(name, "setInt", isInt);
    v.ints.assign(1, value);
    v.dirty = true;
}

// Also takes int, bool and bvec uniforms, since isIntVector covers that whole range.
void Shader::setIntArray(std::string_view name, std::span<const int> values) {
    Value& v = valueFor(name, "setIntArray", isIntVector);
    checkCount(uniformList()[size_t(v.uniform)], values.size(), "setIntArray");
    v.ints.assign(values.begin(), values.end());
    v.dirty = true;
}

// Does not build, so it needs no context and also finds values kept from an earlier one. The span
// views the slot's own storage, so a later setter call can change or invalidate it.
std::span<const float> Shader::storedFloats(std::string_view name) const noexcept {
    for (const Value& v : values_)
        if (v.name == name) return v.floats;
    return {};
}

// Values given through setBool appear here as 0 or 1.
std::span<const int> Shader::storedInts(std::string_view name) const noexcept {
    for (const Value& v : values_)
        if (v.name == name) return v.ints;
    return {};
}

void Shader::setBool(std::string_view name, bool value) {
    Value& v = valueFor(name, "setBool", isBool);
    v.ints.assign(1, value ? 1 : 0);
    v.dirty = true;
}

// The length must be a multiple of the matrix size: 4, 9 or 16 floats per element. For a mat3, 9
// floats fit, while 12 are refused.
void Shader::setMatrix(std::string_view name, std::span<const float> values) {
    Value& v = valueFor(name, "setMatrix", isMatrix);
    checkCount(uniformList()[size_t(v.uniform)], values.size(), "setMatrix");
    v.floats.assign(values.begin(), values.end());
    v.dirty = true;
}

void Shader::setSampler(std::string_view name, Ref<BitmapData> bitmap, bool smoothing) {
    // Tested before valueFor(), so this name is refused even when no context exists.
    if (name == "bm_Texture")
        throw runtime::Exception("Shader.setSampler: bm_Texture is the batch's own texture");
    Value& v = valueFor(name, "setSampler", isSampler);
    // Unit 0 means none assigned yet. The first sampler set gets unit 1 and the second unit 2. A
    // slot then keeps its unit, also when its bitmap is replaced or the program is rebuilt, so two
    // slots do not share one.
    if (v.unit == 0) {
        int used = 0;
        for (const Value& o : values_)
            if (o.unit > 0) ++used;
        v.unit = 1 + used;
    }
    // A null bitmap is accepted: the sampler still gets its unit number, but applyParameters()
    // binds nothing there.
    v.bitmap = std::move(bitmap);
    v.smoothing = smoothing;
    v.dirty = true;
}

// Needs a successful build() and this program already in use, since glUniform calls act on the
// program in use. Say A sets "tint" and B, sharing the program, does not: when B draws after A,
// tint is put back to zero; when A draws again, its tint is resent although it is not dirty.
void Shader::applyParameters() {
    LinkedProgram& p = *program_;
    // Another shader of the same texts drew last: the program holds its values, not ours.
    const bool resend = p.valuesOf != this;
    p.valuesOf = this;
    for (Value& v : values_) {
        // The value was stored for an earlier program, and the current one has no uniform of that
        // name.
        if (v.uniform < 0) continue;
        const ShaderParam& u = p.uniforms[size_t(v.uniform)];
        if (!v.set) {
            // Never given a value: GL's initial zero, as in a program of this shader's own, unless
            // another shader's value is left there. Every uniform but the renderer's own inputs
            // has a slot from build(), so this covers them all.
            if (resend && p.changed[size_t(v.uniform)]) {
                sendZero(u);
                // Lowered so that further shaders without a value here skip the call until some
                // shader sends one again.
                p.changed[size_t(v.uniform)] = 0;
            }
            continue;
        }
        if (u.type == ShaderParamType::Sampler2D) {
            // Units are shared by every program, so the texture is bound on every use.
            if (v.bitmap)
                v.bitmap->bindTexture(v.unit, v.smoothing);
            // The unit number is program state and survives between draws, so unlike the binding
            // it is sent only when needed.
            if (v.dirty || resend) glUniform1i(u.location, v.unit);
            v.dirty = false;
            p.changed[size_t(v.uniform)] = 1;
            continue;
        }
        // Uniforms keep their values in the program, so an unchanged value costs no GL call while
        // the same shader keeps drawing.
        if (!v.dirty && !resend) continue;
        v.dirty = false;
        sendValue(u, v.floats, v.ints);
        p.changed[size_t(v.uniform)] = 1;
    }
}

// Covers the full array length, because another shader may have written any of its elements. A
// sampler goes back to unit 0.
void Shader::sendZero(const ShaderParam& u) {
    if (u.type == ShaderParamType::Sampler2D) {
        glUniform1i(u.location, 0);
        return;
    }
    // One buffer of zeros, grown to the largest uniform seen.
    static std::vector<float> zeroFloats;
    // Shared by all shaders and never written with anything but zeros. The buffers only grow, and
    // the span limits what is sent: after a mat4 made room for 16, a vec2 still sends 2.
    static std::vector<int> zeroInts;
    const size_t count = size_t(widthOf(u.type)) * size_t(std::max(u.arraySize, 1));
    if (isIntVector(u.type)) {
        if (zeroInts.size() < count) zeroInts.resize(count, 0);
        sendValue(u, {}, std::span<const int>(zeroInts.data(), count));
    } else {
        if (zeroFloats.size() < count) zeroFloats.resize(count, 0.0f);
        sendValue(u, std::span<const float>(zeroFloats.data(), count), {});
    }
}

// Expects whole elements in the span that fits the type; the other span is ignored. Samplers are
// handled by the callers. Switching on type before width matters, because vec4, ivec4 and mat2 are
// all 4 wide but need different GL calls.
void Shader::sendValue(const ShaderParam& u, std::span<const float> floats, std::span<const int> ints) {
    const int width = widthOf(u.type);
    switch (u.type) {
        case ShaderParamType::Float:
        case ShaderParamType::Vec2:
        case ShaderParamType::Vec3:
        case ShaderParamType::Vec4: {
            // GL wants the number of elements, not floats: 12 floats for a vec3 array give 4.
            const GLsizei n = GLsizei(floats.size() / size_t(width));
            if (width == 1) glUniform1fv(u.location, n, floats.data());
            if (width == 2) glUniform2fv(u.location, n, floats.data());
            if (width == 3) glUniform3fv(u.location, n, floats.data());
            if (width == 4) glUniform4fv(u.location, n, floats.data());
            break;
        }
        case ShaderParamType::Mat2:
        case ShaderParamType::Mat3:
        case ShaderParamType::Mat4: {
            // GL_FALSE means no transposing, so the data must already be column-major, as
            // setMatrix() takes it.
            const GLsizei n = GLsizei(floats.size() / size_t(width));
            if (width == 4) glUniformMatrix2fv(u.location, n, GL_FALSE, floats.data());
            if (width == 9) glUniformMatrix3fv(u.location, n, GL_FALSE, floats.data());
            if (width == 16) glUniformMatrix4fv(u.location, n, GL_FALSE, floats.data());
            break;
        }
        // Handles the int and bool types, whose values are both kept as ints.
        default: {
            const GLsizei n = GLsizei(ints.size() / size_t(width));
            if (width == 1) glUniform1iv(u.location, n, ints.data());
            if (width == 2) glUniform2iv(u.location, n, ints.data());
            if (width == 3) glUniform3iv(u.location, n, ints.data());
            if (width == 4) glUniform4iv(u.location, n, ints.data());
            break;
        }
    }
}

}  // namespace platform
