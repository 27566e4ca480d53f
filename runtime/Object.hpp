#pragma once
// The reference-counted base of every object that scripts or containers can hold.
// Counts are intrusive and non-atomic: objects live on the main thread only.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace runtime {

class ClassInfo;
class Object;
template <class T>
class Part;
template <class T>
class Ref;

// One object being made by runtime::make. While its constructor runs, the object's count carries
// a bias, so the counts it hands out of itself (a Ref to `this` in a member or a child) can never
// bring it to zero: a constructor that throws is unwound, and its storage freed, once.
class Making {
public:
    Making(void* at, size_t bytes) noexcept
        : begin_(static_cast<const char*>(at)), end_(begin_ + bytes), outer_(current_) {
        current_ = this;
    }
    ~Making() { current_ = outer_; }
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;

    // The count an Object starts with: the bias for the first one made in the storage being
    // made (its base; bases are made before members, so a part or member never takes it), else 0.
    // Objects the constructor makes elsewhere (its arguments, a child) start at 0 as ever.
    static int32_t startCount(const Object* o) noexcept {
        Making* m = current_;
        if (!m) [[likely]] return 0;
        return m->claim(o);
    }
    // The constructor returned: the bias goes and the one count `make` hands out comes in.
    template <class T>
    Ref<T> made(T* p) noexcept;
    // The constructor threw and unwinding let go of what it held: whether the storage may be
    // freed. A count still held outside (the constructor gave `this` to a holder that outlives
    // it) keeps the storage rather than leave that holder pointing at freed memory.
    bool mayFree() const noexcept;
    // An object ends: when it is the one being made (its constructor threw), the count it ended
    // with is kept, so nothing reads the object once it is gone.
    static void ending(const Object* o, int32_t refs) noexcept {
        Making* m = current_;
        if (m && m->claimed_ == o) [[unlikely]] {
            m->claimed_ = nullptr;
            m->endedWith_ = refs;
        }
    }

private:
    static constexpr int32_t kBias = int32_t(1) << 30;
    int32_t claim(const Object* o) noexcept {
        const char* at = reinterpret_cast<const char*>(o);
        if (claimed_ || at < begin_ || at >= end_) return 0;
        claimed_ = o;
        return kBias;
    }

    static inline thread_local Making* current_ = nullptr;
    const char* begin_;
    const char* end_;
    Making* outer_;
    const Object* claimed_ = nullptr;
    int32_t endedWith_ = kBias;  // the count the claimed object ended with, when it has
};

class Object {
public:
    // Made while script code runs, an object is the script's own (see madeByScript).
    Object() noexcept : refs_(Making::startCount(this)), scriptMade_(scriptRunsNow()) { markMaker(); }
    // A copy is an ordinary object of its own, even when the original is a part.
    Object(const Object&) noexcept : refs_(Making::startCount(this)), scriptMade_(scriptRunsNow()) { markMaker(); }
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    // A part counts the object it is ultimately embedded in (a part may sit in a part):
    // holding it holds that object.
    void retain() const noexcept {
        if (ownerOffset_) [[unlikely]] {
            ++root()->refs_;
            return;
        }
        ++refs_;
    }
    void release() const noexcept {
        const Object* o = this;
        if (ownerOffset_) [[unlikely]] o = root();
        if (--o->refs_ == 0) delete o;
    }
    // For a part, the owner's holders plus the owner itself: never 1, so code that reuses an
    // object only while it holds the sole count never takes a part.
    int32_t refCount() const noexcept { return ownerOffset_ ? root()->refs_ + 1 : refs_; }
    bool isPart() const noexcept { return ownerOffset_ != 0; }
    // The object this one is embedded in; null for an ordinary object.
    const Object* partOwner() const noexcept { return ownerOffset_ ? owner() : nullptr; }

    // The reflected class; classes declared with RT_CLASS override this.
    virtual const ClassInfo* classInfo() const;
    // Text form used by the dynamic value's string conversion.
    virtual std::string toString() const;

    // Whether script code made this object (a part: the object it is embedded in). Script
    // code ends only what it made; the rest is the game's to end.
    bool madeByScript() const noexcept { return root()->scriptMade_; }
    // Taken by script code out of a store of unused objects (a pool): the script's from then on.
    void takenByScript() noexcept {
        const_cast<Object*>(root())->scriptMade_ = 1;
        const_cast<Object*>(root())->markMaker();
    }
    // Made as a field's own storage on first need, whoever's read asked for it: the storage is
    // the engine's, as the field is.
    void takenByGame() noexcept {
        const_cast<Object*>(root())->scriptMade_ = 0;
        const_cast<Object*>(root())->scriptMark_ = 0;
    }
    // The mark of the script whose code made it (0: the game's, or none to tell): the engine's
    // update and drawing of it count with that script's calls toward the game's slowness.
    uint32_t scriptMark() const noexcept { return root()->scriptMark_; }
    // Marks go round: this many are told apart at once.
    static constexpr uint32_t kScriptMarks = (uint32_t(1) << 14) - 1;
    // The objects that ending this one ends with it (a group's members), each handed to `each`.
    virtual void endsAlong(void (*each)(const Object* o, void* context), void* context) const {}

private:
    template <class T>
    friend class Part;
    friend class Making;

    const Object* owner() const noexcept {
        return reinterpret_cast<const Object*>(reinterpret_cast<const char*>(this) - ownerOffset_);
    }
    const Object* root() const noexcept {
        const Object* o = this;
        while (o->ownerOffset_) [[unlikely]] o = o->owner();
        return o;
    }

    static bool scriptRunsNow() noexcept;
    // The running script's mark, for what its code makes.
    void markMaker() noexcept {
        if (scriptMade_) [[unlikely]]
            scriptMark_ = runningMark() & kScriptMarks;
    }
    static uint32_t runningMark() noexcept;

    mutable int32_t refs_;
    // Bytes from the owner's Object to this one's when this is a member part of it; else 0. A
    // part sits inside its owner's own storage, a few hundred bytes in.
    int32_t ownerOffset_ : 16 = 0;
    uint32_t scriptMark_ : 14 = 0;
    // Made while script code ran; one bit beside the offset, so an object stays two words.
    uint32_t scriptMade_ : 1 = 0;
    // Its destroy let go of parts its methods need (see runtime::markEnded).
    uint32_t ended_ : 1 = 0;

    friend void markEnded(const Object* o, bool ended);
    friend bool isEnded(const Object* o) noexcept;
};

// Owning intrusive pointer. It counts through Object's own calls, so a class with a
// release() of its own meaning (an input cell) is still counted right.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (p_) p_->Object::retain();
    }
    Ref(const Ref& o) noexcept : p_(o.p_) {
        if (p_) p_->Object::retain();
    }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    Ref(const Ref<U>& o) noexcept : p_(o.get()) {
        if (p_) p_->Object::retain();
    }
    template <class U>
    Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref() {
        if (p_) p_->Object::release();
    }
    Ref& operator=(const Ref& o) noexcept {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        Ref().swap(*this);
        return *this;
    }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // Takes over a count the caller already owns (or a pointer that needs none).
    static Ref adopt(T* p) noexcept {
        Ref r;
        r.p_ = p;
        return r;
    }
    T* detach() noexcept {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// A count on `self` through a call that may drop its last other holder (a script's callback
// taking it out of its list). An object nobody counts (on the stack, a plain member) gets
// none: letting go of the count would delete it.
template <class T>
Ref<T> holdWhileCounted(T* self) noexcept {
    return Ref<T>(self && self->refCount() > 0 ? self : nullptr);
}

// A counted object embedded in its owner as a member, behind a field that may also hold any
// other object of the type, as a Ref field would. The embedded one is counted through its
// owner; the field holds it (or another part of the same owner) without a count, so the owner
// never holds itself. Anything else the field holds is counted as a Ref counts it. Whether the
// field holds a count sits in the pointer's low bit (objects are at least 8-aligned), so the
// field costs one word.
template <class T>
class Part {
public:
    template <class... A>
    explicit Part(const Object* owner, A&&... args) : own_(std::forward<A>(args)...) {
        const auto* at = reinterpret_cast<const char*>(static_cast<const Object*>(&own_));
        const std::ptrdiff_t offset = at - reinterpret_cast<const char*>(owner);
        if (offset <= 0 || offset > INT16_MAX) std::abort();  // no part lies so far inside its owner
        own_.Object::ownerOffset_ = int32_t(offset);
        bits_ = reinterpret_cast<uintptr_t>(&own_);
    }
    ~Part() {
        if (bits_ & kCounted) get()->Object::release();
    }
    Part(const Part&) = delete;
    // The field then holds what the other field holds.
    Part& operator=(const Part& o) noexcept {
        reset(o.get());
        return *this;
    }
    Part& operator=(const Ref<T>& r) noexcept {
        reset(r.get());
        return *this;
    }
    Part& operator=(T* p) noexcept {
        reset(p);
        return *this;
    }
    Part& operator=(std::nullptr_t) noexcept {
        reset(nullptr);
        return *this;
    }

    // Points the field back at the embedded object and gives it these values.
    template <class... A>
    T& restore(A&&... args) {
        reset(&own_);
        own_ = T(std::forward<A>(args)...);
        return own_;
    }
    // Points the field back at the embedded object as it is (for a T that holds parts itself,
    // which a fresh value cannot be assigned from).
    void repoint() noexcept { reset(&own_); }

    T* get() const noexcept { return reinterpret_cast<T*>(bits_ & ~kCounted); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    operator Ref<T>() const noexcept { return Ref<T>(get()); }
    explicit operator bool() const noexcept { return bits_ != 0; }
    friend bool operator==(const Part& a, const Ref<T>& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const Part& a, const T* b) noexcept { return a.get() == b; }
    friend bool operator==(const Part& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

private:
    static constexpr uintptr_t kCounted = 1;
    static_assert(alignof(T) >= 2, "the count flag needs the pointer's low bit");

    void reset(T* p) noexcept {
        if (p == get()) return;
        const bool counted = p && p->Object::root() != own_.Object::root();
        if (counted) p->Object::retain();
        T* old = (bits_ & kCounted) ? get() : nullptr;  // let go only once the new one is held
        bits_ = reinterpret_cast<uintptr_t>(p) | (counted ? kCounted : 0);
        if (old) old->Object::release();
    }

    [[no_unique_address]] T own_;
    uintptr_t bits_ = 0;
};

template <class T>
Ref<T> Making::made(T* p) noexcept {
    if (claimed_) claimed_->refs_ -= kBias;
    claimed_ = nullptr;
    return Ref<T>(p);
}

inline bool Making::mayFree() const noexcept { return endedWith_ == kBias; }

namespace detail {
template <class T>
void* takeRoom() {
    if constexpr (requires { T::operator new(sizeof(T)); }) return T::operator new(sizeof(T));
    else if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return ::operator new(sizeof(T), std::align_val_t(alignof(T)));
    else return ::operator new(sizeof(T));
}
// The deallocation the object's own `delete` would use, so either way out frees alike.
template <class T>
void giveRoom(void* p) noexcept {
    if constexpr (requires { T::operator delete(p, sizeof(T)); }) T::operator delete(p, sizeof(T));
    else if constexpr (requires { T::operator delete(p); }) T::operator delete(p);
    // Unsized: not every compiler has sized deallocation on, and the unsized form frees alike.
    else if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(p, std::align_val_t(alignof(T)));
    else ::operator delete(p);
}
}  // namespace detail

// The one way a counted object is made on the heap (scripts' `new` and every class's maker come
// here): see Making. A constructor's error passes on, with the object freed exactly once.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
    void* room = detail::takeRoom<T>();
    Making making(room, sizeof(T));
    T* p;
    try {
        p = ::new (room) T(std::forward<Args>(args)...);
    } catch (...) {
        if (making.mayFree()) detail::giveRoom<T>(room);
        throw;
    }
    return making.made(p);
}

}  // namespace runtime

// Declares the reflection hooks of a class; the matching RT_REFLECT goes in its .cpp.
#define RT_CLASS(Cls)                                 \
public:                                               \
    static ::runtime::ClassInfo& staticClass();       \
    const ::runtime::ClassInfo* classInfo() const override { return &staticClass(); }

