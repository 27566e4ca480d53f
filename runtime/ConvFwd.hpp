#pragma once
// Enough for a header to befriend or declare a Conv specialisation without pulling in Dynamic.

namespace runtime {
class Dynamic;
template <class T, class = void>
struct Conv;
}  // namespace runtime
