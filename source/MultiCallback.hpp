#pragma once
// Fires one callback once every function it handed out has been called (each counts once).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Callable.hpp"
#include "runtime/Object.hpp"

class MultiCallback : public runtime::Object {
    RT_CLASS(MultiCallback)
public:
    using Callback = runtime::Callable<void()>;

    explicit MultiCallback(Callback callback = nullptr, std::optional<std::string> logId = std::nullopt);
    // A script's function value as the callback.
    MultiCallback(const runtime::Dynamic& callback, std::optional<std::string> logId);
    ~MultiCallback() override;

    Callback callback;
    std::optional<std::string> logId;  // when set, every event is traced with this prefix
    int32_t length = 0;
    int32_t numRemaining = 0;
    std::map<std::string, Callback> unfired;
    std::vector<std::string> fired;

    Callback add(const std::optional<std::string>& id = std::string("untitled"));
    std::vector<std::string> getFired() const { return fired; }
    std::vector<std::string> getUnfired() const;
    void log(const std::string& msg) const;

private:
    void fire(const std::string& key);
};
