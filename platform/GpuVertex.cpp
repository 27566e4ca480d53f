/*
 * Converts eight floats to half floats with one F16C instruction where the processor has it, and
 * otherwise answers false so that halvesOf converts them one by one with toHalf.
 */
#include "platform/GpuVertex.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace platform {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {
__attribute__((target("avx,f16c"))) bool toHalvesByHardware(const float* in, uint16_t* out) noexcept {
    const __m256 values = _mm256_loadu_ps(in);
    // A value compares unordered with itself only when it is NaN; a single one refuses all eight
    // before anything is stored.
    if (_mm256_movemask_ps(_mm256_cmp_ps(values, values, _CMP_UNORD_Q)) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_cvtps_ph(values, _MM_FROUND_TO_NEAREST_INT));
    return true;
}
}  // namespace
#endif

bool toHalves(const float* in, uint16_t* out) noexcept {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool supported = [] {
        __builtin_cpu_init();
        // F16C from the CPU's own flags: clang 14's __builtin_cpu_supports does not know it.
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        const bool f16c = __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C);
        return __builtin_cpu_supports("avx") && f16c;
    }();
    // The check must come first: these instructions fault on a processor without them.
    return supported && toHalvesByHardware(in, out);
#else
    (void)in;
    (void)out;
    return false;
#endif
}

}  // namespace platform
