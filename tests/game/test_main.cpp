// The main object's fit of the game to the stage, and the crash handler's report: its file
// name, its lines, the whole handler run on a thrown error, and on a fatal signal in a child.

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/System.hpp"
#include "platform/UncaughtErrorEvent.hpp"
#include "runtime/CallStack.hpp"
#include "runtime/Exception.hpp"
#include "source/Main.hpp"
#include "source/openfl/display/FPS.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace {

// Exercises Main's sizing arithmetic and its crash reporting, from the plain path and text
// builders up to complete handler runs. A thrown error is handled in this process, with
// Main::exitProcess swapped for recordExit so that the test goes on. A fatal signal ends its
// process, so it is raised in a child: environment variables tell CrashSignalChild.Faults how to
// fault and which stack reader to use, and the parent then checks exit status, output and report
// files. Working directory, environment and Main's function pointers are shared by the whole
// process, so the in-process tests put back the directory and exitProcess at their end.
TEST(MainSetup, FitsTheGameToTheStage) {
    struct Case {
        int32_t stageW, stageH;
        double zoom;
        int32_t gameW, gameH;
    } cases[] = {
        {1280, 720, 1.0, 1280, 720},  {1920, 1080, 1.5, 1280, 720}, {1366, 768, 768.0 / 720, 1281, 720},
        {800, 600, 0.625, 1280, 960}, {1280, 1024, 1.0, 1280, 1024},
    };
    // The smaller of the two stage ratios becomes the zoom, and the game then grows to cover the
    // stage. For 800x600 the ratios are 800/1280 = 0.625 and 600/720 = 0.833, so the zoom is 0.625
    // and the height 600/0.625 = 960. For 1366x768 the zoom is 768/720 and the width 1280.6
    // becomes 1281.
    for (const Case& c : cases) {
        // fitToStage changes zoom, width and height in place, so each row starts again from -1 and
        // the base size.
        double zoom = -1;
        int32_t w = 1280, h = 720;
        Main::fitToStage(c.stageW, c.stageH, zoom, w, h);
        EXPECT_DOUBLE_EQ(zoom, c.zoom) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(w, c.gameW) << c.stageW << "x" << c.stageH;
        EXPECT_EQ(h, c.gameH) << c.stageW << "x" << c.stageH;
    }
    double none = -1;
    int32_t baseW = 1280, baseH = 720;
    Main::fitToStage(0, 0, none, baseW, baseH);  // a stage with no size yet keeps the base size
    EXPECT_EQ(baseW, 1280);
    EXPECT_EQ(baseH, 720);
    // A fit to this stage would give 1.5, so an unchanged 2 shows that the given zoom was kept.
    double given = 2;
    int32_t w = 1280, h = 720;
    Main::fitToStage(1920, 1080, given, w, h);  // only -1 means fit
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(given, 2);
}

TEST(CrashReport, FileNamedAfterTheLocalTime) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 9 is October and must print as 10.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 9;
    t.tm_mday = 2;
    t.tm_hour = 13;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(Main::crashReportPath(t), "crash/VireoEngine_2024-10-02_13'05'09.txt");
    // Zeroing leaves the month at January and minutes and seconds at 0, which checks that
    // one-digit fields are padded to two.
    t = {};
    t.tm_year = 2025 - 1900;
    t.tm_mday = 1;
    t.tm_hour = 9;
    EXPECT_EQ(Main::crashReportPath(t), "crash/VireoEngine_2025-01-01_09'00'00.txt");
}

TEST(CrashReport, LinesOfTheReport) {
    std::vector<runtime::StackEntry> stack = {
        {"0# a", "source/PlayState.cpp", 12}, {"1# no position", "", 0}, {"2# b", "lumen/LumGame.cpp", 300}};
    std::vector<std::string> unplaced;
    const std::string text = Main::crashReportText(stack, runtime::Dynamic("Null Object Reference"), &unplaced);
    EXPECT_EQ(text, std::string("source/PlayState.cpp (line 12)\nlumen/LumGame.cpp (line 300)\n"
                                "\nUncaught Error: Null Object Reference"
                                "\nPlease report this error to the GitHub page: ") +
                        Main::issuesPage + "\n\n> Crash Handler written by: " + Main::handlerAuthor);
    EXPECT_EQ(unplaced, std::vector<std::string>{"1# no position"});

    const std::string bare = Main::crashReportText({}, runtime::Dynamic("x"));
    // rfind with start 0 can match only at the beginning, so this is a prefix test: an empty stack
    // leaves nothing before the blank line.
    EXPECT_EQ(bare.rfind("\nUncaught Error: x\n", 0), 0u);
}

// Starts at a value that cannot be mistaken for the expected exit code 1 if the handler never asks
// to exit.
int gExitCode = -100;
void recordExit(int code) { gExitCode = code; }

TEST(CrashReport, HandlerWritesPrintsAlertsAndExitsOne) {
    std::string folder = bmtest::makeTempFolder("bm_crash");
    ASSERT_FALSE(folder.empty());
    const auto oldCwd = std::filesystem::current_path();
    // The report path is relative, so the working directory decides where the handler writes.
    std::filesystem::current_path(folder);
    std::filesystem::create_directory("crash");  // an existing folder is reused
    // Alerts are recorded for the whole process; clearing them makes the last one below belong to
    // this run.
    platform::clearRecordedAlerts();
    void (*savedExit)(int) = Main::exitProcess;
    Main::exitProcess = &recordExit;

    std::exception_ptr error;
    int thrownAt = 0;
    try {
        // The throw must stay on the very next line, because __LINE__ + 1 is searched for in the
        // report. Even a comment put between the two breaks the check.
        thrownAt = __LINE__ + 1;
        throw runtime::Exception("Injected");
    } catch (...) {
        error = std::current_exception();
    }
    auto main = runtime::make<Main>();
    platform::UncaughtErrorEvent event(error);
    testing::internal::CaptureStdout();
    main->onCrash(event);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(gExitCode, 1);
    std::vector<std::filesystem::path> reports;
    for (const auto& f : std::filesystem::directory_iterator("crash")) reports.push_back(f.path());
    // Must be an ASSERT, since reports[0] is read right after.
    ASSERT_EQ(reports.size(), 1u);
    // Only the prefix is compared, as the rest of the name is the time of the run.
    EXPECT_EQ(reports[0].filename().string().rfind("VireoEngine_", 0), 0u);
    std::ifstream in(reports[0]);
    std::stringstream content;
    content << in.rdbuf();
    const std::string report = content.str();
    // The report has to show where the error was thrown, not where it was caught or handled.
    EXPECT_NE(report.find("test_main.cpp (line " + std::to_string(thrownAt) + ")\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nUncaught Error: Injected\n"), std::string::npos);
    EXPECT_EQ(report.back(), '\n');
    EXPECT_NE(printed.find("Crash dump saved in crash/" + reports[0].filename().string()), std::string::npos);

    ASSERT_FALSE(platform::recordedAlerts().empty());
    EXPECT_EQ(platform::recordedAlerts().back().title, "Error!");
    // The file holds the alert's text plus one closing line break.
    EXPECT_EQ(platform::recordedAlerts().back().message + "\n", report);

    Main::exitProcess = savedExit;
    // Leave the folder before it is deleted, or later tests would start in a directory that is
    // gone.
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(folder);
}

// Deep enough to run off any stack; the volatile buffer keeps every frame.
[[gnu::noinline]] int overflow(int depth) {
    volatile char pad[512];
    pad[0] = char(depth);
    if (depth < 0) return 0;  // never: the stack runs out first
    // Reading pad after the inner call returns keeps this from being a tail call, which could
    // otherwise run as a loop without using up the stack.
    return overflow(depth + 1) + pad[0];
}

// A page that may not be touched: a real fault that no sanitizer reports first.
[[gnu::noinline]] void badWrite() {
    // PROT_NONE maps the page but denies reading, writing and executing, so the store below raises
    // SIGSEGV.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

// A call into a page that holds no code: the unwinder finds no frame past the bad address.
[[gnu::noinline]] void badCall() {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    reinterpret_cast<void (*)()>(page)();
}

// What the child does to itself: each a real fault where one can be made in any build.
void faultWith(const std::string& how) {
    // A name that matches no branch simply returns, and the calling test then reports a failure.
    if (how == "bad write") {
        badWrite();
    } else if (how == "bad call") {
        badCall();
    } else if (how == "two threads") {
        // Both fault at once: the second while the first one's report is being written.
        std::atomic<int> ready{0};
        auto fault = [&ready] {
            ready.fetch_add(1);
            // Spins until both threads have arrived, so that neither can finish its fault before
            // the other starts.
            while (ready.load() < 2) {
            }
            badWrite();
        };
        std::thread first(fault), second(fault);
        // The joins keep ready alive for both threads, which hold it by reference; the process is
        // expected to end during them.
        first.join();
        second.join();
    } else if (how == "stack overflow") {
        overflow(0);
    } else if (how == "SIGBUS") {
        // raise sends the signal to the calling thread without any faulting instruction behind it.
        std::raise(SIGBUS);
    } else if (how == "SIGFPE") {
        std::raise(SIGFPE);
    } else if (how == "abort") {
        std::abort();
    }
}

// The ways the report's reading of its stack fails, as the child's BM_CRASH_READER names them.
std::vector<runtime::StackEntry> readerThrows(const void* const*, size_t) {
    // This message must turn up in the report, in the brackets after "resolving it failed".
    throw std::runtime_error("no debug information");
}
std::vector<runtime::StackEntry> readerFaults(const void* const*, size_t) {
    // Faults while the handler is already at work on the first fault, which is the "second fault"
    // case.
    badWrite();
    return {};
}
std::vector<runtime::StackEntry> readerHangs(const void* const*, size_t) {
    // pause returns whenever a signal handler has run, so the loop is needed to hang for good.
    for (;;) pause();
}
std::vector<runtime::StackEntry> readerUnplaced(const void* const*, size_t) {
    // Two frames without a file give the report's "none of its 2 frames has a source position".
    return {{"0# somewhere in a library", "", 0}, {"1# ?? at 0x10", "", 0}};
}
std::vector<runtime::StackEntry> readerNone(const void* const*, size_t) { return {}; }

// The body of the child process. In an ordinary run BM_CRASH_SIGNAL is unset and the test skips
// itself; whoever sets it must set BM_CRASH_FOLDER too.
TEST(CrashSignalChild, Faults) {
    const char* how = std::getenv("BM_CRASH_SIGNAL");
    if (!how) GTEST_SKIP() << "runs only as a child of CrashReport.FatalSignalsWriteTheReportAndExitOne";
    std::filesystem::current_path(std::getenv("BM_CRASH_FOLDER"));
    if (const char* reader = std::getenv("BM_CRASH_READER")) {
        const std::string r = reader;
        // Any name not listed, "none" among them, selects readerNone.
        Main::resolveFatalStack = r == "throws"     ? &readerThrows
                                  : r == "faults"   ? &readerFaults
                                  : r == "hangs"    ? &readerHangs
                                  : r == "unplaced" ? &readerUnplaced
                                                    : &readerNone;
        // Keeps the "hangs" case short; the expected text "over 1 s" depends on this value.
        Main::fatalStackSeconds = 1;
    }
    // Comes after the folder and reader are set, and before the fault, so that the handler finds
    // everything in place.
    Main::installSignalHandlers();
    faultWith(how);
    ADD_FAILURE() << "the child outlived " << how;
}

// A child that faults as `how` names in a folder of its own: how it ended, what it printed and
// the reports it left there (the first one's text).
struct FaultedChild {
    bmtest::ChildResult result;
    std::vector<std::filesystem::path> reports;
    std::string report;
};
// env is taken by value because the child's own variables are appended to the caller's.
FaultedChild faultInChild(const std::string& how, std::vector<std::string> env = {}) {
    FaultedChild child;
    const std::string folder = bmtest::makeTempFolder("bm_signal");
    // The empty result has no reports, so the callers' check for exactly one fails.
    if (folder.empty()) return child;
    env.insert(env.end(), {"BM_CRASH_SIGNAL=" + how, "BM_CRASH_FOLDER=" + folder, "BRIGHTMORROW_HEADLESS=1"});
    child.result = bmtest::runTestInChild("CrashSignalChild.Faults", "BM_CRASH_", env, folder + "/child.log");
    if (std::filesystem::is_directory(folder + "/crash"))
        for (const auto& f : std::filesystem::directory_iterator(folder + "/crash")) child.reports.push_back(f.path());
    if (!child.reports.empty()) {
        std::ifstream in(child.reports[0]);
        std::stringstream content;
        content << in.rdbuf();
        child.report = content.str();
    }
    // Output and report text are already copied into child. The paths in reports outlive their
    // files and serve only for their names.
    std::filesystem::remove_all(folder);
    return child;
}

TEST(CrashReport, FatalSignalsWriteTheReportAndExitOne) {
    const struct {
        const char* how;
        const char* error;
    } cases[] = {
        {"bad write", "Fatal signal SIGSEGV (invalid memory access)"},
        {"bad call", "Fatal signal SIGSEGV (invalid memory access)"},
        {"stack overflow", "Fatal signal SIGSEGV (invalid memory access)"},
        {"SIGBUS", "Fatal signal SIGBUS (bad memory access)"},
        {"SIGFPE", "Fatal signal SIGFPE (arithmetic fault)"},
        {"abort", "Fatal signal SIGABRT (aborted)"},
        {"two threads", "Fatal signal SIGSEGV (invalid memory access)"},
    };
    for (const auto& c : cases) {
        const FaultedChild child = faultInChild(c.how);
        const bmtest::ChildResult& r = child.result;
        EXPECT_EQ(r.status, 1) << c.how << "\n" << r.output;
        // gtest also ends with 1 when a test fails, so the status alone does not prove that the
        // handler ran; the report does. With two threads faulting, there must still be just one.
        ASSERT_EQ(child.reports.size(), 1u) << c.how << "\n" << r.output;
        EXPECT_EQ(child.reports[0].filename().string().rfind("VireoEngine_", 0), 0u);
        const std::string& report = child.report;
        // The stack down to the test that faulted, then the error, as an escaped error has.
        EXPECT_NE(report.find("test_main.cpp (line "), std::string::npos) << c.how << "\n" << report;
        EXPECT_EQ(report.find("(the call stack could not be read"), std::string::npos) << c.how << "\n" << report;
        EXPECT_NE(report.find(std::string("\nUncaught Error: ") + c.error + "\nPlease report this error"),
                  std::string::npos)
            << c.how << "\n" << report;
        EXPECT_NE(r.output.find("Crash dump saved in crash/" + child.reports[0].filename().string()), std::string::npos)
            << c.how << "\n" << r.output;
        // Headless, the alert goes to the error output.
        EXPECT_NE(r.output.find(std::string("Error!: ") ), std::string::npos) << c.how;
    }
}

// A report whose stack cannot be read says why in place of the stack's lines, however the
// reading fails; the process still ends with code 1 and the report in its place.
TEST(CrashReport, AStackThatCannotBeReadIsSaidSo) {
    const struct {
        const char* reader;
        const char* why;
        bool alert;  // the handler got as far as the alert
    } cases[] = {
        {"throws", "resolving it failed (no debug information)", true},
        {"unplaced", "none of its 2 frames has a source position", true},
        {"none", "no frame could be taken", true},
        {"faults", "a second fault came while it was being read", false},
        {"hangs", "reading it took over 1 s", false},
    };
    for (const auto& c : cases) {
        // The fault is the same in each row; only the way the stack is read differs.
        const FaultedChild child = faultInChild("bad write", {std::string("BM_CRASH_READER=") + c.reader});
        const bmtest::ChildResult& r = child.result;
        EXPECT_EQ(r.status, 1) << c.reader << "\n" << r.output;
        ASSERT_EQ(child.reports.size(), 1u) << c.reader << "\n" << r.output;
        // With no stack lines nothing in the report varies between runs, so the whole file can be
        // compared, closing line break included.
        EXPECT_EQ(child.report, std::string("(the call stack could not be read: ") + c.why + ")\n" +
                                    "\nUncaught Error: Fatal signal SIGSEGV (invalid memory access)" +
                                    "\nPlease report this error to the GitHub page: " + Main::issuesPage +
                                    "\n\n> Crash Handler written by: " + Main::handlerAuthor + "\n")
            << c.reader;
        // Compares two truth values, so the rows with alert false also check that no such alert
        // was printed.
        EXPECT_EQ(r.output.find("Error!: (the call stack could not be read: ") != std::string::npos, c.alert)
            << c.reader << "\n" << r.output;
    }
}

// Where "crash" in the game folder is a file, the report goes to the save folder's "crash"
// instead, and the printed lines say so; from a thrown error and from a fatal signal alike.
TEST(CrashReport, AFileNamedCrashSendsTheReportToTheSaveFolder) {
    for (const bool signal : {false, true}) {
        const std::string folder = bmtest::makeTempFolder("bm_crashfile");
        ASSERT_FALSE(folder.empty());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the handler meets it.
        std::ofstream(folder + "/crash") << "not a folder";
        const std::string saves = folder + "/saves";
        std::string printed;
        if (signal) {
            // faultInChild is not used here, as it makes its own folder and deletes it, while this
            // case needs the blocking file beforehand and the save folder afterwards.
            const bmtest::ChildResult r = bmtest::runTestInChild(
                "CrashSignalChild.Faults", "BM_CRASH_",
                {"BM_CRASH_SIGNAL=bad write", "BM_CRASH_FOLDER=" + folder, "BRIGHTMORROW_HEADLESS=1",
                 "BRIGHTMORROW_SAVE_DIR=" + saves},
                folder + "/child.log");
            EXPECT_EQ(r.status, 1) << r.output;
            printed = r.output;
        } else {
            const auto oldCwd = std::filesystem::current_path();
            const char* oldSaves = std::getenv("BRIGHTMORROW_SAVE_DIR");
            // Copied, because the pointer from getenv may no longer be valid once setenv changes
            // the variable.
            const std::string keptSaves = oldSaves ? oldSaves : "";
            std::filesystem::current_path(folder);
            setenv("BRIGHTMORROW_HEADLESS", "1", 1);
            setenv("BRIGHTMORROW_SAVE_DIR", saves.c_str(), 1);
            void (*savedExit)(int) = Main::exitProcess;
            Main::exitProcess = &recordExit;
            platform::UncaughtErrorEvent event(std::make_exception_ptr(runtime::Exception("Injected")));
            testing::internal::CaptureStdout();
            runtime::make<Main>()->onCrash(event);
            printed = testing::internal::GetCapturedStdout();
            Main::exitProcess = savedExit;
            // A variable that was unset before is removed again, not left as an empty string.
            if (oldSaves) setenv("BRIGHTMORROW_SAVE_DIR", keptSaves.c_str(), 1);
            else unsetenv("BRIGHTMORROW_SAVE_DIR");
            unsetenv("BRIGHTMORROW_HEADLESS");
            std::filesystem::current_path(oldCwd);
        }
        const std::string where = saves + "/saltmarsh42/crash";
        std::vector<std::filesystem::path> reports;
        // directory_iterator throws on a missing folder; skipping it lets the count below fail
        // with the printed output.
        if (std::filesystem::is_directory(where))
            for (const auto& f : std::filesystem::directory_iterator(where)) reports.push_back(f.path());
        ASSERT_EQ(reports.size(), 1u) << signal << "\n" << printed;
        std::ifstream in(reports[0]);
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_NE(content.str().find("\nUncaught Error: "), std::string::npos) << content.str();
        EXPECT_NE(content.str().find("test_main.cpp (line "), std::string::npos) << content.str();
        const std::string name = reports[0].filename().string();
        // "Not a directory" is the system's error for using a plain file as a folder in a path.
        EXPECT_NE(printed.find("Crash dump could not be saved in crash/" + name + " (Not a directory)\n"),
                  std::string::npos)
            << printed;
        EXPECT_NE(printed.find("Crash dump saved in " + reports[0].string() + "\n"), std::string::npos) << printed;
        // The fallback path is absolute, so this relative form would appear only if the first
        // place were reported as a success.
        EXPECT_EQ(printed.find("Crash dump saved in crash/"), std::string::npos) << printed;
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
