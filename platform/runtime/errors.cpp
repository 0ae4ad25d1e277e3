/*
 * Gives each runtime error number its fixed English wording and builds the exception message as
 * number, colon, wording, for example "20501: Divide by zero" for DivideByZero.
 */
#include "platform/runtime/errors.h"

namespace rt {

const char* error_text(ErrorCode code) noexcept {
    switch (code) {
        case ErrorCode::DivideByZero: return "Divide by zero";
        case ErrorCode::NullObject: return "Null object reference";
        case ErrorCode::ArrayBounds: return "Array boundary exceeded";
        case ErrorCode::NullArrayIndex: return "Null array index";
        case ErrorCode::NoReturnValue: return "Function has no return value";
        case ErrorCode::RealOverflow: return "Numeric overflow";
        case ErrorCode::MissingParent: return "Parent object does not exist";
    }
    // Reached by a code cast from an integer that matches none of the listed enumerators.
    return "Run-time error";
}

RuntimeError::RuntimeError(ErrorCode code)
    : std::runtime_error(std::to_string(static_cast<int>(code)) + ": " + error_text(code)), code_(code) {}

}  // namespace rt
