#pragma once
// Gives each test fresh point, rectangle and pair pools, so counts start at 0 whatever
// other tests left behind, and puts the engine's pools back afterwards.

#include <gtest/gtest.h>

#include "lumen/math/LumPoint.hpp"
#include "lumen/math/LumRect.hpp"
#include "lumen/util/LabelValuePair.hpp"

class FreshPools : public testing::Test {
protected:
    void SetUp() override {
        savedPoints_ = lumen::LumPoint::pool();
        savedRects_ = lumen::LumRect::_pool();
        savedPairs_ = lumen::LabelValuePair::_pool();
        lumen::LumPoint::set_pool(runtime::make<lumen::LumPoint::Pool>());
        lumen::LumRect::_pool() = runtime::make<lumen::LumRect::Pool>();
        lumen::LabelValuePair::_pool() = runtime::make<lumen::LabelValuePair::Pool>();
    }
    void TearDown() override {
        lumen::LumPoint::set_pool(savedPoints_);
        lumen::LumRect::_pool() = savedRects_;
        lumen::LabelValuePair::_pool() = savedPairs_;
    }

    static int32_t pooledPoints() { return lumen::LumPoint::pool()->_count; }
    static int32_t pooledRects() { return lumen::LumRect::_pool()->_count; }

private:
    runtime::Ref<lumen::LumPoint::Pool> savedPoints_;
    runtime::Ref<lumen::LumRect::Pool> savedRects_;
    runtime::Ref<lumen::LabelValuePair::Pool> savedPairs_;
};
