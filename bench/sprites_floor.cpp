// Baseline for sprites_bench: the least a program can do to draw the same sprites on the same
// driver. Straight SDL + GL, no engine: N sprites from the same atlas move, turn about their
// centre, are tinted and animate exactly as in sprites_bench and bench/love; each frame their
// quads are written into one array, uploaded into an orphaned buffer and drawn over a static
// 16-bit index buffer, one call per 16384 quads. In the engine's formats the frame is shown
// when the next one is drawn and Mesa takes the GL calls on a thread of its own, as the engine
// has it; in LOVE's the frame is shown at once and GL is called directly, as LOVE does. It keeps
// the driver's large per-draw blocks in the heap as the engine does
// (platform::keepLargeAllocations): without that the C library maps and unmaps them every
// frame and the page faults alone double the floor's main-thread time.
// A benchmark baseline only: the game never draws this way.
//
//   sprites_floor <atlas.png> <N> [frames=120] [warmup=20] [--size <px>=3] [--format ours|full|love]
//
// ours: the vertex the engine sends for batches without colour offsets (platform::LeanVertex,
// 24 bytes) and its program for plain tinted sprites (texel times tint); full: the same with the
// engine's 32-byte vertex of batches with offsets (platform::GpuVertex, offsets zero); love:
// LOVE's 20-byte vertex (position, texture coordinates, RGBA bytes) and its default shader
// (texel times colour). Prints one line:
//
//   floor N=<n> size=<px> format=<f> frames=<f> wall_ms=<w> cpu_ms=<c> main_cpu_ms=<m>

#include <SDL.h>
#include <epoxy/gl.h>

#include <charconv>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "platform/BitmapData.hpp"
#include "platform/GpuVertex.hpp"
#include "platform/System.hpp"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCell = 64;
constexpr double kStep = 0.02;
constexpr double kPerFrame = 1.0 / 30;

struct LoveVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

// What the engine's plain tinted program reads: the packed multiplier (tint and alpha), not the
// offsets.
const char* const kOursVertex = R"(#version 120
attribute vec2 bm_Position;
attribute vec2 bm_TexCoord;
attribute vec4 bm_ColorMultiplier;
uniform mat4 u_Matrix;
varying vec2 v_uv;
varying vec4 v_tint;
void main() {
    v_uv = bm_TexCoord;
    v_tint = vec4(bm_ColorMultiplier.rgb * bm_ColorMultiplier.a, bm_ColorMultiplier.a);
    gl_Position = u_Matrix * vec4(bm_Position, 0.0, 1.0);
}
)";
const char* const kOursFragment = R"(#version 120
uniform sampler2D u_Texture;
varying vec2 v_uv;
varying vec4 v_tint;
void main() { gl_FragColor = texture2D(u_Texture, v_uv) * v_tint; }
)";
const char* const kLoveVertex = R"(#version 120
attribute vec2 bm_Position;
attribute vec2 bm_TexCoord;
attribute vec4 bm_ColorMultiplier;
uniform mat4 u_Matrix;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = bm_TexCoord;
    v_color = bm_ColorMultiplier;
    gl_Position = u_Matrix * vec4(bm_Position, 0.0, 1.0);
}
)";
const char* const kLoveFragment = R"(#version 120
uniform sampler2D u_Texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_Texture, v_uv) * v_color; }
)";

GLuint compile(GLenum kind, const char* text) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
    }
    return s;
}

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool parseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && out >= 0;
}

struct Sprite {
    double x, y, vx, vy, angle, spin, timer;
    int frame;
    float r, g, b;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int size = 3;
    enum class Format { OURS, FULL, LOVE } format = Format::OURS;
    for (size_t i = 0; i + 1 < args.size();) {
        if (args[i] == "--size") {
            if (!parseInt(args[i + 1].c_str(), size)) size = 0;
        } else if (args[i] == "--format") {
            format = args[i + 1] == "love" ? Format::LOVE : args[i + 1] == "full" ? Format::FULL : Format::OURS;
        } else {
            ++i;
            continue;
        }
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    }
    const bool love = format == Format::LOVE;
    int count = 0, frames = 120, warmup = 20;
    if (args.size() < 2 || !parseInt(args[1].c_str(), count) || (args.size() > 2 && !parseInt(args[2].c_str(), frames)) ||
        (args.size() > 3 && !parseInt(args[3].c_str(), warmup)) || frames == 0 || size <= 0) {
        std::fprintf(stderr, "usage: sprites_floor <atlas.png> <N> [frames] [warmup] [--size px] [--format ours|full|love]\n");
        return 2;
    }
    std::string error;
    runtime::Ref<platform::BitmapData> atlas = platform::BitmapData::loadPng(args[0], &error);
    if (!atlas) {
        std::fprintf(stderr, "sprites_floor: %s\n", error.c_str());
        return 1;
    }

    platform::keepLargeAllocations();
    if (!love) platform::askForDriverGlThread();  // as the engine does
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sprites_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("sprites_floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "sprites_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    // Premultiplied RGBA, as the engine uploads its textures.
    const int aw = atlas->width(), ah = atlas->height();
    std::vector<uint8_t> texels(size_t(aw) * ah * 4);
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
            const uint32_t c = atlas->getPixel32(x, y);
            const uint32_t a = c >> 24;
            uint8_t* p = &texels[(size_t(y) * aw + x) * 4];
            p[0] = uint8_t(((c >> 16) & 0xFF) * a / 255);
            p[1] = uint8_t(((c >> 8) & 0xFF) * a / 255);
            p[2] = uint8_t((c & 0xFF) * a / 255);
            p[3] = uint8_t(a);
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, aw, ah, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, love ? kLoveVertex : kOursVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, love ? kLoveFragment : kOursFragment));
    glBindAttribLocation(program, 0, "bm_Position");
    glBindAttribLocation(program, 1, "bm_TexCoord");
    glBindAttribLocation(program, 2, "bm_ColorMultiplier");
    glLinkProgram(program);
    glUseProgram(program);
    const float projection[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_Matrix"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(program, "u_Texture"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // The same start as sprites_bench: one seed, the same draws in the same order.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> px(100, kWidth - 100 - kCell), py(100, kHeight - 100 - kCell);
    std::uniform_real_distribution<double> speed(-20, 20), turn(-90, 90);
    std::uniform_int_distribution<int32_t> start(0, 15), tint(0x404040, 0xFFFFFF);
    std::vector<Sprite> sprites(static_cast<size_t>(count));
    for (Sprite& s : sprites) {
        s.x = px(rng);
        s.y = py(rng);
        s.frame = start(rng);
        s.vx = speed(rng);
        s.vy = speed(rng);
        s.spin = turn(rng);
        const int32_t c = tint(rng);
        s.r = float((c >> 16) & 0xFF) / 255.0f;
        s.g = float((c >> 8) & 0xFF) / 255.0f;
        s.b = float(c & 0xFF) / 255.0f;
        s.angle = 0;
        s.timer = 0;
    }

    // A static 16-bit index buffer, drawn in runs of 16384 quads (what LOVE and the engine do).
    constexpr int kRun = 16384;
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    {
        std::vector<uint16_t> indices;
        for (uint32_t q = 0; q < uint32_t(std::min(count, kRun)); ++q)
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(uint16_t(q * 4 + k));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    const size_t stride = love                     ? sizeof(LoveVertex)
                          : format == Format::FULL ? sizeof(platform::GpuVertex)
                                                   : sizeof(platform::LeanVertex);
    const size_t bytes = stride * size_t(count) * 4;
    std::vector<uint8_t> vertices(bytes);
    for (GLuint a = 0; a < 3u; ++a) glEnableVertexAttribArray(a);
    auto point = [&](size_t base) {
        auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), at(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), at(8));
        if (love) {
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), at(16));
        } else {
            glVertexAttribPointer(2, 4, GL_HALF_FLOAT, GL_FALSE, GLsizei(stride), at(16));
        }
    };

    const double scale = double(size) / kCell;
    const double half = kCell / 2.0;
    auto frameLoop = [&]() {
        for (Sprite& s : sprites) {  // one update step
            s.x += s.vx * kStep;
            s.y += s.vy * kStep;
            s.angle += s.spin * kStep;
            s.timer += kStep;
            while (s.timer >= kPerFrame) {
                s.timer -= kPerFrame;
                s.frame = (s.frame + 1) % 16;
            }
        }
        uint8_t* out = vertices.data();
        for (const Sprite& s : sprites) {
            const double rad = s.angle * M_PI / 180;
            const double c = std::cos(rad) * scale, sn = std::sin(rad) * scale;
            const double cx = s.x + half, cy = s.y + half;
            const float u0 = float((s.frame % 4) * kCell) / float(aw), v0 = float((s.frame / 4) * kCell) / float(ah);
            const float u1 = u0 + float(kCell) / float(aw), v1 = v0 + float(kCell) / float(ah);
            const double lx[4] = {-half, half, half, -half}, ly[4] = {-half, -half, half, half};
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
            if (love) {
                auto* v = reinterpret_cast<LoveVertex*>(out);
                for (int k = 0; k < 4; ++k)
                    v[k] = LoveVertex{float(cx + c * lx[k] - sn * ly[k]), float(cy + sn * lx[k] + c * ly[k]), us[k], vs[k],
                                      uint8_t(s.r * 255), uint8_t(s.g * 255), uint8_t(s.b * 255), 255};
            } else {
                const uint16_t m[4] = {platform::toHalf(s.r), platform::toHalf(s.g), platform::toHalf(s.b), platform::kHalfOne};
                auto write = [&](auto* v) {
                    for (int k = 0; k < 4; ++k) {
                        v[k].x = float(cx + c * lx[k] - sn * ly[k]);
                        v[k].y = float(cy + sn * lx[k] + c * ly[k]);
                        v[k].u = us[k];
                        v[k].v = vs[k];
                        std::memcpy(v[k].multiplier, m, sizeof m);
                        if constexpr (requires { v[k].offset; }) std::memset(v[k].offset, 0, sizeof v[k].offset);
                    }
                };
                if (format == Format::FULL) write(reinterpret_cast<platform::GpuVertex*>(out));
                else write(reinterpret_cast<platform::LeanVertex*>(out));
            }
            out += stride * 4;
        }
        // The engine shows a frame when the next is drawn; LOVE shows it at once.
        if (!love) SDL_GL_SwapWindow(window);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);  // orphan: no stall
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());
        for (int first = 0; first < count; first += kRun) {
            point(size_t(first) * 4 * stride);
            glDrawElements(GL_TRIANGLES, GLsizei(std::min(kRun, count - first)) * 6, GL_UNSIGNED_SHORT, nullptr);
        }
        if (love) SDL_GL_SwapWindow(window);
        else glFlush();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    };

    double cpu0 = 0, main0 = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        if (f == warmup) {
            t0 = std::chrono::steady_clock::now();
            cpu0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            main0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        }
        frameLoop();
    }
    glFinish();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double mainCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - main0;
    std::printf("floor N=%d size=%d format=%s frames=%d wall_ms=%.3f cpu_ms=%.3f main_cpu_ms=%.3f\n", count, size,
                love ? "love" : format == Format::FULL ? "full" : "ours", frames, wall / frames, cpu / frames, mainCpu / frames);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
