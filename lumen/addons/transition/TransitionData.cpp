/*
 * Fills in defaults for the settings of a transition, releases them again, and registers them for
 * scripts together with the status and type constants. The constructor finds a substitute for a
 * missing argument, except for tileData, which is stored as it comes. destroy clears the parts
 * that refer to other objects. The constants come from two holder structs that are never
 * instantiated.
 */
#include "lumen/addons/transition/TransitionData.hpp"

#include "lumen/LumG.hpp"
#include "lumen/addons/transition/TransitionStatus.hpp"
#include "lumen/addons/transition/TransitionType.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "runtime/ClassBuilder.hpp"

namespace lumen {

using runtime::Dynamic;

// Inside the initialisers the bare names mean the parameters, not the fields. A given direction or
// region is held by reference, so a later change to that object shows here too. The default colour
// has all bits set, opaque white, and reads as -1 in the signed field. The default region is
// measured once and does not follow a later change of the game size.
TransitionData::TransitionData(std::optional<std::string> type, std::optional<int32_t> color,
                               std::optional<double> duration, LumPoint* direction, Dynamic tileData, LumRect* region)
    : type(type ? std::move(*type) : std::string(TransitionType::FADE)),
      tileData(std::move(tileData)),
      color(color ? *color : int32_t(0xFFFFFFFF)),
      duration(duration ? *duration : 1.0),
      direction(direction ? runtime::Ref<LumPoint>(direction) : runtime::make<LumPoint>(0, 0)),
      tweenOptions(Dynamic::record({{"onComplete", Dynamic()}})),
      region(region ? runtime::Ref<LumRect>(region) : runtime::make<LumRect>(0, 0, LumG::width, LumG::height)) {}

TransitionData::~TransitionData() = default;

// The entries are nulled inside the record before it is dropped, because another holder of the
// same record would otherwise keep the callback and its captures alive. The check is needed
// because tweenOptions is null after an earlier destroy. A fade copes with emptied settings: a
// null direction counts as (0, 0), a null region as the full screen, and start puts a new options
// record in place.
void TransitionData::destroy() {
    tileData = Dynamic();
    direction = nullptr;
    if (tweenOptions.isRecord()) {
        tweenOptions.rec().set("onComplete", Dynamic());
        tweenOptions.rec().set("ease", Dynamic());
    }
    tweenOptions = Dynamic();
    region = nullptr;
}

}  // namespace lumen

namespace {

// The two vocabularies as classes of constants, for scripts.
struct TransitionStatusStatics {
    TransitionStatusStatics() = delete;
    static runtime::ClassInfo& staticClass();
    // Copies of the constants, which give the registration below an address to read from. A new
    // status needs a line here and one there.
    static inline int32_t UNSET = lumen::TransitionStatus::UNSET;
    static inline int32_t IN = lumen::TransitionStatus::IN;
    static inline int32_t OUT = lumen::TransitionStatus::OUT;
    static inline int32_t EMPTY = lumen::TransitionStatus::EMPTY;
    static inline int32_t FULL = lumen::TransitionStatus::FULL;
};

struct TransitionTypeStatics {
    TransitionTypeStatics() = delete;
    static runtime::ClassInfo& staticClass();
    static inline std::string NONE = lumen::TransitionType::NONE;
    static inline std::string TILES = lumen::TransitionType::TILES;
    static inline std::string FADE = lumen::TransitionType::FADE;
};

}  // namespace

using lumen::TransitionData;
using runtime::arg;
using runtime::opt;

// The optional arguments follow the order of the C++ constructor, so the type list and the names
// have to be changed together.
RT_REFLECT(TransitionData, "lumen.addons.transition.TransitionData", void) {
    b.constructor<std::optional<std::string>, std::optional<int32_t>, std::optional<double>, lumen::LumPoint*,
                  runtime::Dynamic, lumen::LumRect*>(opt("type"), opt("color"), opt("duration"), opt("direction"),
                                                     opt("tileData"), opt("region"))
        .field("type", &TransitionData::type)
        .field("tileData", &TransitionData::tileData)
        .field("color", &TransitionData::color)
        .field("duration", &TransitionData::duration)
        .field("direction", &TransitionData::direction)
        .field("tweenOptions", &TransitionData::tweenOptions)
        .field("region", &TransitionData::region)
        .method("destroy", &TransitionData::destroy);
}

RT_REFLECT(TransitionStatusStatics, "lumen.addons.transition.TransitionStatus", void) {
    // Constants: read-only for scripts.
    b.staticField("UNSET", static_cast<const int32_t*>(&TransitionStatusStatics::UNSET))
        .staticField("IN", static_cast<const int32_t*>(&TransitionStatusStatics::IN))
        .staticField("OUT", static_cast<const int32_t*>(&TransitionStatusStatics::OUT))
        .staticField("EMPTY", static_cast<const int32_t*>(&TransitionStatusStatics::EMPTY))
        .staticField("FULL", static_cast<const int32_t*>(&TransitionStatusStatics::FULL));
}

RT_REFLECT(TransitionTypeStatics, "lumen.addons.transition.TransitionType", void) {
    b.staticField("NONE", static_cast<const std::string*>(&TransitionTypeStatics::NONE))
        .staticField("TILES", static_cast<const std::string*>(&TransitionTypeStatics::TILES))
        .staticField("FADE", static_cast<const std::string*>(&TransitionTypeStatics::FADE));
}
