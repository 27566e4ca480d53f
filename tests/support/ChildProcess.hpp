#pragma once
// One test of this same test program run in a process of its own, as a later start of the
// game: the environment handed down with some variables replaced, everything it prints kept.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bmtest {

struct ChildResult {
    int status = -1;  // exit code, -1 when it did not exit normally or never started
    std::string output;
};

// Runs the test `filter` (a gtest filter) of this executable. Variables of this process whose
// name starts with `dropPrefix` are not handed down; `extraEnv` ("NAME=value") is added. Its
// standard output and error go to `log`, read back when it ends.
inline ChildResult runTestInChild(const std::string& filter, const std::string& dropPrefix,
                                  const std::vector<std::string>& extraEnv, const std::string& log) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (dropPrefix.empty() || std::string(*e).rfind(dropPrefix, 0) != 0) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filterArg = "--gtest_filter=" + filter;
    char* argv[] = {exe.data(), filterArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ChildResult r;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream f(log);
    std::stringstream ss;
    ss << f.rdbuf();
    r.output = ss.str();
    return r;
}

}  // namespace bmtest
