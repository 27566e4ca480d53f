#pragma once
// The logical-to-raw table of a family, made at compile time from its raw-to-logical table,
// so that every pair of a family is written once. Include only in the mapping .cpp files.

#include <array>
#include <cstddef>

#include "lumen/input/gamepad/LumGamepadInputID.hpp"
#include "lumen/input/gamepad/mappings/LumGamepadMapping.hpp"

namespace lumen::mapping {

using Pair = LumGamepadMapping::IdPair;

namespace detail {
template <size_t Total, size_t N>
constexpr std::array<Pair, Total> turnedRound(const Pair (&rawToID)[N], const Pair* extra) {
    std::array<Pair, Total> out{};
    for (size_t i = 0; i < N; ++i) out[i] = {rawToID[i].to, rawToID[i].from};
    for (size_t i = N; i < Total; ++i) out[i] = extra[i - N];
    for (size_t i = 0; i < Total; ++i)
        for (size_t j = i + 1; j < Total; ++j)
            if (out[i].from == out[j].from) throw "a logical id has two raw ids";  // stops the compile
    return out;
}
}  // namespace detail

// The pairs of `rawToID` turned round, then `extra`: ids that have a raw control without a
// raw-to-logical entry, such as trigger axes. A logical id may appear only once.
template <size_t N, size_t M>
constexpr std::array<Pair, N + M> idToRaw(const Pair (&rawToID)[N], const Pair (&extra)[M]) {
    return detail::turnedRound<N + M>(rawToID, extra);
}
template <size_t N>
constexpr std::array<Pair, N> idToRaw(const Pair (&rawToID)[N]) {
    return detail::turnedRound<N>(rawToID, nullptr);
}

// The two trigger axes of the families that read them as axes 4 and 5.
inline constexpr Pair kTriggerAxes[] = {{LumGamepadInputID::LEFT_TRIGGER, 4}, {LumGamepadInputID::RIGHT_TRIGGER, 5}};

// PS4 and MFi controllers put their buttons on the same raw ids.
inline constexpr Pair kPS4AndMFiRawToID[] = {
    {6, LumGamepadInputID::A},
    {7, LumGamepadInputID::B},
    {8, LumGamepadInputID::X},
    {9, LumGamepadInputID::Y},
    {10, LumGamepadInputID::BACK},
    {11, LumGamepadInputID::GUIDE},
    {12, LumGamepadInputID::START},
    {13, LumGamepadInputID::LEFT_STICK_CLICK},
    {14, LumGamepadInputID::RIGHT_STICK_CLICK},
    {15, LumGamepadInputID::LEFT_SHOULDER},
    {16, LumGamepadInputID::RIGHT_SHOULDER},
    {17, LumGamepadInputID::DPAD_UP},
    {18, LumGamepadInputID::DPAD_DOWN},
    {19, LumGamepadInputID::DPAD_LEFT},
    {20, LumGamepadInputID::DPAD_RIGHT},
};
inline constexpr auto kPS4AndMFiIDToRaw = idToRaw(kPS4AndMFiRawToID, kTriggerAxes);

}  // namespace lumen::mapping
