// The general query window ("通用查询窗口"): builds a WHERE condition for a
// caller's DataWindow line by line.  The editor `dw_2` holds one row: an
// item (one of the caller's shown columns, listed by its header text, whose
// data value is the column's expression in the caller's select list), an
// operator, a value and a connector; "添加" checks the row and appends it as
// a line of SQL text to the list `dw_3`; "删除" removes the current line;
// "确定" joins the lines with their connectors; "退出", Esc and the close box
// cancel.  Opened with the caller's DataWindow control:
//
//     ui::OpenWithParm(query::w_kvr_query_var, ui::Parm(&dw));
//     rt::String cond = rt::message().StringParm;
//
// It closes with the condition (without the word WHERE), "" when the list is
// empty, or "return" when the user cancelled.  Values become SQL literals:
// text and dates as string literals written for the connection of the
// caller's DataWindow (each quote doubled, a backslash as that server reads
// it: db::sql_literal; a date as that server compares it with an item of
// the item's type: db::sql_date_literal), numbers bare only when they are plain decimal
// numbers; a line whose SQL text would not fit the list's 160-byte `sql`
// column is refused, never cut.
#pragma once

#include "platform/datawindow/control.h"
#include "platform/runtime/array.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "query/window_parts.h"

namespace query {

class w_kvr_query : public ui::Window {
public:
    // dw_2, the editor: builds the item list when ue_inital is posted, sets
    // the operator list and value editor when an item is chosen, rejects an
    // invalid value without a message.
    class Editor : public ui::DataWindowControl {
    public:
        Editor();
        void ue_inital();

    protected:
        rt::EventResult constructor() override;
        rt::EventResult itemchanged(long row, dw::DWObject* dwo, const rt::String& data) override;
        rt::EventResult itemerror(long row, dw::DWObject* dwo, const rt::String& data) override;

    private:
        w_kvr_query& win() const { return *static_cast<w_kvr_query*>(window()); }
    };
    // dw_3, the lines: no header, only the connector can still be changed.
    class Lines : public ui::DataWindowControl {
    protected:
        rt::EventResult constructor() override;
    };
    // st_2: takes the window's background colour.
    class Label : public ui::StaticText {
    protected:
        rt::EventResult constructor() override;
    };
    // A button showing only its text.
    using Button = Actioned<ui::PictureButton>;

    w_kvr_query();

    // Instance variables, in order.
    rt::String is_type = "";     // lower-case type of the chosen item's column
    rt::String is_sql = "";      // SQL text of the line being added
    rt::String is_name = "";     // the chosen item's select-list expression
    rt::String is_compare = "";  // operator code: = <> > >= < <= llike rlike like
    rt::String is_result = "";   // the value (dates as yyyy/mm/dd)
    rt::String is_conn = "";     // connector: "and" or " or"
    rt::Array<rt::String> is_name_array;    // column name by column number
    rt::Array<rt::String> is_dbname_array;  // select-list expression, same index
    rt::Ref<ui::DataWindowControl> idw_data;  // the caller's DataWindow

    // Has no behaviour (a hook for descendants).
    void ue_pst_open() {}
    // Centres a window on the screen.
    void wf_set_center(ui::Window& aw_win);
    // Sets the operator list for a column type (only = and <> for a number
    // column with a drop-down DataWindow) and chooses "=": 1, or -1 when the
    // editor refused the list (nothing changed then).
    rt::Integer wf_setddlb(const rt::String& as_type, const rt::Boolean& ab_dddw);
    // Makes the value a text box (at most 40 bytes), a yyyy/mm/dd date mask
    // for date and datetime columns, or, with the caller's code table
    // `as_ddlb`, an editable list of it.  Always 1.
    rt::Integer wf_seteditmask(const rt::String& as_type, const rt::String& as_ddlb);
    // The column name of a select-list expression (the first listed), or a
    // null string when none matches.
    rt::String wf_get_name(const rt::String& as_dbname) const;
    // Makes the value a drop-down DataWindow of the caller's column's object
    // and retrieves it on the application's transaction.  Always 1 (without
    // a child DataWindow nothing is bound or retrieved).
    rt::Integer wf_setdddw(const rt::String& as_dddw, const rt::String& as_display, const rt::String& as_data);
    // ue_sql of pb_add: the SQL text of the line in is_sql.
    void ue_sql();
    // `value` as a string literal of the SQL of the connection the condition
    // goes to (null for null).
    rt::String literal(const rt::String& value) const;
    // A day typed 'yyyy/mm/dd' as a literal of that SQL for an item of the
    // date type `type` ("date", or a date-time type: its midnight), as that
    // connection's server compares it with the item whatever the item's
    // expression (db::sql_date_literal).
    rt::String date_literal(const rt::String& day, const rt::String& type) const;

    // Controls, in creation order.
    Button* pb_can;  // 退出(&X), also Esc and the close box
    Button* pb_ok;   // 确定(&Q)
    Button* pb_del;  // 删除(&S)
    Button* pb_add;  // 添加(&A)
    Label* st_2;
    Lines* dw_3;
    ui::GroupBox* gb_1;
    Editor* dw_2;
    ui::GroupBox* gb_2;

    // The longest SQL text a line keeps (the `sql` column's width).
    static constexpr long kMaxLineBytes = 160;

protected:
    rt::EventResult open() override;
    // Closed without a value (the close box): it cancels, like 退出.
    std::optional<rt::String> value_on_plain_close() const override { return rt::String("return"); }

private:
    void add_line();      // pb_add clicked
    void delete_line();   // pb_del clicked
    void confirm();       // pb_ok clicked
    // A refused add: the box "错误" and the focus on column `column` of dw_2.
    void refuse(const char* text, int column);
};

// The global variable of the window class, through which it is opened.
inline ui::WindowVar<w_kvr_query> w_kvr_query_var;

}  // namespace query
