// Numbered run-time errors of the runtime.
//
// A platform function that meets a fault the runtime itself reports (division
// by zero, a null object reference, an array index out of bounds ...) throws a
// RuntimeError carrying the runtime's number.  The script dispatcher catches it
// at the script boundary, reports it once and lets the application go on.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

enum class ErrorCode : int {
    DivideByZero = 20501,
    NullObject = 20502,
    ArrayBounds = 20503,
    NullArrayIndex = 20508,
    NoReturnValue = 20518,
    RealOverflow = 20525,
    MissingParent = 20543,
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrorCode code, const std::string& what_text)
        : std::runtime_error(what_text), code_(code) {}
    explicit RuntimeError(ErrorCode code);

    ErrorCode code() const noexcept { return code_; }
    int number() const noexcept { return static_cast<int>(code_); }

private:
    ErrorCode code_;
};

// The runtime's own wording of an error number (ASCII).
const char* error_text(ErrorCode code) noexcept;

}  // namespace rt
