#pragma once
// Process-level services: message boxes, the clipboard, exit.

#include <string>

namespace platform {

// Shows a blocking message box. With BRIGHTMORROW_HEADLESS set, or when no display can
// show one, writes "title: message" to stderr instead.
void alert(const std::string& message, const std::string& title);

// The clipboard needs the video subsystem (an open Application); without it the text is
// empty and setting fails.
std::string getClipboardText();
bool setClipboardText(const std::string& text);

// Whether typed characters arrive as "textInput" events (an open Application with the
// window system's text input on); key events then still carry their character codes.
bool textInputActive();

// Opens an address in the user's browser; false when the system cannot.
bool openURL(const std::string& url);

// Inside Application::run, ends the loop after the current frame; run then runs the exit
// hooks and returns `code`. Outside the loop, runs the exit hooks and ends the process.
void exit(int code);

}  // namespace platform
