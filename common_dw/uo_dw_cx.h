// The quick filter bar: a one-line composite control that filters the rows a
// DataWindow already holds by a column (chosen by its header text), an
// operator and a typed value.  The window attaches it once:
//
//     bar->uf_regdw(*dw_1);
//
// The search button and Enter in the value box build the filter and apply it
// (SetFilter, Filter); the link "全部" removes it.  Only columns with a header
// text `<column>_t` whose type is text, date (date, datetime) or number
// (number, decimal, long) are offered.  The value is trimmed and upper-cased
// and written as a literal in single quotes, a tilde before each quote and
// tilde, so it can only ever be the value compared with.  A text column's
// shown text is compared upper-cased too, so a value finds its text in any
// letter case.  A number column's value is read as a number (commas between
// groups of three, full-width digits) and written as its digits; a value
// that is no number, like a date that is no date, gets a warning box and
// leaves the filter as it was.
#pragma once

#include <cstdint>

#include "platform/datawindow/control.h"
#include "platform/runtime/array.h"
#include "platform/runtime/object.h"
#include "platform/ui/controls.h"

namespace common_dw {

// One column offered by the filter bar.
struct str_column {
    rt::String colname;  // the column's name
    rt::String coltext;  // its header text, as listed
    rt::String coltype;  // "c" text, "d" date, "n" number
    friend bool operator==(const str_column&, const str_column&) = default;
};

class uo_dw_cx : public ui::UserObject {
public:
    // The operator list: shows its first item ("包含") when created.
    class Compare : public ui::DropDownListBox {
    protected:
        rt::EventResult constructor() override;
    };
    // The search button.
    class Search : public ui::PictureButton {
    protected:
        rt::EventResult clicked() override;
    };
    // The value box: a changed value confirmed with Enter (or by leaving the
    // box) searches.
    class Value : public ui::SingleLineEdit {
    protected:
        rt::EventResult modified() override;
    };
    // The link "全部".
    class All : public ui::StaticText {
    protected:
        rt::EventResult clicked() override;
    };

    uo_dw_cx();

    // Public instance variables.
    rt::Ref<ui::DataWindowControl> idw_taget;  // the DataWindow filtered
    rt::Array<str_column> str_col;              // entry k: item k of ddlb_column
    rt::Long ld = 1;                            // item shown as chosen by uf_regdw

    // Attaches the bar to `is_dw`, rebuilds the column list and shows item
    // `ld` (0 counts as 1).
    void uf_regdw(ui::DataWindowControl& is_dw);
    // Appends the attached DataWindow's offered columns to the column list
    // and to str_col.
    void uf_addcolumn();
    // Controls, in creation order.
    Compare* ddlb_compare;
    ui::StaticText* st_4;  // 查询
    All* st_3;             // 全部
    Search* pb_1;
    Value* sle_1;
    ui::DropDownListBox* ddlb_column;

private:
    void search();      // pb_1 clicked
    void remove_all();  // st_3 clicked
    // The filter text for the current choices into `filter`; false after a
    // date value that is no date (the warning has been shown).
    bool build_filter(rt::String& filter);
    // The entry of the chosen column (0 when none is chosen).
    long chosen() const;
};

}  // namespace common_dw
