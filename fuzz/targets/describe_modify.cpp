// Describe and Modify requests: the input is one request text, handed to
// Modify and then to Describe.  Whatever Modify accepted must leave a
// DataWindow object whose syntax (as Describe writes it) can be created
// again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/dw_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::DwFixture f;
    f.d.modify(text);
    f.d.describe(text);
    for (long row = 1; row <= f.d.RowCount(); ++row) f.d.evaluate("c_total", row);
    const std::string syntax = f.d.describe("DataWindow.Syntax");
    dw::DataWindow again;
    std::string err;
    fuzz::require(again.create(syntax, &err) == 1, "the syntax written after Modify can be created again");
    return 0;
}
