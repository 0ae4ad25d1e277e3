// The window the printing tests open the print dialog and the preview from:
// one DataWindow control holding a grid of 24 codes on pages of two rows
// (12 pages).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/datawindow/control.h"
#include "platform/ui/window.h"

namespace printing_test {

inline const char* const kList = R"SYN(release 9;
datawindow(style=grid )
header(height=76 )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(20) name=code dbname="code" ) )
text(band=header alignment="2" text="编码" x="9" y="8" height="60" width="400" name=code_t )
column(band=detail id=1 x="9" y="4" height="68" width="400" name=code )
)SYN";

class Caller : public ui::Window {
public:
    ui::DataWindowControl* dw_1;
    Caller() {
        dw_1 = add<ui::DataWindowControl>("dw_1");
        dw_1->Resize(2000, 800);
        set_size(2100, 1000);
    }
};

// The grid with rows "A1" ... "A24", two a page.
inline void twelve_pages(ui::DataWindowControl& dw) {
    rt::String err;
    ASSERT_EQ(dw.Create(kList, err).get(), 1) << err.str();
    for (int i = 1; i <= 24; ++i)
        dw.SetItem(dw.InsertRow(0).get(), rt::String("code"), rt::Any(rt::String("A" + std::to_string(i))));
    ASSERT_EQ(dw.Modify("datawindow.print.paper.size=256 datawindow.print.custompage.width=3000 "
                        "datawindow.print.custompage.length=420")
                  .str(),
              "");
    ASSERT_EQ(dw.Describe("evaluate('pagecount()',1)").str(), "12");
}

}  // namespace printing_test
