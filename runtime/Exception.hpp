#pragma once
// Errors of the value model: an exception that carries any value, usually a text.

#include <exception>
#include <memory>
#include <string>

#include "runtime/Dynamic.hpp"
#include "runtime/Errors.hpp"

namespace runtime {

class CallStack;

// Takes the call stack where it is made, for crash reports.
class Exception : public std::exception {
public:
    explicit Exception(Dynamic value);
    explicit Exception(const char* text) : Exception(Dynamic(text)) {}
    explicit Exception(const std::string& text) : Exception(Dynamic(text)) {}
    const Dynamic& value() const noexcept { return value_; }
    const char* what() const noexcept override { return text_.c_str(); }
    const std::shared_ptr<const CallStack>& stack() const noexcept { return stack_; }

private:
    Dynamic value_;
    std::string text_;
    std::shared_ptr<const CallStack> stack_;
};

}  // namespace runtime
