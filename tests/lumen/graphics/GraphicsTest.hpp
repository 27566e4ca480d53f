#pragma once
// Shared set-up of the graphics tests: a fresh bitmap cache per test (so unique-key numbers
// start from 0), tile rendering, the fixture folder, and the trace lines a test caused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

namespace graphics_test {

inline std::string fixture(const std::string& name) { return std::string(BM_FIXTURES) + "/graphics/" + name; }

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        lumen::LumG::bitmap = runtime::make<lumen::BitmapFrontEnd>();
        lumen::LumG::renderTile = true;
        lumen::LumG::renderBlit = false;
        previousHook_ = runtime::traceHook();
        runtime::setTraceHook(runtime::Dynamic::function([this](runtime::Args a) {
            traces.push_back(a.empty() ? std::string() : a[0].toString());
            return runtime::Dynamic();
        }));
    }
    void TearDown() override {
        runtime::setTraceHook(previousHook_);
        lumen::LumG::bitmap->reset();
    }

    lumen::BitmapFrontEnd& cache() { return *lumen::LumG::bitmap; }

    bool traced(const std::string& part) const {
        for (const std::string& line : traces)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> traces;

private:
    runtime::Dynamic previousHook_;
};

}  // namespace graphics_test
