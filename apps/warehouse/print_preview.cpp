#include "apps/warehouse/print_preview.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "apps/warehouse/goods.h"
#include "platform/gfx/gfx.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/desktop.h"
#include "platform/win32/fixture.h"
#include "platform/win32/sound.h"
#include "platform/win32/spooler.h"
#include "printing/w_dw_print.h"
#include "printing/w_dw_print_preview.h"
#include "utils/sound.h"

namespace warehouse {
namespace {

std::string jobs_text(std::size_t from) {
    auto journal = win32::spooler().journal();
    std::string out;
    for (std::size_t i = from; i < journal.size(); ++i) {
        const auto& j = journal[i];
        out += "作业 " + std::to_string(j.id) + "：" + j.document + "，" + std::to_string(j.pages.size()) + " 页，页序";
        for (long p : j.sequence()) out += " " + std::to_string(p);
        out += "，输出 " + (j.output.empty() ? j.printer : j.output) +
               (j.status == win32::JobStatus::Printed ? "，已打印" : "，未完成") + "\n";
    }
    out += "队列中未完成的作业：" + std::to_string(win32::spooler().open_jobs()) + "\n";
    return out;
}

// The first page of a PDF file as a reader shows it at 96 dpi (pdftoppm of
// Debian's poppler-utils); nothing when the reader is not installed.
std::optional<gfx::Surface> first_pdf_page(const std::filesystem::path& pdf) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) return std::nullopt;
    const std::filesystem::path out = pdf.parent_path() / "page";
    const std::string command = "pdftoppm -png -singlefile -r 96 -f 1 -l 1 '" + pdf.string() + "' '" + out.string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(out.string() + ".png", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return gfx::decode(bytes.str());
}

}  // namespace

void print_preview_demo(Session& s) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("warehouse_print_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Narrow literals are GBK; the file system's names UTF-8.
    const std::string pdf_gbk = rt::utf8_to_gbk(dir.string()) + "/商品.pdf";

    s.choose({"商品(G)", "商品列表(L)"});
    w_goods* goods = w_goods_var.get();
    auto& g = *goods->dw_goods;
    rt::String answer = set_goods_printing(g);
    if (!answer.str().empty()) s.print("打印设置错误", answer.str() + "\n");
    s.print("商品", std::to_string(g.RowCount().get()) + " 行，" + g.Describe("evaluate('pagecount()',1)").str() + " 页\n");

    s.choose({"文件(F)", "打印预览(V)"});
    auto* w = printing::w_dw_print_preview_var.get();
    s.user.pump();
    s.print("打印预览：" + w->Title.str(), "页号 " + w->em_page->Text.str() + "\n");
    s.shot(*w, "print-preview", "打印预览：第 1 页");
    // The preview at half size: the page drawn at 50 %, two pages' rows
    // in the room of one.
    s.user.choose_item(*w->ddlb_pre, "50%");
    s.user.pump();
    s.print("显示比例 50%", "预览缩放 " + w->dw_print->Describe("datawindow.print.preview.zoom").str() + "\n");
    s.shot(*w, "print-preview-50", "打印预览：显示比例 50%");
    s.user.choose_item(*w->ddlb_pre, "100%");
    s.user.pump();
    auto place = [&] {
        return "数据窗口缩放 " + w->dw_print->Describe("datawindow.zoom").str() + "，页号 " + w->em_page->Text.str() +
               "\n";
    };
    // On the last page, the DataWindow's own zoom down to 50 with "<":
    // every row half as high, so a page holds twice the rows; the preview
    // stays with the rows it showed and the indicator follows the count.
    s.user.click(*w->cb_last);
    s.user.pump();
    s.print("末页", place());
    for (int i = 0; i < 10; ++i) s.user.click(*w->cb_font_1);
    s.user.pump();
    s.print("字体缩放 50", place());
    s.shot(*w, "print-preview-zoom-50",
           "打印预览：在末页把字体缩放到 50，显示原末页首行所在的页，页号 " + w->em_page->Text.str());
    // 200 typed into the field: each row twice as high.
    s.user.click(*w->em_font);
    s.user.type("200");
    s.user.press(13);
    s.user.pump();
    s.print("字体缩放 200：仍显示那一行所在的页", place());
    for (int i = 0; i < 20; ++i) s.user.click(*w->cb_font_1);
    s.user.pump();
    s.print("字体缩放 100", place());
    s.user.click(*w->cb_first);
    s.user.pump();
    s.user.click(*w->cb_next);
    s.user.pump();
    s.print("下页", "页号 " + w->em_page->Text.str() + "\n");
    s.user.click(*w->cb_last);
    s.user.pump();
    s.print("末页", "页号 " + w->em_page->Text.str() + "\n");

    // 打印参数: pages 1-3, odd pages, two copies, to a file.
    const std::size_t before = win32::spooler().journal().size();
    s.user.when_opens("w_dw_print", [&](ui::Window& win) {
        auto& d = static_cast<printing::w_dw_print&>(win);
        s.user.click(*d.rb_pages);
        d.sle_page_range->set_text("1-3");
        s.user.choose_item(*d.ddlb_range, "O.奇数页");
        d.em_copies->set_masked_text("2");
        s.user.answer_file_dialog(1, rt::String(pdf_gbk), "商品.pdf");
        s.user.click(*d.cbx_print_to_file);
        s.shot("print-options", "打印参数：1-3 页的奇数页，2 份，输出到文件");
        s.press(*d.cb_ok);
    });
    s.user.click(*w->cb_option);
    s.user.pump();
    s.print("打印参数：1-3 页的奇数页，2 份，输出到文件", jobs_text(before));
    // 打印: the copy's settings again, so to the same file.
    const std::size_t again = win32::spooler().journal().size();
    s.user.click(*w->cb_print);
    s.user.pump();
    s.print("打印：按预览副本的设置再打印一次", jobs_text(again));
    // What the file holds: its first page as a reader shows it, the grid's
    // lines and all.
    const fs::path pdf = dir / rt::gbk_to_utf8("商品.pdf");
    if (auto page = first_pdf_page(pdf)) s.picture(*page, "goods-pdf-page-1", "商品.pdf 的第 1 页（pdftoppm，96 dpi）");
    else s.note("没有 pdftoppm（Debian poppler-utils）：商品.pdf 的第 1 页没有图片");
    // 打印机: the user picks the label printer in the print setup; the
    // application prints there from now on.
    s.user.answer_print_setup(1, win32::kLabelPrinter);
    s.user.click(*w->cb_printer);
    s.user.pump();
    s.print("打印机：在打印设置中选择标签打印机",
            "预览副本的打印机 " + w->dw_print->Describe("datawindow.printer").str() + "，原数据窗口的打印机 " +
                g.Describe("datawindow.printer").str() + "\n");
    s.print("原数据窗口的打印设置不变",
            "页码范围 '" + g.Describe("datawindow.print.page.range").str() + "'，份数 " +
                g.Describe("datawindow.print.copies").str() + "，文件 '" +
                g.Describe("datawindow.print.filename").str() + "'\n");
    s.user.click(*w->cb_exit);
    s.user.pump();
    ui::Close(goods);

    // A total spoken into a WAV file.
    auto& sound = win32::sound();
    std::string wav = dir.string() + "/" + rt::gbk_to_utf8("合计.wav");
    if (sound.open_sink(wav)) {
        partsbin::myreadmoney(*rt::Decimal::parse("1234.5"));
        s.app.drain();
        std::int64_t frames = sound.sink_frames();
        sound.close_sink();
        s.print("朗读合计 1234.5 到 WAV 文件",
                std::to_string(sound.plays().size()) + " 段声音，" + std::to_string(frames) + " 帧（" +
                    std::to_string(frames * 1000 / 22050) + " 毫秒）\n");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace warehouse
