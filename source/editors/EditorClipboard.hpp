#pragma once
// The editors' paste helper: a key label such as "Ctrl+V" loses its trailing V and is followed
// by the clipboard's text, line feeds taken out (an empty clipboard adds nothing).

#include <cctype>
#include <string>

#include "platform/System.hpp"

namespace editors {

inline std::string clipboardAdd(const std::string& prefix = "") {
    std::string out = prefix;
    if (!out.empty() && std::tolower(static_cast<unsigned char>(out.back())) == 'v') out.pop_back();
    for (char c : platform::getClipboardText())
        if (c != '\n') out += c;
    return out;
}

}  // namespace editors
