/*
 * Turns the states of a seeded generator into ranged integers and floats, normal values, weighted
 * picks and colours, and registers these operations for calls by name. Every random result except
 * a fresh seed is drawn through generate(), which advances the one state an object holds, so the
 * number and order of draws decide what a seed replays. Picks run from pickIndex through
 * weightedPick to float_, and colours run through int_. The reflection wrappers turn loosely typed
 * arguments into the vectors and optionals these methods expect.
 */
#include "lumen/math/LumRandom.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "lumen/math/LumMath.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

// One buffer shared by all generators. pickIndex clears and refills it, so its contents last only
// until the next pick by any of them.
std::vector<double> LumRandom::_arrayFloatHelper;

namespace {

// The platform's general-purpose source: uniform in [0, 1), different on every run.
double platformRandom() {
    // Seeded once, on the first call; later calls continue the same engine and leave the state of
    // every LumRandom alone.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// The list must not be null, so callers test the pointer first. Doubles are compared exactly:
// excluding 0.5 rejects only a draw equal to 0.5, not its neighbours.
template <class T>
bool contains(const std::vector<T>* list, T value) {
    return std::find(list->begin(), list->end(), value) != list->end();
}

}  // namespace

LumRandom::LumRandom(std::optional<int32_t> seed) {
    if (seed) set_initialSeed(*seed);
    else resetInitialSeed();
}

int32_t LumRandom::resetInitialSeed() {
    // The product can come out as 0, which rangeBound raises to 1. A state of 0 would stay 0 for
    // good, because generate() only multiplies and takes a remainder.
    return set_initialSeed(floatToInt(platformRandom() * MODULUS));
}

int32_t LumRandom::int_(int32_t min, int32_t max, const std::vector<int32_t>* excludes) {
    // The full range returns the raw state, without scaling. A list of exclusions, even an empty
    // one, takes the general path below.
    if (min == 0 && max == MODULUS && !excludes) return floatToInt(generate());
    // Equal bounds consume no draw and ignore the exclusions, so the sequence does not advance.
    if (min == max) return min;
    const int32_t lo = std::min(min, max), hi = std::max(min, max);
    // Computed in double because the count of values can exceed int32_t: 0 to MODULUS already
    // gives 2147483648.
    const double width = double(hi) - double(lo) + 1;
    int32_t result;
    do {
        // For 1 to 6 the width is 6, so a state at half of MODULUS gives floor(1 + 3) = 4. Each
        // rejected value costs one more draw, so exclusions also shift whatever is drawn
        // afterwards.
        result = floatToInt(std::floor(lo + (generate() / MODULUS) * width));
    } while (excludes && contains(excludes, result));
    return result;
}

double LumRandom::float_(double min, double max, const std::vector<double>* excludes) {
    if (min == 0 && max == 1 && !excludes) return generate() / MODULUS;
    // As in int_, equal bounds return at once without a draw. weightedPick meets this case when
    // its weights add up to 0.
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    double result;
    do {
        result = (generate() / MODULUS) * (max - min) + min;
    } while (excludes && contains(excludes, result));
    return result;
}

// Box-Muller: a pair per two draws, the second value kept for the next call.
double LumRandom::floatNormal(double mean, double stdDev) {
    // The kept half is scaled by the mean and deviation of this call, not those of the call that
    // drew it. No draw is made here.
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        return mean + (stdDev * _floatNormalRho) * _floatNormalRand2;
    }
    _hasFloatNormalSpare = true;
    const double theta = (generate() / MODULUS) * _twoPI;
    // The quotient stays below 1, so the argument of the logarithm stays above 0 and the radius is
    // finite. The radius is stored because the spare value needs it too.
    _floatNormalRho = std::sqrt(-2 * std::log(1 - generate() / MODULUS));
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    return mean + _floatNormalRand1 * (_floatNormalRho * stdDev);
}

int32_t LumRandom::weightedPick(const std::vector<double>& weightsArray) {
    double total = 0;
    for (double w : weightsArray) total += w;
    // Weights need not add up to 1. With {1, 3, 2} the total is 6; a draw of 4.5 passes index 0
    // (leaving 3.5) and index 1 (leaving 0.5), then falls below 2 and gives index 2.
    double r = float_(0, total);
    for (size_t i = 0; i < weightsArray.size(); ++i) {
        if (r < weightsArray[i]) return int32_t(i);
        r -= weightsArray[i];
    }
    // Reached when the list is empty, when the total is 0, or when rounding leaves r just past the
    // last weight.
    return 0;
}

int32_t LumRandom::pickIndex(int32_t count, const std::vector<double>* weights, int32_t startIndex,
                             std::optional<int32_t> endIndex) {
    if (count <= 0) return -1;
    const int32_t weightCount = weights ? int32_t(weights->size()) : count;
    // Both ends are clamped into the list and then ordered, so any pair of indices is accepted:
    // with 5 objects, start 3 and end 1 become the range 1 to 3.
    int32_t start = std::clamp(startIndex, 0, count - 1);
    int32_t end = std::clamp(endIndex ? *endIndex : count - 1, 0, count - 1);
    if (end < start) std::swap(start, end);
    // A weight list shorter than the object list cuts the range, which keeps the reads below
    // inside the weights. If nothing is left, weightedPick gets an empty list and start is
    // returned.
    if (end > weightCount - 1) end = weightCount - 1;
    _arrayFloatHelper.clear();
    for (int32_t i = start; i <= end; ++i) _arrayFloatHelper.push_back(weights ? (*weights)[size_t(i)] : 1.0);
    // The pick counts from the start of the copied range, so start is added back: for the range 1
    // to 3, a pick of 2 means index 3.
    return start + weightedPick(_arrayFloatHelper);
}

LumColor LumRandom::color(std::optional<LumColor> min, std::optional<LumColor> max, std::optional<int32_t> alpha,
                          bool greyScale) {
    int32_t red, green, blue, a;
    if (!min && !max) {
        // Separate statements fix the draw order as red, green, blue, alpha; reordering them would
        // change the colours a seed gives. A given alpha saves its draw.
        red = int_(0, 255);
        green = int_(0, 255);
        blue = int_(0, 255);
        a = alpha ? *alpha : int_(0, 255);
    } else {
        // A missing bound opens its side of the range: 0 for the minimum, 255 for the maximum.
        const int32_t loR = min ? min->get_red() : 0, hiR = max ? max->get_red() : 255;
        const int32_t loG = min ? min->get_green() : 0, hiG = max ? max->get_green() : 255;
        const int32_t loB = min ? min->get_blue() : 0, hiB = max ? max->get_blue() : 255;
        const int32_t loA = min ? min->get_alpha() : 0, hiA = max ? max->get_alpha() : 255;
        red = int_(loR, hiR);
        green = greyScale ? red : int_(loG, hiG);
        blue = greyScale ? red : int_(loB, hiB);
        a = alpha ? *alpha : int_(loA, hiA);
    }
    // Packed as alpha, red, green, blue from the top byte down: 255, 16, 32, 48 gives 0xFF102030.
    // The unsigned casts let alpha fill the top byte without touching a sign bit.
    const uint32_t bits = uint32_t(LumColor::boundChannel(a)) << 24 | uint32_t(LumColor::boundChannel(red)) << 16 |
                          uint32_t(LumColor::boundChannel(green)) << 8 | uint32_t(LumColor::boundChannel(blue));
    return LumColor(bits);
}

}  // namespace lumen

using lumen::LumColor;
using lumen::LumRandom;
using runtime::arg;
using runtime::Args;
using runtime::Dynamic;
using runtime::opt;

namespace {

// Trailing arguments may be left out of a call; they read as a default Dynamic, so the wrappers
// need no separate length checks.
Dynamic argAt(Args a, size_t i) { return i < a.size() ? a[i] : Dynamic(); }

// Copies the elements into a typed vector. Anything but an array or list gives nullopt, which
// callers treat as "not given", while an empty list gives an empty vector and counts as given.
template <class T>
std::optional<std::vector<T>> listArg(const Dynamic& d) {
    if (!d.isArray() && !d.isList()) return std::nullopt;
    std::vector<T> out;
    for (const Dynamic& v : d.arr().items) {
        if constexpr (std::is_same_v<T, int32_t>) out.push_back(v.toInt());
        else out.push_back(v.toFloat());
    }
    return out;
}

// The three reflected instances of getObject take any array and give one of its elements.
Dynamic getObjectByName(LumRandom& r, Args a) {
    Dynamic objects = argAt(a, 0);
    if (!objects.isArray() && !objects.isList()) runtime::throwNullObject();
    std::optional<std::vector<double>> weights = listArg<double>(argAt(a, 1));
    const Dynamic start = argAt(a, 2), end = argAt(a, 3);
    // A null start means the first element, and a null end is passed on as nullopt so that
    // pickIndex chooses the last one.
    const int32_t index = r.pickIndex(objects.arr().length(), weights ? &*weights : nullptr,
                                      start.isNull() ? 0 : start.toInt(),
                                      end.isNull() ? std::nullopt : std::optional<int32_t>(end.toInt()));
    return index < 0 ? Dynamic() : objects.arr().get(index);
}

}  // namespace

// Member function pointers carry no default arguments, so defaults are repeated here and must be
// kept in step with the header.
RT_REFLECT(LumRandom, "lumen.math.LumRandom", void) {
    b.constructor<std::optional<int32_t>>(opt("InitialSeed"))
        .field("initialSeed", &LumRandom::initialSeed)
        .property("initialSeed", nullptr, &LumRandom::set_initialSeed)
        .property("currentSeed", &LumRandom::get_currentSeed, &LumRandom::set_currentSeed)
        .field("_hasFloatNormalSpare", &LumRandom::_hasFloatNormalSpare)
        .field("_floatNormalRand1", &LumRandom::_floatNormalRand1)
        .field("_floatNormalRand2", &LumRandom::_floatNormalRand2)
        .field("_twoPI", &LumRandom::_twoPI)
        .field("_floatNormalRho", &LumRandom::_floatNormalRho)
        .field("internalSeed", &LumRandom::internalSeed)
        .rawMethod("getObject_Array_String", getObjectByName)
        .rawMethod("getObject_lumen_group_LumTypedGroup_T", getObjectByName)
        .rawMethod("getObject_lumen_system_LumSound", getObjectByName)
        .method("resetInitialSeed", &LumRandom::resetInitialSeed)
        .rawMethod("int",
                   [](LumRandom& r, Args a) {
                       const Dynamic lo = argAt(a, 0), hi = argAt(a, 1);
                       auto ex = listArg<int32_t>(argAt(a, 2));
                       // With both bounds left out these defaults match the full-range test in
                       // int_, so the raw state is returned.
                       return Dynamic(r.int_(lo.isNull() ? 0 : lo.toInt(),
                                             hi.isNull() ? LumRandom::MODULUS : hi.toInt(), ex ? &*ex : nullptr));
                   })
        .rawMethod("float",
                   [](LumRandom& r, Args a) {
                       const Dynamic lo = argAt(a, 0), hi = argAt(a, 1);
                       auto ex = listArg<double>(argAt(a, 2));
                       return Dynamic(r.float_(lo.isNull() ? 0.0 : lo.toFloat(), hi.isNull() ? 1.0 : hi.toFloat(),
                                               ex ? &*ex : nullptr));
                   })
        .method("floatNormal", &LumRandom::floatNormal, arg("Mean", 0.0), arg("StdDev", 1.0))
        .method("bool", &LumRandom::bool_, arg("Chance", 50.0))
        .method("sign", &LumRandom::sign, arg("Chance", 50.0))
        .rawMethod("weightedPick",
                   [](LumRandom& r, Args a) {
                       auto w = listArg<double>(argAt(a, 0));
                       // Unlike the exclusions above, the weights are required, so a missing list
                       // throws.
                       if (!w) runtime::throwNullObject();
                       return Dynamic(r.weightedPick(*w));
                   })
        .method("color", &LumRandom::color, opt("Min"), opt("Max"), opt("Alpha"), arg("GreyScale", false))
        .method("generate", &LumRandom::generate)
        .method("set_initialSeed", &LumRandom::set_initialSeed, arg("NewSeed"))
        .method("get_currentSeed", &LumRandom::get_currentSeed)
        .method("set_currentSeed", &LumRandom::set_currentSeed, arg("NewSeed"))
        .staticMethod("rangeBound", &LumRandom::rangeBound, arg("Value"))
        .staticProperty(
            "_arrayFloatHelper",
            +[] {
                // Builds a new array on each read, so changing the returned array does not alter
                // the shared buffer.
                std::vector<Dynamic> out(LumRandom::_arrayFloatHelper.begin(), LumRandom::_arrayFloatHelper.end());
                return Dynamic::array(std::move(out));
            },
            nullptr);
}
