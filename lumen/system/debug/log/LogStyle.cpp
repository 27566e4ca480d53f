/*
 * Builds log styles from optional settings and defines five shared, ready-made ones. The
 * constructor turns an omitted setting into a fixed default, so code reading a style needs no
 * fallback of its own except for the sound and the callback. The reflection block opens the same
 * constructor, the fields and the ready-made styles to scripts by name.
 */
#include "lumen/system/debug/log/LogStyle.hpp"

#include "runtime/ClassBuilder.hpp"

namespace lumen {

// With nothing given, the result is plain white text of size 12 with no prefix that leaves the
// console closed. errorSound stays optional, so having no sound remains distinct from an empty
// name.
LogStyle::LogStyle(std::optional<std::string> prefix_, std::optional<std::string> color_, std::optional<int32_t> size_,
                   std::optional<bool> bold_, std::optional<bool> italic_, std::optional<bool> underlined_,
                   std::optional<std::string> errorSound_, std::optional<bool> openConsole_,
                   runtime::Dynamic callbackFunction_)
    : prefix(prefix_.value_or("")),
      color(color_.value_or("FFFFFF")),
      size(size_.value_or(12)),
      bold(bold_.value_or(false)),
      italic(italic_.value_or(false)),
      underlined(underlined_.value_or(false)),
      errorSound(std::move(errorSound_)),
      openConsole(openConsole_.value_or(false)),
      callbackFunction(std::move(callbackFunction_)) {}

namespace {
// Fixes size 12 and no emphasis, so the ready-made styles differ only in prefix, colour, sound and
// console flag. A null sound has to become nullopt, because building a std::string from a null
// pointer is undefined.
runtime::Ref<LogStyle> style(const char* prefix, const char* color, const char* sound = nullptr, bool console = false) {
    return runtime::make<LogStyle>(std::string(prefix), std::string(color), 12, false, false, false,
                                   sound ? std::optional<std::string>(sound) : std::nullopt, console);
}
}  // namespace

runtime::Ref<LogStyle> LogStyle::NORMAL = style("", "FFFFFF");
// WARNING and ERROR name a sound and ask for the console; the other three do neither.
runtime::Ref<LogStyle> LogStyle::WARNING = style("[WARNING] ", "D9F85C", "lumen/sounds/beep", true);
runtime::Ref<LogStyle> LogStyle::ERROR = style("[ERROR] ", "FF8888", "lumen/sounds/beep", true);
runtime::Ref<LogStyle> LogStyle::NOTICE = style("[NOTICE] ", "5CF878");
runtime::Ref<LogStyle> LogStyle::CONSOLE = style("> ", "5A96FA");

}  // namespace lumen

RT_REFLECT(lumen::LogStyle, "lumen.system.debug.log.LogStyle", void) {
    using lumen::LogStyle;
    using runtime::opt;
    // The labels follow the constructor's parameter order; swapping two would put the wrong name
    // on an argument.
    b.constructor<std::optional<std::string>, std::optional<std::string>, std::optional<int32_t>, std::optional<bool>,
                  std::optional<bool>, std::optional<bool>, std::optional<std::string>, std::optional<bool>,
                  runtime::Dynamic>(opt("Prefix"), opt("Color"), opt("Size"), opt("Bold"), opt("Italic"),
                                    opt("Underlined"), opt("ErrorSound"), opt("OpenConsole"), opt("CallbackFunction"))
        .field("prefix", &LogStyle::prefix)
        .field("color", &LogStyle::color)
        .field("size", &LogStyle::size)
        .field("bold", &LogStyle::bold)
        .field("italic", &LogStyle::italic)
        .field("underlined", &LogStyle::underlined)
        .field("errorSound", &LogStyle::errorSound)
        .field("openConsole", &LogStyle::openConsole)
        .field("callbackFunction", &LogStyle::callbackFunction)
        .staticField("NORMAL", &LogStyle::NORMAL)
        .staticField("WARNING", &LogStyle::WARNING)
        .staticField("ERROR", &LogStyle::ERROR)
        .staticField("NOTICE", &LogStyle::NOTICE)
        .staticField("CONSOLE", &LogStyle::CONSOLE);
}
