// The DataWindow object `dw_kvr_query`: the editor row and the condition
// lines of the general query window.  Its rows exist only in memory (no data
// source statement); the window inserts them.  Columns: the item
// (`column_name`, a drop-down list whose code table the window fills with
// header text / select-list expression pairs), the operator
// (`column_compare`; the window replaces this design-time list for each
// item), the value (`column_result`, an edit whose style the window changes
// for each item), the connector (`column_conn`: "and" or " or", three bytes
// each) and the line's SQL text (`sql`, not shown).  Each displayed column
// draws the row colours: the current row amber, other odd rows light grey,
// even rows light green.
#include "query/dw_kvr_query.h"

#include "platform/datawindow/registry.h"

namespace query {

const char* const kDwKvrQuerySyntax = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=char(100) name=column_name dbname="column_name" )
 column=(type=char(10) name=column_compare dbname="column_compare" )
 column=(type=char(40) name=column_result dbname="column_result" )
 column=(type=char(10) name=column_conn dbname="column_conn" )
 column=(type=char(160) name=sql dbname="sql" ) )
text(band=header alignment="2" text="项目" border="6" color="25165824" x="9" y="8" height="60" width="640" name=column_name_t font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="33350600" )
text(band=header alignment="2" text="条件" border="6" color="25165824" x="658" y="8" height="60" width="338" name=column_compare_t font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="33350600" )
text(band=header alignment="2" text="结果" border="6" color="25165824" x="1006" y="8" height="60" width="1047" name=column_result_t font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="33350600" )
text(band=header alignment="2" text="连接条件" border="6" color="25165824" x="2062" y="8" height="60" width="279" name=column_conn_t font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="33350600" )
column(band=detail id=1 alignment="0" tabsequence=10 border="0" color="0" x="9" y="4" height="68" width="640" format="[general]" name=column_name ddlb.limit=0 ddlb.allowedit=no ddlb.case=any ddlb.vscrollbar=yes values="" font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="536870912~tif(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),rgb(223,231,207)))" )
column(band=detail id=2 alignment="0" tabsequence=20 border="0" color="0" x="658" y="4" height="68" width="338" format="[general]" name=column_compare ddlb.limit=0 ddlb.allowedit=no ddlb.case=any values="大于	>/大于等于	>=/等于	=/小于	</小于等于	<=/不等于	!=/包含	like/" font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="536870912~tif(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),rgb(223,231,207)))" )
column(band=detail id=3 alignment="0" tabsequence=30 border="0" color="0" x="1006" y="4" height="68" width="1047" format="[general]" name=column_result edit.limit=40 edit.case=any edit.autoselect=no font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="536870912~tif(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),rgb(223,231,207)))" )
column(band=detail id=4 alignment="0" tabsequence=40 border="0" color="0" x="2062" y="4" height="68" width="279" format="[general]" name=column_conn ddlb.limit=0 ddlb.allowedit=no ddlb.case=any values="并且	and/或者	 or/" font.face="宋体" font.height="-10" font.weight="400" font.family="0" font.pitch="2" font.charset="134" background.mode="0" background.color="536870912~tif(currentrow() = getrow(),rgb(239,215,143),if(mod(getrow(),2)=1,rgb(239,239,239),rgb(223,231,207)))" )
)SYN";

void register_dw_kvr_query() {
    dw::register_once("dw_kvr_query", kDwKvrQuerySyntax);
}

}  // namespace query
