// Tests that check what we write with a program of its own (pdftoppm and
// pdftotext read our PDF files, zbarimg scans our barcodes, zint encodes
// them independently).  On a developer's machine without the program such a
// test is skipped, naming the Debian package to install; under CI (the
// environment variable CI set, as .ci/run runs), where scripts/setup has
// installed every one of them, a missing program fails the test instead, so
// a check can never quietly stop being made.
//
//   TEST(Pdf, PagesShowTheirText) {
//       PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
//       std::string text = outside::run("pdftotext -layout 'a.pdf' -");
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"

namespace outside {

// What a shell command writes to its standard output.
inline std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline bool have(const std::string& program) { return !run("command -v " + program + " 2>/dev/null").empty(); }

// Running under CI: CI set to anything but "", "0" or "false".
inline bool in_ci() {
    const char* ci = std::getenv("CI");
    if (!ci) return false;
    std::string v = ci;
    return !v.empty() && v != "0" && v != "false";
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Page `page` of a PDF file as pdftoppm rasterizes it at `dpi` (nullopt when
// it cannot).
inline std::optional<gfx::Surface> pdf_page_picture(const std::filesystem::path& pdf, int page, int dpi) {
    std::filesystem::path out = pdf;
    out += "-p" + std::to_string(page) + "-" + std::to_string(dpi);
    run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
        std::to_string(page) + " '" + pdf.string() + "' '" + out.string() + "' 2>/dev/null");
    out += ".png";
    std::string bytes = slurp(out);
    std::error_code ec;
    std::filesystem::remove(out, ec);
    if (bytes.empty()) return std::nullopt;
    return gfx::decode(bytes);
}

// The text of page `page` of a PDF file as pdftotext reads it (its layout
// kept), UTF-8.
inline std::string pdf_page_text(const std::filesystem::path& pdf, int page) {
    return run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() +
               "' - 2>/dev/null");
}

// The share (0 to 1) of the pixels of `a` whose colour differs from the
// pixel of `b` at the same place by more than `tolerance` in any channel;
// places outside `b` count as differing.  With `reach` 1 a pixel differs
// only when no pixel of `b` within one pixel of its place is that near
// (pictures drawn at another size are alike within a pixel of rounding).
// Within `area` when it is given.
inline double differing_share(const gfx::Surface& a, const gfx::Surface& b, int tolerance,
                              std::optional<gfx::Rect> area = std::nullopt, int reach = 0) {
    gfx::Rect r = area ? *area : gfx::Rect{0, 0, a.width(), a.height()};
    r = r.intersect({0, 0, a.width(), a.height()});
    auto near = [tolerance](gfx::Rgb p, gfx::Rgb q) {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
    };
    long long all = 0, differ = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            ++all;
            gfx::Rgb p = a.pixel(x, y);
            bool alike = false;
            for (int dy = -reach; dy <= reach && !alike; ++dy)
                for (int dx = -reach; dx <= reach && !alike; ++dx) {
                    int bx = x + dx, by = y + dy;
                    alike = bx >= 0 && by >= 0 && bx < b.width() && by < b.height() && near(p, b.pixel(bx, by));
                }
            differ += !alike;
        }
    return all ? static_cast<double>(differ) / static_cast<double>(all) : 0.0;
}

// The printed page against its picture, anti-aliasing aside: each of the
// two is within `share` of the other (`tolerance` 48 in any channel, within
// a pixel of the same place), so a line, box or text missing from either
// one shows.
inline void expect_alike(const gfx::Surface& picture, const gfx::Surface& printed, double share) {
    EXPECT_EQ(printed.width(), picture.width());
    EXPECT_EQ(printed.height(), picture.height());
    EXPECT_LE(differing_share(picture, printed, 48, std::nullopt, 1), share) << "missing from the printed page";
    EXPECT_LE(differing_share(printed, picture, 48, std::nullopt, 1), share) << "printed but not in the picture";
}

}  // namespace outside

// Skips the test (a developer's machine) or fails it (CI) unless
// `present`; `what` is what is missing, `package` the Debian package that
// brings it.
#define PARTSBIN_REQUIRE(present, what, package)                                                            \
    do {                                                                                                    \
        if (!(present)) {                                                                                   \
            if (::outside::in_ci()) FAIL() << (what) << " is missing (Debian " << (package)                 \
                                           << "): scripts/setup installs it";                               \
            GTEST_SKIP() << (what) << " is not installed (apt-get install " << (package) << "): not checked"; \
        }                                                                                                   \
    } while (0)
// The same for a program on the PATH.
#define PARTSBIN_REQUIRE_TOOL(program, package) PARTSBIN_REQUIRE(::outside::have(program), program, package)
