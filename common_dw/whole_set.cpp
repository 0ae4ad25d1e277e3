// uo_common_dw: save, retrieval with a condition, filter, find, restoring
// the current row and the text-arrow sort.
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "common_dw/uo_common_dw.h"
#include "host/host.h"
#include "platform/db/sql_scan.h"
#include "platform/datawindow/scan.h"
#include "platform/datawindow/transaction.h"
#include "platform/runtime/builtins.h"

namespace common_dw {
namespace {

const rt::String kUp = "↑";
const rt::String kDown = "↓";

// A header text without the arrow a sort put behind it: cut before the
// first up arrow, else before the first down arrow, and trimmed.
rt::String without_arrow(const rt::String& text) {
    for (const rt::String* arrow : {&kUp, &kDown}) {
        const rt::Long p = rt::Pos(text, *arrow);
        if (p > rt::Long(0)) return rt::Trim(rt::Left(text, p - rt::Long(1)));
    }
    return text;
}

}  // namespace

rt::Boolean uo_common_dw::uf_dwsave() { return uf_dwsave(true); }

rt::Boolean uo_common_dw::uf_dwsave(const rt::Boolean& ab_autocommit) {
    // A pending value the column refuses: the DataWindow has said why, and
    // nothing is saved.
    if (AcceptText() < rt::Integer(0)) return false;
    db::Transaction* sqlca = host::current().sqlca;
    // COMMIT and ROLLBACK go to sqlca, whatever the control is bound to.
    // The rows stay marked changed until their work is committed: the
    // transaction resets the flags at its COMMIT (this one, or the caller's
    // own after a save into its transaction) and never at a ROLLBACK, so
    // that every change is still there for the next save to send.  With
    // AutoCommit each statement stores itself, and its row is marked stored
    // at once, also when a later one fails.
    const bool commit = rt::truth(ab_autocommit) && sqlca;
    // What the message adds: why the database refused the save (the
    // DataWindow's dberror text), or why the transaction could not hold it.
    rt::String reason = "";
    auto ended = [&] { return sqlca ? sqlca->ended_text() : rt::String(""); };
    is_saveerror = "";
    bool saved = false;
    if (!ended().empty()) {
        // The transaction stands ended (the database ended it under other
        // work, or an abandoning ROLLBACK is still owed) and its COMMIT will
        // store nothing: nothing is written into it, no savepoint either.
        // The save fails and rolls it back below, as a failed save does,
        // so that the next save stores.
        reason = ended();
    } else if (commit || !sqlca || sqlca->AutoCommit || ModifiedCount().get() + DeletedCount().get() == 0) {
        // With AutoCommit every statement stores itself: there is no
        // caller's transaction to keep apart from.
        saved = Update(true, false) != rt::Integer(-1);
        if (!saved) reason = ended().empty() ? is_saveerror : ended();
    } else {
        // Saving into the caller's transaction, the save runs inside a
        // savepoint, so that a failure takes back its own statements only:
        // what the caller saved before stays pending.  Without the mark
        // nothing is written.
        const rt::String mark = "uf_dwsave";
        if (sqlca->WorkSavepoint(mark) != 0) {
            reason = sqlca->SQLErrText();
        } else {
            saved = Update(true, false) != rt::Integer(-1);
            if (!saved && !ended().empty()) {
                // The database ended the transaction under the save; the
                // mark went with it.
                reason = ended();
            } else {
                if (!saved) reason = is_saveerror;
                bool kept_apart = saved || sqlca->RollbackToSavepoint(mark) == 0;
                kept_apart = kept_apart && sqlca->ReleaseSavepoint(mark) == 0;
                if (!kept_apart) {
                    // The transaction cannot tell this save's statements
                    // from the caller's work any more, or it ended while
                    // the save's mark was taken back or released: nothing
                    // of it may be committed, and nothing the save wrote
                    // stays.  A transaction that ended keeps the reason it
                    // ended with.  The text says whether the ROLLBACK went
                    // through.
                    saved = false;
                    const bool ended_before = !ended().empty();
                    const rt::String cause = ended_before ? ended()
                                                          : rt::String("a save's statements could not be kept apart "
                                                                       "from the rest of it (") +
                                                                sqlca->SQLErrText() + rt::String(")");
                    sqlca->abandon(ended_before ? cause : rt::String("the transaction was rolled back: ") + cause,
                                   rt::String(db::kWorkHeldBack) + rt::String(": ") + cause);
                    reason = ended().empty() ? sqlca->SQLErrText() : ended();
                }
            }
        }
    }
    // The transaction ended before this save or under it: as a failed save
    // does, it is rolled back, so that the next save, read or statement runs
    // without a Rollback of the caller, and no save fails again with the
    // error that ended it.  The work of every control saved into it is
    // pending again (their rows show changed).  While an abandoning
    // ROLLBACK is owed it stays as it stands.
    if (!saved && sqlca && !ended().empty() && !sqlca->owes_rollback()) sqlca->Rollback();
    if (saved && commit) {
        reason = ended();  // a transaction ended under the caller fails the commit
        saved = sqlca->Commit() == 0;
        if (!saved && reason.empty()) reason = sqlca->SQLErrText();
    }
    if (saved) return true;
    if (commit) sqlca->Rollback();
    rt::String label = rt::Trim(Tag);
    if (label.is_null() || label.empty()) label = "数据";
    rt::String detail = is_lasterror.is_null() ? rt::String("") : is_lasterror;
    if (!reason.is_null() && !reason.empty()) detail = detail.empty() ? reason : detail + rt::String("\n") + reason;
    error_box(rt::String("对不起，") + label + rt::String("存储失败！\n\n") + detail);
    return false;
}

rt::Long uo_common_dw::uf_filter(const rt::String& as_express) { return uf_filter(as_express, true); }

rt::Long uo_common_dw::uf_filter(const rt::String& as_express, const rt::Boolean& ab_redraw) {
    const bool redraw = rt::truth(ab_redraw);
    if (redraw) SetRedraw(false);
    SetFilter(as_express);
    Filter();
    il_rowcount = RowCount();
    if (redraw) SetRedraw(true);
    return il_rowcount;
}

rt::Long uo_common_dw::uf_find(const rt::String& as_express) { return Find(as_express, 1, RowCount()); }

namespace {

// The SELECT `sql` with its WHERE clause replaced by `clause` (" WHERE ..."
// or ""), its places found with comments read as `comments` reads them;
// nothing when it takes no condition.  WHERE, GROUP and ORDER count as
// whole words of the statement itself, not inside names, quoted texts,
// brackets, subqueries or comments.  Positions are 1-based below.
std::optional<std::string> genselect(const std::string& sql, const std::string& clause,
                                     const db::detail::CommentReading& comments) {
    // Not into a compound SELECT (each branch has its WHERE) or one that
    // ends in a comment (it would take the new clause in).
    if (!db::takes_condition(sql, comments)) return std::nullopt;
    auto find = [&](const char* word) -> std::int64_t {
        std::size_t p = db::find_top_level_keyword(sql, word, 0, nullptr, comments);
        return p == std::string::npos ? 0 : static_cast<std::int64_t>(p) + 1;
    };
    const std::int64_t start = find("WHERE");
    std::int64_t end = find("GROUP");
    if (end == 0) end = find("ORDER");
    auto left = [&](std::int64_t n) { return n <= 0 ? std::string() : sql.substr(0, static_cast<std::size_t>(n)); };
    auto from = [&](std::int64_t p) { return sql.substr(static_cast<std::size_t>(p < 1 ? 0 : p - 1)); };
    // The character before GROUP or ORDER goes with the tail when it is white
    // space of the statement.  Any other stays where it was, and a blank
    // separates: a bracket closing the old condition, a subquery of FROM
    // ("(1, 2)ORDER BY"), and the line end of a -- comment, after which the
    // clause begins (cut before it, the comment would take the condition in).
    const bool spaced = end > 1 && std::isspace(static_cast<unsigned char>(sql[static_cast<std::size_t>(end - 2)])) &&
                        !db::in_comment(sql, static_cast<std::size_t>(end - 2), comments);
    const std::string tail = end == 0 ? std::string() : spaced ? from(end - 1) : " " + from(end);
    if (start == 0 && end == 0) return sql + clause;
    if (start == 0) return left(spaced ? end - 2 : end - 1) + clause + tail;
    if (end == 0) return left(start - 1) + clause;
    return left(start - 1) + clause + (spaced ? " " : "") + tail;
}

}  // namespace

rt::String uo_common_dw::uf_genselect(const rt::String& as_sql_select, const rt::String& as_where) {
    if (as_sql_select.is_null()) return rt::String::null();
    const rt::String where = as_where.is_null() ? rt::String("") : as_where;
    const std::string clause = where.empty() ? std::string() : " WHERE " + where.str();
    // Comments are read as the server of the control's connection reads
    // them, every way a server may where it is not known: the clause goes
    // in only where every reading finds the same places, so never where the
    // server may read it as part of a comment.
    const dw::Transaction* trans = core().transaction();
    const std::vector<db::detail::CommentReading> readings =
        trans ? trans->comment_readings() : db::detail::comment_readings(db::detail::SqlDialect::Generic);
    std::optional<std::string> out;
    for (const db::detail::CommentReading& comments : readings) {
        std::optional<std::string> made = genselect(as_sql_select.str(), clause, comments);
        if (!made || (out && *made != *out)) return rt::String::null();
        out = std::move(made);
    }
    return rt::String(*out);
}

rt::Long uo_common_dw::uf_retrieve(const rt::String& as_where) { return uf_retrieve(as_where, true); }

rt::Long uo_common_dw::uf_retrieve(const rt::String& as_where, const rt::Boolean& ab_autoredraw) {
    // The condition joins a text written between double quotes.
    const rt::String where =
        as_where.is_null() ? rt::String("") : rt::String(dw::escape_literal(as_where.str(), '"'));
    const rt::String current = Describe("DataWindow.Table.Select");
    const rt::String select = uf_genselect(current, where);
    if (select.is_null()) {
        error_box(rt::String("不能设置检索语句: 条件不能并入复合查询或以注释结尾的语句\n\n") +
                  (current.is_null() ? rt::String("") : current));
        return -1;
    }
    const rt::String error = Modify(rt::String("DataWindow.Table.Select=\"") + select + rt::String("\""));
    if (!error.is_null() && !error.empty()) {
        error_box(rt::String("不能设置检索语句: ") + error + rt::String("\n\n") + select);
        return -1;
    }
    const bool redraw = rt::truth(ab_autoredraw);
    if (redraw) SetRedraw(false);
    il_rowcount = Retrieve();
    if (redraw) SetRedraw(true);
    return il_rowcount;
}

void uo_common_dw::uf_rollbackdata() {
    const rt::Long row = GetRow();
    if (!(row > rt::Long(0))) return;
    // Each item goes back to the value it was retrieved with, in its own type.
    for (std::int16_t c = 1; c <= ii_colcount.get(); ++c) {
        SetItem(row.get(), c, typed_item(row.get(), c, true));
        if (c == INT16_MAX) break;
    }
}

void uo_common_dw::uf_sortdw(const rt::String& as_headername) {
    if (as_headername.is_null()) return;
    const rt::String name = rt::Trim(as_headername);
    const rt::String text = Describe(name + rt::String(".Text"));
    const rt::String band = Describe(name + rt::String(".Band"));
    if (text == rt::String("!") || band != rt::String("header")) return;
    const rt::String column = rt::Left(name, rt::Len(name) - rt::Long(2));

    rt::String label, arrow;
    if (column != is_oldcol) {
        // The previous header gets its text back.
        const rt::String previous = without_arrow(is_oldtext);
        Modify(is_oldobj + rt::String(".Text = '") + rt::String(dw::escape_literal(previous.str(), '\'')) +
               rt::String("'"));
        is_oldcol = column;
        is_oldobj = name;
        is_oldtext = text;
        is_sorttype = "A";
        arrow = kUp;
        label = text;
    } else {
        if (is_sorttype == rt::String("A")) {
            arrow = kDown;
            is_sorttype = "D";
        } else {
            arrow = kUp;
            is_sorttype = "A";
        }
        label = without_arrow(text);
    }
    Modify(name + rt::String(".Text = '") + rt::String(dw::escape_literal(label.str(), '\'')) + rt::String(" ") +
           arrow + rt::String("'"));

    const rt::String scroll = Describe("DataWindow.HorizontalScrollPosition");
    SetRedraw(false);
    SetSort(column + rt::String(" ") + is_sorttype);
    Sort();
    Modify(rt::String("DataWindow.HorizontalScrollPosition=") + scroll);
    SetRedraw(true);
}

}  // namespace common_dw
