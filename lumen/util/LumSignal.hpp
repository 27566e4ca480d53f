#pragma once
// Typed signals: listeners of zero to four arguments, called in registration order by
// dispatch. A one-shot registration (addOnce) is dropped after the next dispatch calls it.
// Listeners are found by value (runtime::Callable: same method of the same object, same free
// function, same script function), so a listener can be removed with a freshly made copy.
//
// Removals asked for while a dispatch is calling listeners are queued and carried out when
// it ends; listeners added during a dispatch are called by that same dispatch. A listener that
// throws ends the dispatch there: the queued removals still run and the signal is idle again
// before the error reaches the caller (a one-shot listener that threw counts as called).
// A dispatch holds the objects whose methods its listeners are until it returns: a listener
// may let go of another's last holder (a manager cleared by one listener, called by the next).
//
//   LumTypedSignal<int32_t, int32_t> gameResized;   // LumSignal is the form without arguments
//   gameResized.add(runtime::Callable<void(int32_t, int32_t)>::method<&Backdrop::onResize>(this));
//   gameResized.dispatch(1280, 720);

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "lumen/util/ILumDestroyable.hpp"
#include "runtime/Callable.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Object.hpp"

namespace lumen {

namespace detail {
// The registered class of the signals of each arity ("lumen.util.LumSignal0" ...).
runtime::ClassInfo& signalClass(size_t arity);
[[noreturn]] void throwMixedRegistration();
[[noreturn]] void throwNotScriptable();
}  // namespace detail

// One registration; destroy() clears the listener.
class LumSignalHandlerBase : public runtime::Object, public ILumDestroyable {
    RT_CLASS(LumSignalHandlerBase)
public:
    bool dispatchOnce = false;
    // The script function behind the listener (null for C++ listeners and after destroy).
    virtual runtime::Dynamic get_listener() const = 0;
};

template <class... A>
class LumSignalHandler final : public LumSignalHandlerBase {
public:
    using Listener = runtime::Callable<void(A...)>;
    LumSignalHandler(Listener l, bool once) : listener(std::move(l)) { dispatchOnce = once; }

    Listener listener;

    void destroy() override { listener = nullptr; }
    runtime::Dynamic get_listener() const override { return listener.scriptFunction(); }
};

// What every signal offers whatever its arity; scripts reach signals through it.
class ILumSignal : public runtime::Object, public ILumDestroyable {
    RT_CLASS(ILumSignal)
public:
    virtual size_t arity() const noexcept = 0;
    virtual void removeAll() = 0;
    virtual bool get_processingListeners() const noexcept = 0;
    // Null after destroy.
    virtual runtime::Dynamic get_handlers() const = 0;
    virtual runtime::Dynamic get_pendingRemove() const = 0;

    // Script functions as listeners; the dispatch values are converted from and to dynamic
    // values (a signal whose values cannot be converted refuses a by-name dispatch).
    virtual void addScript(const runtime::Dynamic& listener) = 0;
    virtual void addOnceScript(const runtime::Dynamic& listener) = 0;
    virtual void removeScript(const runtime::Dynamic& listener) = 0;
    virtual bool hasScript(const runtime::Dynamic& listener) const = 0;
    virtual void dispatchScript(runtime::Args values) = 0;
};

template <class... A>
class LumTypedSignal final : public ILumSignal {
    static_assert(sizeof...(A) <= 4, "signals take at most four values");

public:
    using Listener = runtime::Callable<void(A...)>;
    using Handler = LumSignalHandler<A...>;
    using HandlerRef = runtime::Ref<Handler>;

    static runtime::ClassInfo& staticClass() { return detail::signalClass(sizeof...(A)); }
    const runtime::ClassInfo* classInfo() const override { return &staticClass(); }

    LumTypedSignal() = default;
    ~LumTypedSignal() override { removeAll(); }

    void add(const Listener& listener) {
        if (listener && !destroyed_) registerListener(listener, false);
    }
    void addOnce(const Listener& listener) {
        if (listener && !destroyed_) registerListener(listener, true);
    }

    void remove(const Listener& listener) {
        if (!listener || destroyed_) return;
        Handler* handler = getHandler(listener);
        if (!handler) return;
        if (processingListeners) {
            pendingRemove.emplace_back(handler);
            return;
        }
        HandlerRef keep(handler);
        for (size_t i = 0; i < handlers.size(); ++i) {
            if (handlers[i].get() == handler) {
                handlers.erase(handlers.begin() + std::ptrdiff_t(i));
                break;
            }
        }
        keep->destroy();
    }

    bool has(const Listener& listener) const { return listener && getHandler(listener) != nullptr; }

    void removeAll() override {
        for (size_t i = 0; i < handlers.size(); ++i) {
            HandlerRef h = handlers[i];
            if (h) h->destroy();
        }
        handlers.clear();
    }

    void destroy() override {
        removeAll();
        pendingRemove.clear();
        destroyed_ = true;
    }

    // Calls every listener with the values, in registration order.
    void dispatch(A... values) {
        if (destroyed_ || (handlers.empty() && pendingRemove.empty())) return;
        const runtime::Ref<LumTypedSignal> keepSelf = runtime::holdWhileCounted(this);
        const Holding holding(*this);
        for (const HandlerRef& h : handlers) hold(h->listener);
        processingListeners = true;
        size_t held = handlers.size();
        for (size_t i = 0; !destroyed_ && i < handlers.size(); ++i) {
            HandlerRef handler = handlers[i];
            Listener listener = handler->listener;  // the handler may lose it during the call
            try {
                if (listener) listener(values...);
            } catch (...) {
                if (handler->dispatchOnce) remove(handler->listener);
                endDispatch();
                throw;
            }
            if (handler->dispatchOnce) remove(handler->listener);
            // Objects that came with listeners during the call are counted by now.
            for (; held < handlers.size(); ++held) hold(handlers[held]->listener);
        }
        endDispatch();
    }

    Handler* getHandler(const Listener& listener) const {
        for (const HandlerRef& h : handlers)
            if (h->listener == listener) return h.get();
        return nullptr;
    }

    // The handler serving the registration; the other mode of an existing one is an error.
    Handler* registerListener(const Listener& listener, bool once) {
        if (Handler* existing = getHandler(listener)) {
            if (existing->dispatchOnce != once) detail::throwMixedRegistration();
            return existing;
        }
        if (processingListeners) hold(listener);
        handlers.push_back(runtime::make<Handler>(listener, once));
        return handlers.back().get();
    }

    bool destroyed() const noexcept { return destroyed_; }
    size_t arity() const noexcept override { return sizeof...(A); }
    bool get_processingListeners() const noexcept override { return processingListeners; }
    runtime::Dynamic get_handlers() const override { return destroyed_ ? runtime::Dynamic() : toArray(handlers); }
    runtime::Dynamic get_pendingRemove() const override {
        return destroyed_ ? runtime::Dynamic() : toArray(pendingRemove);
    }

    void addScript(const runtime::Dynamic& listener) override { add(Listener::fromDynamic(listener)); }
    void addOnceScript(const runtime::Dynamic& listener) override { addOnce(Listener::fromDynamic(listener)); }
    void removeScript(const runtime::Dynamic& listener) override { remove(Listener::fromDynamic(listener)); }
    bool hasScript(const runtime::Dynamic& listener) const override { return has(Listener::fromDynamic(listener)); }
    void dispatchScript(runtime::Args values) override {
        if constexpr ((runtime::callable_detail::convertible<A>() && ...)) {
            dispatchFrom(values, std::index_sequence_for<A...>{});
        } else {
            detail::throwNotScriptable();
        }
    }

    std::vector<HandlerRef> handlers;
    std::vector<HandlerRef> pendingRemove;
    bool processingListeners = false;

private:
    // Let go of what a dispatch held once it returns, after the signal is idle again: an object
    // freed then may take its listener out.
    struct Holding {
        LumTypedSignal& signal;
        size_t mark;
        explicit Holding(LumTypedSignal& s) : signal(s), mark(s.held_.size()) {}
        ~Holding() {
            if (signal.held_.size() <= mark) return;
            std::vector<runtime::Ref<const runtime::Object>> done(
                std::make_move_iterator(signal.held_.begin() + std::ptrdiff_t(mark)),
                std::make_move_iterator(signal.held_.end()));
            signal.held_.resize(mark);
        }
    };
    void hold(const Listener& listener) {
        const runtime::Object* target = listener.target();
        if (target && target->refCount() > 0) held_.emplace_back(target);
    }

    void endDispatch() {
        processingListeners = false;
        if (destroyed_ || pendingRemove.empty()) return;
        for (size_t i = 0; i < pendingRemove.size(); ++i) {
            HandlerRef h = pendingRemove[i];
            if (h->listener) remove(h->listener);
        }
        pendingRemove.clear();
    }

    template <size_t... I>
    void dispatchFrom(runtime::Args values, std::index_sequence<I...>) {
        [[maybe_unused]] static const runtime::Dynamic none;
        dispatch(runtime::callable_detail::fromDynamic<A>(I < values.size() ? values[I] : none)...);
    }

    static runtime::Dynamic toArray(const std::vector<HandlerRef>& list) {
        std::vector<runtime::Dynamic> out;
        out.reserve(list.size());
        for (const HandlerRef& h : list) out.push_back(runtime::Dynamic::instance(h.get()));
        return runtime::Dynamic::array(std::move(out));
    }

    bool destroyed_ = false;
    std::vector<runtime::Ref<const runtime::Object>> held_;
};

using LumSignal = LumTypedSignal<>;

}  // namespace lumen
