// The column settings window over the real dwset, driven by the scripted
// user: helpers of its tests.
#pragma once

#include <string>
#include <vector>

#include "grid/tests/fixture.h"
#include "grid/w_dw_set.h"

namespace gridtest {

using Lines = std::vector<std::string>;

class SettingsTest : public GridTest {
protected:
    static grid::w_dw_set& as_set(ui::Window& w) { return static_cast<grid::w_dw_set&>(w); }
    // The list as "colname:coltext:colx:colwidth:colvisible" per row.
    static Lines rows(grid::w_dw_set& s) {
        Lines out;
        for (long r = 1; r <= s.dw_1->RowCount().get(); ++r) {
            std::string l;
            for (const char* c : {"colname", "coltext", "colx", "colwidth", "colvisible"}) {
                rt::String v = s.dw_1->GetItemString(r, c);
                l += (l.empty() ? "" : ":") + (v.is_null() ? std::string("<null>") : v.str());
            }
            out.push_back(l);
        }
        return out;
    }
    // Clicks a button of the window; its clicked event is posted, so the
    // queue is pumped (inside a modal loop nobody else does it for us).
    void press(ui::Control& b) {
        user.click(b);
        app.drain();
    }
    // On the column name (a click on the check box would toggle it).
    void click_list_row(grid::w_dw_set& s, int row) { user.click(*s.dw_1, 500, 76 + (row - 1) * 76 + 30); }
    // dwset rows of a user and object as "xh:colname:coltext:colx:colwidth:colvisible", in xh order.
    Lines stored(const char* who, const char* dwname = "d_fix") {
        Lines out;
        db::Cursor c(sqlca, "SELECT xh, colname, coltext, colx, colwidth, colvisible FROM dwset "
                            "WHERE userid = ? AND dwname = ? ORDER BY CAST(xh AS INTEGER)");
        c.Open({rt::String(who), rt::String(dwname)});
        rt::String v[6];
        while (c.Fetch({&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}) == 0) {
            std::string l;
            for (auto& s : v) l += (l.empty() ? "" : ":") + (s.is_null() ? std::string("<null>") : s.str());
            out.push_back(l);
        }
        c.Close();
        return out;
    }
    Lines boxes() {
        Lines out;
        for (const ui::JournalEntry& e : user.journal())
            if (e.kind == ui::JournalEntry::Kind::MessageBox) out.push_back(e.title.str() + "|" + e.text.str());
        return out;
    }
};

}  // namespace gridtest
