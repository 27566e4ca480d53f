#pragma once
// Camera lists are shared by identity: an object without its own list draws to the very list
// object the camera front end keeps as its default draw targets.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/Object.hpp"

namespace lumen {

class LumCamera;

using LumCameraList = std::vector<runtime::Ref<LumCamera>>;
using LumCameraListRef = std::shared_ptr<LumCameraList>;

// An object's own camera list in one word. Nearly every object has none, so the shared
// reference lives in a block made the first time a list is set. The block then stays for the
// holder's life: a reference read from it stays valid while the list is swapped or cleared,
// as it did when the reference was a field.
class LumCameraListSlot {
public:
    LumCameraListSlot() noexcept = default;
    LumCameraListSlot(const LumCameraListSlot& other) { *this = other.ref(); }
    LumCameraListSlot& operator=(const LumCameraListSlot& other) { return *this = other.ref(); }
    ~LumCameraListSlot() { delete _block; }

    LumCameraListSlot& operator=(LumCameraListRef list) {
        if (_block) *_block = std::move(list);
        else if (list) _block = new LumCameraListRef(std::move(list));
        return *this;
    }
    LumCameraListSlot& operator=(std::nullptr_t) noexcept {
        if (_block) _block->reset();
        return *this;
    }

    // The list, or a null reference when there is none.
    const LumCameraListRef& ref() const noexcept { return _block ? *_block : _none; }
    operator const LumCameraListRef&() const noexcept { return ref(); }
    explicit operator bool() const noexcept { return _block && *_block; }
    LumCameraList* operator->() const noexcept { return _block->get(); }
    LumCameraList& operator*() const noexcept { return **_block; }
    LumCameraList* get() const noexcept { return _block ? _block->get() : nullptr; }

    friend bool operator==(const LumCameraListSlot& a, const LumCameraListRef& b) noexcept { return a.ref() == b; }
    friend bool operator==(const LumCameraListSlot& a, std::nullptr_t) noexcept { return !a; }

private:
    static inline const LumCameraListRef _none{};  // constant-initialised: no start-up order

    LumCameraListRef* _block = nullptr;
};

}  // namespace lumen
