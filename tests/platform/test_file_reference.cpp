// The file dialogs: outcomes as events on the main thread between frames, the save's whole-
// or-nothing write, the chooser run as a child process (faked by small scripts on PATH), and
// errors when no chooser can run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.hpp"
#include "platform/DisplayRequired.hpp"
#include "platform/Event.hpp"
#include "platform/FileReference.hpp"
#include "platform/IOErrorEvent.hpp"
#include "platform/System.hpp"
#include "runtime/Object.hpp"
#include "platform/TestWindow.hpp"
#include "support/TempFolder.hpp"
#include "support/TraceCapture.hpp"

// Follows save and browse dialogs from the request to the events an editor hears. The user's part
// is played by an answer callback, by shell scripts on a private PATH, or by the real zenity with
// typed keys. Answers come from another thread and reach listeners only when the main thread runs
// dispatchPending, so the tests open a dialog, pump until it ends, then compare events, trace
// lines and folder contents. Environment, working folder and signal handling belong to the whole
// process: tests put them back or change them in a forked child. This variable is the environment
// passed to the X server.
extern char** environ;

namespace fs = std::filesystem;
using platform::FileDialogAnswer;
using platform::FileDialogKind;
using platform::FileDialogRequest;
using platform::FileFilter;
using platform::FileReference;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces any earlier content. The stream closes, and so flushes, on return, which lets a script
// or another process read the file straight away.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// Sorted, because directory iteration has no fixed order. Hidden names are included, so a leftover
// temporary cannot go unnoticed. A folder that cannot be read gives an empty list instead of
// throwing.
std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = bmtest::makeTempFolder("bm_fileref");
        // Paths are built as dir plus a name, so an empty dir would send the test's files to the
        // root folder.
        ASSERT_FALSE(dir.empty());
        if (const char* p = std::getenv("PATH")) savedPath = p;
        if (const char* d = std::getenv("XDG_CURRENT_DESKTOP")) savedDesktop = d;
        // With no sign of KDE in the environment, zenity is the first choice; the tests for
        // kdialog set the desktop themselves.
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("KDE_FULL_SESSION");
        // The fake choosers need no display, but a chooser is run only where there is one.
        if (const char* d = std::getenv("DISPLAY")) savedDisplay = d;
        setenv("DISPLAY", ":fake", 1);
        // Kept in an optional so that capturing starts here and ends at a chosen point of
        // TearDown, while traces still exists.
        capture.emplace(traces, bmtest::TraceCapture::Lines::Message);
    }
    void TearDown() override {
        // Open dialogs end before anything they use is taken away: the answer callback refers to
        // locals of the test, and a chooser script lives in the folder removed below.
        FileReference::closeAll();
        FileReference::setAnswerProvider({});
        setenv("PATH", savedPath.c_str(), 1);
        if (savedDesktop) setenv("XDG_CURRENT_DESKTOP", savedDesktop->c_str(), 1);
        else unsetenv("XDG_CURRENT_DESKTOP");
        if (savedDisplay) setenv("DISPLAY", savedDisplay->c_str(), 1);
        else unsetenv("DISPLAY");
        // Filled only by the test that unsets the variable; for the others there is nothing to put
        // back.
        if (savedWayland) setenv("WAYLAND_DISPLAY", savedWayland->c_str(), 1);
        capture.reset();
        std::error_code ec;
        // Some tests take write permission away from folders and files. The owner's rights come
        // back from the top down, since a folder must be readable before its entries can be
        // visited, and only then can everything be deleted.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Each event the reference dispatches, as "select", "complete", "cancel" or "ioError:<text>".
    runtime::Ref<FileReference> watched() {
        auto file = runtime::make<FileReference>();
        for (const char* type : {platform::Event::SELECT, platform::Event::COMPLETE, platform::Event::CANCEL,
                                 platform::IOErrorEvent::IO_ERROR}) {
            // Each listener writes into this fixture, so the reference must not dispatch after the
            // fixture is gone; closeAll in TearDown sees to that.
            file->addEventListener(type, [this](platform::Event& e) {
                // Only remembered here and checked by the test body, so an event arriving on a
                // wrong thread fails a check there.
                if (std::this_thread::get_id() != mainThread) offThread = true;
                std::string line = e.type;
                if (auto* io = e.as<platform::IOErrorEvent>()) line += ":" + io->text;
                events.push_back(line);
            });
        }
        return file;
    }

    // Delivers outcomes, as the frame step does, until the reference's dialog has ended.
    void deliver(FileReference& file) {
        // A dialog that never ends should fail the test and not hang the whole run, hence the ten
        // seconds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (file.dialogOpen() && std::chrono::steady_clock::now() < until) {
            FileReference::dispatchPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // ASSERT leaves only this helper. The calling test continues, so its own checks fail as
        // well when a dialog hangs.
        ASSERT_FALSE(file.dialogOpen()) << "the dialog never ended";
    }

    // A script on an otherwise empty PATH standing in for the chooser `program`: it writes its
    // arguments one per line to args.txt, then runs `body`.
    void fakeChooser(const std::string& program, const std::string& body) {
        const std::string bin = dir + "/bin";
        fs::create_directories(bin);
        const std::string script = bin + "/" + program;
        // The quoted "$@" keeps an argument with spaces or shell characters whole, on one line.
        // The redirection empties args.txt on each run, so it shows the latest run only.
        writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir + "/args.txt'\n" + body + "\n");
        ::chmod(script.c_str(), 0755);
        // Nothing else is on the PATH from here on. A body can use what the shell has built in,
        // and must give other programs by full path, as /bin/sleep below.
        setenv("PATH", bin.c_str(), 1);
    }
    std::vector<std::string> chooserArguments() {
        std::vector<std::string> lines;
        std::istringstream in(readFile(dir + "/args.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string dir;
    std::string savedPath;
    std::optional<std::string> savedDesktop;
    std::optional<std::string> savedDisplay;
    std::optional<std::string> savedWayland;
    std::vector<std::string> events;
    std::vector<std::string> traces;
    std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because the case it guards against is precisely a listener running on another thread.
    std::atomic<bool> offThread{false};
    std::optional<bmtest::TraceCapture> capture;
};

using Strings = std::vector<std::string>;

// The list is split at semicolons, trimmed, and blank parts are dropped. " json ; ;txt;" gives the
// parts json, blank, txt and blank, and so *.json and *.txt. A leading "*." or "." is not doubled.
TEST(FileFilter, PatternsFromTheExtensionList) {
    const struct {
        const char* extension;
        Strings patterns;
    } cases[] = {
        {"json", {"*.json"}},
        {"*.json", {"*.json"}},
        {".png", {"*.png"}},
        {"*.json;*.txt", {"*.json", "*.txt"}},
        {" json ; ;txt;", {"*.json", "*.txt"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FileFilter("Any", c.extension).patterns(), c.patterns) << c.extension;
}

TEST_F(FileReferenceTest, SaveWritesTheWholeTextThenSelectsAndCompletes) {
    const std::string target = dir + "/rad-ivedad.json";
    // Longer than the new text on purpose: writing over it in place without cutting it would leave
    // a tail that the comparison below finds.
    writeFile(target, "an older, much longer chart that the new text replaces whole");
    FileDialogRequest asked;
    FileReference::setAnswerProvider([&](const FileDialogRequest& r) {
        asked = r;
        return FileDialogAnswer::chosen(target);
    });
    auto file = watched();
    const std::string text = "{\n\t\"song\": {}\n}";
    ASSERT_TRUE(file->save(text, "rad-ivedad.json"));
    // The dialog counts as open even if the callback has already answered, because only
    // dispatchPending on this thread can end it.
    EXPECT_TRUE(file->dialogOpen());
    deliver(*file);

    EXPECT_EQ(asked.kind, FileDialogKind::Save);
    EXPECT_EQ(asked.defaultFileName, "rad-ivedad.json");
    // The order matters to listeners: select says that a file was chosen, complete that it was
    // written.
    EXPECT_EQ(events, (Strings{"select", "complete"}));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(readFile(target), text);
    EXPECT_EQ(file->name, "rad-ivedad.json");
    EXPECT_EQ(file->path(), target);
    EXPECT_EQ(folderEntries(dir), (Strings{"rad-ivedad.json"}));  // no temporary left beside it
}

// The chosen file does not exist. Browsing only reports the name and path, so it must succeed
// without touching the disk.
TEST_F(FileReferenceTest, BrowseSelectsTheChosenFileAndPassesItsFilters) {
    const std::string chosen = dir + "/week1.json";
    FileDialogRequest asked;
    FileReference::setAnswerProvider([&](const FileDialogRequest& r) {
        asked = r;
        return FileDialogAnswer::chosen(chosen);
    });
    auto file = watched();
    ASSERT_TRUE(file->browse({FileFilter("JSON", "json")}));
    deliver(*file);

    EXPECT_EQ(asked.kind, FileDialogKind::Open);
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].description, "JSON");
    EXPECT_EQ(asked.filters[0].patterns(), Strings{"*.json"});
    EXPECT_EQ(events, Strings{"select"});
    EXPECT_EQ(file->name, "week1.json");
    EXPECT_EQ(file->path(), chosen);
    EXPECT_FALSE(fs::exists(chosen));  // browsing writes nothing
}

TEST_F(FileReferenceTest, CancelAndChooserErrorsEndTheDialogAndItCanOpenAgain) {
    const struct {
        FileDialogAnswer answer;
        Strings events;
    } cases[] = {
        {FileDialogAnswer::cancelled(), {"cancel"}},
        {FileDialogAnswer::failed("the chooser crashed"), {"ioError:the chooser crashed"}},
        {FileDialogAnswer::chosen(""), {"ioError:The file dialog gave no file"}},
    };
    // One reference serves all six rounds, three answers for save and for browse, so every ending
    // must leave it ready to open another dialog.
    auto file = watched();
    for (const auto& c : cases) {
        for (bool saving : {true, false}) {
            events.clear();
            traces.clear();
            FileReference::setAnswerProvider([&](const FileDialogRequest&) { return c.answer; });
            ASSERT_TRUE(saving ? file->save("text", "a.json") : file->browse());
            deliver(*file);
            EXPECT_EQ(events, c.events) << saving;
            if (c.answer.outcome != FileDialogAnswer::Outcome::Cancelled) {
                // The first 8 characters are "ioError:"; what follows is the reason, which must
                // also reach the trace output. A cancel is the user's choice and carries no reason
                // to look for.
                EXPECT_TRUE(bmtest::anyLineHas(traces, c.events[0].substr(8))) << "the reason is traced";
            }
        }
    }
    EXPECT_EQ(folderEntries(dir), Strings{});
}

TEST_F(FileReferenceTest, AFailedWriteSelectsThenGivesIoErrorAndLeavesNoFile) {
    const std::string blocker = dir + "/plain-file";
    writeFile(blocker, "x");
    const std::string readOnly = dir + "/locked";
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    // Root may write whatever the mode says, so the real effect is asked for and the case is
    // skipped when the lock does not hold.
    const bool canLock = ::access(readOnly.c_str(), W_OK) != 0;  // not so for root
    const struct {
        std::string path;
        bool run;
    } cases[] = {
        {dir + "/missing/chart.json", true},
        {blocker + "/chart.json", true},
        {readOnly + "/chart.json", canLock},
        {dir, true},                     // a folder is no file to write over
        {"/proc/bm-chart.json", true},  // read-only for every user, root too
    };
    for (const auto& c : cases) {
        if (!c.run) continue;
        events.clear();
        FileReference::setAnswerProvider([&](const FileDialogRequest&) { return FileDialogAnswer::chosen(c.path); });
        auto file = watched();
        ASSERT_TRUE(file->save("the chart", "chart.json"));
        deliver(*file);
        // ASSERT, since both entries are indexed below. Select still comes first: the user did
        // choose a file, and only the writing failed.
        ASSERT_EQ(events.size(), 2u) << c.path;
        EXPECT_EQ(events[0], "select");
        // Finding the text at position 0 means "starts with". The part in brackets depends on the
        // cause and is left open.
        EXPECT_EQ(events[1].rfind("ioError:The file " + c.path + " was not written (", 0), 0u) << events[1];
        EXPECT_TRUE(bmtest::anyLineHas(traces, "was not written")) << c.path;
        EXPECT_EQ(file->path(), c.path);
    }
    // In the case that saves onto dir itself, a temporary beside the target would be in dir's
    // parent, named after dir with a dot added. The listing of dir could not show it, so the
    // parent is searched.
    const std::string parent = fs::path(dir).parent_path().string(), own = fs::path(dir).filename().string() + ".";
    for (const std::string& entry : folderEntries(parent))
        EXPECT_NE(entry.rfind(own, 0), 0u) << entry << " left beside the folder written over";
    // A save does not create the folders of its path.
    EXPECT_FALSE(fs::exists(dir + "/missing"));
    EXPECT_EQ(folderEntries(readOnly), Strings{});
    EXPECT_EQ(folderEntries(dir), (Strings{"locked", "plain-file"}));
    EXPECT_EQ(readFile(blocker), "x");
}

// A save as the editors make it, in a process of its own that stops once its temporary file
// holds the whole text, just before the rename, and stays there until it is killed.
pid_t startStalledSave(const std::string& path, const std::string& text) {
    // The child sends one byte through this pipe once it has reached the stall, so the parent need
    // not guess with a sleep.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(ready[1]);
        char c = 0;
        // The read ends in one of two ways: a byte, meaning the child is stalled, or end of file
        // because it exited first. The second works only because the parent has closed its own
        // copy of the write end.
        const bool stalled = child > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        // A child that failed is collected here and reported as -1. A returned pid belongs to the
        // caller, who must kill it and wait for it.
        if (child > 0 && !stalled) ::waitpid(child, nullptr, 0);
        return stalled ? child : -1;
    }
    ::close(ready[0]);
    platform::AtomicWriteOptions options;
    options.throughLinks = options.refuseReadOnly = options.sweepFolder = true;
    // Called when the temporary is complete and the rename is next. It never returns, so the
    // process holds its temporary open until a signal ends it.
    options.beforeReplace = [&](std::string&) {
        (void)!::write(ready[1], "x", 1);
        while (true) ::pause();
        return true;
    };
    std::string error;
    // Control comes back only if the save failed before the hook. The exit that follows skips the
    // normal clean-up, which would otherwise run the parent's test framework code a second time in
    // the child.
    platform::writeFileAtomically(path, text, error, options);
    ::_exit(1);
}

// Saves killed before their rename leave their temporary files; the next save into the folder,
// of any file, removes them, and leaves the files of others and the one a live save still writes.
TEST_F(FileReferenceTest, ASaveSweepsWhatKilledSavesLeftInItsFolderAndNothingElse) {
    const std::string chart = dir + "/chart.json";
    writeFile(chart, "the chart as last saved");
    // Ended with the test however it ends, so that no stalled save outlives it.
    struct Child {
        pid_t pid;
        // Waits only if the signal could be sent, and does nothing for a pid of -1 or less, the
        // value of a start that failed.
        ~Child() {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
        }
    };
    Child live{startStalledSave(dir + "/week.json", "a week still being written")};
    ASSERT_GT(live.pid, 0);
    // Its own sweep leaves the live save's file alone.
    const pid_t killed = startStalledSave(chart, std::string(100000, 'k'));
    ASSERT_GT(killed, 0);
    ::kill(killed, SIGKILL);
    // Once this returns the process is gone and its files are closed, so its temporary has no
    // writer. Sweeping before that would be a race.
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    std::vector<std::string> temporaries;
    for (const std::string& name : folderEntries(dir))
        if (name != "chart.json") temporaries.push_back(name);
    ASSERT_EQ(temporaries.size(), 2u) << "each stalled save has its temporary file";
    // A temporary is named after its target with a dot and more behind it, so the prefix
    // "chart.json." tells the killed save's file from the one for week.json.
    const std::string killedTemporary = temporaries[0].rfind("chart.json.", 0) == 0 ? temporaries[0] : temporaries[1];
    const std::string liveTemporary = killedTemporary == temporaries[0] ? temporaries[1] : temporaries[0];

    const std::string victim = dir + "/sub/victim.txt";
    fs::create_directories(dir + "/sub");
    writeFile(victim, "not a save");
    writeFile(dir + "/old.json.aaaaaaaaaaaa.tmp", "");  // made by a save killed before it wrote
    // An empty file could belong to a save that has just begun, so age decides. This one is an
    // hour old and must go, while the fresh empty new.json one below must stay.
    fs::last_write_time(dir + "/old.json.aaaaaaaaaaaa.tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Everything that must survive. The last names are near misses of old.json.aaaaaaaaaaaa.tmp,
    // which is swept: no middle part, capital letters, eleven characters instead of twelve,
    // something after .tmp, no target name in front, another ending. Positions 3 and 4 are used by
    // number below, so new names belong after them.
    Strings kept = {"chart.json", liveTemporary, "sub",
                    "new.json.bbbbbbbbbbbb.tmp",  // empty and new: its writer may not hold it yet
                    "link.json.cccccccccccc.tmp",  // a link, which no save makes
                    // Names that are not a save's temporaries.
                    "notes.txt", "chart.json.tmp", "chart.json.0123456789AB.tmp", "chart.json.0123456789a.tmp",
                    "chart.json.0123456789ab.tmp.keep", ".0123456789ab.tmp", "chart.json.0123456789ab.txt"};
    // Creates only what is not there yet: the chart, the live temporary and the folder already
    // exist. kept[4] is left out because it becomes a link, and kept[3] must have no content.
    for (const std::string& name : kept)
        if (!fs::exists(dir + "/" + name) && name != kept[4]) writeFile(dir + "/" + name, name == kept[3] ? "" : "x");
    // Points at a real file outside the swept folder, which would show if the sweep followed links
    // and damaged the target.
    fs::create_symlink(victim, dir + "/" + kept[4]);
    writeFile(dir + "/sub/inner.json.0123456789ab.tmp", "x");  // another folder's
    // Sorted only now, after the last use of kept[3] and kept[4], to match the order folderEntries
    // gives.
    std::sort(kept.begin(), kept.end());

    FileReference::setAnswerProvider([&](const FileDialogRequest&) { return FileDialogAnswer::chosen(dir + "/other.json"); });
    auto file = watched();
    ASSERT_TRUE(file->save("another file", "other.json"));
    deliver(*file);
    EXPECT_EQ(events, (Strings{"select", "complete"}));
    // The killed save's temporary and old.json.aaaaaaaaaaaa.tmp are absent from this list, so
    // comparing it with the folder proves that they were removed.
    Strings after = kept;
    after.push_back("other.json");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(folderEntries(dir), after);
    EXPECT_EQ(readFile(chart), "the chart as last saved");
    EXPECT_EQ(readFile(victim), "not a save");
    EXPECT_TRUE(fs::exists(dir + "/sub/inner.json.0123456789ab.tmp"));

    // Once its writer is gone, the next save takes the other one as well.
    ::kill(live.pid, SIGKILL);
    ASSERT_EQ(::waitpid(live.pid, nullptr, 0), live.pid);
    // The process has been collected, and its number may be given to another one. The destructor
    // must not signal it again.
    live.pid = -1;
    events.clear();
    ASSERT_TRUE(file->save("another file again", "other.json"));
    deliver(*file);
    EXPECT_EQ(events, (Strings{"select", "complete"}));
    after.erase(std::find(after.begin(), after.end(), liveTemporary));
    EXPECT_EQ(folderEntries(dir), after);
    EXPECT_EQ(readFile(dir + "/other.json"), "another file again");
    // The sweep also reports no failure, so the files it left were left by decision.
    EXPECT_FALSE(bmtest::anyLineHas(traces, "could not be removed"));
}

// Under a file-size limit the save fails with the reason, and the game goes on: the signal
// such a write raises is ignored from start-up. Run in a process of its own, whose limit it is.
TEST_F(FileReferenceTest, PastTheFileSizeLimitTheSaveFailsAndTheOldFileStaysWhole) {
    const std::string target = dir + "/chart.json";
    const std::string old = "{\"song\": \"old\"}";
    writeFile(target, old);
    // Checks made in the forked child would not count in the parent's test result, so the child
    // sends its recorded events through this pipe and the parent checks them.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        platform::ignoreFileSizeSignal();  // as the game's start-up does
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The 4096 characters saved below pass 64 bytes, so the
        // write must stop part of the way.
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileReference::setAnswerProvider([&](const FileDialogRequest&) { return FileDialogAnswer::chosen(target); });
        auto file = watched();
        file->save(std::string(4096, 'n'), "chart.json");
        while (file->dialogOpen()) {
            FileReference::dispatchPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One event per line. The size limit applies to files and not to pipes, so the report
        // itself is not cut.
        for (const std::string& e : events) (void)!::write(report[1], (e + "\n").data(), e.size() + 1);
        ::_exit(0);
    }
    ::close(report[1]);
    std::string said;
    char buffer[512];
    // Reads until end of file, which comes when the child exits, as the parent has closed its own
    // write end. Waiting for the child comes afterwards, so a full pipe cannot block both.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Without the signal ignored, the default action would end the child at the write, and this
    // check names the signal.
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(said.rfind("select\nioError:The file " + target + " was not written (cannot write ", 0), 0u) << said;
    EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos) << said;
    // The text that did not fit went into a temporary, so the old chart was never opened for
    // writing, and the temporary is gone as well.
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(folderEntries(dir), Strings{"chart.json"});
}

// A file marked read-only is not saved over, straight or through a link: the save fails
// with the reason and the file stays as it was, marks and all.
TEST_F(FileReferenceTest, AReadOnlyFileIsRefusedAndKept) {
    const std::string locked = dir + "/locked.json";
    writeFile(locked, "kept");
    ::chmod(locked.c_str(), 0444);
    fs::create_symlink("locked.json", dir + "/to-locked.json");
    for (const std::string& chosen : {locked, dir + "/to-locked.json"}) {
        events.clear();
        traces.clear();
        FileReference::setAnswerProvider([&](const FileDialogRequest&) { return FileDialogAnswer::chosen(chosen); });
        auto file = watched();
        ASSERT_TRUE(file->save("new text", "locked.json"));
        deliver(*file);
        // The message names the path the user chose and then the file that is really read-only.
        // Through the link these differ: to-locked.json was not written because locked.json is
        // read-only.
        const std::string reason = "The file " + chosen + " was not written (" + locked + " is read-only)";
        EXPECT_EQ(events, (Strings{"select", "ioError:" + reason}));
        EXPECT_TRUE(bmtest::anyLineHas(traces, reason));
        EXPECT_EQ(readFile(locked), "kept");
        struct stat st {};
        ASSERT_EQ(::lstat(locked.c_str(), &st), 0);
        // The mask keeps the permission bits and drops the file type, so the comparison is with
        // the plain mode 0444.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(folderEntries(dir), (Strings{"locked.json", "to-locked.json"}));
    }
}

// A save onto a symbolic link writes the file it leads to, beside that file, and the link
// stays a link; a loop of links is a failed save.
TEST_F(FileReferenceTest, ASaveOntoALinkWritesItsTargetAndKeepsTheLink) {
    fs::create_directories(dir + "/charts");
    writeFile(dir + "/charts/real.json", "old");
    struct Link {
        std::string at, to;
    };
    // A relative link is read from the folder the link is in. In the third case song.json leads to
    // charts/hop.json, whose "real.json" then means charts/real.json and not a file beside
    // song.json.
    const struct {
        std::vector<Link> links;  // the first is the one chosen
        std::string target;       // written; empty: the save fails
    } cases[] = {
        {{{"song.json", "charts/real.json"}}, "charts/real.json"},
        {{{"song.json", dir + "/charts/real.json"}}, "charts/real.json"},
        {{{"song.json", "charts/hop.json"}, {"charts/hop.json", "real.json"}}, "charts/real.json"},
        {{{"song.json", "charts/new.json"}}, "charts/new.json"},  // a link to no file yet makes it
        {{{"song.json", "loop.json"}, {"loop.json", "song.json"}}, ""},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links[0].to);
        // Different in every round, so text left in real.json by an earlier round cannot pass for
        // a new save.
        const std::string text = "round " + std::to_string(++round);
        for (const Link& l : c.links) fs::create_symlink(l.to, dir + "/" + l.at);
        events.clear();
        const std::string chosen = dir + "/" + c.links[0].at;
        FileReference::setAnswerProvider([&](const FileDialogRequest&) { return FileDialogAnswer::chosen(chosen); });
        auto file = watched();
        ASSERT_TRUE(file->save(text, "song.json"));
        deliver(*file);
        if (c.target.empty()) {
            ASSERT_EQ(events.size(), 2u);
            // A loop has no target to write, so the save ends with the system's own text for
            // ELOOP.
            EXPECT_EQ(events[1], "ioError:The file " + chosen + " was not written (cannot follow the link " + chosen +
                                     ": " + std::strerror(ELOOP) + ")");
        } else {
            EXPECT_EQ(events, (Strings{"select", "complete"}));
            EXPECT_EQ(readFile(dir + "/" + c.target), text);
            EXPECT_EQ(file->path(), chosen) << "the chosen name is what the editor hears";
        }
        for (const Link& l : c.links) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir + "/" + l.at))) << l.at;
            // Reads the text stored in the link, which shows it was not replaced by an equal link
            // with another spelling, such as a relative path made absolute.
            EXPECT_EQ(fs::read_symlink(dir + "/" + l.at).string(), l.to);
        }
        // Both folders are searched because a temporary could have been left beside the link or
        // beside its target.
        for (const std::string& folder : {dir, dir + "/charts"})
            for (const std::string& name : folderEntries(folder))
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left in " << folder;
        // The next round makes song.json again, and create_symlink throws if the name is taken.
        // Removing new.json does no harm in rounds that never made it.
        for (const Link& l : c.links) fs::remove(dir + "/" + l.at);
        fs::remove(dir + "/charts/new.json");
    }
}

// Programs the game starts do not inherit its ignored file-size signal.
TEST_F(FileReferenceTest, TheChooserGetsTheFileSizeSignalBack) {
    // An ignored signal stays ignored in a program started by exec, unlike a handler, which is
    // reset. The game's setting would therefore reach the chooser unless it is undone on the way.
    const auto before = std::signal(SIGXFSZ, SIG_IGN);
    // The script reads its own status with commands built into the shell, since no other program
    // is on the PATH. It exits with 1, which counts as a cancel, so the test needs no file.
    fakeChooser("zenity", "while read -r key value; do [ \"$key\" = SigIgn: ] && echo \"$key $value\"; done "
                          "< /proc/$$/status > '" + dir + "/ignored.txt'; exit 1");
    auto file = watched();
    ASSERT_TRUE(file->save("text", "a.json"));
    deliver(*file);
    std::signal(SIGXFSZ, before);
    EXPECT_EQ(events, Strings{"cancel"});
    const std::string line = readFile(dir + "/ignored.txt");
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    // The first 7 characters are "SigIgn:", and stoull skips the blank behind them. The rest is a
    // hexadecimal mask in which signal n has bit n-1, hence the shift by SIGXFSZ - 1 below.
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << line;
}

TEST_F(FileReferenceTest, OutcomesWaitForTheFrameStepOnTheMainThread) {
    // Set on the chooser's thread and read on this one, so both flags are atomic.
    std::atomic<bool> answered{false};
    std::atomic<bool> answeredOffMain{false};
    FileReference::setAnswerProvider([&](const FileDialogRequest&) {
        answeredOffMain = std::this_thread::get_id() != mainThread;
        answered = true;
        return FileDialogAnswer::chosen(dir + "/a.json");
    });
    auto first = watched();
    ASSERT_TRUE(first->save("one", "a.json"));
    EXPECT_FALSE(first->save("two", "b.json")) << "one dialog per reference at a time";
    EXPECT_FALSE(first->browse());
    // Waits until the answers are in but delivers none of them, which makes the checks that follow
    // independent of timing: the outcome exists and the events still have not been sent.
    ASSERT_TRUE(FileReference::waitForDialogs());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(answeredOffMain) << "the chooser runs off the main thread";
    EXPECT_EQ(events, Strings{}) << "nothing arrives before the frame step";
    EXPECT_TRUE(first->dialogOpen());
    EXPECT_EQ(FileReference::openDialogs(), 1);
    deliver(*first);
    EXPECT_EQ(events, (Strings{"select", "complete"}));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(FileReference::openDialogs(), 0);
    // The refused second save asked for "two", so this also shows that a refusal does not disturb
    // the text of the dialog already open.
    EXPECT_EQ(readFile(dir + "/a.json"), "one");
}

TEST_F(FileReferenceTest, AReferenceLetGoOfStillDeliversAndListenersMayRemoveThemselves) {
    FileReference::setAnswerProvider([&](const FileDialogRequest&) { return FileDialogAnswer::cancelled(); });
    int heard = 0;
    // Captured by reference, as the listeners are made before their handles exist. The values are
    // in place long before the first event.
    platform::ListenerId ids[3];
    {
        auto file = runtime::make<FileReference>();
        // By pointer: the listener outlives this scope, and the open dialog keeps the reference.
        FileReference* held = file.get();
        auto endAll = [&heard, &ids, held](platform::Event&) {
            ++heard;
            // Removes all three, including the listener that is running, so its captures must
            // survive until it returns.
            for (platform::ListenerId id : ids) held->removeEventListener(id);
        };
        ids[0] = file->addEventListener(platform::Event::COMPLETE, endAll);
        ids[1] = file->addEventListener(platform::Event::CANCEL, endAll);
        ids[2] = file->addEventListener(platform::IOErrorEvent::IO_ERROR, endAll);
        ASSERT_TRUE(file->save("text", "x.json"));
    }  // the owner lets go: the open dialog keeps it
    EXPECT_EQ(FileReference::openDialogs(), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // deliver() needs the reference, which has been let go here, so the count of open dialogs
    // tells when to stop.
    while (FileReference::openDialogs() > 0 && std::chrono::steady_clock::now() < until) {
        FileReference::dispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(heard, 1);
}

TEST_F(FileReferenceTest, NoChooserOnThePathGivesIoErrorWithTheReason) {
    // The test folder holds no programs, so neither chooser can be found.
    setenv("PATH", dir.c_str(), 1);
    auto file = watched();
    ASSERT_TRUE(file->save("text", "chart.json"));
    deliver(*file);
    // A single event: nothing was chosen, so there is no select before the error.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "ioError:No file dialog can open: neither zenity nor kdialog was found on the PATH");
    EXPECT_TRUE(bmtest::anyLineHas(traces, "neither zenity nor kdialog"));
    EXPECT_EQ(folderEntries(dir), Strings{});
}

TEST_F(FileReferenceTest, NoDisplayGivesIoErrorWithoutRunningTheChooser) {
    fakeChooser("zenity", "printf '%s\\n' '" + dir + "/x.json'");
    // Handed to TearDown, which puts it back. Either variable alone counts as a display, so both
    // have to go.
    if (const char* w = std::getenv("WAYLAND_DISPLAY")) savedWayland = w;
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
    auto file = watched();
    ASSERT_TRUE(file->save("text", "x.json"));
    deliver(*file);
    EXPECT_EQ(events, Strings{"ioError:No file dialog can open: there is no display (DISPLAY and WAYLAND_DISPLAY are "
                              "not set)"});
    // A fake chooser writes args.txt before anything else, so a missing file proves that the
    // script was not run, rather than run and ignored.
    EXPECT_FALSE(fs::exists(dir + "/args.txt")) << "the chooser was not started";
    EXPECT_FALSE(fs::exists(dir + "/x.json"));
}

TEST_F(FileReferenceTest, ZenityIsRunWithoutAShellAndItsAnswerIsRead) {
    // A legal file name that is also a shell command. If it went through a shell on its way, a
    // file called pwned would appear and the text would land under another name.
    const std::string target = dir + "/out $(touch pwned); x.json";
    // How an ending is read: status 0 with a name is a choice, 1 is a cancel, another status is an
    // error that quotes what was written to stderr, 0 without a name is an error, and so is death
    // by a signal.
    const struct {
        std::string body;
        Strings events;
    } cases[] = {
        {"printf '%s\\n' '" + target + "'", {"select", "complete"}},
        {"exit 1", {"cancel"}},
        {"echo 'Gtk-WARNING: cannot open display' >&2; exit 255",
         {"ioError:The file dialog zenity failed with status 255: Gtk-WARNING: cannot open display"}},
        {"exit 0", {"ioError:The file dialog zenity gave no file"}},
        {"kill -9 $$", {"ioError:The file dialog zenity was ended by signal 9"}},
    };
    for (const auto& c : cases) {
        events.clear();
        fakeChooser("zenity", c.body);
        auto file = watched();
        ASSERT_TRUE(file->save("the chart", "my song;$(x).json"));
        deliver(*file);
        EXPECT_EQ(events, c.events) << c.body;
        // The proposed name arrives as part of one argument with its special characters unchanged.
        // The argument list is the same however the chooser later ends.
        EXPECT_EQ(chooserArguments(), (Strings{"--file-selection", "--save", "--confirm-overwrite",
                                               "--filename=my song;$(x).json"}));
    }
    EXPECT_EQ(readFile(target), "the chart");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    // A command run by accident would create its file in the working folder of whichever process
    // ran it, so the test's own working folder is checked too.
    EXPECT_FALSE(fs::exists("pwned"));

    events.clear();
    fakeChooser("zenity", "printf '%s\\n' '" + dir + "/week.json'");
    auto file = watched();
    ASSERT_TRUE(file->browse({FileFilter("JSON", "json"), FileFilter("Text", "*.txt;*.text")}));
    deliver(*file);
    EXPECT_EQ(events, Strings{"select"});
    EXPECT_EQ(file->path(), dir + "/week.json");
    // The slash at the end marks the path as a folder to start in and not a file to propose. Each
    // filter gives its description, a bar, and the patterns with blanks between them.
    EXPECT_EQ(chooserArguments(), (Strings{"--file-selection", "--filename=" + fs::current_path().string() + "/",
                                           "--file-filter=JSON | *.json", "--file-filter=Text | *.txt *.text"}));
}

// A save's relative name lands in the working folder; the open dialog starts there too, not on
// the chooser's "Recent" list where a typed relative name finds nothing.
TEST_F(FileReferenceTest, TheOpenDialogStartsInTheFolderTheSaveDialogWritesTo) {
    const fs::path home = fs::current_path();
    const std::string folder = dir + "/my mod weeks";
    fs::create_directories(folder);
    // Changes the working folder of the whole test process, so it is set back below before the
    // checks on the save.
    fs::current_path(folder);
    // The chooser also says which folder it was started in.
    fakeChooser("zenity", "pwd > '" + dir + "/started-in.txt'; printf '%s\\n' '" + folder + "/week2.json'");
    auto file = watched();
    ASSERT_TRUE(file->browse({FileFilter("JSON", "json")}));
    deliver(*file);
    EXPECT_EQ(chooserArguments(), (Strings{"--file-selection", "--filename=" + folder + "/", "--file-filter=JSON | *.json"}));
    // Kept now, because the save dialog runs the same script and overwrites the file.
    const std::string openedIn = readFile(dir + "/started-in.txt");

    ASSERT_TRUE(file->save("{}", "week2.json"));
    deliver(*file);
    fs::current_path(home);
    EXPECT_EQ(chooserArguments(), (Strings{"--file-selection", "--save", "--confirm-overwrite", "--filename=week2.json"}));
    EXPECT_EQ(readFile(dir + "/started-in.txt"), openedIn);
    EXPECT_EQ(openedIn, folder + "\n");
    // The events were not cleared in between: the first select is from browse, the other two are
    // from the save.
    EXPECT_EQ(events, (Strings{"select", "select", "complete"}));
}

TEST_F(FileReferenceTest, KdialogServesAKdeDesktopOrWhenZenityIsMissing) {
    // Only kdialog is on the PATH in this first part, so it is used although no desktop is named.
    fakeChooser("kdialog", "printf '%s\\n' '" + dir + "/k.json'");
    auto file = watched();
    ASSERT_TRUE(file->save("kde", "-dash.json"));
    deliver(*file);
    EXPECT_EQ(events, (Strings{"select", "complete"}));
    // Without "./" a name that begins with a dash would be taken for an option by the program.
    EXPECT_EQ(chooserArguments(), (Strings{"--getsavefilename", "./-dash.json"}));
    EXPECT_EQ(readFile(dir + "/k.json"), "kde");

    // Both there: zenity, unless the desktop is KDE's.
    const std::string bin = dir + "/bin";
    // This zenity always cancels, while the kdialog script always gives a file, so the event alone
    // tells which of the two was run. It writes no arguments, which leaves args.txt to kdialog.
    writeFile(bin + "/zenity", "#!/bin/sh\nexit 1\n");
    ::chmod((bin + "/zenity").c_str(), 0755);
    for (const char* desktop : {"GNOME", "KDE"}) {
        setenv("XDG_CURRENT_DESKTOP", desktop, 1);
        events.clear();
        ASSERT_TRUE(file->browse({FileFilter("JSON", "json")}));
        deliver(*file);
        if (std::string(desktop) == "KDE") {
            EXPECT_EQ(events, Strings{"select"});
            // kdialog wants the patterns before the description, the reverse of zenity's order,
            // and takes the start folder as an argument of its own.
            EXPECT_EQ(chooserArguments(), (Strings{"--getopenfilename", ".", "*.json|JSON"}));
        } else {
            EXPECT_EQ(events, Strings{"cancel"});
        }
    }
}

TEST_F(FileReferenceTest, ClosingAllEndsARunningChooser) {
    // exec puts sleep in place of the shell, so the process that closeAll has to end is the
    // sleeping one itself and no child of it stays behind.
    fakeChooser("zenity", "exec /bin/sleep 30");
    auto file = watched();
    ASSERT_TRUE(file->save("text", "a.json"));
    // Gives the chooser time to start, so that a running process is ended and not one that is
    // still being prepared.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = std::chrono::steady_clock::now();
    FileReference::closeAll();
    // Far below the 30 seconds of the sleep: closing must end the chooser and not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(file->dialogOpen());
    EXPECT_EQ(FileReference::openDialogs(), 0);
    FileReference::dispatchPending();
    EXPECT_EQ(events, Strings{}) << "outcomes of closed dialogs are dropped";
}

// The desktop's own chooser, answered by synthetic keys. It shows on an X server of the
// test's own: windows of other tests on the shared display take the keyboard focus, and the
// typed keys would go astray. The game's window stays on the shared display and keeps drawing.
class FileDialogWindowTest : public bmtest::WindowTest {
protected:
    void SetUp() override {
        // A sanitized test process preloads the sanitizer's runtime; the X server, the chooser
        // and xdotool are not built for it and must not inherit it.
        if (const char* preload = std::getenv("LD_PRELOAD")) {
            savedPreload = preload;
            unsetenv("LD_PRELOAD");
        }
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();  // the application's end closes a chooser still open
        if (savedPreload) setenv("LD_PRELOAD", savedPreload->c_str(), 1);
        // A thread that is still joinable when destroyed ends the whole program. The commands it
        // runs are limited to 15 and 5 seconds, so the wait is bounded even if no window ever
        // appeared.
        if (typist.joinable()) typist.join();
        // The server goes after the application and the typist, since both may still have programs
        // using its display.
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        if (savedDisplay) setenv("DISPLAY", savedDisplay->c_str(), 1);
        if (savedHome) setenv("HOME", savedHome->c_str(), 1);
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    static bool onPath(const std::string& program) {
        return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
    }
    // Starts Xvfb on a free display and returns its name (":N"), or "" when it did not start.
    std::string startOwnServer() {
        int fds[2];
        if (::pipe(fds) != 0) return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server gets only the write end. If it exits early, the read below sees end of file
        // instead of waiting for the full time.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // With -displayfd the server picks a free display by itself and writes its number to this
        // descriptor once it accepts connections, which avoids both guessing a number and
        // sleeping.
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        // Holds pointers into args, so args must not change or go away before the spawn.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // TearDown signals any positive pid, so a failed start must leave -1 here.
        if (spawned != 0) server = -1;
        std::string number;
        // Each byte is awaited for at most ten seconds and a newline ends the number: "7" and a
        // newline become ":7". If the server dies or stays silent, number remains empty and so
        // does the result.
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (spawned == 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        return number.empty() ? std::string() : ":" + number;
    }
    std::string dir;
    std::optional<std::string> savedHome;
    std::optional<std::string> savedDisplay;
    std::optional<std::string> savedPreload;
    pid_t server = -1;
    std::thread typist;
};

TEST_F(FileDialogWindowTest, TheRealSaveDialogWritesTheFileNamedByTypedKeys) {
    if (!app) return;  // no display: SetUp failed or skipped the test
    if (!std::getenv("DISPLAY")) {  // drawing off screen: there is no display for the chooser
        // On the build machines a missing display or tool is a failure, so the test cannot drop
        // out unseen; on a developer's machine it is skipped.
        if (bmtest::underCI()) FAIL() << "no X display for the file dialog";
        GTEST_SKIP() << "no X display for the file dialog";
    }
    for (const char* program : {"zenity", "xdotool", "timeout", "Xvfb"}) {
        if (onPath(program)) continue;
        if (bmtest::underCI()) FAIL() << program << " is not installed (scripts/deps.sh installs it)";
        GTEST_SKIP() << program << " is not installed";
    }
    dir = bmtest::makeTempFolder("bm_filedialog");
    ASSERT_FALSE(dir.empty());
    // The toolkit's recent-files list goes into the test's folder, not the user's.
    if (const char* h = std::getenv("HOME")) savedHome = h;
    setenv("HOME", dir.c_str(), 1);
    const std::string own = startOwnServer();
    ASSERT_FALSE(own.empty()) << "Xvfb did not start";
    // Saved only when it is about to change, so TearDown restores it exactly in the runs that came
    // this far.
    savedDisplay = std::string(std::getenv("DISPLAY"));
    setenv("DISPLAY", own.c_str(), 1);  // the chooser (and xdotool) inherit it

    auto file = runtime::make<FileReference>();
    std::vector<std::string> events;
    for (const char* type : {platform::Event::SELECT, platform::Event::COMPLETE, platform::Event::CANCEL,
                             platform::IOErrorEvent::IO_ERROR}) {
        file->addEventListener(type, [&events](platform::Event& e) {
            std::string line = e.type;
            if (auto* io = e.as<platform::IOErrorEvent>()) line += ":" + io->text;
            events.push_back(line);
        });
    }
    const std::string text = "{\n\t\"song\": \"typed\"\n}";
    // The full path makes the dialog start in the test folder. The name typed later has no folder,
    // and is expected to be saved in that same one.
    ASSERT_TRUE(file->save(text, dir + "/proposed.json"));

    // Waits for the dialog's window, focuses it, replaces the proposed name and confirms.
    typist = std::thread([] {
        // Runs on its own thread because the main loop must keep stepping meanwhile. The search
        // waits for the window to appear, and selecting everything first makes the typed text
        // replace the proposed name.
        std::system(
            "timeout 15 xdotool search --sync --onlyvisible --class zenity windowfocus --sync "
            "sleep 0.3 key --clearmodifiers ctrl+a type --delay 15 typed-name.json");
        // A separate command, which finds and focuses the window again before it presses Return.
        std::system("timeout 5 xdotool search --onlyvisible --class zenity windowfocus --sync key Return");
    });
    uint64_t framesWhileOpen = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (file->dialogOpen() && std::chrono::steady_clock::now() < until) {
        // The test never calls dispatchPending, so the application's own step has to deliver the
        // outcome, as it does in the game.
        app->step();  // the game keeps drawing while the dialog is up
        ++framesWhileOpen;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(file->dialogOpen()) << "the dialog did not end";
    // If the dialog blocked the main thread, step would run a few times at most before the dialog
    // ended.
    EXPECT_GT(framesWhileOpen, 10u);
    EXPECT_EQ(events, (Strings{"select", "complete"}));
    EXPECT_EQ(file->name, "typed-name.json");
    EXPECT_EQ(readFile(dir + "/typed-name.json"), text);
    // Only the typed name was written; the proposed one was a suggestion and creates nothing.
    EXPECT_FALSE(fs::exists(dir + "/proposed.json"));
}

}  // namespace
