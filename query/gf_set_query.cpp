#include "query/gf_set_query.h"

#include <cctype>
#include <string>
#include <string_view>

#include "host/host.h"
#include "platform/datawindow/scan.h"
#include "platform/db/sql_scan.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"
#include "query/w_kvr_query.h"

namespace query {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The first top-level `keyword` of `sql` that has white space before it
// (0-based position of the keyword), or npos.
std::size_t find_after_space(std::string_view sql, std::string_view keyword) {
    for (std::size_t from = 0;;) {
        std::size_t p = db::find_top_level_keyword(sql, keyword, from);
        if (p == std::string_view::npos || (p > 0 && is_space(sql[p - 1]))) return p;
        from = p + 1;
    }
}

rt::String select_request(const rt::String& statement) {
    return rt::String("datawindow.table.select = \"") + statement + rt::String("\"");
}

}  // namespace

rt::Integer gf_add_where(ui::DataWindowControl& ad_dw, const rt::String& as_where) {
    if (as_where.is_null() || as_where.empty()) return 1;
    // The condition joins a text written between double quotes.
    const std::string condition = "(" + dw::escape_literal(as_where.str(), '"') + ")";
    const rt::String ls_old = ad_dw.Describe("DataWindow.Table.SQLSelect");
    const std::string old = ls_old.str();
    // A condition spliced in would bind one branch of a compound SELECT
    // only, or vanish in a comment that ends the text: refused.
    if (!db::takes_condition(old)) return -1;

    // The split lies on the white-space byte before ORDER BY or GROUP BY;
    // head and tail both hold it.
    std::size_t split = std::string::npos;
    for (const char* keyword : {"ORDER BY", "GROUP BY"}) {
        std::size_t p = find_after_space(old, keyword);
        if (p != std::string::npos && (split == std::string::npos || p - 1 < split)) split = p - 1;
    }
    std::string head = split == std::string::npos ? old : old.substr(0, split + 1);
    const std::string tail = split == std::string::npos ? std::string() : old.substr(split);

    std::string connect = " WHERE ";
    if (std::size_t w = find_after_space(head, "WHERE"); w != std::string::npos) {
        head.replace(w, 5, "WHERE");
        connect = " and ";
    }
    const rt::String answer = ad_dw.Modify(select_request(rt::String(head + connect + condition + tail)));
    if (!answer.is_null() && answer.empty()) return 1;
    ad_dw.Modify(select_request(ls_old));
    return -1;
}

void gf_set_query(ui::DataWindowControl& ad_dw) {
    const rt::String ls_oldsql = ad_dw.Describe("DataWindow.Table.SQLSelect");
    if (db::Transaction* sqlca = host::current().sqlca) ad_dw.SetTransObject(*sqlca);
    ui::OpenWithParm(w_kvr_query_var, ui::Parm(&ad_dw));
    const rt::String ls_return = rt::message().StringParm;
    // A window that closed without a condition of its own cancels.
    if (ls_return.is_null() || ls_return == "return") return;
    if (ls_return == "" && ui::MessageBox("提示信息", "检索所有记录将占用一段时间，继续吗？", rt::Icon::Information,
                                          rt::Buttons::YesNo, 1) != rt::Integer(1))
        return;
    rt::SetPointer(rt::Pointer::HourGlass);
    if (gf_add_where(ad_dw, ls_return) != rt::Integer(1)) {
        ad_dw.Modify(select_request(ls_oldsql));
        rt::SetPointer(rt::Pointer::Arrow);
        ui::MessageBox("提示信息", "查询条件有误，无法检索！", rt::Icon::StopSign);
        return;
    }
    const rt::Long rows = ad_dw.Retrieve();
    ad_dw.Modify(select_request(ls_oldsql));
    rt::SetPointer(rt::Pointer::Arrow);
    // A failed retrieval (-1) has had the DataWindow's own error box.
    if (!rows.is_null() && rows.get() >= 0 && ad_dw.RowCount().get() < 1)
        ui::MessageBox("提示信息", "没有符合条件的记录存在！");
}

}  // namespace query
