// Printing of a DataWindow: the page geometry taken from the print
// properties, the pages the presentation falls into, and the print job.
//
// Pagination is deterministic: a page is the paper less its margins; the
// header band opens every page and the footer band closes it; detail bands
// (with the group header and trailer bands around them) follow one another
// until the next band does not fit, or a group with newpage (or
// resetpagecount) takes a new value; the summary comes after the last row.
// DataWindow.Zoom scales every band.  Sizes are layout units (LU): across,
// 420 LU make an inch; down, 384 LU make an inch (the platform's fixed
// factors of 8 px per 35 LU across and 1 px per 4 LU down at 96 dpi).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dw {

// Paper and margins in LU, and the zoom in percent.
struct PageSetup {
    int paper_width = 0, paper_height = 0;
    int margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
    int zoom = 100;
    int printable_width() const { return paper_width - margin_left - margin_right; }
    int printable_height() const { return paper_height - margin_top - margin_bottom; }
    bool operator==(const PageSetup&) const = default;
};

// The size of a paper code of DataWindow.Print.Paper.Size in LU (portrait);
// false for a code the platform does not know.  0 is the printer's default
// paper, A4.  256 is a custom size (DataWindow.Print.CustomPage.Width and
// .Length, in LU).
bool paper_size(int code, int& width, int& height);

// One band placed on a page: top and height in LU from the top of the
// printable area, zoom applied.
struct PrintBand {
    std::string band;  // "header", "detail", "header.1", "trailer.1", "summary", "footer"
    long row = 0;      // the row the band shows (0 for header and footer)
    int top = 0, height = 0;
};

struct PrintPage {
    long first_row = 0, last_row = 0;  // detail rows on the page (0 when none)
    std::vector<PrintBand> bands;
    // What page() and pagecount() answer on the page: its number and the
    // count of pages, both counted from the last page a group with
    // resetpagecount started (the first page when none did).
    long number = 0, count = 0;
};

// A print job as the engine hands it to the spooler: the pages to send in
// order (range, even/odd pages, copies and collation applied), each page's
// text picture, and the job's settings.
struct PrintJob {
    std::string document;  // DataWindow.Print.DocumentName
    std::string printer;   // DataWindow.Printer, else the application's printer ("" = none)
    std::string filename;  // DataWindow.Print.FileName ("" = to the printer)
    int copies = 1;
    bool collate = true;
    std::vector<long> sequence;      // page numbers in output order
    std::vector<std::string> pages;  // text of page n at index n - 1
};

// "2,5,8-10": the page numbers in the order given (a range counts up).
// false for a text that is not such a list; "" and blanks are the empty
// list (all pages).
bool parse_page_list(std::string_view text, std::vector<long>& pages);

}  // namespace dw
