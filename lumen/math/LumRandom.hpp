#pragma once
// The engine's seeded generator: a multiplicative congruential generator (multiplier
// 48271, modulus 2^31 - 1) computed in doubles, so a stored seed replays its sequence.
// Every other operation maps successive states onto integers, floats, flags, picks and colours.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "lumen/util/LumColor.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LumRandom : public runtime::Object {
    RT_CLASS(LumRandom)
public:
    static constexpr double MULTIPLIER = 48271.0;
    static constexpr int32_t MODULUS = 2147483647;

    // Without a seed a fresh one comes from the platform's random source.
    explicit LumRandom(std::optional<int32_t> initialSeed = std::nullopt);

    int32_t initialSeed = 1;
    bool _hasFloatNormalSpare = false;
    double _floatNormalRand1 = 0;
    double _floatNormalRand2 = 0;
    double _twoPI = std::numbers::pi * 2;
    double _floatNormalRho = 0;
    double internalSeed = 1;  // the state, a whole number in 1 .. MODULUS - 1

    // The weights of the range getObject picks from (reused between calls).
    static std::vector<double> _arrayFloatHelper;

    // One element of `objects` (null when it is empty); weights default to 1 each.
    template <class T>
    const T* getObject(const std::vector<T>& objects, const std::vector<double>* weights = nullptr,
                       int32_t startIndex = 0, std::optional<int32_t> endIndex = std::nullopt) {
        const int32_t index = pickIndex(int32_t(objects.size()), weights, startIndex, endIndex);
        return index < 0 ? nullptr : &objects[size_t(index)];
    }

    int32_t resetInitialSeed();
    // Both bounds included; bounds in the wrong order are swapped. The exclusions must leave
    // at least one value of the range open.
    int32_t int_(int32_t min = 0, int32_t max = MODULUS, const std::vector<int32_t>* excludes = nullptr);
    double float_(double min = 0, double max = 1, const std::vector<double>* excludes = nullptr);
    double floatNormal(double mean = 0, double stdDev = 1);
    bool bool_(double chance = 50) { return float_(0, 100) < chance; }
    int32_t sign(double chance = 50) { return bool_(chance) ? 1 : -1; }
    int32_t weightedPick(const std::vector<double>& weightsArray);
    LumColor color(std::optional<LumColor> min = std::nullopt, std::optional<LumColor> max = std::nullopt,
                   std::optional<int32_t> alpha = std::nullopt, bool greyScale = false);
    double generate() { return internalSeed = std::fmod(internalSeed * MULTIPLIER, double(MODULUS)); }

    int32_t set_initialSeed(int32_t value) { return initialSeed = set_currentSeed(rangeBound(value)); }
    int32_t get_currentSeed() const { return static_cast<int32_t>(internalSeed); }
    int32_t set_currentSeed(int32_t value) {
        internalSeed = rangeBound(value);
        return static_cast<int32_t>(internalSeed);
    }

    static int32_t rangeBound(int32_t value) {
        if (value < 1) return 1;
        return value > MODULUS - 1 ? MODULUS - 1 : value;
    }

    // The index getObject picks from a list of `count` objects, -1 for an empty list.
    int32_t pickIndex(int32_t count, const std::vector<double>* weights, int32_t startIndex,
                      std::optional<int32_t> endIndex);
};

}  // namespace lumen
