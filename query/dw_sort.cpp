// The DataWindow object `dw_sort`: the rows of the composite sort dialog's
// two lists, one per column of the DataWindow being sorted.  Nothing is
// retrieved or updated; rows exist only as the dialog inserts and moves
// them.  Each detail line shows the column's label and, as a check box, its
// direction ("ASC" on, "DESC" off).  The hidden line `ln_sort` in the
// foreground is the drop indicator: while a row is dragged over the sort
// list the dialog shows it at the top of the row the drop would land before.
#include "query/dw_sort.h"

#include "platform/datawindow/registry.h"

namespace query {

const char* const kDwSortSyntax = R"SYN(release 9;
datawindow(style=tabular units=0 color=33089231 )
header(height=0 )
detail(height=84 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(46) name=field_chinese dbname="field_chinese" )
 column=(type=char(35) name=field_english dbname="field_english" )
 column=(type=char(4) name=field_sort dbname="field_sort" )
 column=(type=number name=field_id dbname="field_id" ) )
column(band=detail id=1 alignment="0" tabsequence=0 border="0" color="33554432" x="9" y="4" height="68" width="859" format="[general]" name=field_chinese edit.limit=46 edit.case=any edit.autoselect=yes font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="1" background.color="536870912" )
column(band=detail id=3 alignment="0" tabsequence=10 border="0" color="33554432" x="923" y="8" height="60" width="82" format="[general]" name=field_sort checkbox.text="" checkbox.on="ASC" checkbox.off="DESC" checkbox.scale=no checkbox.threed=yes font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="1" background.color="536870912" )
line(band=foreground x1="0" y1="0" x2="1005" y2="0" pen.style="0" pen.width="5" pen.color="16711680" background.mode="2" background.color="16777215" visible="0" name=ln_sort )
)SYN";

void register_dw_sort() {
    dw::register_once("dw_sort", kDwSortSyntax);
}

}  // namespace query
