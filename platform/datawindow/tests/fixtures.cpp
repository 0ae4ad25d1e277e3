/*
 * Holds the DataWindow source text for three shared test objects, a goods grid, a column-settings
 * grid and a free-form calendar, and registers them under fixed names so tests can load them by
 * name; register_fixtures must run before a test asks for any of these names.
 */
#include "platform/datawindow/tests/fixtures.h"

#include <gtest/gtest.h>

#include "platform/datawindow/registry.h"

namespace dwtest {

// Each detail column's id is its 1-based place in the table list: id=2 is name, id=3 qty, id=4 rq,
// while id has no detail column. The name code table pairs a display text with its data value, a
// tab between them and a slash after each pair.
const char* const kGoodsGrid = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=long key=yes identity=yes name=id dbname="goods.id" )
 column=(type=char(20) update=yes name=name dbname="goods.name" )
 column=(type=long update=yes name=qty dbname="goods.qty" )
 column=(type=date update=yes name=rq dbname="goods.rq" )
 retrieve="SELECT goods.id, goods.name, goods.qty, goods.rq FROM goods ORDER BY goods.id" update="goods" )
text(band=header alignment="2" text="Name" border="0" color="33554432" x="9" y="8" height="60" width="400" name=name_t )
text(band=header alignment="2" text="Qty" border="0" color="33554432" x="418" y="8" height="60" width="200" name=qty_t )
text(band=header alignment="2" text="Date" border="0" color="33554432" x="627" y="8" height="60" width="300" name=rq_t )
column(band=detail id=2 alignment="0" tabsequence=10 border="0" color="33554432" x="9" y="4" height="68" width="400" format="[general]" name=name values="Apple	A/Pear	P/" edit.limit=20 )
column(band=detail id=3 alignment="1" tabsequence=20 border="0" color="33554432" x="418" y="4" height="68" width="200" format="[general]" name=qty edit.limit=0 )
column(band=detail id=4 alignment="0" tabsequence=30 border="0" color="33554432" x="627" y="4" height="68" width="300" format="yyyy/mm/dd" name=rq editmask.mask="yyyy/mm/dd" )
)SYN";

// The retrieve's :dw and :userid bind to the two arguments by name. The sort wraps xh, a char(50),
// in long(), so "10" sorts after "9" rather than before "2". colname has tabsequence 0, so only
// colvisible takes focus; its checkbox stores "1" or "0", and new rows start at "1".
const char* const kLayoutGrid = R"SYN(release 9;
datawindow(style=grid )
header(height=76 color="15780518" )
detail(height=76 )
table(column=(type=long key=yes identity=yes name=id dbname="dwset.id" )
 column=(type=char(50) update=yes name=xh dbname="dwset.xh" )
 column=(type=char(50) update=yes name=dwname dbname="dwset.dwname" )
 column=(type=char(50) update=yes name=colname dbname="dwset.colname" )
 column=(type=char(1) update=yes name=colvisible dbname="dwset.colvisible" initial="1" )
 retrieve="SELECT dwset.id, xh, dwname, colname, colvisible FROM dwset WHERE ( dwset.dwname = :dw ) AND dwset.userid = :userid"
 update="dwset" arguments=(("dw", string),("userid", string)) sort="long( xh ) A" )
text(band=header alignment="2" text="序" x="9" y="8" height="60" width="123" name=c_xh_t )
text(band=header alignment="2" text="字段名" x="142" y="8" height="60" width="325" name=colname_t )
text(band=header alignment="2" text="是否显示" x="476" y="8" height="60" width="233" name=colvisible_t )
compute(band=detail alignment="0" expression="getrow()" x="9" y="4" height="68" width="123" format="[GENERAL]" name=c_xh )
column(band=detail id=4 tabsequence=0 x="142" y="4" height="68" width="325" name=colname )
column(band=detail id=5 tabsequence=10 x="476" y="4" height="68" width="233" name=colvisible checkbox.on="1" checkbox.off="0" checkbox.text="" )
)SYN";

// The objects are listed in the order they are painted, and they overlap: cell1 (x 41 to 219) lies
// inside the bitmap's x range (30 to 222). Inside the compute expression, ~" stands for a quote.
const char* const kCalendarForm = R"SYN(release 9;
datawindow(style=freeform )
header(height=0 )
detail(height=700 )
table(column=(type=char(2) name=cell1 )
 column=(type=char(2) name=cell2 ) )
bitmap(band=detail filename="pic\selectedate.bmp" x="30" y="190" height="68" width="192" border="0" name=p_sel visible="1" )
compute(band=detail alignment="2" expression="~"今天：~"+string(today(),~"YYYY年M月D日~")" x="0" y="180" height="60" width="700" name=compute_today )
column(band=detail id=1 x="41" y="200" height="60" width="178" color="255" name=cell1 )
column(band=detail id=2 x="229" y="200" height="60" width="178" name=cell2 )
rectangle(band=detail x="500" y="400" height="100" width="100" brush.color="0" name=r_1 )
line(band=detail x1="0" y1="600" x2="700" y2="600" pen.width="5" name=l_1 )
)SYN";

// The registry is shared by the whole process, so every object added here stays visible to all
// later tests.
void register_fixtures() {
    auto& r = dw::registry();
    // add returns an empty string on success. A failed ASSERT_EQ returns from this function at
    // once, leaving the later objects unregistered.
    ASSERT_EQ(r.add("d_goods", kGoodsGrid), "");
    ASSERT_EQ(r.add("d_layout", kLayoutGrid), "");
    ASSERT_EQ(r.add("d_cal", kCalendarForm), "");
}

}  // namespace dwtest
