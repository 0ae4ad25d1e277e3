// Linked into every GoogleTest program (see cmake/partsbin.cmake): a fault
// the scripted user finds in a test, such as a when_opens answer that was
// never used, fails the running test instead of stopping the program.
#include <gtest/gtest.h>

#include "platform/ui/driver.h"

namespace {

void fail_test(const std::string& message) { ADD_FAILURE() << "scripted user: " << message; }

const bool installed = [] {
    ui::TestDriver::set_failure_handler(&fail_test);
    return true;
}();

}  // namespace
