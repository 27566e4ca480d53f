/*
 * Keeps an ordered list of members, some slots of which may be empty, and passes update, draw,
 * kill, revive and destroy on to them. The base reaches its storage through slot accessors such as
 * slotAt, setSlot and eraseSlot, while `length` is kept beside the list and may differ from
 * slotCount(). After a change to the list, slotWritten and its siblings bring two derived records
 * into step: the count of script-marked members and, for large groups, the index behind holds,
 * indexOf and firstNull. Adding, inserting or replacing runs its refusals first, then writes the
 * slot, then announces the change. The last part gives scripts the same operations by name,
 * checking and converting their arguments on the way in.
 */
#include "lumen/group/LumGroup.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "lumen/LumBasicReflect.hpp"
#include "lumen/LumCamera.hpp"
#include "lumen/LumG.hpp"
#include "lumen/math/LumRandom.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/KeptRoom.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/ScriptEnds.hpp"
#include "lumen/util/LumScriptArgs.hpp"

namespace lumen {

namespace {

// A walk reads each member far into its fields, one member after another from all over the
// heap: asking for the lines of the member a few slots ahead lets the wait for them overlap
// the work on this one. The span is about a sprite's; past a smaller member it only reads
// lines nobody uses.
constexpr size_t kPrefetchAhead = 6;
// Ten cache lines of 64 bytes.
constexpr size_t kPrefetchBytes = 640;

// The second argument of 1 asks for the lines with intent to write, as update changes most of what
// it visits. A prefetch is a hint that does not fault, so running past the end of a small object
// is harmless.
void prefetchMember(const LumBasic* m) {
    const char* p = reinterpret_cast<const char*>(m);
    for (size_t at = 0; at < kPrefetchBytes; at += 64) __builtin_prefetch(p + at, 1);
}

}  // namespace

// ---- LumClass ----

LumClass LumClass::fromInfo(const runtime::ClassInfo* info) {
    // Only the class info is filled in, so the three methods below take their slower, reflected
    // branch: isInstance asks the hierarchy, isExactly compares names and create goes through
    // createInstance. With a null info they answer false, false and null.
    LumClass c;
    c.info_ = info;
    return c;
}

// The typed predicate wins when there is one; otherwise the object's own class info is asked
// whether it descends from info_. Subclasses count as instances here, unlike in isExactly.
bool LumClass::isInstance(const LumBasic* object) const {
    if (!object) return false;
    if (instanceOf_) return instanceOf_(object);
    const runtime::ClassInfo* own = object->classInfo();
    return info_ && own && own->isSubclassOf(info_);
}

// typeid looks at the object's dynamic type, so an instance of a subclass does not match. Without
// a type_, equal class names are the test, not equal ClassInfo addresses.
bool LumClass::isExactly(const LumBasic* object) const {
    if (!object) return false;
    if (type_) return typeid(*object) == *type_;
    const runtime::ClassInfo* own = object->classInfo();
    return info_ && own && own->name() == info_->name();
}

// Gives null when the class cannot be constructed, and also when what was made is not a LumBasic:
// the cast then fails and `made` lets go of the object on return. Callers have to be ready for
// null.
runtime::Ref<LumBasic> LumClass::create() const {
    if (make_) return make_();
    if (!info_ || !info_->canConstruct()) return nullptr;
    runtime::Ref<runtime::Object> made = info_->createInstance({});
    return runtime::Ref<LumBasic>(dynamic_cast<LumBasic*>(made.get()));
}

// ---- LumTypedGroupBase ----

namespace {

// A size of -5 becomes 5. INT32_MIN has no positive counterpart in 32 bits, so std::abs would
// overflow on it; it becomes 2147483647 instead.
int32_t absoluteSize(int32_t size) { return size == INT32_MIN ? INT32_MAX : std::abs(size); }

// Alive and Dead are not opposites. A member with `alive` set but `exists` cleared is in neither,
// and one with `alive` cleared is Dead whether or not it exists. The member must not be null.
bool qualifies(LumTypedGroupBase::Filter filter, const LumBasic* m) {
    switch (filter) {
        case LumTypedGroupBase::Filter::All: return true;
        case LumTypedGroupBase::Filter::Alive: return m->exists && m->alive;
        case LumTypedGroupBase::Filter::Dead: return !m->alive;
        case LumTypedGroupBase::Filter::Exists: return m->exists;
    }
    // Reached only by a value outside the enumerators.
    return false;
}


// Puts the default camera list back however the drawing ends.
struct DefaultCamerasScope {
    // Taken at construction, so the scope has to stand before the list is changed. Nested groups
    // each save what they found and restore it in reverse order.
    LumCameraListRef saved = LumCamera::_defaultCameras;
    ~DefaultCamerasScope() { LumCamera::_defaultCameras = std::move(saved); }
};

}  // namespace

// While this is null, resolveGroup answers null for sprite groups, and the recursive walks treat
// them as plain members.
LumTypedGroupBase* (*LumTypedGroupBase::spriteGroupResolver)(LumBasic*) = nullptr;

// A limit of 0 means no limit: the checks elsewhere read `maxSize > 0`. The type tag is what
// resolveGroup looks at before it casts.
LumTypedGroupBase::LumTypedGroupBase(int32_t size) {
    maxSize = absoluteSize(size);
    lumenType = LUMEN_TYPE_GROUP;
}

namespace {

// The slot of a non-null object (-1: absent) and, in the same pass, the first empty slot
// below the group's length (-1: none), as indexOf and getFirstNull give them. A plain group's
// list is read directly, not slot by slot through the virtual accessor.
int32_t findSlot(const LumTypedGroupBase& g, const LumBasic* object, int32_t& firstNull) {
    // firstNull can be relied on only when the result is -1, since a hit ends the walk early. With
    // length 5 and a list of three filled slots, an absent object gives firstNull 3; with length 2
    // and an empty slot 2, it stays -1, because that slot is not below the length.
    firstNull = -1;
    // A negative length would turn into a huge size_t, so it counts as 0.
    const size_t below = g.length > 0 ? size_t(g.length) : 0;
    const size_t n = g.slotCount();
    if (const auto* plain = dynamic_cast<const LumGroup*>(&g)) {
        const runtime::Ref<LumBasic>* slots = plain->members.data();
        for (size_t i = 0; i < n; ++i) {
            const LumBasic* m = slots[i].get();
            if (m == object) return int32_t(i);
            if (!m && firstNull < 0 && i < below) firstNull = int32_t(i);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const LumBasic* m = g.slotAt(i);
            if (m == object) return int32_t(i);
            if (!m && firstNull < 0 && i < below) firstNull = int32_t(i);
        }
    }
    // Slots past the list but below the length read as empty.
    if (firstNull < 0 && below > n) firstNull = int32_t(n);
    return -1;
}

}  // namespace

// How many slots hold each member, and how far from slot 0 every slot is known to be filled.
struct LumTypedGroupBase::MemberIndex {
    // A count and not a set, because one member can stand in several slots: replaceBasic does not
    // look for the new object in the list first. The keys are plain pointers and keep nothing
    // alive.
    std::unordered_map<const LumBasic*, uint32_t> counts;
    // A lower bound. The slot writers only ever lower it, and firstNullBelowLength raises it again
    // as it walks. Too low costs a longer walk; too high would hide an empty slot.
    size_t filledBelow = 0;
    // The list as last seen: a change that did not come through the slot writers moves these.
    size_t size = 0;
    const void* data = nullptr;
    // Equal to the slot count exactly when no slot is empty, which spares firstNullBelowLength its
    // walk.
    size_t present = 0;  // slots holding a member

    void add(const LumBasic* m) {
        if (!m) return;
        ++counts[m];
        ++present;
    }
    // The entry goes when its count reaches zero. Left behind, it would keep the address of an
    // object that may be freed, and a later object at that address would find it.
    void drop(const LumBasic* m) {
        if (!m) return;
        auto it = counts.find(m);
        if (it == counts.end()) return;
        --present;
        if (--it->second == 0) counts.erase(it);
    }
    uint32_t count(const LumBasic* m) const {
        auto it = counts.find(m);
        return it == counts.end() ? 0 : it->second;
    }
};

namespace {
// Below this many slots a walk costs less than keeping the index.
constexpr size_t kIndexFrom = 1024;
}  // namespace

// Only compares and never rebuilds, so const callers can use it. A list of another length or at
// another address makes the index count as absent. A slot overwritten in place changes neither, so
// such a write has to be reported through slotWritten or slotsRewritten.
const LumTypedGroupBase::MemberIndex* LumTypedGroupBase::currentIndex() const noexcept {
    const MemberIndex* index = index_.get();
    if (!index || index->size != slotCount() || index->data != slotsData()) return nullptr;
    return index;
}

// Gives the index in step with the list, rebuilding it in one walk when it is not, or null when
// the list is below 1024 slots and callers should walk it. An index that is still current is kept
// even below that: a group that shrinks from 1024 to 1000 members through the slot writers goes on
// using it.
LumTypedGroupBase::MemberIndex* LumTypedGroupBase::memberIndex() {
    if (currentIndex()) return index_.get();
    const size_t n = slotCount();
    if (n < kIndexFrom) {
        index_.reset();
        return nullptr;
    }
    if (!index_) index_ = std::make_unique<MemberIndex>();
    MemberIndex& index = *index_;
    index.counts.clear();
    index.present = 0;
    index.filledBelow = 0;
    index.counts.reserve(n);
    for (size_t i = 0; i < n; ++i) index.add(slotAt(i));
    // Length and address are noted once the counts are complete; from here on currentIndex accepts
    // the index.
    index.size = n;
    index.data = slotsData();
    return &index;
}

namespace {
// One or zero, so that results can be summed over a list or subtracted for a replaced slot. An
// empty slot counts as zero.
size_t scripts(const LumBasic* m) noexcept { return m && m->scriptMark() != 0 ? 1 : 0; }
}  // namespace

// Counts from scratch and notes which list was counted, by length and address; walkTellsMakers
// compares both before it trusts the number.
void LumTypedGroupBase::countScriptMembers() noexcept {
    scriptMembers_ = 0;
    for (size_t i = 0; i < slotCount(); ++i) scriptMembers_ += scripts(slotAt(i));
    countedSize_ = slotCount();
    countedData_ = slotsData();
}

// Called after the list has changed, with its length from before. If ten slots were counted with
// three marked members and a marked one is inserted, countBefore is 10, `by` is 1, and the count
// becomes 4 for a length of 11. A result below zero also leads to a fresh count.
void LumTypedGroupBase::scriptMembersChanged(size_t countBefore, ptrdiff_t by) noexcept {
    // Counted from a list of another length (changed behind the writers' back): counted again.
    if (countedSize_ != countBefore || ptrdiff_t(scriptMembers_) + by < 0) return countScriptMembers();
    scriptMembers_ = size_t(ptrdiff_t(scriptMembers_) + by);
    countedSize_ = slotCount();
    countedData_ = slotsData();
}

// Asked once at the start of a walk by update and draw. When it answers false they skip telling
// the script budget about each member's mark. A list that no longer matches the last count is
// counted again first.
bool LumTypedGroupBase::walkTellsMakers() noexcept {
    if (countedSize_ != slotCount() || countedData_ != slotsData()) countScriptMembers();
    return scriptMembers_ > 0 || runtime::ScriptBudget::atScriptsObjects();
}

// Call it once the slot holds its new content. Either object may be null: `out` for a slot that
// was empty or new, `in` for one being emptied.
void LumTypedGroupBase::slotWritten(const LumBasic* out, const LumBasic* in, size_t at, size_t countBefore) {
    scriptMembersChanged(countBefore, ptrdiff_t(scripts(in)) - ptrdiff_t(scripts(out)));
    MemberIndex* index = index_.get();
    if (!index) return;
    // A list changed behind the writers' back is read again on the next question.
    if (index->size != countBefore) return;
    index->drop(out);
    index->add(in);
    // A write past the end leaves empty slots in between. Writing slot 1205 of a list of 1200
    // opens a gap from 1200, so no more than the first 1200 slots can still be known as filled.
    if (at > countBefore) index->filledBelow = std::min(index->filledBelow, countBefore);
    if (!in) index->filledBelow = std::min(index->filledBelow, at);
    index->size = slotCount();
    index->data = slotsData();
}

// Runs after the insertion, hence the length before it is slotCount() - 1. Slots below `at` did
// not move, so what was known about them still holds; from `at` on it is checked again.
void LumTypedGroupBase::slotInserted(const LumBasic* in, size_t at) {
    scriptMembersChanged(slotCount() - 1, ptrdiff_t(scripts(in)));
    MemberIndex* index = index_.get();
    if (!index) return;
    if (index->size + 1 != slotCount()) return;
    index->add(in);
    index->filledBelow = std::min(index->filledBelow, at);
    index->size = slotCount();
    index->data = slotsData();
}

// The same bookkeeping as slotInserted for a run of members that went in together, already counted
// in slotCount().
void LumTypedGroupBase::slotsInserted(const std::vector<LumBasic*>& in, size_t at) {
    ptrdiff_t added = 0;
    for (const LumBasic* m : in) added += ptrdiff_t(scripts(m));
    scriptMembersChanged(slotCount() - in.size(), added);
    MemberIndex* index = index_.get();
    if (!index) return;
    if (index->size + in.size() != slotCount()) return;
    for (const LumBasic* m : in) index->add(m);
    index->filledBelow = std::min(index->filledBelow, at);
    index->size = slotCount();
    index->data = slotsData();
}

// Runs after the erasure, with the slots above `at` already moved down. If 10 slots were known as
// filled and slot 4 goes, the bound drops to 4, and the next search for an empty slot starts
// there.
void LumTypedGroupBase::slotErased(const LumBasic* out, size_t at) {
    scriptMembersChanged(slotCount() + 1, -ptrdiff_t(scripts(out)));
    MemberIndex* index = index_.get();
    if (!index) return;
    if (index->size != slotCount() + 1) return;
    index->drop(out);
    index->filledBelow = std::min(index->filledBelow, at);
    index->size = slotCount();
    index->data = slotsData();
}

// For a list written anew as a whole, where no single change can be followed. The index is dropped
// until memberIndex is next asked, while the script count is taken at once.
void LumTypedGroupBase::slotsRewritten() noexcept {
    index_.reset();
    countScriptMembers();
}

// Needs an index that is present and current, so callers ask memberIndex() first.
int32_t LumTypedGroupBase::firstNullBelowLength() {
    MemberIndex& index = *index_;
    const size_t below = length > 0 ? size_t(length) : 0;
    const size_t n = slotCount();
    const size_t end = std::min(below, n);
    // Some slot is empty: the walk starts where the last one stopped and stores how far it got.
    // With 1500 slots and slot 700 empty, the first call walks up to 700; once that slot is
    // filled, `present` equals the slot count and the next call does not walk at all.
    if (index.present < n) {
        size_t i = index.filledBelow;
        while (i < end && slotAt(i)) ++i;
        index.filledBelow = i;
        if (i < end) return int32_t(i);
    } else {
        index.filledBelow = n;
    }
    // Slots past the list but below the length read as empty.
    return below > n ? int32_t(n) : -1;
}

// Uses the index if it is current but does not build one, being const; removeBasic calls holds
// first for that reason. A null object bypasses the index and gives the first empty slot of the
// list.
int32_t LumTypedGroupBase::indexOf(const LumBasic* object) const noexcept {
    const size_t n = slotCount();
    if (const MemberIndex* index = object ? currentIndex() : nullptr) {
        const uint32_t count = index->count(object);
        if (count == 0) return -1;
        // With a single slot to find, the direction of the search cannot change the answer. With
        // two or more, a search from the end could give a later one, so those cases fall through
        // to the walk from slot 0.
        if (count == 1) {
            // Its only slot: looked for by the last one found first (members judged in turn
            // leave from one place), then from both ends, as members mostly leave from the end.
            const size_t near = lastFound_;
            // Covers one slot before the last hit to two after it: for a last hit of 5, slots 4 to
            // 7.
            for (size_t i = near > 0 ? near - 1 : 0; i < n && i <= near + 2; ++i)
                if (slotAt(i) == object) return int32_t(lastFound_ = i);
            // The two ends close in on each other until they meet. Five slots are tried in the
            // order 0, 4, 1, 3, 2.
            for (size_t lo = 0, hi = n; lo < hi; ++lo) {
                if (slotAt(lo) == object) return int32_t(lastFound_ = lo);
                if (slotAt(--hi) == object) return int32_t(lastFound_ = hi);
            }
            return -1;
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (slotAt(i) == object) return int32_t(i);
    return -1;
}

// Tells whether `group` is the object itself or lies anywhere below it. Pending groups are kept in
// a vector instead of recursing, and `seen` lets each be entered once, so groups shared between
// several parents are not walked again. An object that is no group is dismissed before anything is
// allocated.
bool LumTypedGroupBase::reachesGroup(LumBasic* object, const LumTypedGroupBase* group) {
    if (!object || !LumTypedGroupBase::resolveGroup(object)) return false;
    std::vector<LumTypedGroupBase*> pending;
    std::unordered_set<const LumTypedGroupBase*> seen;
    auto visit = [&](LumBasic* m) {
        // Both the member and its resolved group are compared, since a sprite group and the group
        // resolved from it may be different objects.
        if (m == group) return true;
        LumTypedGroupBase* inner = LumTypedGroupBase::resolveGroup(m);
        if (inner == group) return true;
        if (inner && seen.insert(inner).second) pending.push_back(inner);
        return false;
    };
    if (visit(object)) return true;
    while (!pending.empty()) {
        const LumTypedGroupBase* g = pending.back();
        pending.pop_back();
        if (!g->hasMembers()) continue;
        for (size_t i = 0, n = g->slotCount(); i < n; ++i)
            if (visit(g->slotAt(i))) return true;
    }
    return false;
}

// Throws before the callers have changed a slot. A cycle would send the recursive walks,
// forEachBasic among them, round without end. A null object passes.
void LumTypedGroupBase::refuseHolder(const char* method, LumBasic* object) const {
    if (!reachesGroup(object, this)) return;
    throw runtime::Exception(runtime::callLabel(classInfo(), method) +
                             ": a group cannot hold itself or a group that holds it");
}

// Returns quietly for an accepted member, and for null when `null` allows it; otherwise it throws
// a message naming the method and the expected member type. `index` is the element's place in an
// array, with -1 passed for a single argument. `by` changes only the name shown; the acceptance
// test stays this group's.
void LumTypedGroupBase::refuseForeign(const char* method, int64_t index, const runtime::Dynamic& given, bool null,
                                      const LumBasic* by) const {
    if (given.isNull() && null) return;
    if (const auto* o = given.as<LumBasic>(); o && accepts(o)) return;
    const LumBasic& named = by ? *by : *this;
    const std::string group = runtime::shortTypeName(runtime::objectTypeNameOf(named.classInfo()->name(), typeid(named)));
    runtime::throwBadElement(group, method, index, given, memberTypeName());
}

// Null means the object was refused. The object coming back does not prove that it was added: it
// is also returned when it was already a member and when the group is full.
LumBasic* LumTypedGroupBase::addBasic(LumBasic* object) {
    if (!object || !hasMembers() || !accepts(object)) return nullptr;
    // A member already present changes nothing, so it is looked for before the walk of what
    // the object holds: adding a large group again and again costs no walk at all.
    int32_t free;
    // Called for its effect as well: it brings index_ up to date, which the two lines below rely
    // on.
    if (memberIndex()) {
        if (index_->count(object) > 0) return object;
        free = firstNullBelowLength();
    } else if (findSlot(*this, object, free) >= 0) {
        return object;
    }
    refuseHolder("add", object);
    // Reusing an empty slot leaves `length` alone, as that slot was already counted, and so it
    // works in a full group too: with a limit of 3 and slots a, empty, c, a new member goes into
    // slot 1. This has to be tried before the limit is checked.
    if (free != -1) {
        setSlot(size_t(free), object);
        announceAdded(object);
        return object;
    }
    if (maxSize > 0 && length >= maxSize) return object;
    setSlot(slotCount(), object);
    ++length;
    announceAdded(object);
    return object;
}

// Unlike addBasic, it takes over an empty slot only when that slot is the one asked for; otherwise
// later members move up. A negative position appends. As with add, a full group returns the object
// without taking it.
LumBasic* LumTypedGroupBase::insertBasic(int32_t position, LumBasic* object) {
    if (!object || !hasMembers() || !accepts(object)) return nullptr;
    if (holds(object)) return object;
    refuseHolder("insert", object);
    if (position >= 0 && position < length && !slotAt(size_t(position))) {
        setSlot(size_t(position), object);
        announceAdded(object);
        return object;
    }
    if (maxSize > 0 && length >= maxSize) return object;
    insertSlot(position < 0 ? slotCount() : size_t(position), object);
    ++length;
    announceAdded(object);
    return object;
}

// Has to leave the same list as calling insertBasic for each object in turn, but writes the run in
// a single insertSlots call.
void LumTypedGroupBase::insertEachBasic(int32_t position, const std::vector<LumBasic*>& objects) {
    // One by one while an object may still fill an empty slot there or meet the group's limit
    // (insert's own rules decide those), and for the last one.
    size_t next = 0;
    auto oneByOne = [&] {
        return objects.size() - next < 2 || position < 0 || maxSize > 0 ||
               (position < length && !slotAt(size_t(position)));
    };
    while (next < objects.size() && oneByOne()) insertBasic(position, objects[next++]);
    // The single inserts above have announced their members, and a listener may have dropped the
    // list meanwhile.
    if (next == objects.size() || !hasMembers()) return;
    // As they will stand.
    runtime::KeptRoom<LumBasic*, struct InsertEach> kept;
    std::vector<LumBasic*>& fresh = kept.items;
    std::unordered_set<const LumBasic*> seen;
    // Up to 16 remaining objects are checked against `fresh` by a linear search; beyond that a
    // hash set is used. The check is needed because holds() sees only the list before the run goes
    // in, so a repeated object would pass it twice.
    const bool many = objects.size() - next > 16;
    for (size_t i = next; i < objects.size(); ++i) {
        LumBasic* object = objects[i];
        if (!object || !accepts(object) || holds(object)) continue;
        if (many ? !seen.insert(object).second : std::find(fresh.begin(), fresh.end(), object) != fresh.end()) continue;
        refuseHolder("insert", object);
        fresh.push_back(object);
    }
    // Each insert at a fixed position pushes the earlier ones up: a, b, c inserted in turn at slot
    // 2 stand as c, b, a. Reversing gives the same order in one go.
    std::reverse(fresh.begin(), fresh.end());
    insertSlots(size_t(position), fresh);
    length += int32_t(fresh.size());
    // Walked backwards, so that the announcements come in the order the objects were given, and
    // only once all of them are in place.
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) announceAdded(*it);
}

// With `splice` the gap closes and `length` drops; without it the slot stays empty, the other
// members keep their positions, and addBasic can fill it again. Gives null when the object is not
// a member.
runtime::Ref<LumBasic> LumTypedGroupBase::removeBasic(LumBasic* object, bool splice) {
    // Looked up through the index in a large group: its members mostly leave from the end,
    // which a walk from slot 0 would reach last.
    if (!object || !hasMembers() || !holds(object)) return nullptr;
    const int32_t index = indexOf(object);
    if (index < 0) return nullptr;
    // Taken before the slot gives up its reference, which may be the last one: the object has to
    // outlive the announcement and reach the caller.
    runtime::Ref<LumBasic> keep(object);
    if (splice) {
        eraseSlot(size_t(index));
        --length;
    } else {
        setSlot(size_t(index), nullptr);
    }
    announceRemoved(object);
    return keep;
}

// Returns the new object, not the one taken out. A null new object empties the slot. Refusals come
// before the slot is written, so a rejected replacement leaves the old member in place.
runtime::Ref<LumBasic> LumTypedGroupBase::replaceBasic(LumBasic* oldObject, LumBasic* newObject) {
    if (!oldObject || !hasMembers()) return nullptr;
    const int32_t index = indexOf(oldObject);
    if (index < 0) return nullptr;
    if (newObject && !accepts(newObject)) return nullptr;
    refuseHolder("replace", newObject);
    runtime::Ref<LumBasic> keepOld(oldObject);
    runtime::Ref<LumBasic> keepNew(newObject);
    setSlot(size_t(index), newObject);
    announceRemoved(oldObject);
    announceAdded(newObject);
    return keepNew;
}

// The factory is preferred to the class, and with neither the result is null. What was made is
// returned whatever addBasic does with it, so a full group hands out an object it does not hold.
runtime::Ref<LumBasic> LumTypedGroupBase::recycleCreateObjectBasic(const LumClass& objectClass, const Factory& factory) {
    runtime::Ref<LumBasic> made;
    if (factory) made = factory();
    else if (objectClass) made = objectClass.create();
    else return nullptr;
    if (made) addBasic(made.get());
    return made;
}

// Works in two ways. Without a limit it reuses the first member that does not exist, or makes a
// new one. With a limit it makes new members until `length` reaches it, then hands out the slots
// in rotation, whether or not the member there is still in use and without looking at the class or
// `force`.
runtime::Ref<LumBasic> LumTypedGroupBase::recycleBasic(const LumClass& objectClass, const Factory& factory, bool force,
                                                       bool revive) {
    if (maxSize == 0) {
        if (LumBasic* available = getFirstAvailableBasic(objectClass, force)) {
            runtime::Ref<LumBasic> keep(available);
            if (revive) available->revive();
            return keep;
        }
        return recycleCreateObjectBasic(objectClass, factory);
    }
    if (length < maxSize) return recycleCreateObjectBasic(objectClass, factory);
    // Scripts can write _marker by name, so a negative value is read as slot 0. An empty slot
    // gives null but still moves the marker on.
    runtime::Ref<LumBasic> rotated(slotAt(size_t(_marker < 0 ? 0 : _marker)));
    // With a limit of 3, marker 2 hands out the last slot and goes back to 0.
    if (++_marker >= maxSize) _marker = 0;
    if (rotated && revive) rotated->revive();
    return rotated;
}

LumBasic* LumTypedGroupBase::getFirstAvailableBasic(const LumClass& objectClass, bool force) const {
    for (int32_t i = 0; walks(i); ++i) {
        LumBasic* m = slotAt(size_t(i));
        if (!m || m->exists) continue;
        if (objectClass && !objectClass.isInstance(m)) continue;
        // `force` asks for the exact class and not a subclass. Without a class it matches nothing,
        // so the search ends in null.
        if (force && !(objectClass && objectClass.isExactly(m))) continue;
        return m;
    }
    return nullptr;
}

// Defined here, where MemberIndex is complete, because index_ has to be able to delete it.
LumTypedGroupBase::~LumTypedGroupBase() = default;

// Not const, since it may build the index. indexOf serves the groups too small for one.
bool LumTypedGroupBase::holds(const LumBasic* object) {
    if (!object) return false;
    if (memberIndex()) return index_->count(object) > 0;
    return indexOf(object) >= 0;
}

// The same answer as getFirstNull, which is const and has to walk; this one may build and use the
// index.
int32_t LumTypedGroupBase::firstNull() {
    if (length < 1) return -1;
    if (memberIndex()) return firstNullBelowLength();
    return getFirstNull();
}

int32_t LumTypedGroupBase::getFirstNull() const {
    if (length < 1) return -1;
    for (int32_t i = 0; walks(i); ++i)
        if (!slotAt(size_t(i))) return i;
    // Slots past the list but below the length read as empty.
    return size_t(length) > slotCount() ? int32_t(slotCount()) : -1;
}

LumBasic* LumTypedGroupBase::firstWhere(Filter filter) const {
    for (int32_t i = 0; walks(i); ++i) {
        LumBasic* m = slotAt(size_t(i));
        if (m && qualifies(filter, m)) return m;
    }
    return nullptr;
}

LumBasic* LumTypedGroupBase::getFirstExistingBasic() const { return firstWhere(Filter::Exists); }
LumBasic* LumTypedGroupBase::getFirstAliveBasic() const { return firstWhere(Filter::Alive); }
LumBasic* LumTypedGroupBase::getFirstDeadBasic() const { return firstWhere(Filter::Dead); }

// -1 says that there is no member at all, 0 that there are members but none living. Two empty
// slots give -1, a single dead member 0, and a living one beside a dead one 1.
int32_t LumTypedGroupBase::countLiving() const {
    int32_t count = -1;
    for (int32_t i = 0; walks(i); ++i) {
        const LumBasic* m = slotAt(size_t(i));
        if (!m) continue;
        if (count < 0) count = 0;
        if (m->exists && m->alive) ++count;
    }
    return count;
}

// The same -1 and 0 as countLiving. Only `alive` is looked at, so members that merely do not exist
// are in neither count.
int32_t LumTypedGroupBase::countDead() const {
    int32_t count = -1;
    for (int32_t i = 0; walks(i); ++i) {
        const LumBasic* m = slotAt(size_t(i));
        if (!m) continue;
        if (count < 0) count = 0;
        if (!m->alive) ++count;
    }
    return count;
}

// An end of 0 or less means the whole length. The result is null when no index can be picked and
// also when the picked slot is empty.
LumBasic* LumTypedGroupBase::getRandomBasic(int32_t startIndex, int32_t endIndex) const {
    if (startIndex < 0) startIndex = 0;
    if (endIndex <= 0) endIndex = length;
    LumRandom* random = LumG::random.get();
    if (!random) runtime::throwNullObject();
    const int32_t index = random->pickIndex(int32_t(slotCount()), nullptr, startIndex, endIndex);
    return index < 0 ? nullptr : slotAt(size_t(index));
}

// Members are let go, not destroyed. `length` is already 0 when the listeners run, while the slots
// can still be read, so the loop goes by slotCount().
void LumTypedGroupBase::clear() {
    length = 0;
    if (existingRemovedSignal()) {
        for (size_t i = 0; i < slotCount(); ++i) {
            runtime::Ref<LumBasic> m(slotAt(i));
            if (m) announceRemoved(m.get());
        }
    }
    clearSlots();
}

// `order` is handed through to `compare`, which has to apply it itself; a negative answer puts the
// first object before the second. The group is held because `compare` may run script code that
// lets go of it.
void LumTypedGroupBase::sortBasic(const std::function<int32_t(int32_t, LumBasic*, LumBasic*)>& compare, int32_t order) {
    if (!compare) runtime::throwNullFunction();
    const runtime::Ref<LumTypedGroupBase> keep = runtime::holdWhileCounted(this);
    sortSlots([&](LumBasic* a, LumBasic* b) { return compare(order, a, b) < 0; });
}

// With `recurse`, an inner group's members are visited before the group itself. An inner group
// that fails the filter is skipped together with what it holds. The member is held because
// `function` may remove it from the group.
void LumTypedGroupBase::forEachBasic(Filter filter, const MemberFn& function, bool recurse) {
    const runtime::Ref<LumTypedGroupBase> keep = runtime::holdWhileCounted(this);
    for (int32_t i = 0; walks(i); ++i) {
        LumBasic* m = slotAt(size_t(i));
        if (!m || !qualifies(filter, m)) continue;
        runtime::Ref<LumBasic> keep(m);
        if (recurse)
            if (LumTypedGroupBase* inner = resolveGroup(m)) inner->forEachBasic(filter, function, true);
        function(m);
    }
}

// The class is tested after the descent, so an inner group that is not of the class still has its
// members searched.
void LumTypedGroupBase::forEachOfTypeBasic(const LumClass& objectClass, const MemberFn& function, bool recurse) {
    const runtime::Ref<LumTypedGroupBase> keep = runtime::holdWhileCounted(this);
    for (int32_t i = 0; walks(i); ++i) {
        LumBasic* m = slotAt(size_t(i));
        if (!m) continue;
        runtime::Ref<LumBasic> keep(m);
        if (recurse)
            if (LumTypedGroupBase* inner = resolveGroup(m)) inner->forEachOfTypeBasic(objectClass, function, true);
        if (objectClass.isInstance(m)) function(m);
    }
}

// The iterator holds a reference to the group, so it can outlive the caller's own.
runtime::Ref<LumTypedGroupIterator> LumTypedGroupBase::iterator(std::function<bool(LumBasic*)> filter) {
    return runtime::make<LumTypedGroupIterator>(runtime::Ref<LumTypedGroupBase>(this), std::move(filter));
}

int32_t LumTypedGroupBase::set_maxSize(int32_t size) {
    // Members past the new size are destroyed: script code may cut only down to what it made.
    if (const int32_t kept = absoluteSize(size); kept > 0 && runtime::ScriptRun::active())
        for (int32_t i = kept; walks(i); ++i) runtime::refuseEndingGameObjects(this, "set_maxSize", slotAt(size_t(i)));
    maxSize = absoluteSize(size);
    // Keeps the rotation in recycleBasic within the new limit; a limit of 0 resets it as well.
    if (_marker >= maxSize) _marker = 0;
    if (maxSize == 0 || !hasMembers() || maxSize >= length) return maxSize;
    // Slots below the length but past the end of the list hold nothing to destroy. Cutting a group
    // of five to 3 announces and destroys the members in slots 3 and 4, then shortens the list.
    const int32_t oldLength = std::min(length, int32_t(slotCount()));
    for (int32_t i = maxSize; i < oldLength; ++i) {
        runtime::Ref<LumBasic> m(slotAt(size_t(i)));
        if (!m) continue;
        announceRemoved(m.get());
        m->destroy();
    }
    truncateSlots(size_t(maxSize));
    // Read back from the list instead of set to maxSize, since the list may be shorter than the
    // limit.
    length = int32_t(slotCount());
    return maxSize;
}

// Goes over the whole list, past `length` too, and reports a member once for each slot it stands
// in.
void LumTypedGroupBase::endsAlong(void (*each)(const runtime::Object* o, void* context), void* context) const {
    for (size_t i = 0; i < slotCount(); ++i)
        if (const LumBasic* m = slotAt(i)) each(m, context);
}

// The signals go before the members. Each member is held through its own destroy, and the list
// itself is dropped after the last one.
void LumTypedGroupBase::destroy() {
    LumBasic::destroy();
    destroySignals();
    if (!hasMembers()) return;
    for (int32_t i = 0; walks(i); ++i) {
        runtime::Ref<LumBasic> m(slotAt(size_t(i)));
        if (m) m->destroy();
    }
    dropSlots();
}

void LumTypedGroupBase::update(double elapsed) {
    const runtime::Ref<LumTypedGroupBase> keep = runtime::holdWhileCounted(this);
    const bool tells = walkTellsMakers();
    runtime::ScriptBudget::Objects objects;
    for (int32_t i = 0; walks(i); ++i) {
        // Near the end this asks for up to six slots past the list, so slotAt has to answer null
        // there.
        if (const LumBasic* ahead = slotAt(size_t(i) + kPrefetchAhead)) prefetchMember(ahead);
        LumBasic* m = slotAt(size_t(i));
        if (!m || !m->exists || !m->active) continue;
        // The member's update may take it out of the group, which could otherwise free it while
        // its own code is running.
        runtime::Ref<LumBasic> keep(m);
        if (tells) objects.at(m->scriptMark());
        m->update(elapsed);
    }
}

// The group's own cameras become the default list while its members draw, so that members without
// cameras of their own can follow it. A group without any leaves the list of the group around it
// in force.
void LumTypedGroupBase::draw() {
    const runtime::Ref<LumTypedGroupBase> keep = runtime::holdWhileCounted(this);
    DefaultCamerasScope scope;
    if (const LumCameraListRef& own = get_cameras()) LumCamera::_defaultCameras = own;
    const bool tells = walkTellsMakers();
    runtime::ScriptBudget::Objects objects;
    for (int32_t i = 0; walks(i); ++i) {
        if (const LumBasic* ahead = slotAt(size_t(i) + kPrefetchAhead)) prefetchMember(ahead);
        LumBasic* m = slotAt(size_t(i));
        if (!m || !m->exists || !m->visible) continue;
        runtime::Ref<LumBasic> keep(m);
        if (tells) objects.at(m->scriptMark());
        m->draw();
    }
}

void LumTypedGroupBase::kill() {
    // Asked before any member goes: a screen that refuses keeps its members too.
    if (!mayStop("kill")) return;
    // Members go before the group itself, and those that no longer exist are not killed a second
    // time.
    for (int32_t i = 0; walks(i); ++i) {
        LumBasic* m = slotAt(size_t(i));
        if (!m || !m->exists) continue;
        runtime::Ref<LumBasic> keep(m);
        m->kill();
    }
    LumBasic::kill();
}

// Brings back each member that does not exist, including those killed singly before the group was.
void LumTypedGroupBase::revive() {
    for (int32_t i = 0; walks(i); ++i) {
        LumBasic* m = slotAt(size_t(i));
        if (!m || m->exists) continue;
        runtime::Ref<LumBasic> keep(m);
        m->revive();
    }
    LumBasic::revive();
}

// Takes the members bearing `mark` out of this group and the groups below it, and destroys them
// only when all the lists are done, so destroy code does not run in the middle of a walk. Mark 0
// stands for no script and is ignored.
void LumTypedGroupBase::dropScriptsObjects(uint32_t mark) {
    if (mark == 0) return;
    const runtime::Ref<LumTypedGroupBase> keep = runtime::holdWhileCounted(this);
    std::vector<runtime::Ref<LumTypedGroupBase>> pending{keep};
    std::unordered_set<const LumTypedGroupBase*> seen{this};
    std::vector<runtime::Ref<LumBasic>> gone;
    std::unordered_set<const LumBasic*> goneOnce;
    while (!pending.empty()) {
        const runtime::Ref<LumTypedGroupBase> g = std::move(pending.back());
        pending.pop_back();
        if (!g->hasMembers()) continue;
        const size_t count = g->slotCount();
        std::vector<LumBasic*> kept;
        std::vector<runtime::Ref<LumBasic>> held;  // the kept ones, while the list is written anew
        std::vector<runtime::Ref<LumBasic>> left;
        int32_t belowLength = 0;
        for (size_t i = 0; i < count; ++i) {
            LumBasic* m = g->slotAt(i);
            // A marked group leaves as a whole and is not entered; its own destroy deals with its
            // members.
            if (m && m->scriptMark() == mark && !runtime::firstOfTheGame(m)) {
                // `gone` takes an object once, however many groups or slots held it, so it is
                // destroyed once. `left` takes it per slot, so each removal is announced.
                if (goneOnce.insert(m).second) gone.emplace_back(m);
                left.emplace_back(m);
                // Adds one if the slot was within the length. With length 4 and marked members in
                // slots 1 and 5, the length drops by one, to 3.
                belowLength += int32_t(i) < g->length;
                continue;
            }
            // Empty slots are carried over as null, so gaps in the list survive the rewrite.
            kept.push_back(m);
            held.emplace_back(m);
            if (LumTypedGroupBase* inner = resolveGroup(m); inner && seen.insert(inner).second) pending.emplace_back(inner);
        }
        if (left.empty()) continue;
        g->assignSlots(kept);
        g->length -= belowLength;
        for (const runtime::Ref<LumBasic>& m : left) g->announceRemoved(m.get());
    }
    for (const runtime::Ref<LumBasic>& m : gone) {
        // Caught one by one, so that a destroy that throws does not stop the remaining ones.
        try {
            m->destroy();
        } catch (const std::exception&) {
            // Out of every group already: what it cannot let go of goes with the object.
        }
    }
}

// The type tag is read first, so ordinary members cost no dynamic_cast. Null means that the object
// is not a group.
LumTypedGroupBase* LumTypedGroupBase::resolveGroup(LumBasic* object) {
    if (!object) return nullptr;
    if (object->lumenType == LUMEN_TYPE_GROUP) return dynamic_cast<LumTypedGroupBase*>(object);
    if (object->lumenType == LUMEN_TYPE_SPRITEGROUP && spriteGroupResolver) return spriteGroupResolver(object);
    return nullptr;
}

bool LumTypedGroupBase::overlaps(const OverlapCallback& callback, LumTypedGroupBase* group, double x, double y,
                                 bool inScreenSpace, LumCamera* camera) {
    if (!group) return false;
    // The count is fixed before the callbacks run, so members they add are not tested. The walk
    // stops at the first callback that answers true.
    const int32_t count = std::min(group->length, int32_t(group->slotCount()));
    for (int32_t i = 0; i < count; ++i) {
        LumBasic* m = group->slotAt(size_t(i));
        if (!m) continue;
        runtime::Ref<LumBasic> keep(m);
        if (callback(m, x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

// ---- LumTypedGroupIterator ----

LumTypedGroupIterator::LumTypedGroupIterator(runtime::Ref<LumTypedGroupBase> groupMembers,
                                             std::function<bool(LumBasic*)> filter)
    : _groupMembers(std::move(groupMembers)), _filter(std::move(filter)) {
    // Fixed when the iterator is made: members appended later are not visited. hasNext also checks
    // the present slot count, for a list that has become shorter.
    _length = _groupMembers ? int32_t(_groupMembers->slotCount()) : 0;
}

// Moves the cursor past empty and rejected slots but not past a match, so calling it again stays
// on the same member. The filter runs again on that member at each call.
bool LumTypedGroupIterator::hasNext() {
    const int32_t slots = _groupMembers ? int32_t(_groupMembers->slotCount()) : 0;
    while (_cursor < _length && _cursor < slots) {
        LumBasic* m = _groupMembers ? _groupMembers->slotAt(size_t(_cursor)) : nullptr;
        if (m && (!_filter || _filter(m))) return true;
        ++_cursor;
    }
    return false;
}

// Calls hasNext itself, so it works without one before it and gives null at the end. In a loop
// using both, the filter sees an accepted member twice.
LumBasic* LumTypedGroupIterator::next() {
    if (!hasNext()) return nullptr;
    return _groupMembers->slotAt(size_t(_cursor++));
}

}  // namespace lumen

// ---- by name ----

namespace lumen {
namespace {

using runtime::Args;
using runtime::Dynamic;

LumBasic* memberArg(Args a, size_t i) { return scriptArg(a, i).as<LumBasic>(); }
Dynamic instance(LumBasic* o) { return Dynamic::instance(o); }
Dynamic instance(const runtime::Ref<LumBasic>& o) { return Dynamic::instance(o.get()); }
bool flagArg(Args a, size_t i, bool otherwise) { return scriptArg(a, i).isNull() ? otherwise : scriptArg(a, i).toBool(); }
int32_t intArg(Args a, size_t i, int32_t otherwise) { return scriptArg(a, i).isNull() ? otherwise : scriptArg(a, i).toInt(); }
// Anything that is not a class becomes an empty LumClass, which the group's methods take as no
// class given.
LumClass classArg(Args a, size_t i) {
    const Dynamic& c = scriptArg(a, i);
    return c.isClass() ? LumClass::fromInfo(c.classInfo()) : LumClass();
}
// An argument that is not a function gives an empty factory, so recycling falls back on the class.
// The closure keeps its own copy of the function value.
LumTypedGroupBase::Factory factoryArg(Args a, size_t i) {
    const Dynamic& f = scriptArg(a, i);
    if (!f.isFunction()) return {};
    return [f]() { return runtime::Ref<LumBasic>(runtime::callFunction(f, {}).as<LumBasic>()); };
}
// Unlike factoryArg, a missing function is an error here, raised before the walk begins.
LumTypedGroupBase::MemberFn memberFnArg(Args a, size_t i) {
    Dynamic f = scriptArg(a, i);
    if (!f.isFunction()) runtime::throwNullFunction();
    return [f](LumBasic* m) {
        const Dynamic value = Dynamic::instance(m);
        runtime::callFunction(f, Args(&value, 1));
    };
}

Dynamic forEachBy(LumTypedGroupBase::Filter filter, LumTypedGroupBase& g, Args a) {
    g.forEachBasic(filter, memberFnArg(a, 0), flagArg(a, 1, false));
    return Dynamic();
}

// Builds a new array, with null for empty slots so that positions match. Changing that array does
// not change the group. A group whose list was dropped gives null.
Dynamic membersToDynamic(const LumTypedGroupBase& g) {
    if (!g.hasMembers()) return Dynamic();
    std::vector<Dynamic> items;
    items.reserve(g.slotCount());
    for (size_t i = 0; i < g.slotCount(); ++i) items.push_back(Dynamic::instance(g.slotAt(i)));
    return Dynamic::array(std::move(items));
}

// Refuses a foreign value with an error naming the script's method, where addBasic and its kin
// would just answer null.
LumBasic* putArg(const LumTypedGroupBase& g, const char* method, Args a, size_t i) {
    g.refuseForeign(method, -1, scriptArg(a, i));
    return memberArg(a, i);
}

void membersFromDynamic(LumTypedGroupBase& g, const Dynamic& v) {
    if (v.isNull()) {
        g.dropSlots();
        return;
    }
    if (!v.isArray() && !v.isList()) throw runtime::Exception("members must be an array");
    const auto& items = v.arr().items;
    // The elements are all checked, here and by refuseHolder below, before assignSlots writes
    // anything: a bad last element leaves the old list as it was.
    for (size_t i = 0; i < items.size(); ++i) g.refuseForeign("members", int64_t(i), items[i]);
    std::vector<LumBasic*> objects;
    for (const Dynamic& item : items) {
        objects.push_back(item.as<LumBasic>());
        g.refuseHolder("members", objects.back());
    }
    g.assignSlots(objects);
}

// Turns the false of a refused signal into an error the script can see.
void setSignal(bool ok) {
    if (!ok) throw runtime::Exception("This signal does not fit the group's members");
}

}  // namespace
}  // namespace lumen

using lumen::LumBasic;
using lumen::LumTypedGroupBase;
using lumen::LumTypedGroupIterator;
using runtime::Args;
using runtime::Dynamic;

RT_REFLECT(LumTypedGroupBase, "lumen.group.LumTypedGroup", LumBasic) {
    using namespace lumen;
    using G = LumTypedGroupBase;
    using Filter = G::Filter;
    // Constructing the class under this name makes a LumGroup; a missing or null size means no
    // limit.
    G::staticClass().setConstructor([](Args a) {
        return runtime::Ref<runtime::Object>(runtime::make<LumGroup>(intArg(a, 0, 0)));
    });
    G::staticClass().setEmptyMaker([] { return runtime::Ref<runtime::Object>(runtime::make<LumGroup>()); });
    b.field("members", [](G& g) { return membersToDynamic(g); }, [](G& g, const Dynamic& v) { membersFromDynamic(g, v); })
        .field("maxSize", &G::maxSize)
        .field("length", &G::length)
        .field(
            "_memberAdded", [](G& g) { return Dynamic::instance(g.existingAddedSignal()); },
            [](G& g, const Dynamic& v) { setSignal(g.setAddedSignal(v.as<ILumSignal>())); })
        .field(
            "_memberRemoved", [](G& g) { return Dynamic::instance(g.existingRemovedSignal()); },
            [](G& g, const Dynamic& v) { setSignal(g.setRemovedSignal(v.as<ILumSignal>())); })
        .field("_marker", &G::_marker)
        .property("maxSize", nullptr, &G::set_maxSize)
        .method("set_maxSize", &G::set_maxSize, runtime::arg("size"))
        .rawMethod("get_memberAdded", [](G& g, Args) { return Dynamic::instance(g.memberAddedSignal()); })
        .rawMethod("get_memberRemoved", [](G& g, Args) { return Dynamic::instance(g.memberRemovedSignal()); })
        .method("destroy", &G::destroy)
        .method("update", &G::update, runtime::arg("elapsed"))
        .method("draw", &G::draw)
        .rawMethod("add", [](G& g, Args a) { return instance(g.addBasic(putArg(g, "add", a, 0))); })
        .rawMethod("insert",
                   [](G& g, Args a) { return instance(g.insertBasic(intArg(a, 0, 0), putArg(g, "insert", a, 1))); })
        .rawMethod("recycle",
                   [](G& g, Args a) {
                       // Left out, `force` is false and `revive` is true.
                       return instance(g.recycleBasic(classArg(a, 0), factoryArg(a, 1), flagArg(a, 2, false), flagArg(a, 3, true)));
                   })
        .rawMethod("recycleCreateObject",
                   [](G& g, Args a) { return instance(g.recycleCreateObjectBasic(classArg(a, 0), factoryArg(a, 1))); })
        .rawMethod("remove", [](G& g, Args a) { return instance(g.removeBasic(memberArg(a, 0), flagArg(a, 1, false))); })
        .rawMethod("replace",
                   [](G& g, Args a) { return instance(g.replaceBasic(memberArg(a, 0), putArg(g, "replace", a, 1))); })
        .rawMethod("sort",
                   [](G& g, Args a) {
                       Dynamic f = scriptArg(a, 0);
                       if (!f.isFunction()) runtime::throwNullFunction();
                       // The function can be captured by reference, as the sort is over before
                       // this call returns.
                       g.sortBasic(
                           [&f](int32_t order, LumBasic* x, LumBasic* y) {
                               const Dynamic values[] = {order, Dynamic::instance(x), Dynamic::instance(y)};
                               return runtime::callFunction(f, Args(values, 3)).toInt();
                           },
                           intArg(a, 1, LumSort::ASCENDING));
                       return Dynamic();
                   })
        .rawMethod("getFirstAvailable",
                   [](G& g, Args a) { return instance(g.getFirstAvailableBasic(classArg(a, 0), flagArg(a, 1, false))); })
        .method("getFirstNull", &G::getFirstNull)
        .rawMethod("getFirstExisting", [](G& g, Args) { return instance(g.getFirstExistingBasic()); })
        .rawMethod("getFirstAlive", [](G& g, Args) { return instance(g.getFirstAliveBasic()); })
        .rawMethod("getFirstDead", [](G& g, Args) { return instance(g.getFirstDeadBasic()); })
        .method("countLiving", &G::countLiving)
        .method("countDead", &G::countDead)
        .rawMethod("getRandom", [](G& g, Args a) { return instance(g.getRandomBasic(intArg(a, 0, 0), intArg(a, 1, 0))); })
        .method("clear", &G::clear)
        .method("kill", &G::kill)
        .method("revive", &G::revive)
        .rawMethod("iterator",
                   [](G& g, Args a) {
                       // The filter captures the function by value, because the iterator goes on
                       // using it after this call has returned.
                       Dynamic f = scriptArg(a, 0);
                       std::function<bool(LumBasic*)> filter;
                       if (f.isFunction())
                           filter = [f](LumBasic* m) {
                               const Dynamic value = Dynamic::instance(m);
                               return runtime::callFunction(f, Args(&value, 1)).toBool();
                           };
                       return Dynamic::instance(g.iterator(std::move(filter)).get());
                   })
        .rawMethod("forEach", [](G& g, Args a) { return forEachBy(Filter::All, g, a); })
        .rawMethod("forEachAlive", [](G& g, Args a) { return forEachBy(Filter::Alive, g, a); })
        .rawMethod("forEachDead", [](G& g, Args a) { return forEachBy(Filter::Dead, g, a); })
        .rawMethod("forEachExists", [](G& g, Args a) { return forEachBy(Filter::Exists, g, a); })
        .rawMethod("forEachOfType",
                   [](G& g, Args a) {
                       g.forEachOfTypeBasic(classArg(a, 0), memberFnArg(a, 1), flagArg(a, 2, false));
                       return Dynamic();
                   })
        .rawStaticMethod("resolveGroup", [](Args a) { return Dynamic::instance(G::resolveGroup(memberArg(a, 0))); })
        .rawStaticMethod("overlaps", [](Args a) {
            Dynamic f = scriptArg(a, 0);
            if (!f.isFunction()) runtime::throwNullFunction();
            // As with sort, the callback is used only during the call, so a reference is enough.
            return Dynamic(G::overlaps(
                [&f](LumBasic* m, double x, double y, bool screen, LumCamera* camera) {
                    const Dynamic values[] = {Dynamic::instance(m), x, y, screen, Dynamic::instance(camera)};
                    return runtime::callFunction(f, Args(values, 5)).toBool();
                },
                scriptArg(a, 1).as<G>(), scriptArg(a, 2).toFloat(), scriptArg(a, 3).toFloat(), scriptArg(a, 4).toBool(),
                scriptArg(a, 5).as<LumCamera>()));
        });
    reflect::property<G>(G::staticClass(), "memberAdded", [](G& g) { return Dynamic::instance(g.memberAddedSignal()); }, nullptr);
    reflect::property<G>(G::staticClass(), "memberRemoved", [](G& g) { return Dynamic::instance(g.memberRemovedSignal()); },
                         nullptr);
}

RT_REFLECT(LumTypedGroupIterator, "lumen.group.LumTypedGroupIterator", void) {
    using namespace lumen;
    // Takes the group first and the filter second. A null group makes an iterator of length 0,
    // whose hasNext answers false.
    LumTypedGroupIterator::staticClass().setConstructor([](Args a) {
        Dynamic f = scriptArg(a, 1);
        std::function<bool(LumBasic*)> filter;
        if (f.isFunction())
            filter = [f](LumBasic* m) {
                const Dynamic value = Dynamic::instance(m);
                return runtime::callFunction(f, Args(&value, 1)).toBool();
            };
        return runtime::Ref<runtime::Object>(
            runtime::make<LumTypedGroupIterator>(runtime::Ref<LumTypedGroupBase>(scriptArg(a, 0).as<LumTypedGroupBase>()), std::move(filter)));
    });
    // The group can be read but not replaced, and _filter reads as null even when there is one.
    b.field("_groupMembers", [](LumTypedGroupIterator& i) { return Dynamic::instance(i._groupMembers.get()); }, nullptr)
        .field("_filter", [](LumTypedGroupIterator&) { return Dynamic(); }, nullptr)
        .field("_cursor", &LumTypedGroupIterator::_cursor)
        .field("_length", &LumTypedGroupIterator::_length)
        .method("hasNext", &LumTypedGroupIterator::hasNext)
        .rawMethod("next", [](LumTypedGroupIterator& i, Args) { return Dynamic::instance(i.next()); });
}
