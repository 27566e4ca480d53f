#pragma once
// A list whose room outlives the scope that fills it, so work run every frame allocates nothing
// once its list has grown. The room is taken while in use: a use nested in another of the same
// place (a script told of an item starts the same work again) fills a list of its own. `Place`
// names the place, so places that nest in each other each keep a room.

#include <cstddef>
#include <utility>
#include <vector>

namespace runtime {

template <class T, class Place>
class KeptRoom {
public:
    // Room for this many from the first use on: a frame with a few more than any before it
    // allocates nothing either.
    static constexpr size_t kLeast = 64;

    KeptRoom() : items(std::move(room())) {
        items.clear();
        if (items.capacity() < kLeast) items.reserve(kLeast);
    }
    ~KeptRoom() {
        items.clear();
        room() = std::move(items);
    }
    KeptRoom(const KeptRoom&) = delete;
    KeptRoom& operator=(const KeptRoom&) = delete;

    std::vector<T> items;

private:
    static std::vector<T>& room() {
        thread_local std::vector<T> kept;
        return kept;
    }
};

}  // namespace runtime
