// The shared helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "GameTree.hpp"
#include "lumen/LumSprite.hpp"
#include "platform/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "source/CoolUtil.hpp"
#include "source/PlayState.hpp"

class Difficulties : public ::testing::Test {
protected:
    void SetUp() override { saved_ = {CoolUtil::difficulties.toVector(), PlayState::storyDifficulty}; }
    void TearDown() override {
        CoolUtil::difficulties = saved_.first;
        PlayState::storyDifficulty = saved_.second;
    }

private:
    std::pair<std::vector<std::string>, int32_t> saved_;
};

TEST_F(Difficulties, FileSuffixes) {
    const struct {
        std::vector<std::string> list;
        std::optional<int32_t> index;
        int32_t story;
        const char* suffix;
    } cases[] = {
        {{"Easy", "Normal", "Hard"}, std::nullopt, 2, "-hard"},
        {{"Easy", "Normal", "Hard"}, std::nullopt, 1, ""},
        {{"Easy", "Normal", "Hard"}, 0, 1, "-easy"},
        {{"Easy", "Normal", "Hard"}, 7, 1, "-null"},
        {{}, 0, 0, "-null"},
        {{}, std::nullopt, 1, "-null"},
        {{"normal"}, 0, 0, "-normal"},  // not the default: case counts
        {{"Very Hard"}, 0, 0, "-very-hard"},
        {{"Erect!"}, 0, 0, "-erect"},
    };
    for (const auto& c : cases) {
        CoolUtil::difficulties = c.list;
        PlayState::storyDifficulty = c.story;
        EXPECT_EQ(CoolUtil::getDifficultyFilePath(c.index), c.suffix);
    }
}

TEST_F(Difficulties, NameInCapitals) {
    CoolUtil::difficulties = CoolUtil::defaultDifficulties.copy();
    PlayState::storyDifficulty = 0;
    EXPECT_EQ(CoolUtil::difficultyString(), "EASY");
    PlayState::storyDifficulty = 3;
    EXPECT_EQ(CoolUtil::difficultyString(), "");
    EXPECT_EQ(CoolUtil::defaultDifficulties, (std::vector<std::string>{"Easy", "Normal", "Hard"}));
    EXPECT_EQ(CoolUtil::defaultDifficulty, "Normal");
}

TEST(CoolUtilMath, QuantizeBoundAndRanges) {
    EXPECT_DOUBLE_EQ(CoolUtil::quantize(1.26, 4), 1.25);
    EXPECT_DOUBLE_EQ(CoolUtil::quantize(-1.125, 4), -1.0);
    EXPECT_TRUE(std::isinf(CoolUtil::quantize(1, 0)) || std::isnan(CoolUtil::quantize(1, 0)));
    EXPECT_EQ(CoolUtil::boundTo(5, 0, 3), 3);
    EXPECT_EQ(CoolUtil::boundTo(-1, 0, 3), 0);
    EXPECT_EQ(CoolUtil::boundTo(2, 5, 3), 5);
    EXPECT_TRUE(std::isnan(CoolUtil::boundTo(NAN, 0, 3)));
    EXPECT_TRUE(std::isnan(CoolUtil::boundTo(1, NAN, 3)));
    EXPECT_EQ(CoolUtil::numberArray(3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(CoolUtil::numberArray(5, 2), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_TRUE(CoolUtil::numberArray(2, 2).empty());
}

TEST_F(GameTree, TextFilesAsTrimmedLines) {
    write("list.txt", "a\r\n b \n\n");
    EXPECT_EQ(CoolUtil::coolTextFile("list.txt"), (std::vector<std::string>{"a", "b"}));
    write("empty.txt", "");
    EXPECT_EQ(CoolUtil::coolTextFile("empty.txt"), (std::vector<std::string>{""}));
    EXPECT_TRUE(CoolUtil::coolTextFile("missing.txt").empty());
    EXPECT_EQ(CoolUtil::listFromString("x\n\n y\r\nz"), (std::vector<std::string>{"x", "", "y", "z"}));
}

TEST(CoolUtilColor, DominantColor) {
    auto sprite = runtime::make<lumen::LumSprite>(0, 0);
    auto bitmap = runtime::make<platform::BitmapData>(2, 2, true, 0xFFFF0000u);
    bitmap->setPixel32(1, 1, 0);
    sprite->loadGraphic(runtime::Dynamic::instance(bitmap.get()));
    EXPECT_EQ(CoolUtil::dominantColor(*sprite), 0xFFFF0000u);

    auto clear = runtime::make<lumen::LumSprite>(0, 0);
    clear->loadGraphic(runtime::Dynamic::instance(runtime::make<platform::BitmapData>(3, 3, true, 0u).get()));
    EXPECT_EQ(CoolUtil::dominantColor(*clear), 0xFF000000u);

    auto black = runtime::make<lumen::LumSprite>(0, 0);
    auto blackBits = runtime::make<platform::BitmapData>(3, 1, true, 0xFF000000u);
    blackBits->setPixel32(2, 0, 0x00000001u);  // any bit but alpha counts
    black->loadGraphic(runtime::Dynamic::instance(blackBits.get()));
    EXPECT_EQ(CoolUtil::dominantColor(*black), 0x00000001u);

    auto empty = runtime::make<lumen::LumSprite>(0, 0);
    EXPECT_EQ(CoolUtil::dominantColor(*empty), 0xFF000000u);
}

TEST(CoolUtilWeb, AddressesGetASchemeUnlessTheyHaveOne) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"example.com", "http://example.com"},
        {"http://example.com", "http://example.com"},
        {"https://example.com/a b", "https://example.com/a b"},
        {"HTTPS://example.com", "http://HTTPS://example.com"},  // the test is case-sensitive
    };
    for (const auto& c : cases) EXPECT_EQ(CoolUtil::browserAddress(c.in), c.out);
}

TEST_F(Difficulties, ReachableByName) {
    const runtime::Dynamic cls = runtime::Dynamic::classValue(runtime::Type::resolveClass("CoolUtil"));
    ASSERT_FALSE(cls.isNull());
    runtime::Reflect::setPath(cls, "difficulties",
                              runtime::Dynamic::array({runtime::Dynamic("Easy"), runtime::Dynamic("Hard Mode")}));
    EXPECT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Easy", "Hard Mode"}));
    std::vector<runtime::Dynamic> one = {runtime::Dynamic(1)};
    EXPECT_EQ(runtime::Reflect::callMethod(cls, "getDifficultyFilePath", one).toString(), "-hard-mode");
    std::vector<runtime::Dynamic> range = {runtime::Dynamic(4), runtime::Dynamic(1)};
    EXPECT_EQ(runtime::Reflect::callMethod(cls, "numberArray", range).arr().length(), 3);
    EXPECT_EQ(runtime::Reflect::getPath(cls, "defaultDifficulty").toString(), "Normal");
}

using runtime::Dynamic;

// The list's length is formed from the two ends, which a script gives as any number: past a
// million it is refused, where the count once wrapped to 2^31 and took 4 GB.
TEST(CoolUtilMath, NumberArraysPastAMillionAreRefusedByName) {
    const Dynamic cls = Dynamic::classValue(runtime::Type::resolveClass("CoolUtil"));
    const auto call = [&](Dynamic max, Dynamic min) -> std::string {
        Dynamic args[] = {max, min};
        try {
            const Dynamic list = runtime::Reflect::callMethod(cls, "numberArray", args);
            return "length " + std::to_string(list.arr().length());
        } catch (const runtime::Exception& e) {
            return e.what();
        }
    };
    const struct {
        Dynamic max, min;
        const char* result;
    } cases[] = {
        {Dynamic(1), Dynamic(NAN), "size too large (2147483649, at most 1048576)"},
        {Dynamic(1), Dynamic(-INFINITY), "size too large (2147483649, at most 1048576)"},
        {Dynamic(1), Dynamic(INFINITY), "size too large (2147483649, at most 1048576)"},
        {Dynamic(1), Dynamic(9007199254740993.0), "size too large (2147483649, at most 1048576)"},
        {Dynamic(1), Dynamic(-2147483649.0), "size too large (2147483649, at most 1048576)"},
        {Dynamic(INT32_MAX), Dynamic(INT32_MIN), "size too large (4294967295, at most 1048576)"},
        {Dynamic(1 << 20), Dynamic(0), "length 1048576"},
        {Dynamic(NAN), Dynamic(1), "length 0"},
        {Dynamic(3), Dynamic(), "length 3"},
    };
    for (const auto& c : cases) {
        const std::string result = call(c.max, c.min);
        EXPECT_NE(result.find(c.result), std::string::npos) << c.max.toString() << ", " << c.min.toString() << ": " << result;
    }
}
