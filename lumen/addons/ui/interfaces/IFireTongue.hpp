#pragma once
// The localisation service a layout may be given: shown texts, fonts and font sizes for the
// current locale. Nothing in the game provides one; scripts and tests may.

#include <cstdint>
#include <string>

namespace lumen {

struct IFireTongue {
    virtual std::string get(const std::string& flag, const std::string& context, bool safe) = 0;
    virtual std::string getFont(const std::string& font) = 0;
    virtual int32_t getFontSize(const std::string& font, int32_t size) = 0;
    virtual std::string get_locale() const = 0;

    virtual ~IFireTongue() = default;
};

}  // namespace lumen
