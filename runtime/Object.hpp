#pragma once
// The reference-counted base of every object that scripts or containers can hold.
// Counts are intrusive and non-atomic: objects live on the main thread only.

#include <cstdint>
#include <string>
#include <utility>

namespace runtime {

class ClassInfo;

class Object {
public:
    Object() noexcept = default;
    Object(const Object&) noexcept : refs_(0) {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) delete this;
    }
    int32_t refCount() const noexcept { return refs_; }

    // The reflected class; classes declared with RT_CLASS override this.
    virtual const ClassInfo* classInfo() const;
    // Text form used by the dynamic value's string conversion.
    virtual std::string toString() const;

private:
    mutable int32_t refs_ = 0;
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

template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace runtime

// Declares the reflection hooks of a class; the matching RT_REFLECT goes in its .cpp.
#define RT_CLASS(Cls)                                 \
public:                                               \
    static ::runtime::ClassInfo& staticClass();       \
    const ::runtime::ClassInfo* classInfo() const override { return &staticClass(); }

