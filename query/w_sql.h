// The SQL console: the user types SQL into the editor (in capitals),
// selects one statement and presses Execute.  A SELECT is shown in a grid
// generated from the statement itself, read-only; an INSERT, DELETE or
// UPDATE runs on the application's transaction `sqlca` and is committed
// when it changed rows (rolled back otherwise) once the user has closed the
// box that reports it; anything else is refused.  One statement per
// Execute: the transaction reads the text as the connected server will (a
// backslash inside '...' too, by the server's setting as it is now, and a
// comment inside a comment, by the server's dialect; both ways where that is
// unknown) and refuses further SQL after it, and nothing runs.  Opened
// without a parameter, returns nothing:
//
//     ui::Open(query::w_sql_var);
#pragma once

#include <functional>

#include "platform/datawindow/control.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "query/window_parts.h"

namespace query {

class w_sql : public ui::Window {
public:
    using Button = ActionButton;
    // The result grid: the current row is the one highlighted.
    class Grid : public ui::DataWindowControl {
    protected:
        rt::EventResult rowfocuschanged(long currentrow) override;
    };

    w_sql();

    // Set each time Execute gets past the length test; never read.
    bool ib_onoff = false;

    // Builds, retrieves and shows a SELECT in `dw_x`.
    void wf_query(const rt::String& s_sql, ui::DataWindowControl& dw_x);

    // Controls, in creation order.
    Button* cb_undo;     // [&U] 撤 消
    ui::MultiLineEdit* mle_1;
    Button* cb_execute;  // [&E] 执 行
    Button* cb_close;    // [&C] 关 闭
    Grid* dw_1;

protected:
    rt::EventResult open() override;
    rt::EventResult resize(int sizetype, int newwidth, int newheight) override;
    std::pair<int, int> minimum_work_space() const override;

private:
    void execute();  // cb_execute
};

// The global variable of the window class, through which it is opened.
inline ui::WindowVar<w_sql> w_sql_var;

}  // namespace query
