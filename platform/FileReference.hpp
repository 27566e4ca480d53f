#pragma once
// The desktop's file dialogs: save(text, name) asks where to write a text and writes it
// there, browse(filters) asks for a file to open. The chooser (zenity, or kdialog on a KDE
// desktop or where zenity is missing) runs as a child process on a background thread; its
// outcome comes back as events, dispatched on the main thread between frames
// (dispatchPending, which the application's frame step calls):
//   save:   "select" then "complete" once the whole text is in the chosen file;
//   browse: "select" (name and path() then tell the chosen file);
//   either: "cancel" when the user closes the dialog, "ioError" (an IOErrorEvent whose text
//           is also traced) when no chooser can run or the file cannot be written.
// Exactly one outcome arrives for each dialog opened. A reference stays alive while its
// dialog is open even when its owner lets go of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.hpp"
#include "runtime/Object.hpp"

namespace platform {

// One line of a dialog's file-type list. `extension` is "json", "*.json" or several
// patterns joined by ";" ("*.json;*.txt").
struct FileFilter {
    FileFilter() = default;
    FileFilter(std::string description, std::string extension)
        : description(std::move(description)), extension(std::move(extension)) {}

    std::string description;
    std::string extension;

    // The patterns one by one, each as "*.ext" ("json" becomes "*.json"); blanks dropped.
    std::vector<std::string> patterns() const;
};

enum class FileDialogKind { Save, Open };

// What a dialog asks, as the test hook sees it.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string defaultFileName;  // the proposed name of a save; empty for browse
    std::vector<FileFilter> filters;
};

// What the user did: chose a path, cancelled, or the chooser failed with a reason.
struct FileDialogAnswer {
    enum class Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Outcome::Cancelled;
    std::string path;
    std::string reason;

    static FileDialogAnswer chosen(std::string path) { return {Outcome::Chosen, std::move(path), {}}; }
    static FileDialogAnswer cancelled() { return {Outcome::Cancelled, {}, {}}; }
    static FileDialogAnswer failed(std::string reason) { return {Outcome::Failed, {}, std::move(reason)}; }
};

class FileReference : public runtime::Object, public EventDispatcher {
    RT_CLASS(FileReference)
public:
    // Answers dialogs in place of the chooser (tests). It runs on the dialog's background
    // thread, like the chooser would, so it must not touch the game's objects; the outcome
    // still arrives through dispatchPending. An empty function restores the real chooser.
    using AnswerProvider = std::function<FileDialogAnswer(const FileDialogRequest&)>;
    static void setAnswerProvider(AnswerProvider provider);

    FileReference();
    ~FileReference() override;

    // Opens the save dialog proposing `defaultFileName`; the chosen file gets `text` whole
    // or not at all (temporary file beside it, then rename). False, with nothing opened
    // and no event, while this reference already has a dialog open.
    bool save(const std::string& text, const std::string& defaultFileName = {});
    // Opens the open dialog listing `filters` (none: every file). False as for save.
    bool browse(const std::vector<FileFilter>& filters = {});

    // The chosen file's name without its folder, and its full path; empty until a "select".
    std::string name;
    const std::string& path() const noexcept { return path_; }

    bool dialogOpen() const noexcept { return job_ != nullptr; }

    // Delivers the outcomes of the dialogs that ended since the last call, in the order
    // they ended. Main thread only; the application's frame step calls it.
    static void dispatchPending();
    // Dialogs still open, ended or not, whose outcome is not yet delivered.
    static int openDialogs();
    // Waits until every open dialog has ended (its outcome then waits for dispatchPending), or
    // `timeoutMs` passed; false on the timeout. For tests that answer dialogs through the hook.
    static bool waitForDialogs(int timeoutMs = 5000);
    // Ends every open chooser and waits for its thread; their outcomes are dropped.
    static void closeAll();

    struct Job;

private:
    bool start(FileDialogRequest request, std::string text);
    void finish(Job& job);

    std::string path_;
    std::shared_ptr<Job> job_;
};

}  // namespace platform
