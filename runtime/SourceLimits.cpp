/*
 * Only puts the message for an over-long text into words; it neither measures the text nor raises
 * an error.
 */
#include "runtime/SourceLimits.hpp"

namespace runtime {

std::string textTooLong(std::string_view name, std::string_view what, size_t limit) {
    std::string text(name);
    if (!text.empty()) text += ": ";
    text += what;
    text += " is longer than " + std::to_string(limit) + " bytes, the most it may have";
    return text;
}

}  // namespace runtime
