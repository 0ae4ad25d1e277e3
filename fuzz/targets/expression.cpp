// The expression language, reached the ways callers reach it: Describe's
// evaluate(), SetFilter with Filter, SetSort with Sort, and Find.  The input
// is one expression text.  Filtering and sorting never lose a row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/dw_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string expr(reinterpret_cast<const char*>(data), size);
    fuzz::DwFixture f;
    dw::DataWindow& d = f.d;
    const long rows = fuzz::DwFixture::kRows;

    d.describe("evaluate('" + expr + "', 1)");
    d.describe("evaluate(\"" + expr + "\", " + std::to_string(rows) + ")");
    d.Find(expr, 1, rows);
    d.Find(expr, rows, 1);

    if (d.SetSort(expr) == 1) d.Sort();
    fuzz::require(d.RowCount() == rows, "Sort keeps every row");
    if (d.SetFilter(expr) == 1) d.Filter();
    fuzz::require(d.RowCount() + d.FilteredCount() == rows, "Filter keeps every row in one of the two buffers");
    d.SetFilter("");
    d.Filter();
    fuzz::require(d.RowCount() == rows, "removing the filter brings every row back");
    return 0;
}
