#pragma once
// Null-safe release helpers that hand back null, so a destroy method clears each field in one
// statement: `_point = LumDestroyUtil::put(_point);`, `signal = LumDestroyUtil::destroy(signal);`.

#include <cstddef>
#include <vector>

#include "lumen/util/ILumDestroyable.hpp"
#include "lumen/util/ILumPooled.hpp"
#include "runtime/Object.hpp"

namespace platform {
class BitmapData;
}

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumPointSlot;

class LumDestroyUtil {
public:
    LumDestroyUtil() = delete;
    static runtime::ClassInfo& staticClass();

    static std::nullptr_t destroy(ILumDestroyable* object) {
        if (object) object->destroy();
        return nullptr;
    }
    // Any held type with a destroy(): the interface's implementers and the game objects.
    template <class T>
    static std::nullptr_t destroy(const runtime::Ref<T>& object) {
        if (runtime::Ref<T> keep = object) keep->destroy();
        return nullptr;
    }
    // An object of any kind: a game object or an implementer of the interface is destroyed;
    // false when it is neither. Takes no count: the caller holds it. Refused as refuseInUse says.
    static bool destroyAny(runtime::Object* object);

    // What the engine's next frame reads: a camera of LumG.cameras, LumG.camera, the running
    // state and its open sub-states.
    static bool inUse(const runtime::Object* object);
    // While script code runs, destroying one of those raises "<Class>.destroy: ..."; a script
    // may destroy its own objects, and the engine's own teardown is never refused.
    static void refuseInUse(const runtime::Object* object);
    // What the game runs every frame for the player, so that a stopped one stops for good: the
    // running screen and its open sub-states (nothing would update them, the player's keys
    // included) and the game's own plugins (no tween, timer or mouse event would run again, in
    // any screen). While script code acts (see runtime::scriptActsNow), `stops` (a kill, exists
    // or active set false; alive set false, which stops only a screen: `screensOnly`) raises
    // "<Class>.<member>: ..." for one of them; the game stops its own. Every object's own kill and
    // setters ask it, whatever route reached them (a group's walk, a member list, a tween).
    static void refuseStopping(const runtime::Object& object, const char* member, bool stops, bool screensOnly = false);
    // The same, asked where the object is stopped (its own kill, setters and destroy): false
    // when the stop is to be passed over, which is what the engine's own walks meet, outside
    // script code, of one of the game's plugins that a script put where they reach (a group
    // of its own held by the screen that ends); only the plugin's front end takes it out.
    static bool mayStop(const runtime::Object& object, const char* member, bool stops, bool screensOnly = false);
    // Held where the engine itself lets go of something it was using (a sub-state that closes
    // while it is still the open one), whoever's call it runs in: that object is not refused.
    class OwnTeardown {
    public:
        explicit OwnTeardown(const runtime::Object* object) noexcept;
        ~OwnTeardown();
        OwnTeardown(const OwnTeardown&) = delete;
        OwnTeardown& operator=(const OwnTeardown&) = delete;

    private:
        const runtime::Object* saved_;
    };

    // Destroys every element (the length is read anew at each step, nulls are passed over),
    // then empties the same array.
    template <class T>
    static std::nullptr_t destroyArray(std::vector<runtime::Ref<T>>* array) {
        if (!array) return nullptr;
        for (size_t i = 0; i < array->size(); ++i) destroy((*array)[i]);
        array->clear();
        return nullptr;
    }

    static std::nullptr_t put(ILumPooled* object) {
        if (object) object->put();
        return nullptr;
    }
    template <class T>
    static std::nullptr_t put(const runtime::Ref<T>& object) {
        if (runtime::Ref<T> keep = object) static_cast<ILumPooled*>(keep.get())->put();
        return nullptr;
    }
    // No count is taken: the field holds what it points at, and its owner may be unheld yet.
    template <class T>
    static std::nullptr_t put(const runtime::Part<T>& object) {
        if (T* p = object.get()) static_cast<ILumPooled*>(p)->put();
        return nullptr;
    }

    // A point field: a point it was given goes back; its own one stays with it.
    static std::nullptr_t put(const LumPointSlot& slot);

    // Any list of pooled references: a vector or a script-visible typed array.
    template <class List>
    static std::nullptr_t putArray(List* array) {
        if (!array) return nullptr;
        for (size_t i = 0; i < array->size(); ++i) put((*array)[i]);
        array->clear();
        return nullptr;
    }

    static std::nullptr_t dispose(platform::BitmapData* bitmapData);
    static std::nullptr_t dispose(const runtime::Ref<platform::BitmapData>& bitmapData) {
        return dispose(bitmapData.get());
    }

    // The bitmap when its size is width x height; otherwise it is disposed and null comes back.
    static runtime::Ref<platform::BitmapData> disposeIfNotEqual(const runtime::Ref<platform::BitmapData>& bitmapData,
                                                                double width, double height);

    // Any container with contains(child) and removeChild(child); the child is removed only
    // when it belongs to this parent.
    template <class Parent, class Child>
    static std::nullptr_t removeChild(Parent* parent, Child* child) {
        if (parent && child && parent->contains(child)) parent->removeChild(child);
        return nullptr;
    }
};

}  // namespace lumen
