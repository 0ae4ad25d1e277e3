#include "query/gf_set_query.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "platform/datawindow/scan.h"
#include "platform/datawindow/transaction.h"
#include "platform/db/sql_scan.h"
#include "platform/runtime/system.h"
#include "platform/ui/desktop.h"
#include "query/w_kvr_query.h"

namespace query {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The first top-level `keyword` of `sql` at or after `from` that has white
// space or a comment before it (0-based position of the keyword), or npos;
// comments as `comments` reads them.
std::size_t find_after_space(std::string_view sql, std::string_view keyword, const db::detail::CommentReading& comments,
                             std::size_t from = 0) {
    for (;;) {
        std::size_t p = db::find_top_level_keyword(sql, keyword, from, nullptr, comments);
        if (p == std::string_view::npos || (p > 0 && (is_space(sql[p - 1]) || db::in_comment(sql, p - 1, comments))))
            return p;
        from = p + 1;
    }
}

rt::String select_request(const rt::String& statement) {
    return rt::String("datawindow.table.select = \"") + statement + rt::String("\"");
}

// `old` with `condition` merged in, its places found with comments read as
// `comments` reads them; nothing when it takes no condition (a compound
// SELECT, whose WHERE clauses belong to one branch each, or one that ends
// in a comment, which would swallow it).
std::optional<std::string> merged(const std::string& old, const std::string& condition,
                                  const db::detail::CommentReading& comments) {
    if (!db::takes_condition(old, comments)) return std::nullopt;
    // The split lies before the first clause that follows the WHERE clause:
    // on the white-space byte there, which head and tail both hold, else
    // (a comment ends right before the clause) between them.
    std::size_t split = std::string::npos;
    auto split_at = [&](const char* keyword, std::size_t from) {
        std::size_t p = find_after_space(old, keyword, comments, from);
        if (p != std::string::npos && (split == std::string::npos || p < split)) split = p;
    };
    split_at("ORDER BY", 0);
    split_at("GROUP BY", 0);
    // HAVING and LIMIT only after FROM (a column of some servers may be
    // named so).
    if (std::size_t from = db::find_top_level_keyword(old, "FROM", 0, nullptr, comments); from != std::string::npos) {
        split_at("HAVING", from);
        split_at("LIMIT", from);
    }
    std::string head = split == std::string::npos ? old : old.substr(0, split);
    const std::string tail = split == std::string::npos ? std::string()
                             : is_space(old[split - 1])   ? old.substr(split - 1)
                                                          : old.substr(split);

    std::string connect = " WHERE ";
    if (std::size_t w = find_after_space(head, "WHERE", comments); w != std::string::npos) {
        // The caller's own condition goes into parentheses, so that an OR
        // of it cannot take back what the new one leaves out.  Its text
        // stays as it is: the parenthesis closes after all of it, on a line
        // of its own where it ends in a line comment.
        head.replace(w, 5, "WHERE");
        std::size_t open = w + 5;
        while (open < head.size() && is_space(head[open])) ++open;
        head.insert(open, "(");
        head += ")";
        connect = " and ";
    }
    return head + connect + condition + tail;
}

}  // namespace

rt::Integer gf_add_where(ui::DataWindowControl& ad_dw, const rt::String& as_where) {
    if (as_where.is_null() || as_where.empty()) return 1;
    // The condition joins a text written between double quotes.
    const std::string condition = "(" + dw::escape_literal(as_where.str(), '"') + ")";
    const rt::String ls_old = ad_dw.Describe("DataWindow.Table.SQLSelect");
    const std::string old = ls_old.str();
    // Comments are read as the server of the DataWindow's connection reads
    // them, every way a server may where it is not known: the condition
    // goes in only where every reading finds the same places, so never
    // where the server may read it as part of a comment.
    const dw::Transaction* trans = ad_dw.core().transaction();
    std::optional<std::string> select;
    const std::vector<db::detail::CommentReading> readings =
        trans ? trans->comment_readings() : db::detail::comment_readings(db::detail::SqlDialect::Generic);
    for (const db::detail::CommentReading& comments : readings) {
        std::optional<std::string> m = merged(old, condition, comments);
        if (!m || (select && *m != *select)) return -1;
        select = std::move(m);
    }
    const rt::String answer = ad_dw.Modify(select_request(rt::String(*select)));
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
