// The DataWindow object `dw_set`: the column layout rows of table `dwset`
// for one DataWindow object and one user, in the order of the number in
// `xh`.  The grids read their saved layout through it and the column
// settings window shows and saves the layout with it.
#include "grid/dw_set.h"


#include "platform/datawindow/registry.h"

namespace grid {

// Grid-style object syntax over table dwset, retrieved with the arguments dw and userid, which
// match dwname and userid. Rows sort by long(xh) ascending, so the stored texts "9" and "10" come
// out as 9 then 10, not in text order. The computed c_xh shows getrow(), the display position, not
// the stored xh. colname has tabsequence 0, so it is shown but not reached by tabbing, while
// coltext, colx and colwidth take input in that tab order. colvisible is a checkbox storing "1"
// when checked and "0" when not.
const char* const kDwSetSyntax = R"SYN(release 9;
datawindow(style=grid units=0 color=16777215 )
header(height=76 color="15780518" )
detail(height=76 )
summary(height=0 )
footer(height=0 )
table(column=(type=long key=yes identity=yes name=id dbname="dwset.id" )
 column=(type=char(50) update=yes name=xh dbname="dwset.xh" )
 column=(type=char(50) update=yes name=dwname dbname="dwset.dwname" )
 column=(type=char(50) update=yes name=colname dbname="dwset.colname" )
 column=(type=char(50) update=yes name=coltext dbname="dwset.coltext" )
 column=(type=char(50) update=yes name=colx dbname="dwset.colx" )
 column=(type=char(50) update=yes name=colwidth dbname="dwset.colwidth" )
 column=(type=char(50) update=yes name=userid dbname="dwset.userid" )
 column=(type=char(1) update=yes name=colvisible dbname="dwset.colvisible" )
 retrieve="SELECT dwset.id, dwset.xh, dwset.dwname, dwset.colname, dwset.coltext, dwset.colx, dwset.colwidth, dwset.userid, dwset.colvisible FROM dwset WHERE ( dwset.dwname = :dw ) AND dwset.userid = :userid"
 update="dwset" updatewhere=0 updatekeyinplace=no
 arguments=(("dw", string),("userid", string))
 sort="long( xh ) A" )
text(band=header alignment="2" text="序" border="0" color="33554432" x="9" y="8" height="60" width="123" name=c_xh_t font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="2" background.color="15780518" )
text(band=header alignment="2" text="是否显示" border="0" color="33554432" x="142" y="8" height="60" width="233" name=colvisible_t font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="553648127" )
text(band=header alignment="2" text="字段名" border="0" color="33554432" x="384" y="8" height="60" width="325" name=colname_t font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="553648127" )
text(band=header alignment="2" text="列显示名称" border="0" color="33554432" x="718" y="8" height="60" width="654" name=coltext_t font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="553648127" )
text(band=header alignment="2" text="列X值" border="0" color="33554432" x="1381" y="8" height="60" width="274" name=colx_t font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="553648127" )
text(band=header alignment="2" text="列宽度" border="0" color="33554432" x="1664" y="8" height="60" width="379" name=colwidth_t font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="553648127" )
compute(band=detail alignment="0" expression="getrow()" border="0" color="33554432" x="9" y="4" height="68" width="123" format="[GENERAL]" name=c_xh font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="2" background.color="15780518" )
column(band=detail id=9 alignment="2" tabsequence=10 border="0" color="33554432" x="142" y="4" height="68" width="233" format="[general]" name=colvisible checkbox.text="" checkbox.on="1" checkbox.off="0" checkbox.scale=no checkbox.threed=yes font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="536870912" )
column(band=detail id=4 alignment="0" tabsequence=0 border="0" color="33554432" x="384" y="4" height="68" width="325" format="[general]" name=colname edit.limit=50 edit.case=any edit.autoselect=yes font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="2" background.color="15780518" )
column(band=detail id=5 alignment="0" tabsequence=20 border="0" color="33554432" x="718" y="4" height="68" width="654" format="[general]" name=coltext edit.limit=50 edit.case=any edit.autoselect=yes font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="536870912" )
column(band=detail id=6 alignment="0" tabsequence=30 border="0" color="33554432" x="1381" y="4" height="68" width="274" format="[general]" name=colx edit.limit=50 edit.case=any edit.autoselect=yes font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="536870912" )
column(band=detail id=7 alignment="0" tabsequence=40 border="0" color="33554432" x="1664" y="4" height="68" width="379" format="[general]" name=colwidth edit.limit=50 edit.case=any edit.autoselect=yes font.face="Arial" font.height="-9" font.weight="400" font.family="2" font.pitch="2" font.charset="0" background.mode="1" background.color="536870912" )
)SYN";

// Registers the syntax under the name "dw_set", which set_DataObject("dw_set") looks up. The
// registry decides what a repeated call does.
void register_dw_set() {
    dw::register_once("dw_set", kDwSetSyntax);
}

}  // namespace grid
