// The data-entry DataWindow uo_common_dw of the sample application's goods
// entry window (d_goods_entry) over the sample database: the WHERE
// splice uf_genselect on any SELECT text and condition, the retrieval
// uf_retrieve with the condition, then a new row typed field by field by the
// scripted user (each value followed by Enter, which moves on like Tab) and
// saved with uf_dwsave.
//
// The input: one byte of switches (1: save with commit, else save without
// and commit or roll back after; 2: retrieve with the condition before
// typing; 4: the new row comes from Down on the last row, else from
// uf_addrow; 8: instead of that one save, two controls save into the
// caller's transaction while the database refuses every RELEASE SAVEPOINT:
// a second control of the same object, in a second goods entry window,
// retrieves every row and renames its row 1 + (switches >> 4) modulo the
// row count, then the typed control and the second one each save without
// commit (1 is then without meaning)), then zero-byte separated texts: the
// SELECT text for uf_genselect, the condition, and up to six values typed
// into p_id, p_name, p_qty, p_price, p_unit and indate (bytes below 32 left
// out: they are no characters to type).  Each input gets a fresh
// application and in-memory sample database (its captions and rows, and
// the object's header texts, in Chinese).
//
// What must hold:
//   - uf_genselect replaces the WHERE clause: a second call with another
//     condition leaves only the second, blanks aside, and the condition
//     stands as the statement's WHERE clause, outside comments (for a SELECT
//     text with one WHERE at most, before its GROUP or ORDER, and a first
//     condition naming no clause keyword, both ending outside quotes,
//     brackets and comments); an empty condition leaves no top-level WHERE.
//   - uf_retrieve answers -1 or the rows it retrieved; a SELECT the
//     DataWindow took holds the condition exactly as given; a retrieval
//     writes nothing and leaves no transaction open; redraw is on after it.
//   - a save that answers true leaves nothing pending, no transaction open,
//     and the database holding what the grid shows for every row (but a new
//     one nothing was typed into, which is not stored); one that
//     answers false rolled back: the table is as it was before, and the user
//     was told ("错误:").
//   - with two controls: a save that answers false was told and left none
//     of its statements in the connection (read inside it, the table is as
//     before the save, or, the transaction rolled back and standing ended,
//     the read is refused until the caller ends it, and the table is then
//     as committed); a save into a transaction that stands ended fails and
//     begins nothing (no savepoint); while it stands ended the caller's commit
//     fails; nothing is stored that a grid does not show; after the caller's
//     rollback the saves with commit store every edit: the second control's
//     always, the typed one's unless that save fails on its own and stores
//     nothing.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "apps/warehouse/entry.h"
#include "common_dw/uo_common_dw.h"
#include "fuzz/common/database.h"
#include "fuzz/common/require.h"
#include "host/host.h"
#include "platform/datawindow/scan.h"
#include "platform/db/sampledb.h"
#include "platform/db/sql_scan.h"
#include "platform/db/transaction.h"
#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace {

using common_dw::uo_common_dw;

bool transaction_open(db::Transaction& t) { return sqlite3_get_autocommit(t.native_handle()) == 0; }

bool statement_running(db::Transaction& t) {
    sqlite3* h = t.native_handle();
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s)) return true;
    return false;
}

// Every row of the table as text, in key order.
std::vector<std::string> goods(db::Transaction& t) {
    std::vector<std::string> rows;
    db::Cursor c(t, "SELECT p_id, p_name, p_qty, p_price, p_unit, indate FROM goods ORDER BY p_id");
    if (c.Open({}) != 0) return {"(unreadable)"};
    rt::String v[6];
    int fetched;
    while ((fetched = c.Fetch({&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]})) == 0) {
        std::string row;
        for (const rt::String& s : v) row += (s.is_null() ? std::string("<null>") : s.str()) + '|';
        rows.push_back(row);
    }
    c.Close();
    if (fetched != 100) return {"(unreadable)"};
    return rows;
}

// The rows of the grid that are new and untouched: a save does not store
// them (and afterwards counts them as unchanged).
std::vector<bool> untouched_rows(uo_common_dw& dw) {
    std::vector<bool> v(static_cast<std::size_t>(dw.RowCount().get()) + 1);
    for (long r = 1; r <= dw.RowCount().get(); ++r)
        v[static_cast<std::size_t>(r)] = dw.GetItemStatus(r, 0) == dw::RowStatus::New;
    return v;
}

// The database holds what row `r` of the grid shows.
bool row_is_stored(db::Transaction& t, uo_common_dw& dw, long r) {
    const rt::String id = dw.GetItemString(r, "p_id");
    rt::String name, unit;
    rt::Double qty;  // (as the grid gives it, whatever the column's range)
    rt::Decimal price;
    rt::Date in;
    if (t.SelectInto("SELECT p_name, p_qty, p_price, p_unit, indate FROM goods WHERE p_id = ?", {id},
                     {&name, &qty, &price, &unit, &in}) != 0)
        return false;
    const rt::Double shown_qty = dw.GetItemNumber(r, "p_qty");
    const rt::Decimal shown_price = dw.GetItemDecimal(r, "p_price");
    const rt::Date shown_in = dw.GetItemDate(r, "indate");
    if (!dw.GetItemString(r, "p_name").same(name) || !dw.GetItemString(r, "p_unit").same(unit)) return false;
    if (shown_qty.is_null() != qty.is_null() || (!qty.is_null() && shown_qty.get() != qty.get())) return false;
    if (shown_price.is_null() != price.is_null() || (!price.is_null() && !(shown_price == price))) return false;
    if (shown_in.is_null() != in.is_null() || (!in.is_null() && !(shown_in == in))) return false;
    return true;
}

// The database holds what the grid shows for each of its rows but those.
bool grid_is_stored(db::Transaction& t, uo_common_dw& dw, const std::vector<bool>& untouched) {
    for (long r = 1; r <= dw.RowCount().get(); ++r) {
        if (static_cast<std::size_t>(r) < untouched.size() && untouched[static_cast<std::size_t>(r)]) continue;
        if (!row_is_stored(t, dw, r)) return false;
    }
    return true;
}

// The rows of the grid that a save writes: new or changed, with values.
std::vector<bool> rows_to_save(uo_common_dw& dw) {
    std::vector<bool> v(static_cast<std::size_t>(dw.RowCount().get()) + 1);
    for (long r = 1; r <= dw.RowCount().get(); ++r) {
        const dw::RowStatus s = dw.GetItemStatus(r, 0);
        v[static_cast<std::size_t>(r)] = s == dw::RowStatus::DataModified || s == dw::RowStatus::NewModified;
    }
    return v;
}

// The database holds what the grid shows for each of `rows`.
bool rows_are_stored(db::Transaction& t, uo_common_dw& dw, const std::vector<bool>& rows) {
    for (long r = 1; r <= dw.RowCount().get(); ++r)
        if (static_cast<std::size_t>(r) < rows.size() && rows[static_cast<std::size_t>(r)] && !row_is_stored(t, dw, r))
            return false;
    return true;
}

// The key of every row of the table, in the order of goods().
std::vector<rt::String> goods_ids(db::Transaction& t) {
    std::vector<rt::String> ids;
    db::Cursor c(t, "SELECT p_id FROM goods ORDER BY p_id");
    if (c.Open({}) != 0) return ids;
    rt::String id;
    while (c.Fetch({&id}) == 0) ids.push_back(id);
    c.Close();
    return ids;
}

// Every row of the table that is not as it was in `before` (rows by
// goods()) is shown, as stored, by a row of one of the grids.
bool only_shown_is_stored(db::Transaction& t, const std::vector<std::string>& before,
                          std::initializer_list<uo_common_dw*> grids) {
    const std::vector<std::string> now = goods(t);
    const std::vector<rt::String> ids = goods_ids(t);
    if (ids.size() != now.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (std::find(before.begin(), before.end(), now[i]) != before.end()) continue;
        bool shown = false;
        for (uo_common_dw* g : grids)
            for (long r = 1; !shown && r <= g->RowCount().get(); ++r)
                shown = g->GetItemString(r, "p_id").same(ids[i]) && row_is_stored(t, *g, r);
        if (!shown) return false;
    }
    return true;
}

// The save of `dw` told the user it failed.
bool told(ui::TestDriver& user, uo_common_dw& dw) {
    return user.journal_text().str().find("错误:") != std::string::npos || dw.AcceptText().get() < 0;
}

// Two controls of the goods entry object save into the caller's
// transaction, each without commit, while the database refuses every
// RELEASE SAVEPOINT; then the caller commits, rolls back, and both save
// with commit.  `a` is the control the user typed into; `before` the
// table as committed.
void two_controls(db::Transaction& sqlca, ui::TestDriver& user, uo_common_dw& a, unsigned switches,
                  const std::vector<std::string>& before) {
    rt::Ref<warehouse::w_goods_entry> second = ui::OpenNew<warehouse::w_goods_entry>();
    uo_common_dw& b = *second->dw_entry;
    fuzz::require(b.Retrieve().get() > 0, "the second control retrieves the goods");
    const long b_row = 1 + static_cast<long>(switches >> 4) % b.RowCount().get();
    b.SetItem(b_row, "p_name", rt::String("renamed by the second control"));  // (ASCII: the same under clang)
    fuzz::require(b.GetItemStatus(b_row, 0) == dw::RowStatus::DataModified, "the second control is edited");
    fuzz::require(goods(sqlca) == before, "editing writes nothing");

    sqlca.set_fault_hook(
        [](const rt::String& sql, int) { return sql.str() == "RELEASE SAVEPOINT uf_dwsave" ? long(SQLITE_FULL) : 0L; });
    for (uo_common_dw* dw : {&a, &b}) {
        user.journal().clear();
        const std::vector<std::string> pending = goods(sqlca);
        const rt::String ended = sqlca.ended_text();
        const bool saved = rt::truth(dw->uf_dwsave(false));
        if (!saved) {
            fuzz::require(told(user, *dw), "a failed save is told");
            const std::vector<std::string> now = goods(sqlca);
            fuzz::require(sqlca.ended_text().empty() ? now == pending
                                                     : now == std::vector<std::string>{"(unreadable)"},
                          "a failed save leaves none of its statements in the connection");
        }
        if (!ended.empty())
            fuzz::require(!saved && !transaction_open(sqlca) && sqlca.ended_text() == ended,
                          "a save into an ended transaction fails and begins nothing");
        fuzz::require(!statement_running(sqlca), "a save leaves no statement running");
    }
    sqlca.set_fault_hook({});

    // The caller commits: refused while the transaction stands ended.
    const bool ended = !sqlca.ended_text().empty();
    const bool committed = sqlca.Commit() == 0;
    fuzz::require(!ended || !committed, "an ended transaction's commit fails");
    if (!committed) fuzz::require(goods(sqlca) == before, "a failed commit stores nothing");
    fuzz::require(only_shown_is_stored(sqlca, before, {&a, &b}), "nothing is stored that a grid does not show");
    sqlca.Rollback();
    fuzz::require(sqlca.ended_text().empty() && !transaction_open(sqlca), "the caller's rollback ends it");

    // Saves with commit store every edit.
    const std::vector<std::string> stored = goods(sqlca);
    const std::vector<bool> a_rows = rows_to_save(a);
    if (rt::truth(a.uf_dwsave(true)))
        fuzz::require(rows_are_stored(sqlca, a, a_rows), "the typed control's edits are stored");
    else
        fuzz::require(goods(sqlca) == stored, "a failed save with commit stores nothing");
    fuzz::require(rt::truth(b.uf_dwsave(true)) && b.ModifiedCount().get() == 0 && row_is_stored(sqlca, b, b_row),
                  "the second control's edit is stored");
    fuzz::require(!transaction_open(sqlca) && !statement_running(sqlca), "the saves leave nothing open");
    fuzz::require(only_shown_is_stored(sqlca, before, {&a, &b}), "nothing is stored that a grid does not show");
    ui::Close(second.get());
}

// The text ends outside quotes, brackets and comments: a word after it is
// a word of the statement.
bool ends_outside(const std::string& text) {
    return db::find_top_level_keyword(text + " ZQX", "ZQX") == text.size() + 1;
}

// The condition ends outside quotes, brackets and comments and holds none
// of the clause keywords at its top level.
bool plain_condition(const std::string& c) {
    for (const char* word : {"WHERE", "GROUP", "ORDER"})
        if (db::find_top_level_keyword(c, word) != std::string::npos) return false;
    return ends_outside(c);
}

// The text without its blanks (each splice keeps the character before
// GROUP or ORDER, whatever it is, and adds a blank of its own).
std::string without_blanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

std::vector<std::string> split(std::string_view input, std::size_t max_parts) {
    std::vector<std::string> parts;
    while (parts.size() < max_parts) {
        const std::size_t z = input.find('\0');
        parts.emplace_back(input.substr(0, z));
        if (z == std::string_view::npos) break;
        input = input.substr(z + 1);
    }
    return parts;
}

std::string typable(const std::string& s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const unsigned switches = data[0];
    std::vector<std::string> parts = split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 8);
    parts.resize(8);
    const std::string& select = parts[0];
    const std::string& condition = parts[1];

    rt::Application app;
    ui::TestDriver user;
    host::Install<host::Host> host;
    db::Transaction sqlca;
    fuzz::connect_in_memory(sqlca);
    fuzz::require(db::sample::create_schema(sqlca) == 0 && db::sample::fill(sqlca, 6) == 0 && sqlca.Commit() == 0,
                  "the sample database is made");
    host->sqlca = &sqlca;
    rt::Ref<warehouse::w_goods_entry> w = ui::OpenNew<warehouse::w_goods_entry>();
    uo_common_dw& dw = *w->dw_entry;
    fuzz::require(dw.Describe("p_unit_t.text").str() != "!", "the entry object loads");

    // The WHERE splice.
    const rt::String first = dw.uf_genselect(rt::String(select), rt::String(condition));
    const rt::String again = dw.uf_genselect(first, "x = 1");
    const std::size_t where = db::find_top_level_keyword(select, "WHERE");
    std::size_t end = db::find_top_level_keyword(select, "GROUP");
    if (end == std::string::npos) end = db::find_top_level_keyword(select, "ORDER");
    // One WHERE at most, before GROUP or ORDER.
    const bool in_order = (where == std::string::npos || end == std::string::npos || where < end) &&
                          (end == std::string::npos ||
                           db::find_top_level_keyword(select.substr(end), "WHERE") == std::string::npos);
    if (in_order && ends_outside(select) && plain_condition(condition)) {
        fuzz::require(without_blanks(again.str()) == without_blanks(dw.uf_genselect(rt::String(select), "x = 1").str()),
                      "a second condition replaces the first");
        // The statement's one WHERE is the new one, outside every comment.
        const std::size_t w = first.is_null() ? std::string::npos : db::find_top_level_keyword(first.str(), "WHERE");
        if (!first.is_null() && !condition.empty())
            fuzz::require(w != std::string::npos && first.str().compare(w, 6 + condition.size(), "WHERE " + condition) == 0,
                          "the condition is the statement's WHERE clause");
    }
    if (in_order && end == std::string::npos)
        fuzz::require(db::find_top_level_keyword(dw.uf_genselect(rt::String(select), "").str(), "WHERE") ==
                          std::string::npos,
                      "an empty condition leaves no WHERE");

    const std::vector<std::string> before = goods(sqlca);
    if (switches & 2) {
        const std::string old = dw.Describe("DataWindow.Table.Select").str();
        const long r = dw.uf_retrieve(rt::String(condition)).get();
        fuzz::require(r == -1 || r == dw.RowCount().get(), "uf_retrieve answers -1 or the rows retrieved");
        fuzz::require(dw.il_rowcount.get() == r || r == -1, "il_rowcount is the answer");
        const std::string now = dw.Describe("DataWindow.Table.Select").str();
        if (now != old || !condition.empty()) {
            const std::string expected =
                dw.uf_genselect(rt::String(old), rt::String(dw::escape_literal(condition, '"'))).str();
            // (Describe writes the text with ~" and ~~, line breaks as they are.)
            fuzz::require(dw::unescape(now) == dw::unescape(expected) || now == old,
                          "the SELECT holds the condition exactly as given");
        }
        fuzz::require(goods(sqlca) == before, "a retrieval writes nothing");
        fuzz::require(!transaction_open(sqlca) && !statement_running(sqlca), "a retrieval leaves nothing open");
        fuzz::require(dw.redraw() && !rt::truth(dw.ib_isretrieving), "redraw is on after a retrieval");
    }

    // A new row, typed field by field.
    if ((switches & 4) && dw.RowCount().get() > 0) {
        dw.uf_setfocus(dw.RowCount(), "p_id");
        user.press(40);
        user.press(40);
    } else {
        dw.uf_setfocus(dw.uf_addrow(), "p_id");
    }
    dw.SetFocus();
    for (std::size_t i = 2; i < parts.size(); ++i) {
        user.type(rt::String(typable(parts[i])));
        user.press(13);
    }
    const std::vector<std::string> unsaved = goods(sqlca);
    fuzz::require(unsaved == before, "typing writes nothing");
    user.journal().clear();
    if (switches & 8) {
        dw.AcceptText();
        two_controls(sqlca, user, dw, switches, before);
        ui::Close(w.get());
        return 0;
    }
    const bool autocommit = (switches & 1) != 0;
    dw.AcceptText();
    const std::vector<bool> untouched = untouched_rows(dw);
    const bool saved = rt::truth(dw.uf_dwsave(autocommit));
    if (!autocommit) {
        // The caller's own transaction: it commits what was saved, or rolls back.
        if (saved) fuzz::require(sqlca.Commit() == 0, "the caller's commit goes through");
        else sqlca.Rollback();
    }
    fuzz::require(!transaction_open(sqlca) && !statement_running(sqlca), "a save leaves nothing open");
    if (saved) {
        fuzz::require(dw.ModifiedCount().get() == 0 && dw.DeletedCount().get() == 0, "a save leaves nothing pending");
        fuzz::require(grid_is_stored(sqlca, dw, untouched), "the database holds what the grid shows");
    } else {
        fuzz::require(goods(sqlca) == before, "a failed save rolls back");
        fuzz::require(told(user, dw), "a failed save is told");
    }
    ui::Close(w.get());
    return 0;
}
