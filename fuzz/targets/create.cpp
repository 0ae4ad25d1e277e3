// The object syntax read by Create: the input is a whole DataWindow syntax
// text.  An object Create accepted works (a row can be inserted, its objects
// described) and the syntax Describe writes for it can be created again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/dw_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    [[maybe_unused]] rt::Application& app = fuzz::DwFixture::app();
    dw::DataWindow d;
    d.set_datastore(true);
    std::string err;
    if (d.create(text, &err) != 1) return 0;
    d.describe("DataWindow.Objects");
    d.describe("DataWindow.Column.Count");
    const long row = d.InsertRow(0);
    if (row > 0) {
        const std::string objects = d.describe("DataWindow.Objects");
        std::size_t start = 0;
        while (start < objects.size()) {
            std::size_t end = objects.find('\t', start);
            if (end == std::string::npos) end = objects.size();
            const std::string name = objects.substr(start, end - start);
            d.describe(name + ".x " + name + ".text " + name + ".expression");
            d.property_for_row(name, "visible", row);
            start = end + 1;
        }
    }
    const std::string syntax = d.describe("DataWindow.Syntax");
    dw::DataWindow again;
    fuzz::require(again.create(syntax, &err) == 1, "the syntax written for an accepted object can be created again");
    return 0;
}
