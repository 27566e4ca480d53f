#pragma once
// Easing curves: t in [0, 1] to the shaped progress.

namespace lumen::LumEase {

inline double quadOut(double t) { return -t * (t - 2); }

}  // namespace lumen::LumEase
