/*
 * Tracks a group of pending calls: add registers a key and raises the count, and calling the
 * returned function makes fire move that key from unfired to fired. The call that brings
 * numRemaining to 0 runs callback. That happens each time the count reaches 0, so add all
 * functions before the first can be called, or callback runs early and then again.
 */
#include "source/MultiCallback.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

using runtime::Dynamic;

MultiCallback::MultiCallback(Callback cb, std::optional<std::string> id) : callback(std::move(cb)), logId(std::move(id)) {}
MultiCallback::MultiCallback(const Dynamic& cb, std::optional<std::string> id)
    : MultiCallback(cb.isNull() ? Callback() : Callback::fromDynamic(cb), std::move(id)) {}
MultiCallback::~MultiCallback() = default;

MultiCallback::Callback MultiCallback::add(const std::optional<std::string>& id) {
    // length does not go down when a key fires, so the number in front keeps equal ids apart: two
    // adds of "load" give "0:load" and "1:load".
    const std::string key = std::to_string(length) + ":" + id.value_or("untitled");
    ++length;
    ++numRemaining;
    // The handed-out function keeps this object alive; the stored copy does not, so nothing
    // holds itself.
    unfired[key] = Callback([this, key] { fire(key); });
    runtime::Ref<MultiCallback> self(this);
    return Callback([self, key] { self->fire(key); });
}

void MultiCallback::fire(const std::string& key) {
    const auto it = unfired.find(key);
    // A second call of the same function ends here and leaves the count alone.
    if (it == unfired.end()) {
        log("already fired " + key);
        return;
    }
    unfired.erase(it);
    fired.push_back(key);
    --numRemaining;
    log("fired " + key + ", " + std::to_string(numRemaining) + " remaining");
    if (numRemaining == 0) {
        log("all callbacks fired");
        // The lists and the count are already up to date when callback runs, and an empty callback
        // is allowed.
        if (callback) callback();
    }
}

std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> keys;
    // Keys come in the map's text order, so "10:a" stands before "2:a"; fired keeps the order of
    // the calls.
    for (const auto& [key, fn] : unfired) keys.push_back(key);
    return keys;
}

void MultiCallback::log(const std::string& msg) const {
    if (logId) RT_TRACE(Dynamic(*logId + ": " + msg));
}

namespace {
Dynamic stringsValue(const std::vector<std::string>& list) {
    Dynamic out = Dynamic::array();
    for (const std::string& s : list) out.arr().items.emplace_back(s);
    return out;
}
}  // namespace

RT_REFLECT(MultiCallback, "MultiCallback", void) {
    using M = MultiCallback;
    using runtime::arg;
    b.constructor<Dynamic, std::optional<std::string>>(arg("callback"), runtime::opt("logId"))
        .field("length", &M::length)
        .field("numRemaining", &M::numRemaining)
        .field("logId", &M::logId)
        .rawMethod("add",
                   [](M& m, runtime::Args a) {
                       std::optional<std::string> id;
                       // A missing or null id leaves this unset, and add then uses "untitled".
                       if (!a.empty() && !a[0].isNull()) id = a[0].toString();
                       M::Callback fn = m.add(id);
                       return Dynamic::function([fn](runtime::Args) {
                           fn();
                           return Dynamic();
                       });
                   })
        .rawMethod("getFired", [](M& m, runtime::Args) { return stringsValue(m.getFired()); })
        .rawMethod("getUnfired", [](M& m, runtime::Args) { return stringsValue(m.getUnfired()); })
        .method("log", &M::log, arg("msg"));
}
