#pragma once
// The sprite tests' set-up with the game size of LumG set for the test and put back after.

#include <cstdint>

#include "lumen/LumG.hpp"
#include "lumen/test_sprite_fixture.hpp"

namespace fx_test {

template <int32_t Width, int32_t Height>
class GameSizeTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        savedW_ = lumen::LumG::width;
        savedH_ = lumen::LumG::height;
        lumen::LumG::width = Width;
        lumen::LumG::height = Height;
    }
    void TearDown() override {
        lumen::LumG::width = savedW_;
        lumen::LumG::height = savedH_;
        SpriteTest::TearDown();
    }

private:
    int32_t savedW_ = 0, savedH_ = 0;
};

}  // namespace fx_test
