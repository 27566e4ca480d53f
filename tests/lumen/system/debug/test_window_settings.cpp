// Windows that cannot be closed keep whether they are shown in the engine save's
// "windowSettings", across a restart: two processes of the game on one save folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/system/debug/Window.hpp"
#include "lumen/util/LumSave.hpp"
#include "lumen/util/LumSharedObject.hpp"
#include "runtime/Reflect.hpp"
#include "support/TempFolder.hpp"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

using namespace lumen;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Names the environment variable that carries the step to the child. Its absence is also how the
// child test knows that it was started in an ordinary run and should skip.
constexpr const char* kStep = "BM_WINDOW_SETTINGS_STEP";

// One run of the game: its save bound, then its two "Tools"-like windows made in order.
struct GameRun {
    // Kept so that the destructor can put back the save that was in place before.
    Ref<LumSave> previous = LumG::save;
    std::vector<Ref<Window>> windows;
    // The order matters. The counter is zeroed so that the windows take ids 0 and 1, their places
    // in the stored list, and the save is bound before they are made because they take their
    // visibility from it on creation.
    GameRun() {
        Window::windowAmount = 0;
        LumSharedObject::setApplicationMeta("Kestrelworks", "Brightmorrow");
        LumG::save = make<LumSave>();
        EXPECT_TRUE(LumG::save->bind("debugger", "windowtest"));
        for (int i = 0; i < 2; ++i) windows.push_back(make<Window>("w", nullptr, 100, 60, true, nullptr, false));
    }
    ~GameRun() {
        // The windows go while the save they were made with is still the current one.
        for (auto& w : windows) w->destroy();
        LumG::save = previous;
        Window::windowAmount = 0;
        LumSharedObject::setApplicationMeta("", "");
    }
    Dynamic settings() const { return runtime::Reflect::field(LumG::save->data, "windowSettings"); }
};

// Runs this same test binary again with only the child test selected, and waits for it. Returns
// its exit code, or -1 if it could not be started or was ended by a signal; output receives
// everything it printed.
int runChild(const std::string& step, const std::string& folder, std::string& output) {
    std::vector<std::string> env;
    // Entries inherited under either name are dropped first, so the child cannot find an old value
    // ahead of the one added below. The rfind at position 0 is a prefix test.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(kStep, 0) != 0 && std::string(*e).rfind("BRIGHTMORROW_SAVE_DIR", 0) != 0)
            env.emplace_back(*e);
    env.push_back(std::string(kStep) + "=" + step);
    env.push_back("BRIGHTMORROW_SAVE_DIR=" + folder);
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must not change from here until the
    // spawn. The list has to end with a null pointer.
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WindowSettingsChild.Run";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    const std::string log = folder + "/child_" + step + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error joins standard output in the one log, so failure text from both is kept.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        int raw = 0;
        // Waiting for the child to end also means that its log is complete before it is read
        // below.
        waitpid(pid, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream f(log);
    std::stringstream ss;
    ss << f.rdbuf();
    output = ss.str();
    return status;
}

}  // namespace

TEST(WindowSettingsChild, Run) {
    const char* step = std::getenv(kStep);
    if (!step) GTEST_SKIP() << "runs only as a child of WindowSettings.ShownOrHiddenSurvivesARestart";
    GameRun run;
    Window& first = *run.windows[0];
    Window& second = *run.windows[1];
    if (std::string(step) == "first") {
        // A fresh save: ten entries, all shown; hiding the second window stores false at 1.
        ASSERT_TRUE(run.settings().isArray());
        EXPECT_EQ(run.settings().arr().length(), 10);
        EXPECT_TRUE(first.visible);
        EXPECT_TRUE(second.visible);
        // The stored state over the three runs, for first and second: shown and hidden after this
        // run, hidden and shown after the next, which the last run only checks.
        second.toggleVisible();
        EXPECT_FALSE(second.visible);
    } else if (std::string(step) == "second") {
        EXPECT_TRUE(first.visible);
        EXPECT_FALSE(second.visible);  // as the last run left it
        second.setVisible(true);
        first.setVisible(false);
    } else {
        EXPECT_FALSE(first.visible);
        EXPECT_TRUE(second.visible);
    }
}

TEST(WindowSettings, ShownOrHiddenSurvivesARestart) {
    const std::string folder = bmtest::makeTempFolder("bm_windows");
    ASSERT_FALSE(folder.empty());
    // The steps must run in this order on one folder, since each expects what the one before it
    // stored.
    for (const char* step : {"first", "second", "third"}) {
        std::string output;
        EXPECT_EQ(runChild(step, folder, output), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;  // ran, not skipped
    }
    // With an error code passed, a failed clean-up does not throw and so does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
