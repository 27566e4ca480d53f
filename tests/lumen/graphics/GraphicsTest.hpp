#pragma once
// Shared set-up of the graphics tests: a fresh bitmap cache per test (so unique-key numbers
// start from 0), tile rendering, the fixture folder, and the trace lines a test caused.

#include <optional>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"
#include "support/TraceCapture.hpp"

namespace graphics_test {

inline std::string fixture(const std::string& name) { return std::string(BM_FIXTURES) + "/graphics/" + name; }

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        lumen::LumG::bitmap = runtime::make<lumen::BitmapFrontEnd>();
        lumen::LumG::renderTile = true;
        lumen::LumG::renderBlit = false;
        traceCapture_.emplace(traces, bmtest::TraceCapture::Lines::Message);
    }
    void TearDown() override {
        traceCapture_.reset();
        lumen::LumG::bitmap->reset();
    }

    lumen::BitmapFrontEnd& cache() { return *lumen::LumG::bitmap; }

    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }

    std::vector<std::string> traces;

private:
    std::optional<bmtest::TraceCapture> traceCapture_;
};

}  // namespace graphics_test
