#pragma once
// Process-level services: message boxes, the clipboard, exit.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Shows a blocking message box. With BRIGHTMORROW_HEADLESS set (tests), or when no display
// can show one, writes "title: message" to stderr instead and returns at once. Either way
// the alert is recorded.
void alert(const std::string& message, const std::string& title);

struct AlertRecord {
    std::string title;
    std::string message;
};
// Every alert of the run so far, oldest first.
const std::vector<AlertRecord>& recordedAlerts();
void clearRecordedAlerts();

// The clipboard needs the video subsystem (an open Application); without it the text is
// empty and setting fails.
std::string getClipboardText();
bool setClipboardText(const std::string& text);

// Whether typed characters arrive as "textInput" events (an open Application with the
// window system's text input on); key events then still carry their character codes.
bool textInputActive();

// Opens an address in the user's browser: runs the desktop's opener (xdg-open) with the
// address as its one argument, never through a shell. False when it cannot be started.
bool openURL(const std::string& url);

// Software GL drivers allocate and free large per-draw buffers every frame; with the C
// library's default thresholds those blocks are mapped and unmapped each time and every frame
// faults its pages in afresh. After this call they stay in the heap and are reused warm; only a
// free heap top of more than 16 MB goes back to the system by itself. Threads share two heaps,
// so what stays resident below that threshold is bounded however many threads come and go.
// Once per process, before other threads allocate; later calls do nothing.
void keepLargeAllocations();

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends the process; with the
// signal ignored the write fails with EFBIG instead, and the save reports that like a full disk.
// Process-wide, once at start-up; programs the game starts get the default back.
void ignoreFileSizeSignal();

// Asks Mesa to take the GL calls on a thread of its own, so that the driver's vertex work on a
// frame runs while the caller makes the next. The driver reads it when its screen is made: call
// it before the video starts. A player's own setting stays; other drivers ignore it.
void askForDriverGlThread();

// Gives the heap's free pages back to the system. With large blocks kept in the heap (above)
// the C library gives back no more than a large free top, so the memory of assets freed below
// it stays resident until this runs. Costs a walk of the heap: call it when a screen is left or built, not per frame.
void releaseFreeMemory();

// The same once the frame under way has been drawn, for a screen switch: what the
// old screen's last objects, the new one's first draw and the GL driver free during that frame
// is given back with it. Without an Application, at once.
void releaseFreeMemoryAfterFrame();

// The memory the process holds (resident), in bytes; 0 when the system does not say.
int64_t totalMemory();

// Inside Application::run, ends the loop after the current frame; run then runs the exit
// hooks and returns `code`. Outside the loop, runs the exit hooks and ends the process.
void exit(int code);

}  // namespace platform
