#pragma once
// The vertices as the GPU reads them: position and texture coordinates as floats, colour
// multipliers and offsets as half floats (offsets keep whatever units the batch gave them).
// 32 bytes against the 48 of BatchVertex; what a shader reads keeps its meaning. A batch whose
// offsets are all zero goes as LeanVertex, 24 bytes: the renderer then feeds the offset input
// a constant zero.

#include <cstdint>
#include <cstring>

namespace platform {

// Round-to-nearest-even float -> IEEE half; NaN stays NaN, overflow becomes infinity.
inline uint16_t toHalf(float value) noexcept {
    uint32_t f;
    std::memcpy(&f, &value, sizeof f);
    const uint32_t sign = (f >> 16) & 0x8000u;
    const uint32_t abs = f & 0x7FFFFFFFu;
    if (abs >= 0x47800000u) {  // too large, infinite or NaN
        if (abs > 0x7F800000u) return uint16_t(sign | 0x7E00u);
        return uint16_t(sign | 0x7C00u);
    }
    if (abs < 0x38800000u) {  // below the smallest normal half: a subnormal or zero
        if (abs < 0x33000000u) return uint16_t(sign);
        const uint32_t shift = 113u - (abs >> 23);
        const uint32_t mantissa = (abs & 0x7FFFFFu) | 0x800000u;
        uint32_t h = mantissa >> (shift + 13u);
        const uint32_t rest = mantissa & ((1u << (shift + 13u)) - 1u);
        const uint32_t half = 1u << (shift + 12u);
        if (rest > half || (rest == half && (h & 1u))) ++h;
        return uint16_t(sign | h);
    }
    uint32_t h = ((abs - 0x38000000u) >> 13);
    const uint32_t rest = abs & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) ++h;
    return uint16_t(sign | h);
}

// Eight values at once as toHalf gives them, in one instruction where the processor has one:
// its rounding is toHalf's for every number. NaN payloads differ, so with a NaN among them (or
// no such instruction) nothing is written and the answer is false: the caller uses toHalf.
// Out of line: the instruction needs its own target, so it is a call either way, and the
// intrinsics header would otherwise weigh on every file that draws.
bool toHalves(const float* in, uint16_t* out) noexcept;

// Eight values as toHalf gives them, in one instruction where it can.
inline void halvesOf(const float* in, uint16_t* out) noexcept {
    if (!toHalves(in, out))
        for (int k = 0; k < 8; ++k) out[k] = toHalf(in[k]);
}

struct GpuVertex {
    float x, y;
    float u, v;
    uint16_t multiplier[4];  // half floats: red, green, blue, alpha
    uint16_t offset[4];      // half floats
};
static_assert(sizeof(GpuVertex) == 32, "the packed vertex is 32 bytes");

struct LeanVertex {
    float x, y;
    float u, v;
    uint16_t multiplier[4];  // half floats: red, green, blue, alpha
};
static_assert(sizeof(LeanVertex) == 24, "the lean vertex is 24 bytes");

// Half float -> float, exact (every half is a float): NaN stays NaN, its payload widened.
inline float fromHalf(uint16_t h) noexcept {
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1Fu;
    uint32_t mantissa = h & 0x3FFu;
    uint32_t f;
    if (exponent == 0x1F) {
        f = sign | 0x7F800000u | (mantissa << 13);
    } else if (exponent != 0) {
        f = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        f = sign;
    } else {  // subnormal: normalise
        uint32_t e = 113;
        while (!(mantissa & 0x400u)) {
            mantissa <<= 1;
            --e;
        }
        f = sign | (e << 23) | ((mantissa & 0x3FFu) << 13);
    }
    float value;
    std::memcpy(&value, &f, sizeof value);
    return value;
}

// The half-float encodings of the neutral colour: multiplier 1, offset 0.
constexpr uint16_t kHalfOne = 0x3C00;
constexpr uint16_t kHalfZero = 0;

}  // namespace platform
