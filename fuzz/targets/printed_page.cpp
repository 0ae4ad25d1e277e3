// Printed pages: the input is one Modify request applied to a small report
// (every object kind, a check box column, both layers, a group, a footer
// with the page number), which is then drawn as the screen shows it, as the
// preview shows its page, and as its first page is written to a PDF file on
// a 600-dpi grid.  Places, sizes, fonts, pens, zooms, paper and the scroll
// position may be anything the engine accepts; nothing may overflow while it
// draws, and drawing costs what the picture holds.  The
// pictures are small and the file goes to /dev/null, so a run is cheap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/dw_fixture.h"
#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/render.h"
#include "platform/gfx/gfx.h"

namespace {

// A paper of 1200 x 800 layout units: 274 x 200 pixels on the screen.
const char* const kReport = R"SYN(release 9;
datawindow(style=freeform color=16777215 print.paper.size=256 print.custompage.width=1200 print.custompage.length=800 print.margin.left=40 print.margin.right=40 print.margin.top=40 print.margin.bottom=40 )
header(height=120 color="15780518" )
detail(height=160 color="536870912" )
summary(height=60 )
footer(height=60 )
table(column=(type=char(20) name=code )
 column=(type=long name=qty )
 column=(type=char(1) name=ok ) )
group(level=1 header.height=40 trailer.height=40 by=("ok") )
text(band=header alignment="2" text="库存报表" border="5" color="16711680" x="20" y="8" height="64" width="600" font.face="宋体" font.height="-12" background.mode="1" background.color="536870912" name=t_title )
line(band=header x1="20" y1="100" x2="1100" y2="100" pen.style="0" pen.width="8" pen.color="0" name=l_rule )
column(band=detail id=1 alignment="0" border="2" color="0" x="20" y="8" height="64" width="300" font.face="Arial" font.height="-9" background.mode="0" background.color="16777215" name=code )
column(band=detail id=2 alignment="1" border="1" color="255" x="340" y="8" height="64" width="160" format="#,##0" font.face="Arial" font.height="-9" background.mode="1" background.color="536870912" name=qty )
column(band=detail id=3 alignment="2" border="0" x="520" y="8" height="64" width="120" checkbox.text="" checkbox.on="Y" checkbox.off="N" font.height="-9" background.mode="1" name=ok )
rectangle(band=detail x="660" y="8" height="64" width="100" brush.hatch="6" brush.color="65535" pen.style="0" pen.width="4" pen.color="0" name=r_box )
roundrectangle(band=detail x="780" y="8" height="64" width="100" brush.hatch="6" brush.color="65280" pen.style="2" pen.width="4" pen.color="255" ellipsewidth="24" ellipseheight="24" name=rr_box )
ellipse(band=detail x="900" y="8" height="64" width="100" brush.hatch="6" brush.color="16744448" pen.style="0" pen.width="4" pen.color="0" name=e_dot )
text(band=detail alignment="0" text="" border="0" x="20	20 + qty * 4" y="88" height="48" width="8	qty" background.mode="2" background.color="0" name=t_bar )
text(band=detail alignment="0" text="a text long enough to break into lines in its box" border="4" color="0" x="660" y="80" height="72" width="400" font.face="Arial" font.height="-8" background.mode="1" name=t_wrap )
compute(band=summary alignment="1" expression="qty * 2" border="6" x="340" y="4" height="52" width="160" font.height="-9" name=c_double )
compute(band=footer alignment="0" expression="'Page ' + string(page()) + ' of ' + string(pagecount())" x="20" y="4" height="52" width="600" font.height="-9" name=c_page )
rectangle(band=background x="0" y="0" height="400" width="400" brush.hatch="6" brush.color="15132390" pen.style="5" name=r_under )
text(band=foreground alignment="2" text="机密" border="0" color="255" x="700" y="300" height="120" width="400" font.face="宋体" font.height="-24" background.mode="1" background.color="536870912" name=t_over )
bitmap(band=header filename="ico\save.ico" x="1000" y="8" height="64" width="70" originalsize="1" name=p_save )
)SYN";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    [[maybe_unused]] rt::Application& app = fuzz::DwFixture::app();
    dw::DataWindow d;
    d.set_datastore(true);
    std::string err;
    fuzz::require(d.create(kReport, &err) == 1, "the report is created");
    const char* codes[] = {"WH-0042", "苹果", ""};
    for (int i = 0; i < 3; ++i) {
        const long r = d.InsertRow(0);
        d.SetItem(r, "code", dw::Value::string(codes[i]));
        d.SetItem(r, "qty", dw::Value::number(i * 7 + 1));
        d.SetItem(r, "ok", dw::Value::string(i % 2 ? "Y" : "N"));
    }
    d.set_size(1200, 800);
    d.modify(std::string_view(reinterpret_cast<const char*>(data), size));

    gfx::Surface screen(160, 120);
    gfx::Canvas sc(screen);
    // Scrolled across as far as the request says, as the control draws it.
    dw::render(d, sc, dw::RenderArea{160, 120, d.hscroll()});
    gfx::Surface preview(160, 120);
    gfx::Canvas pc(preview);
    dw::render_preview(d, pc, dw::RenderArea{160, 120, d.hscroll()});
    // The first page on the printer's grid, into a file that keeps nothing.
    if (d.print_page_count() > 0) {
        constexpr int kDpi = 600;
        gfx::PdfFile pdf("/dev/null", {"fuzz", "partsbin", "2026-03-07T09:30:00"}, kDpi);
        const gfx::Point page = dw::page_pixels(d, 100, kDpi);
        gfx::Canvas c(pdf.page(page.x, page.y));
        fuzz::require(dw::draw_page(d, 1, c, 100, kDpi), "the first page draws");
        pdf.finish();
    }
    return 0;
}
