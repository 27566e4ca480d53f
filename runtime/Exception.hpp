#pragma once
// Errors of the value model: an exception that carries any value, usually a text.

#include <exception>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Errors.hpp"

namespace runtime {

class Exception : public std::exception {
public:
    explicit Exception(Dynamic value);
    explicit Exception(const char* text) : Exception(Dynamic(text)) {}
    explicit Exception(const std::string& text) : Exception(Dynamic(text)) {}
    const Dynamic& value() const noexcept { return value_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    Dynamic value_;
    std::string text_;
};

}  // namespace runtime
