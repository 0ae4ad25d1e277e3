// Print to file: the PDF has one page for each page sent, showing the
// page's header texts and rows as the text picture does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/datawindow/datawindow.h"
#include "platform/gfx/gfx.h"
#include "platform/datawindow/tests/fixtures.h"
#include "platform/runtime/application.h"
#include "platform/runtime/encoding.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/ui/testing/outside_tools.h"
#include "platform/win32/spooler.h"

namespace {

namespace fs = std::filesystem;
using dw::DataWindow;
using dw::Value;
using win32::JobStatus;
using win32::Spooler;

using outside::run;
using outside::slurp;

// Page objects in the file (each page is one "/Type /Page" object).
int pdf_pages(const std::string& pdf) {
    int n = 0;
    for (std::size_t i = pdf.find("/Type /Page"); i != std::string::npos; i = pdf.find("/Type /Page", i + 1))
        if (pdf.compare(i, 12, "/Type /Pages") != 0) ++n;
    return n;
}

// Lines of words: blanks and the " | " cell marks do not count.
std::vector<std::string> words_by_line(const std::string& text, bool cells) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string word, joined;
        while (w >> word) {
            if (cells && word == "|") continue;
            joined += (joined.empty() ? "" : " ") + word;
        }
        if (!joined.empty()) out.push_back(joined);
    }
    return out;
}

// cairo and fontconfig keep fonts in process-wide caches; release them at
// the end so the leak checker sees only our own memory.
class ReleaseFontCaches : public ::testing::Environment {
public:
    void TearDown() override { gfx::release_caches(); }
};
[[maybe_unused]] auto* const kReleaseFontCaches = ::testing::AddGlobalTestEnvironment(new ReleaseFontCaches);

class PrintToFile : public ::testing::Test {
protected:
    void SetUp() override {
        dwtest::register_fixtures();
        win32::spooler().reset();
        dir = fs::temp_directory_path() / ("partsbin_dwprint_" + std::to_string(getpid()));
        fs::create_directories(dir);
        ASSERT_TRUE(d.set_dataobject("d_goods"));
        ASSERT_EQ(d.modify("name_t.text='名称' datawindow.print.documentname='库存报表' "
                           "datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                           "datawindow.print.custompage.length=420"),
                  "");  // two rows a page
        const char* names[] = {"苹果", "P", "梨子", "A", "香蕉"};
        for (int i = 0; i < 5; ++i) {
            long r = d.InsertRow(0);
            d.SetItem(r, "name", Value::string(names[i]));
            d.SetItem(r, "qty", Value::number(i + 1));
            d.SetItem(r, "rq", Value::string("2024/05/0" + std::to_string(i + 1)));
        }
        // The creation date comes from the application's clock.
        app.set_clock(std::make_unique<rt::ManualClock>(rt::DateTime(rt::Date(2024, 1, 2), rt::Time(3, 4, 5))));
    }
    void TearDown() override {
        win32::spooler().reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The file of a name in the temporary folder (names are GBK here, the
    // file system's are UTF-8).
    fs::path file_of(const std::string& gbk_name) { return dir / rt::gbk_to_utf8(gbk_name); }
    // Prints to the file of `name`; the PDF's bytes.
    std::string print_to(const std::string& name) {
        std::string gbk = rt::utf8_to_gbk(file_of(name).string());
        EXPECT_EQ(d.modify("datawindow.print.filename='" + gbk + "'"), "");
        EXPECT_EQ(d.Print(), 1);
        return slurp(file_of(name));
    }
    fs::path dir;
    rt::Application app;
    DataWindow d;
};

TEST_F(PrintToFile, OnePdfPageForEachPageWithItsRows) {
    std::string pdf = print_to("报表.pdf");  // a Chinese file name reaches the disk as UTF-8
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pdf_pages(pdf), 3);
    auto job = win32::spooler().last_job();
    EXPECT_EQ(job.status, JobStatus::Printed);
    EXPECT_EQ(job.output, rt::utf8_to_gbk(file_of("报表.pdf").string()));
    EXPECT_EQ(job.sequence(), (std::vector<long>{1, 2, 3}));
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("pdfinfo", "poppler-utils");
    PARTSBIN_REQUIRE(!run("fc-list 'WenQuanYi Micro Hei'").empty(), "the font WenQuanYi Micro Hei", "fonts-wqy-microhei");
    std::string file = file_of("报表.pdf").string();
    std::string info = run("pdfinfo '" + file + "'");
    EXPECT_NE(info.find("\nPages: "), std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + info.find("\nPages: ") + 8), 3) << info;
    EXPECT_NE(info.find(rt::gbk_to_utf8("库存报表")), std::string::npos) << info;  // the title, in UTF-8
    for (int p = 1; p <= 3; ++p) {
        std::string text = run("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + file +
                               "' -");
        // The same lines as the page's text picture, converted at the edge.
        auto expected = words_by_line(rt::gbk_to_utf8(job.pages[static_cast<std::size_t>(p - 1)].text), true);
        EXPECT_EQ(words_by_line(text, false), expected) << "page " << p << ":\n" << text;
    }
    std::string first = run("pdftotext -layout -f 1 -l 1 '" + file + "' -");
    EXPECT_NE(first.find(rt::gbk_to_utf8("名称")), std::string::npos);
    EXPECT_NE(first.find(rt::gbk_to_utf8("苹果")), std::string::npos);
    EXPECT_NE(first.find("2024/05/01"), std::string::npos);
}

// A display format's section colour colours the text on paper too, and is
// never printed as text.
TEST_F(PrintToFile, AFormatSectionsColourIsPrintedAsTheTextsColour) {
    ASSERT_EQ(d.modify("create compute(band=detail alignment=\"1\" expression=\"qty - 3\" "
                       "format=\"[BLUE]0;[RED]-0;[GREEN]零\" font.face=\"Arial\" font.height=\"-20\" "
                       "font.weight=\"700\" x=\"1000\" y=\"4\" height=\"68\" width=\"300\" name=c_diff )"),
              "");
    const std::string pdf = print_to("colours.pdf");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pdf.find("[RED]"), std::string::npos);
    PARTSBIN_REQUIRE_TOOL("pdftoppm", "poppler-utils");
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    const std::string file = file_of("colours.pdf").string();
    // Page 1: -2 and -1 in red; page 2: 零 in green and 1 in blue.
    const std::string first = run("pdftotext -layout -f 1 -l 1 '" + file + "' -");
    EXPECT_NE(first.find("-2"), std::string::npos) << first;
    EXPECT_EQ(first.find("RED"), std::string::npos) << first;
    struct Page {
        int page;
        int red, green, blue;  // whether pixels of that ink are there
    } pages[] = {{1, 1, 0, 0}, {2, 0, 1, 1}, {3, 0, 0, 1}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        const auto shown = outside::pdf_page_picture(file, p.page, 96);
        ASSERT_TRUE(shown);
        if (p.page == 2) shown->write_png(::testing::TempDir() + "format_section_colour_page2.png");
        int red = 0, green = 0, blue = 0;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x) {
                const gfx::Rgb c = shown->pixel(x, y);
                red += c.r > 180 && c.g < 90 && c.b < 90;
                green += c.g > 180 && c.r < 90 && c.b < 90;
                blue += c.b > 180 && c.r < 90 && c.g < 90;
            }
        EXPECT_EQ(red > 10, p.red == 1) << red;
        EXPECT_EQ(green > 10, p.green == 1) << green;
        EXPECT_EQ(blue > 10, p.blue == 1) << blue;
    }
}

TEST_F(PrintToFile, TheFileHoldsThePagesAsSent) {
    // Odd pages, two collated copies: 1 3 1 3.
    ASSERT_EQ(d.modify("datawindow.print.page.rangeinclude=2 datawindow.print.copies=2 datawindow.print.collate=yes"),
              "");
    std::string pdf = print_to("odd.pdf");
    EXPECT_EQ(pdf_pages(pdf), 4);
    EXPECT_EQ(win32::spooler().last_job().sequence(), (std::vector<long>{1, 3, 1, 3}));
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    std::string file = (dir / "odd.pdf").string();
    std::string second = run("pdftotext -layout -f 2 -l 2 '" + file + "' -");
    EXPECT_NE(second.find("5"), std::string::npos);  // page 3 holds row 5
    EXPECT_EQ(second.find("2024/05/01"), std::string::npos);
    EXPECT_EQ(run("pdftotext -layout -f 4 -l 4 '" + file + "' -"), second);
}

TEST_F(PrintToFile, SamePagesAndClockGiveTheSameFile) {
    std::string a = print_to("a.pdf");
    std::string b = print_to("b.pdf");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("/CreationDate (20240102030405"), std::string::npos);  // the engine's clock, not the wall clock
}

TEST_F(PrintToFile, NoFileNameOrExclamationPrintsToThePrinter) {
    for (const char* name : {"''", "'!'"}) {
        ASSERT_EQ(d.modify(std::string("datawindow.print.filename=") + name), "");
        ASSERT_EQ(d.Print(), 1);
        EXPECT_EQ(win32::spooler().last_job().output, "");
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PrintToFile, AFileThatCannotBeWrittenFailsTheJob) {
    std::string gbk = rt::utf8_to_gbk((dir / "no" / "such" / "folder.pdf").string());
    ASSERT_EQ(d.modify("datawindow.print.filename='" + gbk + "'"), "");
    EXPECT_EQ(d.Print(), -1);
    auto job = win32::spooler().last_job();
    EXPECT_EQ(job.status, JobStatus::Error);
    EXPECT_FALSE(job.error.empty());
    EXPECT_EQ(win32::spooler().open_jobs(), 0u);
}

TEST_F(PrintToFile, ACancelledJobWritesNoFile) {
    // The user cancels in the cancel dialog after the first page: the job is
    // dropped as cancelled, nothing reaches the file, Print answers -1.
    std::string gbk = rt::utf8_to_gbk(file_of("取消.pdf").string());
    ASSERT_EQ(d.modify("datawindow.print.filename='" + gbk + "'"), "");
    auto& sp = win32::spooler();
    sp.cancel_after(1);
    EXPECT_EQ(d.Print(true), -1);
    auto job = sp.last_job();
    EXPECT_EQ(job.status, win32::JobStatus::Cancelled);
    EXPECT_EQ(job.output, gbk);
    EXPECT_EQ(sp.open_jobs(), 0u);
    EXPECT_FALSE(fs::exists(file_of("取消.pdf")));
    // Printed again without the dialog it is written.
    sp.cancel_after(-1);
    EXPECT_EQ(d.Print(false), 1);
    EXPECT_EQ(pdf_pages(slurp(file_of("取消.pdf"))), 3);
}

// A run-time error raised by an expression while a job is made ends the
// job as a cancel does: no job left spooling, nothing written (a file of
// the name from before stays as it was, and no other file appears), the
// job opened closed as failed with the runtime's reason, and page() as
// before.  The error reaches the script that printed, which the runtime
// reports and ends as for any run-time error.  Printed again, the job is
// whole.
TEST_F(PrintToFile, ARunTimeErrorWhileTheJobIsMadeLeavesNothingBehind) {
    std::string fail_on;
    dw::register_function("f_check", [&](const std::vector<Value>& a) -> Value {
        if (a.at(0).text() == fail_on) throw rt::RuntimeError(rt::ErrorCode::NullObject);
        return a.at(0);
    });
    // The texts of the pages read the detail band; only the drawn pages
    // show the footer.
    ASSERT_EQ(d.modify("datawindow.footer.height=60 datawindow.print.custompage.length=480 "
                       "create compute(band=detail alignment=\"0\" expression=\"f_check('r'+string(qty))\" x=\"936\" "
                       "y=\"4\" height=\"68\" width=\"200\" name=c_row ) "
                       "create compute(band=footer alignment=\"0\" expression=\"f_check('p'+string(page()))\" "
                       "x=\"9\" y=\"0\" height=\"56\" width=\"900\" name=c_page )"),
              "");
    std::vector<rt::SystemError> reported;
    app.set_system_error_handler([&](const rt::SystemError& e) { reported.push_back(e); });
    auto& sp = win32::spooler();
    struct Case {
        const char* when;
        const char* fail_on;
        bool opened;   // the job was opened before the error
        bool earlier;  // a file of the name was there before
    } cases[] = {
        {"a page's text", "r3", false, false},     {"a page's text", "r3", false, true},
        {"page 2 drawn", "p2", true, false},       {"page 2 drawn", "p2", true, true},
        {"the last page drawn", "p3", true, true},
    };
    const fs::path file = file_of("报表.pdf");
    ASSERT_EQ(d.modify("datawindow.print.filename='" + rt::utf8_to_gbk(file.string()) + "'"), "");
    for (const Case& c : cases) {
        const std::string label = std::string(c.when) + (c.earlier ? ", a file before" : "");
        fs::remove(file);
        if (c.earlier) std::ofstream(file) << "earlier";
        sp.clear_journal();
        reported.clear();
        fail_on = c.fail_on;
        app.run_script(nullptr, "clicked", [&]() -> rt::EventResult {
            d.Print(true);
            ADD_FAILURE() << label << ": the script went on after the run-time error";
            return rt::no_value;
        });
        ASSERT_EQ(reported.size(), 1u) << label;
        EXPECT_EQ(reported[0].number, 20502) << label;
        EXPECT_EQ(sp.open_jobs(), 0u) << label;
        if (c.opened) {
            ASSERT_EQ(sp.journal().size(), 1u) << label;
            EXPECT_EQ(sp.last_job().status, JobStatus::Error) << label;
            EXPECT_EQ(sp.last_job().error, "20502: Null object reference") << label;
        } else {
            EXPECT_TRUE(sp.journal().empty()) << label;
        }
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
        EXPECT_EQ(files, c.earlier ? std::vector<fs::path>{file} : std::vector<fs::path>{}) << label;
        if (c.earlier) {
            EXPECT_TRUE(slurp(file) == "earlier") << label;
        }
        EXPECT_EQ(d.describe("evaluate('page()',1)"), "1") << label;
    }
    fail_on = "";
    EXPECT_EQ(d.Print(true), 1);
    EXPECT_EQ(sp.last_job().status, JobStatus::Printed);
    EXPECT_EQ(pdf_pages(slurp(file)), 3);
    dw::unregister_function("f_check");
}

// What stands under a folder, each entry as "name" or "name -> link text",
// sorted; hidden entries count too.
std::vector<std::string> listing(const fs::path& at) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(at); it != fs::recursive_directory_iterator(); ++it) {
        std::string entry = it->path().lexically_relative(at).string();
        if (it->is_symlink()) entry += " -> " + fs::read_symlink(it->path()).string();
        out.push_back(entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void put(const fs::path& file, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, mode);
}

// A UTF-8 file name of `bytes` bytes (at least 4), made of GBK text
// converted at the edge: "报" (three bytes on the disk) repeated, ".pdf".
std::string long_name(std::size_t bytes) {
    std::string gbk;
    while (rt::gbk_to_utf8(gbk + "报").size() + 4 <= bytes) gbk += "报";
    while (rt::gbk_to_utf8(gbk).size() + 4 < bytes) gbk += "a";
    return rt::gbk_to_utf8(gbk + ".pdf");
}

// The file takes every name the system takes, the one it is given and no
// other: a link's target receives it (in the target's own folder) and the
// link stays a link, a file named like a file of the job's own is not
// touched, and an earlier file keeps its permissions.
TEST_F(PrintToFile, EveryNameTheSystemTakesPrintsAndNoOtherFileIsTouched) {
    // Job ids restart in every process: the next one.
    ASSERT_EQ(d.Print(), 1);
    const std::string next_id = std::to_string(win32::spooler().last_job().id + 1);
    const std::string name255 = long_name(255);
    ASSERT_EQ(name255.size(), 255u);
    struct Case {
        const char* label;
        std::function<void(const fs::path& at)> before;  // what stands in the folder before
        std::string name;                // printed to, under the folder
        std::string pdf;                 // receives the file, under the folder
        std::vector<std::string> after;  // what stands in the folder afterwards
        std::function<void(const fs::path& at)> also;
    } cases[] = {
        // First: the job after the one above.
        {"a file named like a file of the job's own",
         [&](const fs::path& at) { put(at / ("x.pdf.~job" + next_id), "mine"); }, "x.pdf", "x.pdf",
         {"x.pdf", "x.pdf.~job" + next_id},
         [&](const fs::path& at) {
             EXPECT_EQ(std::to_string(win32::spooler().last_job().id), next_id);
             EXPECT_TRUE(slurp(at / ("x.pdf.~job" + next_id)) == "mine");
         }},
        {"a name of 255 bytes", {}, name255, name255, {name255}, {}},
        {"a name of 255 bytes over an earlier file", [&](const fs::path& at) { put(at / name255, "earlier"); },
         name255, name255, {name255}, {}},
        {"a link to a file in another folder",
         [](const fs::path& at) {
             fs::create_directory(at / "other");
             put(at / "other" / "real.pdf", "earlier");
             fs::create_symlink("other/real.pdf", at / "link.pdf");
         },
         "link.pdf", "other/real.pdf", {"link.pdf -> other/real.pdf", "other", "other/real.pdf"}, {}},
        {"a link to a link whose file is not there yet",
         [](const fs::path& at) {
             fs::create_directory(at / "other");
             fs::create_symlink("new.pdf", at / "other" / "inner");
             fs::create_symlink("other/inner", at / "link.pdf");
         },
         "link.pdf", "other/new.pdf",
         {"link.pdf -> other/inner", "other", "other/inner -> new.pdf", "other/new.pdf"},
         {}},
        {"a link to a device, which is written to and kept",
         [](const fs::path& at) { fs::create_symlink("/dev/null", at / "null.pdf"); }, "null.pdf", "",
         {"null.pdf -> /dev/null"},
         [](const fs::path&) { EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null"))); }},
        {"an earlier file with permissions of its own",
         [](const fs::path& at) { put(at / "x.pdf", "earlier", fs::perms(0640)); }, "x.pdf", "x.pdf", {"x.pdf"},
         [](const fs::path& at) { EXPECT_EQ(fs::status(at / "x.pdf").permissions(), fs::perms(0640)); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path at = dir / ("case" + std::to_string(++n));
        fs::create_directory(at);
        if (c.before) c.before(at);
        const std::string gbk = rt::utf8_to_gbk((at / c.name).string());
        ASSERT_EQ(d.modify("datawindow.print.filename='" + gbk + "'"), "") << c.label;
        EXPECT_EQ(d.Print(), 1) << c.label;
        auto job = win32::spooler().last_job();
        EXPECT_EQ(job.status, JobStatus::Printed) << c.label << ": " << job.error;
        EXPECT_EQ(job.output, gbk) << c.label;
        if (!c.pdf.empty()) {
            EXPECT_EQ(pdf_pages(slurp(at / c.pdf)), 3) << c.label;
        }
        EXPECT_EQ(listing(at), c.after) << c.label;
        if (c.also) c.also(at);
    }
    // The name on the disk is the 255 bytes given.
    ASSERT_TRUE(fs::exists(dir / "case2" / name255));
    EXPECT_EQ((dir / "case2" / name255).filename().string().size(), 255u);
}

// A file that may not be replaced fails the job, names the user's file and
// the reason, and everything stays as it was: a read-only file (whoever
// prints, root too), one behind a link, a name longer than the system
// takes, a loop of links, a device that takes nothing, and a job the user
// cancels.
TEST_F(PrintToFile, AFileThatMayNotBeReplacedFailsTheJobAndStaysAsItWas) {
    ASSERT_TRUE(fs::is_character_file("/dev/full"));
    const std::string name256 = long_name(256);
    struct Case {
        const char* label;
        std::function<void(const fs::path& at)> before;
        std::string name;
        const char* reason;  // in the job's error after the user's name; nullptr: a cancelled job
        std::vector<std::string> after;
        std::function<void(const fs::path& at)> also;
    } cases[] = {
        {"a read-only file", [](const fs::path& at) { put(at / "ro.pdf", "earlier", fs::perms(0444)); }, "ro.pdf",
         "read-only", {"ro.pdf"},
         [](const fs::path& at) {
             EXPECT_TRUE(slurp(at / "ro.pdf") == "earlier");
             EXPECT_EQ(fs::status(at / "ro.pdf").permissions(), fs::perms(0444));
         }},
        {"a read-only file behind a link",
         [](const fs::path& at) {
             fs::create_directory(at / "other");
             put(at / "other" / "ro.pdf", "earlier", fs::perms(0400));
             fs::create_symlink("other/ro.pdf", at / "link.pdf");
         },
         "link.pdf", "read-only", {"link.pdf -> other/ro.pdf", "other", "other/ro.pdf"},
         [](const fs::path& at) { EXPECT_TRUE(slurp(at / "other" / "ro.pdf") == "earlier"); }},
        {"a name of 256 bytes", {}, name256, "too long", {}, {}},
        {"a loop of links",
         [](const fs::path& at) {
             fs::create_symlink("b.pdf", at / "a.pdf");
             fs::create_symlink("a.pdf", at / "b.pdf");
         },
         "a.pdf", "symbolic links", {"a.pdf -> b.pdf", "b.pdf -> a.pdf"}, {}},
        {"a link to a device that takes nothing",
         [](const fs::path& at) { fs::create_symlink("/dev/full", at / "full.pdf"); }, "full.pdf", "No space left",
         {"full.pdf -> /dev/full"}, {}},
        // Opening a pipe to write waits for a reader: the job must not.
        {"a named pipe that nobody reads",
         [](const fs::path& at) { ASSERT_EQ(::mkfifo((at / "pipe.pdf").c_str(), 0644), 0); }, "pipe.pdf",
         "No such device", {"pipe.pdf"}, [](const fs::path& at) { EXPECT_TRUE(fs::is_fifo(at / "pipe.pdf")); }},
        {"a cancelled job over a file behind a link",
         [](const fs::path& at) {
             fs::create_directory(at / "other");
             put(at / "other" / "x.pdf", "earlier");
             fs::create_symlink("other/x.pdf", at / "link.pdf");
         },
         "link.pdf", nullptr, {"link.pdf -> other/x.pdf", "other", "other/x.pdf"},
         [](const fs::path& at) { EXPECT_TRUE(slurp(at / "other" / "x.pdf") == "earlier"); }},
    };
    auto& sp = win32::spooler();
    int n = 0;
    for (const Case& c : cases) {
        const fs::path at = dir / ("case" + std::to_string(++n));
        fs::create_directory(at);
        if (c.before) c.before(at);
        const std::string gbk = rt::utf8_to_gbk((at / c.name).string());
        ASSERT_EQ(d.modify("datawindow.print.filename='" + gbk + "'"), "") << c.label;
        sp.cancel_after(c.reason ? -1 : 1);
        EXPECT_EQ(d.Print(true), -1) << c.label;
        auto job = sp.last_job();
        EXPECT_EQ(sp.open_jobs(), 0u) << c.label;
        if (c.reason) {
            EXPECT_EQ(job.status, JobStatus::Error) << c.label;
            EXPECT_EQ(job.error.rfind("cannot write " + gbk + ": ", 0), 0u) << c.label << ": " << job.error;
            EXPECT_NE(job.error.find(c.reason, gbk.size()), std::string::npos) << c.label << ": " << job.error;
        } else {
            EXPECT_EQ(job.status, JobStatus::Cancelled) << c.label;
        }
        EXPECT_EQ(listing(at), c.after) << c.label;
        if (c.also) c.also(at);
    }
    sp.cancel_after(-1);
}

// The file's folder refuses a new file (another user's folder) or the
// renaming over the earlier file (a sticky folder): the earlier file, which
// may be written, is printed over in place and keeps its permissions.  A
// job cancelled there leaves it as it was.  A renaming that fails for
// another reason fails the job with the reason, and the earlier file stays.
TEST_F(PrintToFile, AFolderThatRefusesANewFilePrintsOverTheEarlierFileInPlace) {
    struct Case {
        const char* label;
        rt::FileSettings::Faults faults;
        bool cancel;
        const char* reason;  // nullptr: printed
    } cases[] = {
        {"no new file in the folder", {EACCES, 0}, false, nullptr},
        {"no renaming over the file", {0, EPERM}, false, nullptr},
        {"cancelled, no new file in the folder", {EACCES, 0}, true, nullptr},
        {"the renaming fails", {0, EIO}, false, "Input/output error"},
    };
    auto& sp = win32::spooler();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path at = dir / ("refusing" + std::to_string(++n));
        fs::create_directory(at);
        put(at / "out.pdf", "earlier", fs::perms(0640));
        const std::string gbk = rt::utf8_to_gbk((at / "out.pdf").string());
        ASSERT_EQ(d.modify("datawindow.print.filename='" + gbk + "'"), "");
        rt::files::settings().faults = c.faults;
        sp.cancel_after(c.cancel ? 1 : -1);
        const int printed = d.Print(true);
        rt::files::settings().faults = {};
        sp.cancel_after(-1);
        EXPECT_EQ(listing(at), std::vector<std::string>{"out.pdf"});
        EXPECT_EQ(fs::status(at / "out.pdf").permissions(), fs::perms(0640));
        auto job = sp.last_job();
        if (c.cancel || c.reason) {
            EXPECT_EQ(printed, -1);
            EXPECT_EQ(slurp(at / "out.pdf"), "earlier");
            EXPECT_EQ(job.status, c.cancel ? JobStatus::Cancelled : JobStatus::Error);
            if (c.reason) {
                EXPECT_EQ(job.error, "cannot write " + gbk + ": " + c.reason);
            }
        } else {
            EXPECT_EQ(printed, 1);
            EXPECT_EQ(pdf_pages(slurp(at / "out.pdf")), 3);
            EXPECT_NE(job.status, JobStatus::Error) << job.error;
        }
    }
}

TEST_F(PrintToFile, FooterShowsEachPrintedPageEvenFromThePreview) {
    ASSERT_EQ(d.modify("datawindow.footer.height=60 datawindow.print.custompage.length=480 "
                       "create compute(band=footer alignment=\"0\" expression=\"'Page '+string(page())+' of '+"
                       "string(pagecount())\" x=\"9\" y=\"0\" height=\"56\" width=\"900\" name=c_page ) "
                       "datawindow.print.preview=yes"),
              "");
    std::string pdf = print_to("footer.pdf");
    EXPECT_EQ(pdf_pages(pdf), 3);
    EXPECT_EQ(d.describe("evaluate('page()',1)"), "1");  // the preview still shows its page
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    for (int p = 1; p <= 3; ++p) {
        std::string text = run("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" +
                               file_of("footer.pdf").string() + "' -");
        EXPECT_NE(text.find("Page " + std::to_string(p) + " of 3"), std::string::npos) << text;
    }
}

// A grouped report printed, edited, and printed again: each job lays the
// pages out for the rows it prints.  Four bands a page; the second job has
// the changed row, the new group with its trailer, and a page more, and
// every footer counts the pages of its own job.
TEST_F(PrintToFile, AReportEditedBetweenTwoJobsPrintsItsNewRowsAndGroupTrailers) {
    DataWindow g;
    std::string err;
    ASSERT_EQ(g.create("release 9; datawindow(style=group ) header(height=0 ) detail(height=60 ) summary(height=0 ) "
                       "footer(height=60 ) table(column=(type=char(5) name=kind ) column=(type=char(20) name=item ) ) "
                       "group(level=1 header.height=0 trailer.height=60 by=(\"kind\" ) ) "
                       "column(band=detail id=2 x=\"9\" y=\"4\" height=\"52\" width=\"800\" font.face=\"Arial\" "
                       "font.height=\"-9\" name=item ) "
                       "compute(band=trailer.1 expression=\"'subtotal ' + kind\" x=\"9\" y=\"4\" height=\"52\" "
                       "width=\"800\" font.face=\"Arial\" font.height=\"-9\" name=c_sub ) "
                       "compute(band=footer expression=\"'page ' + string(page()) + ' of ' + string(pagecount())\" "
                       "x=\"9\" y=\"4\" height=\"52\" width=\"800\" font.face=\"Arial\" font.height=\"-9\" "
                       "name=c_page )",
                       &err),
              1)
        << err;
    ASSERT_EQ(g.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                       "datawindow.print.custompage.length=492"),
              "");
    auto add = [&](const char* kind, const char* item) {
        const long r = g.InsertRow(0);
        g.SetItem(r, "kind", Value::string(kind));
        g.SetItem(r, "item", Value::string(item));
    };
    add("A", "apple");
    add("A", "apricot");
    add("B", "banana");
    auto print = [&](const char* name) {
        EXPECT_EQ(g.modify("datawindow.print.filename='" + rt::utf8_to_gbk(file_of(name).string()) + "'"), "");
        EXPECT_EQ(g.Print(), 1);
        return pdf_pages(slurp(file_of(name)));
    };
    // Each page's lines of words, as pdftotext reads them.
    auto page = [&](const char* name, int p) {
        return words_by_line(run("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" +
                                 file_of(name).string() + "' -"),
                             false);
    };
    using Lines = std::vector<std::string>;
    ASSERT_EQ(print("first.pdf"), 2);
    g.SetItem(2, "item", Value::string("avocado"));
    add("C", "cherry");
    add("C", "coconut");
    add("C", "cranberry");
    ASSERT_EQ(print("second.pdf"), 3);
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    EXPECT_EQ(page("first.pdf", 1), (Lines{"apple", "apricot", "subtotal A", "banana", "page 1 of 2"}));
    EXPECT_EQ(page("first.pdf", 2), (Lines{"subtotal B", "page 2 of 2"}));
    EXPECT_EQ(page("second.pdf", 1), (Lines{"apple", "avocado", "subtotal A", "banana", "page 1 of 3"}));
    EXPECT_EQ(page("second.pdf", 2), (Lines{"subtotal B", "cherry", "coconut", "cranberry", "page 2 of 3"}));
    EXPECT_EQ(page("second.pdf", 3), (Lines{"subtotal C", "page 3 of 3"}));
    // The job's page range reads the same pages: the last one alone.
    ASSERT_EQ(g.modify("datawindow.print.page.range='3'"), "");
    ASSERT_EQ(print("last.pdf"), 1);
    EXPECT_EQ(page("last.pdf", 1), (Lines{"subtotal C", "page 3 of 3"}));
}

// Six rows in two groups fit one page.  A group with newpage starts each
// new value on a page of its own; with resetpagecount (which starts a page
// too) page() and pagecount() count each group's pages.  The file, the
// job's page texts, page ranges and the DataWindow's own page count all
// read the pages so laid out, and the flags travel with the object's
// syntax.
TEST_F(PrintToFile, AGroupWithNewpageStartsEachValueOnAPageOfItsOwn) {
    PARTSBIN_REQUIRE_TOOL("pdftotext", "poppler-utils");
    using Lines = std::vector<std::string>;
    const std::string body =
        "release 9; datawindow(style=group ) header(height=0 ) detail(height=60 ) summary(height=0 ) "
        "footer(height=60 ) table(column=(type=char(5) name=kind ) column=(type=char(20) name=item ) ) ";
    const std::string objects =
        "column(band=header.1 id=1 x=\"9\" y=\"4\" height=\"52\" width=\"800\" font.face=\"Arial\" "
        "font.height=\"-9\" name=kind ) "
        "column(band=detail id=2 x=\"9\" y=\"4\" height=\"52\" width=\"800\" font.face=\"Arial\" "
        "font.height=\"-9\" name=item ) "
        "compute(band=footer expression=\"'page ' + string(page()) + ' of ' + string(pagecount())\" "
        "x=\"9\" y=\"4\" height=\"52\" width=\"800\" font.face=\"Arial\" font.height=\"-9\" name=c_page ) ";
    struct Case {
        const char* flags;  // of the group statement
        const char* rows;   // one letter a row: its group
        long length;        // the page's length
        std::vector<Lines> pages;
    } cases[] = {
        {"", "AAABBB", 1000, {{"A", "a1", "a2", "a3", "B", "b1", "b2", "b3", "page 1 of 1"}}},
        {"newpage=yes", "AAABBB", 1000,
         {{"A", "a1", "a2", "a3", "page 1 of 2"}, {"B", "b1", "b2", "b3", "page 2 of 2"}}},
        {"resetpagecount=yes", "AAABBB", 1000,
         {{"A", "a1", "a2", "a3", "page 1 of 1"}, {"B", "b1", "b2", "b3", "page 1 of 1"}}},
        {"newpage=yes resetpagecount=no", "AAABBB", 1000,
         {{"A", "a1", "a2", "a3", "page 1 of 2"}, {"B", "b1", "b2", "b3", "page 2 of 2"}}},
        // Four bands a page: group A runs over two pages and counts two.
        {"newpage=yes resetpagecount=yes", "AAAAABC", 492,
         {{"A", "a1", "a2", "a3", "page 1 of 2"},
          {"a4", "a5", "page 2 of 2"},
          {"B", "b1", "page 1 of 1"},
          {"C", "c1", "page 1 of 1"}}},
        {"newpage=yes", "AAAAABC", 492,
         {{"A", "a1", "a2", "a3", "page 1 of 4"},
          {"a4", "a5", "page 2 of 4"},
          {"B", "b1", "page 3 of 4"},
          {"C", "c1", "page 4 of 4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        DataWindow g;
        std::string err;
        ASSERT_EQ(g.create(body + "group(level=1 header.height=60 trailer.height=0 by=(\"kind\" ) " + c.flags + " ) " +
                               objects,
                           &err),
                  1)
            << err;
        ASSERT_EQ(g.modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                           "datawindow.print.custompage.length=" + std::to_string(c.length)),
                  "");
        std::map<char, int> counts;
        for (const char* k = c.rows; *k; ++k) {
            const long r = g.InsertRow(0);
            const std::string kind(1, *k);
            g.SetItem(r, "kind", Value::string(kind));
            g.SetItem(r, "item", Value::string(std::string(1, char(*k - 'A' + 'a')) + std::to_string(++counts[*k])));
        }
        const long count = static_cast<long>(c.pages.size());
        // The DataWindow's own page count, and the page of the last row.
        EXPECT_EQ(g.describe("evaluate('pagecount()',1)"), std::to_string(count));
        EXPECT_EQ(g.describe("evaluate('page()'," + std::to_string(g.RowCount()) + ")"), std::to_string(count));
        EXPECT_EQ(g.modify("datawindow.print.filename='" + rt::utf8_to_gbk(file_of("group.pdf").string()) + "'"), "");
        ASSERT_EQ(g.Print(), 1);
        const std::string pdf = slurp(file_of("group.pdf"));
        ASSERT_EQ(pdf_pages(pdf), count);
        for (long p = 1; p <= count; ++p)
            EXPECT_EQ(words_by_line(run("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                        " '" + file_of("group.pdf").string() + "' -"),
                                    false),
                      c.pages[static_cast<std::size_t>(p - 1)])
                << "page " << p;
        // A page range names the pages so laid out: the last alone.
        ASSERT_EQ(g.modify("datawindow.print.page.range='" + std::to_string(count) + "'"), "");
        ASSERT_EQ(g.Print(), 1);
        EXPECT_EQ(win32::spooler().last_job().sequence(), (std::vector<long>{count}));
        EXPECT_EQ(words_by_line(run("pdftotext -layout '" + file_of("group.pdf").string() + "' -"), false),
                  c.pages.back());
        // The flags travel with the syntax: a copy lays out the same pages.
        DataWindow copy;
        ASSERT_EQ(copy.create(g.describe("datawindow.syntax"), &err), 1) << err;
        ASSERT_EQ(copy.SetFullState(g.GetFullState()), 1);
        EXPECT_EQ(copy.print_page_count(), count);
    }
}

// The flags of a group are its header band's properties: Describe answers
// them, Modify sets them (laying the pages out anew) and refuses a value
// that is neither yes nor no, naming the property.
TEST_F(PrintToFile, AGroupsNewpageAndResetpagecountThroughDescribeAndModify) {
    DataWindow g;
    std::string err;
    ASSERT_EQ(g.create("release 9; datawindow(style=group ) header(height=0 ) detail(height=60 ) summary(height=0 ) "
                       "footer(height=0 ) table(column=(type=char(5) name=kind ) ) "
                       "group(level=1 header.height=60 trailer.height=0 by=(\"kind\" ) ) "
                       "column(band=detail id=1 x=\"9\" y=\"4\" height=\"52\" width=\"800\" name=kind ) ",
                       &err),
              1)
        << err;
    for (const char* k : {"A", "A", "B", "C"}) g.SetItem(g.InsertRow(0), "kind", Value::string(k));
    EXPECT_EQ(g.describe("datawindow.header.1.newpage"), "no");
    EXPECT_EQ(g.describe("datawindow.header.1.resetpagecount"), "no");
    EXPECT_EQ(g.print_page_count(), 1);
    EXPECT_EQ(g.modify("datawindow.header.1.newpage=yes"), "");
    EXPECT_EQ(g.describe("datawindow.header.1.newpage"), "yes");
    EXPECT_EQ(g.print_page_count(), 3);
    const std::string refused = g.modify("datawindow.header.1.resetpagecount=sometimes");
    EXPECT_NE(refused.find("resetpagecount"), std::string::npos) << refused;
    EXPECT_EQ(g.describe("datawindow.header.1.resetpagecount"), "no");
    EXPECT_EQ(g.modify("datawindow.header.1.newpage=no"), "");
    EXPECT_EQ(g.print_page_count(), 1);
}

TEST_F(PrintToFile, BackslashesNameFolders) {
    fs::create_directories(dir / "out");
    std::string gbk = rt::utf8_to_gbk(dir.string()) + "\\out\\r.pdf";
    ASSERT_EQ(d.modify("datawindow.print.filename='" + gbk + "'"), "");
    ASSERT_EQ(d.Print(), 1);
    EXPECT_TRUE(fs::exists(dir / "out" / "r.pdf"));
}

TEST_F(PrintToFile, RelativeNamesStartInTheWorkingDirectoryAndFindFoldersInAnyCase) {
    fs::create_directories(dir / "Reports");
    rt::files::settings().working_dir = dir.string();
    ASSERT_EQ(d.modify("datawindow.print.filename='reports\\库存.pdf'"), "");
    ASSERT_EQ(d.Print(), 1);
    EXPECT_TRUE(fs::exists(dir / "Reports" / rt::gbk_to_utf8("库存.pdf")));
    EXPECT_EQ(win32::spooler().last_job().output, "reports\\库存.pdf");  // the job shows the name as given
}

}  // namespace
