// Printing of a DataWindow: the page geometry taken from the print
// properties, the pages the presentation falls into, and the print job.
//
// Pagination is deterministic: a page is the paper less its margins; the
// header band opens every page and the footer band closes it; detail bands
// (with the group header and trailer bands around them) follow one another
// until the next band does not fit; the summary comes after the last row.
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
};

// A print job as the engine hands it to the spooler: the pages to send in
// order (range, even/odd pages, copies and collation applied), each page's
// text picture, and the job's settings.
struct PrintJob {
    std::string document;  // DataWindow.Print.DocumentName
    std::string printer;   // DataWindow.Printer ("" = the default printer)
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

// What one PDF page shows: texts placed on the paper.
struct PdfPage {
    struct Text {
        int x = 0, y = 0, width = 0, height = 0;  // LU on the paper
        int alignment = 0;                         // 0 left, 1 right, 2 centre
        int font_height = 0;                       // negative: points
        bool bold = false;
        std::string text;  // GBK
    };
    std::vector<Text> texts;
    // Opaque backgrounds (a barcode's bars are such texts), drawn first.
    struct Fill {
        int x = 0, y = 0, width = 0, height = 0;  // LU on the paper
        unsigned char r = 0, g = 0, b = 0;
    };
    std::vector<Fill> fills;
};
// Writes the pages as a PDF file (path in UTF-8), rendered with cairo; the
// texts are GBK and are drawn in a font that holds the Chinese characters.
// `created` is the creation date written into the file (ISO 8601), so the
// same pages and date give the same file.  "" on success, else why it
// failed.
std::string write_pdf(const std::string& path_utf8, const PageSetup& setup, const std::string& title_gbk,
                      const std::vector<PdfPage>& pages, const std::string& created);

}  // namespace dw
