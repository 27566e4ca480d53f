// The millisecond timer, alerts without a display, clipboard and shaders before a
// window exists. No window.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Application.hpp"
#include "platform/Renderer.hpp"
#include "platform/Shader.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"

TEST(Timer, CountsMillisecondsAndCanBeReplaced) {
    const int start = platform::getTimer();
    EXPECT_GE(start, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int later = platform::getTimer();
    EXPECT_GE(later - start, 29);
    EXPECT_LT(later - start, 5000);

    int fake = 1000;
    platform::setTimerSource([&] { return fake; });
    EXPECT_EQ(platform::getTimer(), 1000);
    fake = 1016;
    EXPECT_EQ(platform::getTimer(), 1016);

    platform::resetTimerSource();
    const int real = platform::getTimer();
    EXPECT_GE(real, later);
    EXPECT_LT(real - later, 5000);

    platform::setTimerSource([] { return 7; });
    platform::setTimerSource(nullptr);  // an empty source is the real clock again
    EXPECT_GE(platform::getTimer(), later);
}

TEST(Alert, HeadlessWritesTitleAndMessageToStderr) {
    ::setenv("BRIGHTMORROW_HEADLESS", "1", 1);
    ::testing::internal::CaptureStderr();
    platform::alert("Could not load week1.json", "Error");
    const std::string out = ::testing::internal::GetCapturedStderr();
    ::unsetenv("BRIGHTMORROW_HEADLESS");
    EXPECT_EQ(out, "Error: Could not load week1.json\n");
}

TEST(Clipboard, WithoutVideoIsEmptyAndRefusesText) {
    ASSERT_EQ(platform::Application::current(), nullptr);
    EXPECT_FALSE(platform::setClipboardText("x"));
    EXPECT_EQ(platform::getClipboardText(), "");
}

TEST(Shader, IsMadeWithoutContextAndBuildsOnlyWithOne) {
    ASSERT_EQ(platform::Renderer::current(), nullptr);
    runtime::Ref<platform::Shader> shader = platform::Shader::createDefault();
    EXPECT_FALSE(shader->built());
    try {
        shader->build();
        FAIL() << "built without a GL context";
    } catch (const runtime::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("no GL context"), std::string::npos) << e.what();
    }
    EXPECT_THROW(shader->setFloat("anything", 1.0f), runtime::Exception);
}

TEST(Exit, OutsideTheLoopEndsTheProcessWithTheCode) {
    EXPECT_EXIT(platform::exit(7), ::testing::ExitedWithCode(7), "");
}
