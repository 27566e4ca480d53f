#pragma once
// Ordered groups of game objects. A group is a list of slots, each holding one member or
// empty: removing without splicing empties a slot and adding fills the lowest empty slot
// first, so indices stay put while objects come and go. Updating, drawing, killing, reviving
// or destroying a group does the same to its members (update and draw only for members that
// exist and are active, respectively visible).
//
// LumTypedGroupBase holds the logic over untyped slots (scripts reach it by the name
// "lumen.group.LumTypedGroup"); LumTypedGroup<T> keeps the slots as `members`, typed.
//
// Walks run from slot 0 to length - 1, re-reading length at every step, so members appended
// during a walk are reached by it, and a member spliced out makes the walk skip the next one.
// A member being walked is kept alive until its call returns, even if it leaves the group.
// remove, replace and recycle hand back references: a member the group held alone lives on
// only in the returned reference.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "lumen/LumBasic.hpp"
#include "lumen/util/LumDestroyUtil.hpp"
#include "lumen/util/LumSignal.hpp"
#include "lumen/util/LumSort.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Object.hpp"

namespace runtime {
class ClassInfo;
}

namespace lumen {

class LumCamera;
class LumTypedGroupIterator;

// The class named to recycle, getFirstAvailable and forEachOfType: a C++ class
// (LumClass::of<NoteSplash>()) or a registered one (LumClass::fromInfo). Empty: no class.
class LumClass {
public:
    LumClass() = default;
    template <class C>
    static LumClass of() {
        static_assert(std::is_base_of_v<LumBasic, C>, "groups hold game objects");
        LumClass c;
        c.type_ = &typeid(C);
        c.instanceOf_ = [](const LumBasic* o) { return dynamic_cast<const C*>(o) != nullptr; };
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            c.make_ = [] { return runtime::Ref<LumBasic>(runtime::make<C>()); };
        return c;
    }
    static LumClass fromInfo(const runtime::ClassInfo* info);

    explicit operator bool() const noexcept { return type_ || info_; }
    // An instance of the class or of one derived from it.
    bool isInstance(const LumBasic* object) const;
    // Exactly this class (for a registered class: the same class name).
    bool isExactly(const LumBasic* object) const;
    // A new instance made with no arguments; null when the class cannot make one.
    runtime::Ref<LumBasic> create() const;

private:
    const std::type_info* type_ = nullptr;
    bool (*instanceOf_)(const LumBasic*) = nullptr;
    runtime::Ref<LumBasic> (*make_)() = nullptr;
    const runtime::ClassInfo* info_ = nullptr;
};

class LumTypedGroupBase : public LumBasic {
    RT_CLASS(LumTypedGroupBase)
public:
    using Factory = std::function<runtime::Ref<LumBasic>()>;
    using MemberFn = std::function<void(LumBasic*)>;
    using OverlapCallback = std::function<bool(LumBasic*, double, double, bool, LumCamera*)>;
    enum class Filter { All, Alive, Dead, Exists };

    // maxSize 0: no limit; a negative size counts as its absolute value.
    explicit LumTypedGroupBase(int32_t maxSize = 0);
    ~LumTypedGroupBase() override;

    int32_t maxSize = 0;  // written through set_maxSize
    int32_t length = 0;   // slots in use, empty ones included
    int32_t _marker = 0;  // next slot handed out by recycle in a full group of limited size

    // ---- slots, untyped ----
    virtual size_t slotCount() const noexcept = 0;
    // The member in slot i; null for an empty slot or outside the list.
    virtual LumBasic* slotAt(size_t i) const noexcept = 0;
    // Whether a walk from slot 0 goes on to slot i: below the length (re-read at each step) and
    // within the list, since the slots past it read as empty and a length written by name may
    // stand far beyond it.
    bool walks(int32_t i) const noexcept { return i < length && size_t(i) < slotCount(); }
    // False once destroy has dropped the member list.
    virtual bool hasMembers() const noexcept = 0;
    // Whether the object is of the group's member type (others are never added).
    virtual bool accepts(const LumBasic* object) const noexcept = 0;
    // The member type as a refusal names it ("Note").
    virtual const char* memberTypeName() const = 0;
    int32_t indexOf(const LumBasic* object) const noexcept;
    // Whether the object is in a slot; as indexOf(object) >= 0, without a walk in a large group.
    bool holds(const LumBasic* object);
    // As getFirstNull, without a walk in a large group.
    int32_t firstNull();
    // A script's put by name (add, insert, replace, a members write): anything but an object of
    // the member type is refused before the group changes, naming the group ("LumTypedGroup<Note>.add:
    // wrong type for an element: expected Note, got Boyfriend"), as a typed list refuses it. Null
    // is an empty slot, which adding ignores, unless `null` is false. `by` names the group when it
    // is another's inner group (a sprite group's).
    void refuseForeign(const char* method, int64_t index, const runtime::Dynamic& given, bool null = true,
                       const LumBasic* by = nullptr) const;
    // Throws "<Class>.<method>: a group cannot hold itself or a group that holds it" when the
    // object is this group, or a group (or sprite group) with this group somewhere inside.
    void refuseHolder(const char* method, LumBasic* object) const;
    // Whether the group is the object or lies anywhere inside it; only groups are walked.
    static bool reachesGroup(LumBasic* object, const LumTypedGroupBase* group);

    // ---- membership, untyped (the typed group offers the same with its member type) ----
    LumBasic* addBasic(LumBasic* object);
    // A negative position appends.
    LumBasic* insertBasic(int32_t position, LumBasic* object);
    // As insertBasic(position, o) for each object in turn (each lands before the one inserted
    // just before it), with the members behind moved once: many inserted at the front in one
    // frame cost their count, not their count times the group's size.
    void insertEachBasic(int32_t position, const std::vector<LumBasic*>& objects);
    runtime::Ref<LumBasic> removeBasic(LumBasic* object, bool splice = false);
    runtime::Ref<LumBasic> replaceBasic(LumBasic* oldObject, LumBasic* newObject);
    runtime::Ref<LumBasic> recycleBasic(const LumClass& objectClass = {}, const Factory& factory = {}, bool force = false,
                                        bool revive = true);
    runtime::Ref<LumBasic> recycleCreateObjectBasic(const LumClass& objectClass = {}, const Factory& factory = {});
    LumBasic* getFirstAvailableBasic(const LumClass& objectClass = {}, bool force = false) const;
    int32_t getFirstNull() const;
    LumBasic* getFirstExistingBasic() const;
    LumBasic* getFirstAliveBasic() const;
    LumBasic* getFirstDeadBasic() const;
    // -1 when the group holds no member at all.
    int32_t countLiving() const;
    int32_t countDead() const;
    LumBasic* getRandomBasic(int32_t startIndex = 0, int32_t endIndex = 0) const;
    void clear();
    void sortBasic(const std::function<int32_t(int32_t, LumBasic*, LumBasic*)>& compare, int32_t order = LumSort::ASCENDING);
    void forEachBasic(Filter filter, const MemberFn& function, bool recurse = false);
    void forEachOfTypeBasic(const LumClass& objectClass, const MemberFn& function, bool recurse = false);
    runtime::Ref<LumTypedGroupIterator> iterator(std::function<bool(LumBasic*)> filter = {});

    // Stores the absolute value; members of slots cut off are announced as removed, then destroyed.
    int32_t set_maxSize(int32_t size);

    // The member-added and member-removed signals (made on first use), untyped.
    virtual ILumSignal* memberAddedSignal() = 0;
    virtual ILumSignal* memberRemovedSignal() = 0;
    virtual ILumSignal* existingAddedSignal() const noexcept = 0;
    virtual ILumSignal* existingRemovedSignal() const noexcept = 0;

    void destroy() override;
    // Destroying a group destroys its members.
    void endsAlong(void (*each)(const runtime::Object* o, void* context), void* context) const override;
    void update(double elapsed) override;
    void draw() override;
    void kill() override;
    void revive() override;

    // What the script of `mark` made leaves this group and the groups inside it, spliced out and
    // announced as removed, and is destroyed: the script was stopped for what the engine's walks
    // of it cost. One of its objects that holds the game's own stays, emptied of the script's.
    void dropScriptsObjects(uint32_t mark);

    // The group behind an object: a group itself, a sprite group's inner group, else null.
    static LumTypedGroupBase* resolveGroup(LumBasic* object);
    // Calls the callback with (member, x, y, inScreenSpace, camera) for the members below the
    // length read once at the start; true at the first true answer.
    static bool overlaps(const OverlapCallback& callback, LumTypedGroupBase* group, double x, double y,
                         bool inScreenSpace, LumCamera* camera);
    // Set by the sprite group: its inner group.
    static LumTypedGroupBase* (*spriteGroupResolver)(LumBasic* spriteGroup);

    // ---- for the typed group and reflection ----
    virtual void setSlot(size_t i, LumBasic* object) = 0;  // grows the list when needed
    virtual void insertSlot(size_t i, LumBasic* object) = 0;
    virtual void insertSlots(size_t i, const std::vector<LumBasic*>& objects) = 0;  // in this order
    virtual void eraseSlot(size_t i) = 0;
    virtual void clearSlots() = 0;
    virtual void truncateSlots(size_t count) = 0;
    virtual void dropSlots() = 0;
    // Replaces the whole list; objects of another type leave their slot empty.
    virtual void assignSlots(const std::vector<LumBasic*>& objects) = 0;
    virtual void sortSlots(const std::function<bool(LumBasic*, LumBasic*)>& before) = 0;
    virtual void announceAdded(LumBasic* object) = 0;
    virtual void announceRemoved(LumBasic* object) = 0;
    virtual void destroySignals() = 0;
    virtual bool setAddedSignal(ILumSignal* signal) = 0;
    virtual bool setRemovedSignal(ILumSignal* signal) = 0;

protected:
    // The typed list's slot writers report each change after making it, so a large group
    // answers "is it a member?" and "where is the first empty slot?" without a walk: adding
    // many members one by one stays linear. A change made to the list some other way is seen
    // by the list's size or storage moving, and everything is read again.
    void slotWritten(const LumBasic* out, const LumBasic* in, size_t at, size_t countBefore);
    void slotInserted(const LumBasic* in, size_t at);
    void slotsInserted(const std::vector<LumBasic*>& in, size_t at);
    void slotErased(const LumBasic* out, size_t at);
    void slotsRewritten() noexcept;
    virtual const void* slotsData() const noexcept = 0;

private:
    LumBasic* firstWhere(Filter filter) const;
    struct MemberIndex;
    // Null until the group is large enough for a walk per add to matter.
    MemberIndex* memberIndex();
    const MemberIndex* currentIndex() const noexcept;
    int32_t firstNullBelowLength();
    std::unique_ptr<MemberIndex> index_;
    mutable size_t lastFound_ = 0;  // where indexOf last found a member through the index
    // The slots holding an object a script made, kept by the same writers: a walk of a group
    // with none (and not inside a script's object) tells the slowness rule of no member. A list
    // changed behind the writers' back, seen as the index sees it, is counted again.
    size_t scriptMembers_ = 0;
    size_t countedSize_ = 0;
    const void* countedData_ = nullptr;
    void countScriptMembers() noexcept;
    // The writers changed the count by `by`, the list being `countBefore` long before.
    void scriptMembersChanged(size_t countBefore, ptrdiff_t by) noexcept;
    // Whether a walk now is to tell the rule each member's maker.
    bool walkTellsMakers() noexcept;
};

template <class T>
class LumTypedGroup : public LumTypedGroupBase {
    static_assert(std::is_base_of_v<LumBasic, T>, "groups hold game objects");

public:
    using Signal = LumTypedSignal<T*>;
    using TypedFactory = std::function<runtime::Ref<T>()>;

    explicit LumTypedGroup(int32_t maxSize = 0) : LumTypedGroupBase(maxSize) {}

    std::vector<runtime::Ref<T>> members;
    runtime::Ref<Signal> _memberAdded;
    runtime::Ref<Signal> _memberRemoved;

    Signal* get_memberAdded() {
        if (!_memberAdded) _memberAdded = runtime::make<Signal>();
        return _memberAdded.get();
    }
    Signal* get_memberRemoved() {
        if (!_memberRemoved) _memberRemoved = runtime::make<Signal>();
        return _memberRemoved.get();
    }

    // Returns the object (null for null or when the group was destroyed); a member already
    // present or a full group changes nothing.
    std::nullptr_t add(std::nullptr_t) { return nullptr; }
    template <class U>
    U* add(U* object) {
        static_assert(std::is_base_of_v<T, U>, "not a member type of this group");
        return addBasic(object) ? object : nullptr;
    }
    template <class U>
    runtime::Ref<U> add(const runtime::Ref<U>& object) {
        return runtime::Ref<U>(add(object.get()));
    }
    template <class U>
    U* insert(int32_t position, U* object) {
        static_assert(std::is_base_of_v<T, U>, "not a member type of this group");
        return insertBasic(position, object) ? object : nullptr;
    }
    template <class U>
    runtime::Ref<U> insert(int32_t position, const runtime::Ref<U>& object) {
        return runtime::Ref<U>(insert(position, object.get()));
    }
    runtime::Ref<T> remove(T* object, bool splice = false) { return cast(removeBasic(object, splice)); }
    runtime::Ref<T> remove(const runtime::Ref<T>& object, bool splice = false) { return remove(object.get(), splice); }
    runtime::Ref<T> replace(T* oldObject, T* newObject) { return cast(replaceBasic(oldObject, newObject)); }

    // With no limit: the first member that does not exist (of the class), revived; else a new
    // object from the factory, else of the class, added. With a limit not yet reached: a new
    // object. Full: the slots in turn, whatever they hold.
    runtime::Ref<T> recycle(const LumClass& objectClass = {}, const TypedFactory& factory = {}, bool force = false,
                            bool revive = true) {
        return cast(recycleBasic(objectClass, widen(factory), force, revive));
    }
    template <class C>
    runtime::Ref<C> recycle(const std::function<runtime::Ref<C>()>& factory = {}, bool force = false,
                            bool revive = true) {
        static_assert(std::is_base_of_v<T, C>, "not a member type of this group");
        Factory f;
        if (factory) f = [factory]() { return runtime::Ref<LumBasic>(factory()); };
        runtime::Ref<LumBasic> got = recycleBasic(LumClass::of<C>(), f, force, revive);
        return runtime::Ref<C>(dynamic_cast<C*>(got.get()));
    }
    runtime::Ref<T> recycleCreateObject(const LumClass& objectClass = {}, const TypedFactory& factory = {}) {
        return cast(recycleCreateObjectBasic(objectClass, widen(factory)));
    }
    T* getFirstAvailable(const LumClass& objectClass = {}, bool force = false) const {
        return static_cast<T*>(getFirstAvailableBasic(objectClass, force));
    }
    template <class C>
    C* getFirstAvailable(bool force = false) const {
        return dynamic_cast<C*>(getFirstAvailableBasic(LumClass::of<C>(), force));
    }
    T* getFirstExisting() const { return static_cast<T*>(getFirstExistingBasic()); }
    T* getFirstAlive() const { return static_cast<T*>(getFirstAliveBasic()); }
    T* getFirstDead() const { return static_cast<T*>(getFirstDeadBasic()); }
    T* getRandom(int32_t startIndex = 0, int32_t endIndex = 0) const {
        return static_cast<T*>(getRandomBasic(startIndex, endIndex));
    }

    // Stable; a comes first when compare(order, a, b) < 0. Empty slots are compared too.
    template <class Compare>
    void sort(Compare&& compare, int32_t order = LumSort::ASCENDING) {
        const runtime::Ref<LumTypedGroup> self = runtime::holdWhileCounted(this);
        LumSort::stableSort(members, [&](const runtime::Ref<T>& a, const runtime::Ref<T>& b) {
            return compare(order, a.get(), b.get()) < 0;
        });
        slotsRewritten();
    }

    template <class F>
    void forEach(F&& function, bool recurse = false) {
        walk(Filter::All, function, recurse);
    }
    template <class F>
    void forEachAlive(F&& function, bool recurse = false) {
        walk(Filter::Alive, function, recurse);
    }
    template <class F>
    void forEachDead(F&& function, bool recurse = false) {
        walk(Filter::Dead, function, recurse);
    }
    template <class F>
    void forEachExists(F&& function, bool recurse = false) {
        walk(Filter::Exists, function, recurse);
    }
    template <class C, class F>
    void forEachOfType(F&& function, bool recurse = false) {
        forEachOfTypeBasic(
            LumClass::of<C>(), [&](LumBasic* m) { function(static_cast<C*>(m)); }, recurse);
    }

    // ---- slots ----
    size_t slotCount() const noexcept override { return members.size(); }
    LumBasic* slotAt(size_t i) const noexcept override { return i < members.size() ? members[i].get() : nullptr; }
    bool hasMembers() const noexcept override { return !dropped_; }
    bool accepts(const LumBasic* object) const noexcept override {
        if constexpr (std::is_same_v<T, LumBasic>) return object != nullptr;
        else return dynamic_cast<const T*>(object) != nullptr;
    }
    const char* memberTypeName() const override {
        static const char* const name = runtime::objectTypeNameOf(T::staticClass().name(), typeid(T));
        return name;
    }

    ILumSignal* memberAddedSignal() override { return get_memberAdded(); }
    ILumSignal* memberRemovedSignal() override { return get_memberRemoved(); }
    ILumSignal* existingAddedSignal() const noexcept override { return _memberAdded.get(); }
    ILumSignal* existingRemovedSignal() const noexcept override { return _memberRemoved.get(); }

    void setSlot(size_t i, LumBasic* object) override {
        if (dropped_) return;
        const size_t before = members.size();
        if (i >= members.size()) members.resize(i + 1);
        const LumBasic* out = members[i].get();
        members[i] = typed(object);
        slotWritten(out, object, i, before);
    }
    void insertSlot(size_t i, LumBasic* object) override {
        if (dropped_) return;
        if (i > members.size()) i = members.size();
        members.insert(members.begin() + std::ptrdiff_t(i), typed(object));
        slotInserted(object, i);
    }
    void insertSlots(size_t i, const std::vector<LumBasic*>& objects) override {
        if (dropped_) return;
        if (i > members.size()) i = members.size();
        members.insert(members.begin() + std::ptrdiff_t(i), objects.size(), nullptr);
        for (size_t k = 0; k < objects.size(); ++k) members[i + k] = typed(objects[k]);
        slotsInserted(objects, i);
    }
    void eraseSlot(size_t i) override {
        if (i >= members.size()) return;
        const LumBasic* out = members[i].get();
        members.erase(members.begin() + std::ptrdiff_t(i));
        slotErased(out, i);
    }
    void clearSlots() override {
        members.clear();
        slotsRewritten();
    }
    void truncateSlots(size_t count) override {
        if (count < members.size()) members.resize(count);
        slotsRewritten();
    }
    void dropSlots() override {
        members.clear();
        members.shrink_to_fit();
        dropped_ = true;
        slotsRewritten();
    }
    void assignSlots(const std::vector<LumBasic*>& objects) override {
        members.clear();
        for (LumBasic* o : objects) members.push_back(accepts(o) ? typed(o) : nullptr);
        dropped_ = false;
        slotsRewritten();
    }
    void sortSlots(const std::function<bool(LumBasic*, LumBasic*)>& before) override {
        LumSort::stableSort(members, [&](const runtime::Ref<T>& a, const runtime::Ref<T>& b) { return before(a.get(), b.get()); });
        slotsRewritten();
    }
    const void* slotsData() const noexcept override { return members.data(); }
    void announceAdded(LumBasic* object) override {
        if (_memberAdded) _memberAdded->dispatch(static_cast<T*>(object));
    }
    void announceRemoved(LumBasic* object) override {
        if (_memberRemoved) _memberRemoved->dispatch(static_cast<T*>(object));
    }
    void destroySignals() override {
        _memberAdded = LumDestroyUtil::destroy(_memberAdded);
        _memberRemoved = LumDestroyUtil::destroy(_memberRemoved);
    }
    bool setAddedSignal(ILumSignal* signal) override { return setSignal(_memberAdded, signal); }
    bool setRemovedSignal(ILumSignal* signal) override { return setSignal(_memberRemoved, signal); }

private:
    static runtime::Ref<T> typed(LumBasic* object) { return runtime::Ref<T>(static_cast<T*>(object)); }
    static runtime::Ref<T> cast(const runtime::Ref<LumBasic>& object) { return typed(object.get()); }
    static Factory widen(const TypedFactory& factory) {
        if (!factory) return {};
        return [factory]() { return runtime::Ref<LumBasic>(factory()); };
    }
    static bool setSignal(runtime::Ref<Signal>& slot, ILumSignal* signal) {
        auto* typedSignal = dynamic_cast<Signal*>(signal);
        if (signal && !typedSignal) return false;
        slot = typedSignal;
        return true;
    }

    template <class F>
    void walk(Filter filter, F& function, bool recurse) {
        if (recurse) {
            forEachBasic(
                filter,
                [&](LumBasic* m) {
                    if (T* t = dynamic_cast<T*>(m)) function(t);
                },
                true);
            return;
        }
        const runtime::Ref<LumTypedGroup> self = runtime::holdWhileCounted(this);
        for (int32_t i = 0; i < length && size_t(i) < members.size(); ++i) {
            T* m = members[size_t(i)].get();
            if (!m || !qualifies(filter, m)) continue;
            runtime::Ref<T> keep(m);
            function(m);
        }
    }
    static bool qualifies(Filter filter, const LumBasic* m) {
        switch (filter) {
            case Filter::All: return true;
            case Filter::Alive: return m->exists && m->alive;
            case Filter::Dead: return !m->alive;
            case Filter::Exists: return m->exists;
        }
        return false;
    }

    bool dropped_ = false;
};

using LumGroup = LumTypedGroup<LumBasic>;

// Walks a group's slots: the members present, those the filter accepts, up to the slot count
// at creation.
class LumTypedGroupIterator : public runtime::Object {
    RT_CLASS(LumTypedGroupIterator)
public:
    LumTypedGroupIterator(runtime::Ref<LumTypedGroupBase> groupMembers, std::function<bool(LumBasic*)> filter = {});

    runtime::Ref<LumTypedGroupBase> _groupMembers;
    std::function<bool(LumBasic*)> _filter;
    int32_t _cursor = 0;
    int32_t _length = 0;

    bool hasNext();
    LumBasic* next();
};

}  // namespace lumen
