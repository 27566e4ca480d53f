#pragma once
// A point that reports every coordinate write to its owner. Owned by the object that made
// it; it never enters the point pool.

#include <functional>

#include "lumen/math/LumPoint.hpp"

namespace lumen {

class LumCallbackPoint : public LumPoint {
    RT_CLASS(LumCallbackPoint)
public:
    using Callback = std::function<void(LumPoint*)>;

    // With only an x callback, the y and pair callbacks take it too.
    explicit LumCallbackPoint(Callback setXCallback = nullptr, Callback setYCallback = nullptr,
                              Callback setXYCallback = nullptr);

    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;

    LumPoint* set(double x = 0, double y = 0) override;
    double set_x(double value) override;
    double set_y(double value) override;
    void put() override {}
    void destroy() override;
};

}  // namespace lumen
