// The millisecond timer, alerts without a display, clipboard and shaders before a
// window exists. No window.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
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
    EXPECT_EQ(out, "Error: Could not load week1.json\n");
}

// The test programs' own main keeps every alert off the screen, with no word from the test: a
// box shown here (zenity without a window, the window system's box with one) waits for a click
// that never comes. The alert runs in a child, so a box that opens fails this test at once
// instead of holding the run until its time limit.
TEST(Alert, ATestProgramRecordsAlertsWithoutShowingThem) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);  // a box's own process goes with it
        dup2(output[1], 2);
        close(output[0]);
        close(output[1]);
        platform::clearRecordedAlerts();
        platform::alert("Could not load week1.json", "Error");
        _exit(platform::recordedAlerts().size() == 1 ? 0 : 3);
    }
    close(output[1]);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 10000 && !ended; waited += 10) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(output[0]);
    ASSERT_TRUE(ended) << "the alert waited on a message box";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the alert was not recorded";
    EXPECT_NE(out.find("Error: Could not load week1.json\n"), std::string::npos) << out;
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
