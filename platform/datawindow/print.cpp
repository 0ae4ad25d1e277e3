// Printing: the print properties, pagination, page()/pagecount(), the
// print preview's paging and Print() through the spooler.
#include "platform/datawindow/print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/datawindow/band_walk.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/files.h"
#include "platform/win32/print_dialog.h"
#include "platform/win32/spooler.h"

namespace dw {

// ---- paper ---------------------------------------------------------------------

namespace {
struct Paper {
    int code;
    int width_mm10, height_mm10;  // tenths of a millimetre, portrait
};
constexpr Paper kPapers[] = {
    {1, 2159, 2794},   // Letter
    {5, 2159, 3556},   // Legal
    {8, 2970, 4200},   // A3
    {9, 2100, 2970},   // A4
    {11, 1480, 2100},  // A5
    {13, 1820, 2570},  // B5 (JIS)
};
constexpr int kLuPerInchAcross = 420, kLuPerInchDown = 384;

int mm10_to_lu(int mm10, int per_inch) { return static_cast<int>(std::lround(mm10 * per_inch / 254.0)); }

bool yes_no_value(const std::string& v, std::string& out) {
    std::string l = lower_ascii(v);
    if (l == "yes" || l == "true" || l == "1") out = "yes";
    else if (l == "no" || l == "false" || l == "0") out = "no";
    else return false;
    return true;
}

int band_height(const Definition& def, const char* name) {
    const Band* b = def.band(name);
    return b ? std::max(0, b->height()) : 0;
}

// The printer a DataWindow prints on: its own DataWindow.Printer, else the
// application's (the one chosen in the print setup, else the default).
std::string printer_of(const Definition& def) {
    const std::string* own = def.dw.find("printer");
    return own && !own->empty() ? *own : win32::current_printer();
}

// The dots per inch a printed page is laid out on: the resolution across of
// the settings the job prints with, kept within 72 to 4800; 600 when they
// name none (no field, or one of the negative draft-to-high codes).
int device_dpi(const win32::DevMode& dm) {
    if (!(dm.fields & win32::DM_PRINTQUALITY) || dm.print_quality <= 0) return 600;
    return std::clamp<int>(dm.print_quality, 72, 4800);
}
}  // namespace

bool paper_size(int code, int& width, int& height) {
    if (code == 0) code = 9;
    for (auto& p : kPapers)
        if (p.code == code) {
            width = mm10_to_lu(p.width_mm10, kLuPerInchAcross);
            height = mm10_to_lu(p.height_mm10, kLuPerInchDown);
            return true;
        }
    return false;
}

bool parse_page_list(std::string_view s, std::vector<long>& pages) {
    pages.clear();
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < s.size() && s[i] == ' ') ++i;
    };
    auto number = [&]() -> long {
        long n = 0;
        std::size_t b = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (i - b >= 6) return -1;  // past 999999 pages
            n = n * 10 + (s[i++] - '0');
        }
        return i > b ? n : -1;
    };
    blanks();
    if (i == s.size()) return true;
    for (;;) {
        blanks();
        long a = number();
        if (a < 1) return false;
        blanks();
        long b = a;
        if (i < s.size() && s[i] == '-') {
            ++i;
            blanks();
            b = number();
            if (b < a) return false;
            blanks();
        }
        // A list longer than any document is not a page list.
        if (pages.size() + static_cast<std::size_t>(b - a + 1) > 1000000) return false;
        for (long p = a; p <= b; ++p) pages.push_back(p);
        if (i == s.size()) return true;
        if (s[i] != ',') return false;
        ++i;
    }
}

// ---- print properties --------------------------------------------------------------

DataWindow::PrinterPaper DataWindow::printer_paper() const {
    PrinterPaper out;
    paper_size(0, out.width, out.height);  // A4 portrait without a printer
    std::string name = printer_of(def_);
    const win32::Printer* printer = name.empty() ? nullptr : win32::spooler().find(name);
    if (!printer) return out;
    win32::DevMode dm = win32::print_settings(printer->name);
    out.landscape = (dm.fields & win32::DM_ORIENTATION) && dm.orientation == win32::DMORIENT_LANDSCAPE;
    if (!(dm.fields & win32::DM_PAPERSIZE) || dm.paper_size == 0) return out;
    // The paper the code names: the printer's own list first (tenths of a
    // millimetre), then the sizes the settings carry, then the standard papers.
    int mm_w = 0, mm_h = 0;
    for (const auto& p : printer->papers)
        if (p.code == dm.paper_size) {
            mm_w = p.width;
            mm_h = p.length;
            break;
        }
    if ((mm_w <= 0 || mm_h <= 0) && (dm.fields & win32::DM_PAPERWIDTH) && (dm.fields & win32::DM_PAPERLENGTH)) {
        mm_w = dm.paper_width;
        mm_h = dm.paper_length;
    }
    if (mm_w > 0 && mm_h > 0) {
        out.width = std::clamp(mm10_to_lu(mm_w, kLuPerInchAcross), 1, kMaxLayoutUnits);
        out.height = std::clamp(mm10_to_lu(mm_h, kLuPerInchDown), 1, kMaxLayoutUnits);
    } else {
        paper_size(dm.paper_size, out.width, out.height);
    }
    return out;
}

PageSetup DataWindow::page_setup() const {
    auto num = [&](const char* key, long fallback, long lo, long hi) -> long {
        auto* v = def_.dw.find(key);
        if (!v) return fallback;
        auto n = whole(*v, lo, hi);
        return n ? *n : fallback;
    };
    PageSetup s;
    long code = num("print.paper.size", 0, 0, 32767);
    long orientation = num("print.orientation", 0, 0, 2);
    int w = 0, h = 0;
    if (code == 256) {
        w = static_cast<int>(num("print.custompage.width", 0, 1, 32767));
        h = static_cast<int>(num("print.custompage.length", 0, 1, 32767));
    } else if (code != 0) {
        paper_size(static_cast<int>(code), w, h);
    }
    if (w <= 0 || h <= 0 || orientation == 0) {
        // The printer's own settings: its paper unless the DataWindow names
        // one, and its orientation likewise.
        PrinterPaper pp = printer_paper();
        if (w <= 0 || h <= 0) {
            w = pp.width;
            h = pp.height;
        }
        if (orientation == 0 && pp.landscape) orientation = 1;
    }
    if (orientation == 1) {
        int lw = static_cast<int>(std::lround(h * double(kLuPerInchAcross) / kLuPerInchDown));
        int lh = static_cast<int>(std::lround(w * double(kLuPerInchDown) / kLuPerInchAcross));
        w = lw;
        h = lh;
    }
    s.paper_width = w;
    s.paper_height = h;
    s.margin_left = static_cast<int>(num("print.margin.left", 110, 0, 32767));
    s.margin_right = static_cast<int>(num("print.margin.right", 110, 0, 32767));
    s.margin_top = static_cast<int>(num("print.margin.top", 96, 0, 32767));
    s.margin_bottom = static_cast<int>(num("print.margin.bottom", 96, 0, 32767));
    s.zoom = static_cast<int>(num("zoom", 100, 1, 1000));
    return s;
}

bool DataWindow::apply_print_property(const std::string& p, const std::string& value, std::string& error) {
    error.clear();
    auto set = [&](std::string v) {
        def_.dw.set(p, std::move(v));
        return true;
    };
    if (p == "printer" || p == "print.documentname" || p == "print.filename") return set(value);
    if (p == "print.collate" || p == "print.preview" || p == "print.preview.rulers") {
        std::string v;
        if (!yes_no_value(value, v)) {
            error = "expected yes or no, got \"" + value + "\"";
            return true;
        }
        bool turning_on = p == "print.preview" && v == "yes" && !preview();
        set(v);
        if (turning_on) set_preview_page(std::max(1L, preview_page_of(current_row_)));
        return true;
    }
    if (p == "print.page.rangeinclude") {
        if (!whole(value, 0, 2)) error = "expected 0, 1 or 2, got \"" + value + "\"";
        else set(std::to_string(*whole(value, 0, 2)));
        return true;
    }
    if (p == "print.page.range") {
        std::vector<long> pages;
        if (!parse_page_list(value, pages)) error = "invalid page range \"" + value + "\"";
        else set(value);
        return true;
    }
    if (p == "print.copies") {
        auto n = whole(value, 0, 32767);
        if (!n) error = "invalid number of copies \"" + value + "\"";
        else set(std::to_string(*n));
        return true;
    }
    if (p == "zoom" || p == "print.preview.zoom") {
        auto n = whole(value, 1, 1000);
        if (!n) {
            error = "invalid zoom \"" + value + "\"";
            return true;
        }
        // The DataWindow's zoom lays the pages out anew; the preview's own
        // zoom only scales the page.
        if (p == "zoom") keep_place([&] { set(std::to_string(*n)); }, false);
        else set(std::to_string(*n));
        return true;
    }
    if (p == "print.orientation") {
        auto n = whole(value, 0, 2);
        if (!n) error = "expected 0, 1 or 2, got \"" + value + "\"";
        else set(std::to_string(*n));
        return true;
    }
    if (p == "print.paper.size") {
        auto n = whole(value, 0, 256);
        int w, h;
        if (!n || (*n != 256 && !paper_size(static_cast<int>(*n), w, h))) error = "unknown paper size \"" + value + "\"";
        else set(std::to_string(*n));
        return true;
    }
    if (p == "print.margin.left" || p == "print.margin.right" || p == "print.margin.top" ||
        p == "print.margin.bottom" || p == "print.custompage.width" || p == "print.custompage.length") {
        long lo = p.rfind("print.custompage.", 0) == 0 ? 1 : 0;
        auto n = whole(value, lo, 32767);
        if (!n) error = "invalid size \"" + value + "\" for " + p;
        else set(std::to_string(*n));
        return true;
    }
    return false;
}

bool DataWindow::describe_print_property(const std::string& p, std::string& answer) const {
    if (p == "printer") {
        answer = printer_of(def_);
        return true;
    }
    if (p == "print.copies") {
        answer = def_.dw.get(p, "0");
        return true;
    }
    return false;
}

// ---- pagination ----------------------------------------------------------------------

std::vector<PrintPage> DataWindow::print_pages() const { return pages_laid_out().pages; }

DataWindow::LayoutKey DataWindow::layout_key() const {
    return {primary_.version(),         page_setup(),                group_levels(def_),
            band_height(def_, "header"), band_height(def_, "detail"), band_height(def_, "summary"),
            band_height(def_, "footer")};
}

const DataWindow::KeptLayout& DataWindow::pages_laid_out() const {
    if (layout_held_) return *laid_out_;
    LayoutKey key = layout_key();
    if (!laid_out_ || laid_out_->key != key) laid_out_ = std::make_unique<const KeptLayout>(lay_out_pages(std::move(key)));
    layout_held_ = layout_users_ > 0;
    return *laid_out_;
}

DataWindow::KeptLayout DataWindow::lay_out_pages(LayoutKey key) const {
    ++layouts_made_;
    KeptLayout out{std::move(key), {}, {}};
    std::vector<PrintPage>& pages = out.pages;
    long n = RowCount();
    if (n == 0) return out;
    const PageSetup& s = out.key.setup;
    // Heights in hundredths of a layout unit, zoom applied.
    auto scaled = [&](int lu) { return static_cast<long long>(lu) * s.zoom; };
    long long hh = scaled(out.key.header), dh = scaled(out.key.detail);
    long long sh = scaled(out.key.summary), fh = scaled(out.key.footer);
    long long total = static_cast<long long>(s.printable_height()) * 100, body_end = total - fh;
    const std::vector<GroupLevel>& levels = out.key.levels;

    long long y = 0;
    bool has_body = false;
    auto lu = [](long long v) { return static_cast<int>(v / 100); };
    auto close_page = [&] {
        if (!pages.empty() && fh > 0) pages.back().bands.push_back({"footer", 0, lu(body_end), lu(fh)});
    };
    auto open_page = [&] {
        close_page();
        pages.emplace_back();
        y = 0;
        has_body = false;
        if (hh > 0) pages.back().bands.push_back({"header", 0, 0, lu(hh)});
        y = hh;
    };
    auto place = [&](std::string band, long row, long long h) {
        if (pages.empty() || (has_body && h > 0 && y + h > body_end)) open_page();
        PrintPage& pg = pages.back();
        if (band == "detail") {
            if (!pg.first_row) pg.first_row = row;
            pg.last_row = row;
        }
        pg.bands.push_back({std::move(band), row, lu(y), lu(h)});
        y += h;
        has_body = true;
    };
    // The rows' bands as the screen walks them; the pages add their breaks.
    const BandWalk walk(*this, levels, out.key.detail);
    // The pages from which page() counts: the first, and each that a group
    // with resetpagecount started.
    std::vector<std::size_t> restarts{0};
    for (long r = 1; r <= n; ++r) {
        // A new value of a group with newpage starts a page, after the
        // trailers of the value before.
        bool new_page = false, restart = false;
        for (std::size_t k = r > 1 ? walk.break_after(r - 1) : levels.size(); k < levels.size(); ++k)
            if (levels[k].newpage) {
                new_page = true;
                restart = restart || levels[k].resetpagecount;
            }
        if (new_page) {
            open_page();
            if (restart) restarts.push_back(pages.size() - 1);
        }
        walk.row(r, [&](char kind, int level, int height) {
            if (kind == 'd') place("detail", r, dh);
            else place(std::string(kind == 'h' ? "header." : "trailer.") + std::to_string(level), r, scaled(height));
        });
    }
    if (sh > 0) place("summary", n, sh);
    close_page();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].first_row) out.with_rows.push_back(i);
    restarts.push_back(pages.size());
    for (std::size_t j = 0; j + 1 < restarts.size(); ++j)
        for (std::size_t i = restarts[j]; i < restarts[j + 1]; ++i) {
            pages[i].number = static_cast<long>(i - restarts[j] + 1);
            pages[i].count = static_cast<long>(restarts[j + 1] - restarts[j]);
        }
    return out;
}

namespace {
// Without group bands the pages follow from the band heights alone.
struct Arithmetic {
    long per = 1;     // rows a page
    long pages = 0;   // page count
};
}  // namespace

static bool plain_pages(const DataWindow& d, Arithmetic& a) {
    const Definition& def = d.definition();
    for (auto& b : def.bands)
        if (b.name.rfind("header.", 0) == 0 || b.name.rfind("trailer.", 0) == 0) return false;
    long n = d.RowCount();
    PageSetup s = d.page_setup();
    auto scaled = [&](int lu) { return static_cast<long long>(lu) * s.zoom; };
    long long hh = scaled(band_height(def, "header")), dh = scaled(band_height(def, "detail"));
    long long sh = scaled(band_height(def, "summary")), fh = scaled(band_height(def, "footer"));
    long long body_end = static_cast<long long>(s.printable_height()) * 100 - fh;
    if (dh <= 0) a.per = n > 0 ? n : 1;
    else a.per = static_cast<long>(std::max<long long>(1, std::min<long long>((body_end - hh) / dh, n > 0 ? n : 1)));
    if (n == 0) {
        a.pages = 0;
        return true;
    }
    a.pages = (n - 1) / a.per + 1;
    long on_last = n - (a.pages - 1) * a.per;
    if (sh > 0 && hh + on_last * dh + sh > body_end) ++a.pages;
    return true;
}

PrintPage DataWindow::print_page(long number) const {
    Arithmetic a;
    if (!plain_pages(*this, a)) {
        const auto& pages = pages_laid_out().pages;
        return number >= 1 && number <= static_cast<long>(pages.size()) ? pages[static_cast<std::size_t>(number - 1)]
                                                                        : PrintPage();
    }
    PrintPage page;
    if (number < 1 || number > a.pages) return page;
    page.number = number;
    page.count = a.pages;
    // The same bands print_pages lays out one by one, from the heights.
    const Definition& def = definition();
    PageSetup s = page_setup();
    auto scaled = [&](int lu) { return static_cast<long long>(lu) * s.zoom; };
    auto lu = [](long long v) { return static_cast<int>(v / 100); };
    long long hh = scaled(band_height(def, "header")), dh = scaled(band_height(def, "detail"));
    long long sh = scaled(band_height(def, "summary")), fh = scaled(band_height(def, "footer"));
    long long body_end = static_cast<long long>(s.printable_height()) * 100 - fh;
    long n = RowCount();
    if (hh > 0) page.bands.push_back({"header", 0, 0, lu(hh)});
    long first = (number - 1) * a.per + 1;
    long long y = hh;
    if (first <= n) {
        page.first_row = first;
        page.last_row = std::min(n, number * a.per);
        for (long r = page.first_row; r <= page.last_row; ++r, y += dh) page.bands.push_back({"detail", r, lu(y), lu(dh)});
    }
    if (sh > 0 && number == a.pages) page.bands.push_back({"summary", n, lu(y), lu(sh)});
    if (fh > 0) page.bands.push_back({"footer", 0, lu(body_end), lu(fh)});
    return page;
}

long DataWindow::print_page_of(long row) const {
    long n = RowCount();
    if (n == 0) return 0;
    row = std::clamp(row, 1L, n);
    Arithmetic a;
    if (plain_pages(*this, a)) return (row - 1) / a.per + 1;
    // The first page with detail rows whose last row is not before the row.
    const KeptLayout& laid = pages_laid_out();
    auto at = std::partition_point(laid.with_rows.begin(), laid.with_rows.end(),
                                   [&](std::size_t i) { return laid.pages[i].last_row < row; });
    return at != laid.with_rows.end() && laid.pages[*at].first_row <= row ? static_cast<long>(*at + 1) : 0;
}

long DataWindow::print_page_count() const {
    if (RowCount() == 0) return 0;
    Arithmetic a;
    if (plain_pages(*this, a)) return a.pages;
    return static_cast<long>(pages_laid_out().pages.size());
}

bool DataWindow::preview() const { return lower_ascii(def_.dw.get("print.preview", "no")) == "yes"; }

// On a page being printed page() and pagecount() count as the page says
// (again from each group with resetpagecount); asked of the DataWindow,
// they count the pages as page ranges, the preview and ScrollToRow do.
DataWindow::PageNumber DataWindow::printing_page_number() const {
    Arithmetic a;
    if (plain_pages(*this, a)) return {printing_page_, a.pages};
    const auto& pages = pages_laid_out().pages;
    if (printing_page_ > static_cast<long>(pages.size())) return {printing_page_, static_cast<long>(pages.size())};
    const PrintPage& p = pages[static_cast<std::size_t>(printing_page_ - 1)];
    return {p.number, p.count};
}

long DataWindow::page_of(long row) const {
    if (RowCount() == 0) return 0;
    if (printing_page_ > 0) return printing_page_number().number;
    if (preview()) return std::clamp(preview_page_, 1L, std::max(1L, print_page_count()));
    return print_page_of(row);
}

long DataWindow::page_count() const {
    if (RowCount() > 0 && printing_page_ > 0) return printing_page_number().count;
    return print_page_count();
}

int DataWindow::preview_scroll(long delta) {
    long count = print_page_count();
    if (count == 0) return 0;
    long shown = std::clamp(preview_page_, 1L, count);
    long target = std::clamp(shown + delta, 1L, count);
    if (target == shown) {  // no page to turn to: the anchor stays
        preview_page_ = shown;
        // Back from further down the first page: to its top.
        if (delta < 0) preview_offset_ = 0;
        return static_cast<int>(first_row_);
    }
    turn_preview(target);
    return static_cast<int>(first_row_);
}

void DataWindow::turn_preview(long target) {
    long row = print_page(target).first_row;
    if (row > 0) {
        scroll_to(row);
        first_row_ = row;
        top_offset_ = 0;
    }
    set_preview_page(target);
}

long long DataWindow::preview_offset(int page_height) const {
    if (preview_offset_ <= 0 || page_height <= 0) return 0;
    if (preview_offset_height_ <= 0 || preview_offset_height_ == page_height) return preview_offset_;
    return preview_offset_ * page_height / preview_offset_height_;
}

void DataWindow::scroll_preview(long page, long long offset, int page_height) {
    const ShownChange told{*this};
    const long count = print_page_count();
    if (count == 0) return;
    const ScrollSpot before = scroll_spot();
    page = std::clamp(page, 1L, count);
    if (page != std::clamp(preview_page_, 1L, count)) turn_preview(page);
    preview_offset_ = std::max(0LL, offset);
    preview_offset_height_ = page_height;
    scrolled_from(before);
}

void DataWindow::keep_place(const std::function<void()>& change, bool tell) {
    const ShownChange told{*this};
    const PreviewAnchor keep = preview_anchor();
    const long page_before = preview_page_, count_before = tell && keep.row > 0 ? print_page_count() : 0;
    change();
    if (keep.row > 0 && keep.row <= RowCount()) {
        if (long page = page_holding(keep); page > 0) preview_page_ = page;
        preview_anchor_ = keep;
        if (tell && (preview_page_ != page_before || print_page_count() != count_before) && events_.scrollvertical)
            events_.scrollvertical(vertical_position());
    }
}

DataWindow::PreviewAnchor DataWindow::preview_anchor() const {
    if (!preview()) return {};
    long count = print_page_count();
    if (count == 0) return {};
    long shown = std::clamp(preview_page_, 1L, count);
    if (preview_anchor_.row > 0 && preview_anchor_.row <= RowCount() && page_holding(preview_anchor_) == shown)
        return preview_anchor_;
    // The first row the page shows; a page without detail rows (group
    // trailers or the summary that spilled over) by its first band of a row.
    PrintPage page = print_page(shown);
    if (page.first_row > 0) return {"detail", page.first_row};
    for (const PrintBand& b : page.bands)
        if (b.row > 0 && b.band != "header" && b.band != "footer") return {b.band, b.row};
    return {};
}

long DataWindow::page_holding(const PreviewAnchor& a) const {
    if (a.row <= 0 || RowCount() == 0) return 0;
    if (a.band == "detail") return print_page_of(a.row);
    if (a.band == "summary") return print_page_count();
    const auto& pages = pages_laid_out().pages;
    for (std::size_t i = 0; i < pages.size(); ++i)
        for (const PrintBand& b : pages[i].bands)
            if (b.row == a.row && b.band == a.band) return static_cast<long>(i + 1);
    return print_page_of(a.row);
}

// ---- the job -----------------------------------------------------------------------------

PrintJob DataWindow::print_job() {
    PrintJob job;
    job.document = def_.dw.get("print.documentname");
    job.printer = printer_of(def_);
    job.filename = def_.dw.get("print.filename");
    if (job.filename == "!") job.filename.clear();
    // No number of copies of its own (0): the printer settings' number.
    job.copies = leading_int(def_.dw.get("print.copies", "0"), 0, 0, 32767);
    if (job.copies == 0 && !job.printer.empty() && win32::spooler().find(job.printer)) {
        win32::DevMode dm = win32::print_settings(job.printer);
        if (dm.fields & win32::DM_COPIES) job.copies = dm.copies;
    }
    job.copies = std::max(1, job.copies);
    job.collate = lower_ascii(def_.dw.get("print.collate", "yes")) == "yes";
    // The pages, their text and the range all read one layout.
    const PageLayout layout(*this);
    const auto& pages = pages_laid_out().pages;
    long count = static_cast<long>(pages.size());
    // Each page's text: the header line and the page's rows, as the text
    // picture shows them, with page() answering that page.
    {
        const std::vector<const DwObject*> cells = text_cells();
        const std::string header = text_line(cells, 0);
        PrintingPage printing(*this, 0);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            printing.turn(static_cast<long>(i + 1));
            std::string text = header;
            if (pages[i].first_row)
                for (long r = pages[i].first_row; r <= pages[i].last_row; ++r) text += text_line(cells, r);
            job.pages.push_back(std::move(text));
        }
    }
    // Which pages: the range ("" = all), then even (1) or odd (2) only.
    std::vector<long> listed, chosen;
    parse_page_list(def_.dw.get("print.page.range"), listed);
    if (listed.empty()) {
        for (long p = 1; p <= count; ++p) chosen.push_back(p);
    } else {
        for (long p : listed)
            if (p >= 1 && p <= count) chosen.push_back(p);
    }
    std::string include = def_.dw.get("print.page.rangeinclude", "0");
    std::vector<long> selected;
    for (long p : chosen)
        if (include == "1" ? p % 2 == 0 : include == "2" ? p % 2 == 1 : true) selected.push_back(p);
    if (job.collate) {
        for (int c = 0; c < job.copies; ++c) job.sequence.insert(job.sequence.end(), selected.begin(), selected.end());
    } else {
        for (long p : selected) job.sequence.insert(job.sequence.end(), static_cast<std::size_t>(job.copies), p);
    }
    return job;
}

namespace {
// Writes the pages a job sends to its file, a PDF: each drawn as the page's
// picture is (the preview's and render_page's), at the page's size, laid out
// on the printer's grid of `dpi`.  The file takes the job's name only when
// whole (rt::files::Replacement), so a job that ends early, here or by a
// run-time error thrown through here, leaves a file of that name from before
// as it was and no other file.  "" when written, else why not, naming the
// file as the job names it.
std::string write_file(DataWindow& d, const PrintJob& job, int dpi) {
    const rt::DateTime now = d.now();
    const rt::Time t = now.time();
    const std::string created =
        rt::iso_text(now.date()) + "T" + rt::iso_text(rt::Time(t.hour(), t.minute(), t.second()));
    // The name is found as every file name of the library is (relative to
    // the working directory, "\" a separator, folders in any letter case).
    const std::string path = rt::files::resolve_for_write(rt::String(job.filename));
    const std::string cannot = "cannot write " + job.filename + ": ";
    if (path.empty()) return cannot + "no such folder or not a file name";
    rt::files::Replacement file(path);
    if (!file.error().empty()) return cannot + file.error();
    std::string err;
    {
        gfx::PdfFile pdf([&](const unsigned char* data, std::size_t size) { return file.write(data, size); },
                         {rt::gbk_to_utf8(job.document), "partsbin", created}, dpi);
        const gfx::Point size = page_pixels(d, 100, dpi);
        for (long p : job.sequence) {
            gfx::Canvas c(pdf.page(size.x, size.y));
            draw_page(d, p, c, 100, dpi);
        }
        err = pdf.finish();
    }
    if (!file.error().empty()) return cannot + file.error();
    if (!err.empty()) return cannot + err;
    if (err = file.commit(); !err.empty()) return cannot + err;
    return "";
}
}  // namespace

int DataWindow::Print(bool show_cancel) {
    AcceptText();
    // The job's pages, the pages drawn into the file and their page() and
    // pagecount() read one layout, made for this job.
    const PageLayout layout(*this);
    PrintJob job = print_job();
    if (job.sequence.empty()) return -1;
    auto& spooler = win32::spooler();
    win32::DocInfo info;
    info.printer = job.printer;
    info.document = job.document;
    info.output = job.filename;
    info.copies = job.copies;
    info.collate = job.collate;
    info.cancel_dialog = show_cancel;
    if (win32::spooler().find(job.printer)) {
        // The printer's settings with the DataWindow's own paper, orientation
        // and copies: what the pages are printed with.
        win32::DevMode& dm = info.devmode = win32::print_settings(job.printer);
        long code = leading_int(def_.dw.get("print.paper.size", "0"), 0, 0, 32767);
        long orientation = leading_int(def_.dw.get("print.orientation", "0"), 0, 0, 2);
        if (code != 0) {
            dm.paper_size = static_cast<std::int16_t>(code);
            dm.fields |= win32::DM_PAPERSIZE;
            if (code == 256) {
                // A size of its own, in tenths of a millimetre.
                PageSetup s = page_setup();
                bool across = orientation == 1;
                int w = across ? s.paper_height : s.paper_width, h = across ? s.paper_width : s.paper_height;
                dm.paper_width = static_cast<std::int16_t>(std::lround(w * 254.0 / (across ? kLuPerInchDown : kLuPerInchAcross)));
                dm.paper_length = static_cast<std::int16_t>(std::lround(h * 254.0 / (across ? kLuPerInchAcross : kLuPerInchDown)));
                dm.fields |= win32::DM_PAPERWIDTH | win32::DM_PAPERLENGTH;
            }
        }
        if (orientation != 0) {
            dm.orientation = orientation == 1 ? win32::DMORIENT_LANDSCAPE : win32::DMORIENT_PORTRAIT;
            dm.fields |= win32::DM_ORIENTATION;
        }
        dm.copies = static_cast<std::int16_t>(job.copies);
        dm.fields |= win32::DM_COPIES;
    }
    long id = spooler.start_doc(info);
    if (id < 0) return -1;
    // From here the job is open: whatever ends the work early (the user's
    // cancel, a file that cannot be written, a run-time error an expression
    // raises while a page is drawn) closes it and leaves no file of it.
    try {
        for (long p : job.sequence)
            if (spooler.write_page(id, p, job.pages[static_cast<std::size_t>(p - 1)]) != 1) return -1;
        if (!job.filename.empty()) {
            if (std::string err = write_file(*this, job, device_dpi(info.devmode)); !err.empty()) {
                spooler.fail_doc(id, err);
                return -1;
            }
        }
    } catch (const std::exception& e) {
        // The runtime reports a run-time error where the script that printed
        // ends; the job ends here first, with its reason.
        spooler.fail_doc(id, e.what());
        throw;
    } catch (...) {
        spooler.fail_doc(id, "the job was ended by an error");
        throw;
    }
    spooler.end_doc(id);
    return 1;
}

}  // namespace dw
