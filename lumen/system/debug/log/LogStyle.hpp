#pragma once
// How one kind of log message is presented: prefix, colour ("RRGGBB"), size, emphasis, a
// sound, whether it opens the console, and a function. The log front end's operations are
// empty, so these are data for scripts, with five ready-made styles.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace lumen {

class LogStyle : public runtime::Object {
    RT_CLASS(LogStyle)
public:
    explicit LogStyle(std::optional<std::string> prefix = std::nullopt, std::optional<std::string> color = std::nullopt,
                      std::optional<int32_t> size = std::nullopt, std::optional<bool> bold = std::nullopt,
                      std::optional<bool> italic = std::nullopt, std::optional<bool> underlined = std::nullopt,
                      std::optional<std::string> errorSound = std::nullopt,
                      std::optional<bool> openConsole = std::nullopt,
                      runtime::Dynamic callbackFunction = runtime::Dynamic());

    std::string prefix;
    std::string color;
    int32_t size;
    bool bold;
    bool italic;
    bool underlined;
    std::optional<std::string> errorSound;
    bool openConsole;
    runtime::Dynamic callbackFunction;

    static runtime::Ref<LogStyle> NORMAL;
    static runtime::Ref<LogStyle> WARNING;
    static runtime::Ref<LogStyle> ERROR;
    static runtime::Ref<LogStyle> NOTICE;
    static runtime::Ref<LogStyle> CONSOLE;
};

}  // namespace lumen
