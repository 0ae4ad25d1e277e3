// The DataWindow engine core: one DataWindow object applied to rows, with
// Describe/Modify, expressions, presentation state, hit testing and the data
// buffers.  The DataStore is this core without a window; the DataWindow
// control wraps it and turns its notifications into events.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datawindow/expr.h"
#include "platform/datawindow/model.h"
#include "platform/datawindow/print.h"
#include "platform/datawindow/rowstore.h"
#include "platform/datawindow/transaction.h"
#include "platform/datawindow/value.h"
#include "platform/ui/dropped_list.h"
#include "platform/ui/editing.h"

namespace db {
class Transaction;
}

namespace dw {

enum class Buffer { Primary, Filter, Delete };
enum class RowStatus { NotModified, DataModified, New, NewModified };

// One entry of the request log: the exact text sent and the answer given.
struct LogEntry {
    enum What { Describe, Modify, SetSort, SetFilter, Create, SetRedraw, Retrieve, Update } what;
    std::string text;
    std::string answer;
};

// Notifications the engine raises; the control maps them to its events.
// Each returns the event's return value (0 = default processing).
struct Events {
    std::function<long()> retrievestart;
    std::function<long(long rows)> retrieveend;
    std::function<long(long code, const std::string& text, const std::string& sql, Buffer buf, long row)> dberror;
    std::function<long(long row, const std::string& column, const std::string& data)> itemchanged;
    std::function<long(long row, const std::string& column, const std::string& data)> itemerror;
    std::function<long(long row, const std::string& column)> itemfocuschanged;
    std::function<long(long row)> rowfocuschanged;
    // The first row shown changed (scrolling, paging, preview paging), or
    // the preview's page or page count did as a printer change laid its
    // pages out anew (see keep_preview_place); the position is the height
    // of the detail bands above the first row shown, in layout units.
    std::function<long(long scrollpos)> scrollvertical;
    // An engine message for the user (title, text); the control shows a box,
    // a DataStore shows nothing.
    std::function<void(const std::string& title, const std::string& text)> message;
    // What the DataWindow shows may have changed (its rows or values, its
    // definition, the current item, the edit field's text, caret or
    // selection, an open list, the selected rows, the scroll position, the
    // preview's page): raised once at the end of the call that changed it,
    // so that the control repaints.
    std::function<void()> shown;
};

struct Point {
    int x = 0, y = 0;
};

// The open list of a drop-down list box or drop-down DataWindow column: the
// item whose list it is, the item's box it drops from, and the list itself
// (ui::DroppedList, the toolkit's drop-down list shows the same): its items,
// read from the code table or the child's rows only as they are drawn or
// searched, the highlight, the lines in view and the keys.  The control
// places it (under the item, above it where the window ends) and draws it.
struct DropDownList {
    long row = 0;   // the item whose list it is: it follows its record
    int column = 0;
    // The item's box and the list's width, in layout units of the control,
    // as the list opened (the control places it where the item lies now).
    int x = 0, y = 0, width = 0, height = 0, list_width = 0;
    bool scroll_bar = false;  // the edit style's VScrollBar
    // Opened by ShowList as the item got the focus: it shows while the item
    // has the focus and holds no capture (a click elsewhere acts where it
    // lands).  A list the user drops holds it (a click outside only closes
    // it).
    bool with_focus = false;
    ui::DroppedList list;
    // The data value of item `index` (1-based).
    std::function<std::string(long index)> data;
};

class DataWindow;

// A column's code table, "display<TAB>data/display<TAB>data/..." (an item
// without a tab is its own display value), parsed once.  A slash inside an
// item is written "~/", a tilde before a slash or a tilde, or ending an item,
// "~~" (escape_code_item); any other tilde stands for itself.
class CodeTable {
public:
    explicit CodeTable(std::string_view values);
    // The items (their slashes and tildes restored), in order.
    const std::vector<std::string>& items() const { return items_; }
    // The display and data value of each item, in order.
    struct Entry {
        std::string display, data;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // The display value of the first item with this data value; nullptr when
    // none has it.
    const std::string* display_of(std::string_view data) const;
    // The data value of the first item with this display value.
    const std::string* data_of(std::string_view display) const;

private:
    std::vector<std::string> items_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::string> display_, data_;
};

// An item of a code table as the "values" text writes it.
std::string escape_code_item(std::string_view item);

// A weak reference to one object of a DataWindow (the events' dwobject).
class ObjectRef {
public:
    ObjectRef() = default;
    // The DataWindow still exists and holds an object of this name.
    bool is_valid() const;
    const std::string& name() const { return name_; }
    std::string describe(std::string_view prop) const;  // "!" when invalid
    // Sets one property ("background.mode", "border", ...); harmless when the
    // object is gone (answers an error text).
    std::string modify(std::string_view prop, std::string_view value) const;
    // Row 1's value of a column object (dwo.Primary[1]).
    Value primary(long row = 1) const;

private:
    friend class DataWindow;
    std::weak_ptr<DataWindow*> owner_;
    std::string name_;
};

class DataWindow : public ExprContext {
public:
    DataWindow();
    ~DataWindow() override;
    DataWindow(const DataWindow&) = delete;
    DataWindow& operator=(const DataWindow&) = delete;

    // ---- the DataWindow object ------------------------------------------
    // Loads a registered object; "" unloads.  false for an unknown name.
    bool set_dataobject(std::string_view name);
    const std::string& dataobject() const { return dataobject_; }
    // Replaces the object with a syntax text; 1, or -1 with `error` set.
    int create(std::string_view syntax, std::string* error = nullptr);
    const Definition& definition() const { return def_; }
    // Counts up with every change of the definition (a property, an object
    // made or destroyed, a code table, a new definition): what is worked out
    // from the definition once is kept with the version it was made for.
    std::uint64_t definition_version() const { return definition_version_; }
    // The renderer's reading of the objects' properties (see render.cpp),
    // made on first draw and remade for a new definition version.
    struct RenderPlan;
    std::shared_ptr<RenderPlan>& render_plan() { return render_plan_; }
    bool loaded() const { return loaded_; }
    // A DataStore shows no messages to the user (dberror's default stays
    // silent); a control's engine does.
    bool is_datastore() const { return datastore_; }
    void set_datastore(bool on) { datastore_ = on; }

    // ---- Describe / Modify ----------------------------------------------
    // Answers each blank-separated path on its own line; without an object
    // every path answers "!".
    std::string describe(std::string_view request);
    std::string modify(std::string_view request);
    // Evaluates an expression for a row: the value as text, "!" on error.
    std::string evaluate(std::string_view expression, long row);
    // A property's value for a row: a "default<TAB>expression" value
    // evaluated, else the value as set.
    std::string property_for_row(std::string_view object, std::string_view prop, long row);
    // The same as whole layout units (0 when it is no number within
    // +-kMaxLayoutUnits).
    int int_property_for_row(std::string_view object, std::string_view prop, long row);
    // Whether an object is shown in a row: its Visible there is not "0",
    // "no" or "false".
    bool shown_in_row(std::string_view object, long row);
    // The most recent requests (at most kLogLimit; older ones are dropped).
    static constexpr std::size_t kLogLimit = 10000;
    const std::vector<LogEntry>& log() const { return log_; }
    void clear_log() { log_.clear(); }
    ObjectRef object_ref(std::string_view name);

    // ---- presentation ---------------------------------------------------
    long GetRow() const { return current_row_; }
    // SetRow; in a record taller than the view the field with the focus
    // shows too.  A press on a row sets it with press_row, which leaves the
    // view where the press found it (the pressed field is shown next).
    int SetRow(long row);
    int press_row(long row);
    int ScrollToRow(long row);
    int ScrollNextPage();
    int ScrollPriorPage();
    long first_visible_row() const { return first_row_; }
    int GetColumn() const { return current_col_; }
    std::string GetColumnName() const;
    int SetColumn(int col);
    int SetColumn(std::string_view name);
    int SelectRow(long row, bool select);
    bool IsSelected(long row) const;
    long GetSelectedRow(long after) const;
    // The horizontal scroll position stays within 0 .. max_hscroll() for
    // the objects and size as they are now: a setting beyond is clamped, and
    // so is the position each time a change of size, objects or rows has
    // made the range shorter.  (The print preview scrolls over its page.)
    int hscroll() const { return hscroll_; }
    void set_hscroll(int lu);
    // The horizontal scroll bar of the control that shows this DataWindow:
    // `height_lu` answers its height in layout units, 0 while the control
    // has none (HScrollBar off).  The bar shows while the content is wider
    // than the control; it takes its height from the rows' area then.
    void set_hscroll_bar(std::function<int()> height_lu) { hscroll_bar_ = std::move(height_lu); }
    // How far the objects reach to the right, in layout units.
    int content_width() const;
    bool hscroll_bar_shown() const;
    // The highest position the bar scrolls to (the content's right edge at
    // the right edge of the rows' area).
    int max_hscroll() const { return std::max(0, content_width() - view_width()); }
    // The vertical scroll bar of the control: `width_lu` answers its width
    // in layout units, 0 while the control has none (VScrollBar off).  The
    // bar shows while the rows do not all fit; it takes its width from the
    // rows' area then.
    void set_vscroll_bar(std::function<int()> width_lu) { vscroll_bar_ = std::move(width_lu); }
    bool vscroll_bar_shown() const;
    // The width the rows have: the control's less a vertical scroll bar.
    int view_width() const;
    // The highest first row shown: the last row on the last page.
    long max_first_row() const;
    // The screen's vertical measure (screen.cpp).  A plain object (no group
    // band with a height, no summary, a detail band no taller than the
    // rows' area) counts rows, as rows_per_page and max_first_row do.  Every
    // other object counts layout units over everything drawn between the
    // header and the footer: for each row its group headers, its detail band
    // and its trailers, then the summary; the view's top is a row and an
    // offset into that row's bands, kept across changes, and never past the
    // top that shows the end (the last row and the summary).
    bool plain_screen() const;
    // Where the view's top lies (layout units from the top of the first
    // row's bands; a plain object's rows times the detail's height), the
    // range a scroll bar runs over (the highest top plus the view) and the
    // view's height between the header and the footer.
    long long screen_top() const;
    long long screen_range() const;
    long long screen_page() const;
    // The first and the last row whose detail band shows whole (where none
    // does, the rows that show in part): FirstRowOnPage and LastRowOnPage.
    long first_row_on_page() const;
    long last_row_on_page() const;
    // Scrolls the view, the current row staying: by lines (a row's bands, or
    // a tenth of the view within bands taller than it; below 0 up), by a
    // page (+1: the next page starts after the last row shown whole; -1 the
    // rows before the view fill it), to a top in layout units (the top of
    // the row there, the end at the highest top).  scrollvertical runs when
    // the view moved.
    void scroll_lines(long lines);
    void scroll_screen_page(int direction);
    void scroll_screen_to(long long top);
    // Ctrl+End: the last row and, under it, the summary.
    void show_end();
    // Scrolls the view so that `first` is the first row shown (clamped to
    // 1 .. max_first_row()); the current row stays.  In the print preview
    // `first` is the page to show, and the page is turned as
    // ScrollNextPage turns it.  scrollvertical runs when the first row or
    // the page changed.
    void scroll_view(long first);
    // Page Down (+1) and Page Up (-1) in the rows: the first row shown moves
    // by the rows wholly shown, never past the last page, and the current
    // row by as many, clamped to the rows, in the same column (the pending
    // text is accepted first; rowfocuschanged and itemfocuschanged run).
    // In the print preview a page is turned.  1, or -1 when the text was
    // refused.
    int page_rows(int direction);
    // The height the bands have: the control's less a horizontal scroll bar.
    int view_height() const;
    // Scrolls horizontally so that a column's field shows whole (as much
    // of it as fits, from its left edge): the move to a column does it.
    void show_column(int col);
    // The edit control over the current item.
    const std::string& GetText() const { return edit_.text; }
    int SetText(std::string_view text);
    // The start of the selection, else the caret, counted from 1.
    long SelectedStart() const {
        return static_cast<long>(edit_.sel_len > 0 ? edit_.sel_start : edit_.caret) + 1;
    }
    long SelectedLength() const { return static_cast<long>(edit_.sel_len); }
    int SelectText(long start, long length);
    // The pointer in the open edit field: the caret goes to `at` (a
    // character boundary), with `extend` the selection runs from where it
    // began to there (a click, Shift+click, a drag); the word at `at` is
    // selected (a double click).
    void place_caret(std::size_t at, bool extend);
    void select_word(std::size_t at);
    const ui::EditText& edit() const { return edit_; }
    // Whether the edit field lies open over the current item, showing its
    // text, caret and selection instead of the item's display text: an item
    // that takes typed text (an edit, an edit mask, a list with AllowEdit)
    // while the control has the keyboard focus (`focused`), or while the
    // field holds typed text not yet accepted.
    bool field_open(bool focused);
    // The text the field takes for an item: the value without the column's
    // display format, so that the field takes it back unchanged; the edit
    // mask's text under a mask, the code table's display value.
    std::string edit_text(int col, long row);
    // Moves the edit's text into the buffer: 1, or -1 when rejected.  A
    // display value of the column's code table (or of its drop-down
    // DataWindow) is stored as its data value.
    int AcceptText();
    // AcceptText, but for the text refused last, standing unchanged on its
    // item: -1 at once, with no event and no message.
    int accept_unless_refused();
    // While the object lives, AcceptText answers -1 at once, with no event
    // and no message, for a text it refused already while the object lives
    // and that stands unchanged on the same item: when the focus leaves, a
    // losefocus script that accepts the text the control refused a moment
    // before shows no second box.  (Sort and Filter never refuse again the
    // text refused last while it stands unchanged on its item.)
    class RefusalHeld {
    public:
        explicit RefusalHeld(DataWindow& d) : d_(d), was_(d.refusal_held_) {
            if (!was_) d.refused_.reset();
            d.refusal_held_ = true;
        }
        ~RefusalHeld() { d_.refusal_held_ = was_; }
        RefusalHeld(const RefusalHeld&) = delete;
        RefusalHeld& operator=(const RefusalHeld&) = delete;

    private:
        DataWindow& d_;
        bool was_;
    };

    // ---- the user's input on the current item ---------------------------
    // What typing, keys and clicks do follows the column's edit style.  An
    // item takes no input in a ReadOnly DataWindow, in a Protect'ed column,
    // under DisplayOnly of its edit or edit mask, or without a tab order.
    bool item_editable(long row, int col);
    // The column's edit style ("edit", "editmask", "ddlb", "dddw",
    // "checkbox", "radiobuttons"); "" for no column.
    std::string edit_style(int col) const;
    // The columns a Tab reaches in the row, in tab order: tab order above
    // 0, shown and not protected there.
    std::vector<int> tab_columns(long row);
    // Typed characters (GBK): the plain edit's typing (Limit, Case), the
    // column's edit mask, or, in a drop-down list that takes no typing, the
    // next item whose display text starts with them.  false when nothing
    // changed.
    bool type(std::string_view typed);
    // A key for the current item: Backspace and Delete, Left and Right
    // (caret; with Ctrl by words), Up and Down (spin of an edit mask with
    // Spin; the highlight of an open list), F4, Alt+Down and Alt+Up (open or
    // close the list), Enter (choose the highlighted item), Escape (close the
    // list), Space (check box); in a field that takes typing, the clipboard's
    // keys, Ctrl+Z and Alt+Backspace (undo the last run of typing or erasing,
    // again to put it back) and Ctrl+A (select all).  false when the key is
    // not the item's.
    bool edit_key(int vk, int keyflags, bool alt = false);
    // The keys of the open list alone (ui::DroppedList::key: Up, Down, Page
    // Up, Page Down, and Left, Right, Home and End where the item takes no
    // typing; Enter, Escape, F4, Alt+Up/Down; Tab closes it and goes on):
    // they reach the list before the DataWindow hears of them.  false when
    // no list is open or the key is not the list's.
    bool list_key(int vk, bool alt = false);
    // The left button pressed on the current item at a point of the
    // control: toggles a check box, opens (or closes) a drop-down list.
    void press_item(int x, int y);
    // Toggles the current check box item between its on and off values, as
    // a click or Space does (itemchanged with the new value): 1, -1 when
    // refused.
    int toggle_check();
    // A radio-button column's buttons in a row, laid out in a field's box
    // (x, y, width, height, any units): one per item of the code table, in
    // its order, RadioButtons.Columns to a line (1 unless set), left to
    // right and then down, the lines sharing the box's height.  `chosen`
    // marks the item whose data value the row holds.
    struct RadioButton {
        std::string text;  // the item's display value
        int x = 0, y = 0, width = 0, height = 0;
        bool chosen = false;
    };
    std::vector<RadioButton> radio_buttons(int col, long row, int x, int y, int width, int height);
    // Chooses button `index` (0-based) of the current radio-button item, as
    // a click on it does: its data value is stored at once (itemchanged with
    // it).  1, -1 when refused or there is no such button.
    int choose_radio(std::size_t index);
    // The open drop-down list, or nullptr.
    const DropDownList* drop_down() const { return drop_.row > 0 ? &drop_ : nullptr; }
    // The open list for the control's pointer input, or nullptr.
    ui::DroppedList* dropped_list() { return drop_.row > 0 ? &drop_.list : nullptr; }
    // Opens the list of the current item: 1, or -1 when it has none or
    // takes no input.  It shows DDLB.VScrollBar's or DDDW.VScrollBar's bar,
    // and DDDW.Lines lines at most (8 when 0, and for a DDLB).
    int open_drop_down();
    void close_drop_down() { drop_ = DropDownList(); }
    // Scrolls the open list by `items` (negative: up), its highlight
    // staying; false when no list is open.
    bool scroll_list(long items);
    // Chooses item `index` (1-based) of the open list: the list closes and
    // the item's data value is stored (itemchanged with it).  1, or -1 when
    // no list is open, the index is outside it or the value is refused.
    int choose(long index);
    // The 1-based index of the open list's item with this display text, 0
    // when none.
    long find_item(std::string_view display) const;
    // The box of an object in a row, in layout units of the control (x
    // after the horizontal scroll); false when the row is not shown.
    bool object_box(std::string_view object, long row, int& x, int& y, int& width, int& height) const;
    void SetRedraw(bool on);
    bool redraw() const { return redraw_; }

    // Size of the control's client area in layout units (for paging and
    // the footer position).  The view stays within its ranges for the new
    // size (scrollvertical when the first row shown moved).
    void set_size(int width, int height);
    int height() const { return height_; }
    void set_pointer(int x, int y) { pointer_ = {x, y}; }
    Point pointer() const { return pointer_; }
    // "name<TAB>row" of the topmost object under the pointer, or "" (also
    // when the pointer is outside the control).
    std::string GetObjectAtPointer() const;
    // "band<TAB>row" of the band under the pointer, or "" (also outside).
    std::string GetBandAtPointer() const;
    // A grid's columns (its detail cells) side by side in the order the
    // user sees them, hidden ones among them: name, x and width (layout
    // units of the content).  None for another presentation.
    struct GridColumn {
        std::string name;
        int x = 0, width = 0;
        bool shown = true;
    };
    std::vector<GridColumn> grid_columns() const;
    // Object name and row at a point ("" when none).
    std::pair<std::string, long> object_at(int x, int y) const;
    std::pair<std::string, long> band_at(int x, int y) const;
    // Text picture: visible columns in x order under their header texts,
    // one line per row, cells joined by " | ".
    std::string render_text();
    // Rows per page (detail band height and control height).
    long rows_per_page() const;
    // The bands as they stack in the control: header, the bands of the rows
    // shown (group headers, detail, trailers), summary, footer; tops and
    // heights in layout units (the renderer draws these).
    struct BandSpan {
        std::string band;
        long row = 0;
        int top = 0, height = 0;
    };
    std::vector<BandSpan> band_spans() const;
    // What a column object or a computed field shows for a row, and in
    // `colour` the colour its format's section names (-1 for none).
    std::string column_display(int col, long row, std::int32_t* colour = nullptr) {
        return display_text(col, row, colour);
    }
    std::string compute_display(const DwObject& o, long row, std::int32_t* colour = nullptr) {
        return compute_text(o, row, colour);
    }

    // ---- printing ---------------------------------------------------------
    // Prints with the print properties (range, even/odd pages, copies,
    // collation, printer, file) as one job of the spooler; with show_cancel
    // the user may cancel the job while it is sent.  Print to a file writes
    // a PDF.  1, or -1 when nothing was printed: no page selected, an
    // unknown printer, the job cancelled or the file not written.  A
    // run-time error raised while the job is made (by a global function an
    // expression calls) reaches the caller after the job is closed as
    // failed with its reason, with no file of the job left behind.
    int Print(bool show_cancel = false);
    // The job Print would send (for tests and previews).
    PrintJob print_job();
    // Paper, margins and zoom from the print properties.  The paper is
    // DataWindow.Print.Paper.Size, or with 0 (the default) the paper of the
    // printer's settings (the DataWindow's printer, else the default
    // printer; A4 without one); the orientation DataWindow.Print.Orientation,
    // or with 0 the printer's.  Margins default to 110 LU left and right,
    // 96 LU top and bottom.
    PageSetup page_setup() const;
    // The paper of the printer's settings in LU (portrait) and whether they
    // ask for landscape.
    struct PrinterPaper {
        int width = 0, height = 0;
        bool landscape = false;
    };
    PrinterPaper printer_paper() const;
    // The printed pages of the rows (none without rows).
    std::vector<PrintPage> print_pages() const;
    // The pages laid out band by band (what print_pages answers, and what
    // print_page, print_page_of, print_page_count and so page() and
    // pagecount() read of a report with group bands) are made at the first
    // read that needs them and kept: each read checks first that the rows
    // (by their buffer's version), the page setup (the printer's paper and
    // orientation among it, however they were changed), the band heights
    // and the group levels are still those the layout was made with, and
    // lays the pages out anew when one of them differs.
    // One layout for a piece of work that reads many pages: while one lives
    // (a print job, a paint of the preview), every read takes the layout
    // its first read found, unchecked, so the whole job reads one layout.
    // The work inside must not change the rows or the print properties.
    class PageLayout {
    public:
        explicit PageLayout(const DataWindow& d) : d_(d) { ++d_.layout_users_; }
        ~PageLayout() {
            if (--d_.layout_users_ == 0) d_.layout_held_ = false;
        }
        PageLayout(const PageLayout&) = delete;
        PageLayout& operator=(const PageLayout&) = delete;

    private:
        const DataWindow& d_;
    };
    // How many times the pages have been laid out band by band in the
    // DataWindow's life (what the kept layout spares shows in it).
    std::uint64_t layouts_made() const { return layouts_made_; }
    // One printed page (1-based; an empty page past the count): without
    // group bands computed from the band heights alone, so the last page
    // of a million rows costs what the first does.
    PrintPage print_page(long number) const;
    // While one lives, page() and pagecount() answer as the page being
    // printed (its text made or its picture drawn) numbers itself (see
    // PrintPage); the answer before comes back when it ends, also when a
    // run-time error ends the work.
    class PrintingPage {
    public:
        PrintingPage(DataWindow& d, long page) : d_(d), before_(d.printing_page_) { d.printing_page_ = page; }
        ~PrintingPage() { d_.printing_page_ = before_; }
        PrintingPage(const PrintingPage&) = delete;
        PrintingPage& operator=(const PrintingPage&) = delete;
        // The next page of the same work.
        void turn(long page) { d_.printing_page_ = page; }

    private:
        DataWindow& d_;
        long before_;
    };
    // The printed page of a row (a row outside the rows counts as the
    // nearest row; 0 without rows) and the number of printed pages.
    long print_page_of(long row) const;
    long print_page_count() const;

    // ---- data -----------------------------------------------------------
    // Binds a transaction (the caller keeps it alive while it is bound).
    // The drop-down children that take the binding from this DataWindow
    // take the new one too.
    void SetTransObject(Transaction* t);
    // Binds the platform's transaction object (it must outlive the binding).
    void SetTransObject(db::Transaction& t);
    Transaction* transaction() const { return trans_; }
    // Fewer arguments than the object declares: the missing ones are those
    // of the last Retrieve since the object was loaded (DataObject, Create);
    // where none gave them, the retrieval fails with a dberror naming them.
    long Retrieve(const std::vector<Value>& args = {});
    // Writes the changes.  With reset_flags the flags are reset at once.
    // Without, they stay until the work is stored: on a transaction that can
    // tell (the platform's transaction object) its COMMIT resets them (what
    // was edited since the write stays changed), a ROLLBACK leaves them all
    // for the next Update to send again, and a second Update before the end
    // sends only what changed since the first.  While work waits for one
    // transaction, an Update through another is refused.  Retrieve, Reset
    // and ResetUpdate stop the waiting (the rows it concerned are gone or
    // settled).  While the transaction stands ended (Transaction::ended:
    // the database, or abandoned work, ended it and its owner has not
    // rolled back yet) Update writes nothing: it fails (-1) with a dberror
    // carrying the reason, before any statement, every flag kept; should
    // the transaction end while it runs, it sends no further statement.
    int Update(bool accept = true, bool reset_flags = true);
    int ResetUpdate();
    long InsertRow(long before);
    int DeleteRow(long row);
    int Reset();
    long RowCount() const { return static_cast<long>(primary_.size()); }
    long FilteredCount() const { return static_cast<long>(filter_.size()); }
    long DeletedCount() const;
    long ModifiedCount() const;
    int RowsMove(long first, long last, Buffer from, DataWindow& target, long before, Buffer to);
    int RowsCopy(long first, long last, Buffer from, DataWindow& target, long before, Buffer to);
    int RowsDiscard(long first, long last, Buffer buf);
    int SetSort(std::string_view criteria);
    int Sort();
    int SetFilter(std::string_view expression);
    int Filter();
    long Find(std::string_view expression, long start, long end);
    // Item access by name or 1-based number; nullopt for a bad row/column.
    std::optional<Value> GetItem(long row, std::string_view column, Buffer buf = Buffer::Primary, bool original = false) const;
    std::optional<Value> GetItem(long row, int column, Buffer buf = Buffer::Primary, bool original = false) const;
    std::string GetItemString(long row, std::string_view column) const;
    // 1, or -1 for a bad row/column or a value of the wrong type.
    int SetItem(long row, std::string_view column, const Value& v);
    int SetItem(long row, int column, const Value& v);
    RowStatus GetItemStatus(long row, int column, Buffer buf = Buffer::Primary) const;  // column 0 = the row
    int SetItemStatus(long row, int column, Buffer buf, RowStatus s);
    // Code tables.
    int ClearValues(std::string_view column);
    int SetValue(std::string_view column, int index, std::string_view value);
    std::string GetValue(std::string_view column, int index);
    // The child DataWindow of a drop-down DataWindow column; nullptr when the
    // column has no drop-down DataWindow.  The child takes this
    // DataWindow's binding as its own (a binding of its own to the same
    // transaction object, or the same caller's Transaction), and follows
    // each later SetTransObject of this one until a script binds it itself.
    // An empty child with a transaction is retrieved when this DataWindow
    // first needs it: at its Retrieve (unless it is itself a child), or
    // when a display value or the list is looked up, unless the column says
    // DDDW.AutoRetrieve=no.
    DataWindow* GetChild(std::string_view column);
    // Object + rows + statuses, and back.
    std::string GetFullState() const;
    int SetFullState(std::string_view state);

    // The notifications this engine raises (the control or DataStore that
    // wraps it, or a test, installs them).
    Events& events() { return events_; }
    // Raises Events::shown when what the DataWindow shows changed since it
    // was last raised (the engine's calls do this themselves; the control
    // after what it changes directly, such as closing a list).
    void tell_shown();

    // ---- ExprContext ----------------------------------------------------
    Value name_value(std::string_view name, long row) override;
    bool has_name(std::string_view name) const override;
    // One Describe path, not logged (also what describe() in expressions uses).
    std::string describe_path(std::string_view path) override;
    long current_row() const override { return current_row_; }
    long row_count() const override { return RowCount(); }
    bool row_is_new(long row) const override;
    std::string lookup_display(std::string_view column, long row) override;
    long page_of(long row) const override;
    long page_count() const override;
    // The application's clock (rt::Application::current().clock()): what
    // today(), now() and the print file's creation date read.
    rt::DateTime now() const override;
    int slot_of(std::string_view name) const override {
        int c = def_.column_index(name);
        return c ? c - 1 : -1;
    }
    bool slot_value(int slot, long row, Value& out) const override {
        if (row < 1 || row > RowCount()) return false;
        primary_[static_cast<std::size_t>(row - 1)].cur.cell(static_cast<std::size_t>(slot)).load(out);
        return true;
    }
    bool slot_text(int slot, long row, std::string_view& out) const override {
        if (row < 1 || row > RowCount()) return false;
        const Cell& c = primary_[static_cast<std::size_t>(row - 1)].cur.cell(static_cast<std::size_t>(slot));
        if (c.kind() != Kind::String) return false;
        out = c.text();
        return true;
    }
    bool slot_display_text(int slot, long row, std::string_view& out) override;
    // GetText(): the text being accepted while a validation rule checks
    // it, else the field's text.
    std::string text_being_edited() const override;
    // Print preview: page() answers the page shown; ScrollNextPage and
    // ScrollPriorPage turn the pages.
    bool preview() const;
    long preview_page() const { return preview_page_; }
    // Turns to the top of a page.
    void set_preview_page(long page) {
        preview_page_ = page;
        preview_offset_ = 0;
        preview_anchor_ = {};
    }
    // Where the view stands on a page taller than it: the pixels of the
    // page shown (and of the gap below it) above the view's top, for a page
    // `page_height` pixels high as the preview's zoom and the paper make it
    // now (an offset kept from another zoom or paper keeps its share of the
    // page).  0 at the page's top, where every turn of the page leaves it.
    long long preview_offset(int page_height) const;
    // Scrolls the preview so that the view's top lies `offset` pixels below
    // the top of `page`, a page `page_height` pixels high: another page
    // than the one shown is turned to as ScrollNextPage turns it, and then
    // scrollvertical runs.
    void scroll_preview(long page, long long offset, int page_height);
    // Runs a change that lays the pages out anew (the DataWindow's zoom,
    // or one it cannot see itself: another printer or other settings of
    // its printer, whose paper the pages take): the preview then shows the
    // page that holds what it showed first, and keeps that over further
    // such changes until the page is turned, so that a run of them does not
    // creep away from it.  When the page shown or the page count is no
    // longer what it was, scrollvertical tells at once, as a turn of the
    // page does, so that what shows where the preview stands (a page
    // indicator) follows before anything else runs: the change was made
    // around the DataWindow, and its owner may not know of it.  (A zoom
    // set through Modify keeps the place the same way but tells nothing:
    // who set it knows.)
    void keep_preview_place(const std::function<void()>& change) { keep_place(change, true); }

    // The parsed form of an expression text (parsed once, cached).
    std::shared_ptr<const Expr> compiled(std::string_view text, std::string* error = nullptr);
    // An expression bound where it is made (Modify, an object's creation):
    // "" when it parses and calls only functions the engine or the
    // application has, with arguments they take; else the fault.
    std::string bound(std::string_view text);
    // Every expression of a definition bound (computed fields, property
    // expressions, validation rules, the filter and the sort): "" or the
    // first fault, naming the object and property where it stands.
    std::string bound(const Definition& d);
    // Expressions evaluated inside another's evaluation (computed fields,
    // Describe's evaluate) nest at most this many levels in all, so that a
    // chain of them stays within the stack; beyond it the inner one fails.
    static constexpr int kMaxNestedLevels = 4 * kMaxExprDepth;

private:
    Value eval_nested(const Expr& e, long row);
    // One row: its items (see rowstore.h) and flags.  The originals and the
    // changed-item marks exist only once the row has changed (a retrieved
    // row holds just its values).
    struct Row {
        using Changes = RowChanges;
        Cells cur;
        bool is_new = false;
        bool selected = false;
        Row() = default;
        explicit Row(std::size_t columns) : cur(columns) {}
        explicit Row(Cells items) : cur(std::move(items)) {}
        bool modified(std::size_t c) const {
            auto* ch = cur.changes();
            return ch && c < ch->mod.size() && ch->mod[c];
        }
        bool any_modified() const {
            if (auto* ch = cur.changes())
                for (char m : ch->mod)
                    if (m) return true;
            return false;
        }
        Value original(std::size_t c) const {
            auto* ch = cur.changes();
            return ch && !ch->orig.empty() ? ch->orig[c] : cur[c];
        }
        Changes& changes() { return cur.make_changes(); }
        void mark(std::size_t c, bool on) {
            auto& m = changes().mod;
            if (m.size() < cur.size()) m.resize(cur.size(), 0);
            m[c] = on;
        }
        void mark_all(bool on) {
            if (!on) {
                if (auto* ch = cur.changes()) ch->mod.clear();
            } else {
                changes().mod.assign(cur.size(), 1);
            }
        }
        void keep_original() {
            auto& ch = changes();
            if (ch.orig.empty()) ch.orig = cur.values();
        }
        // The originals become the values the row holds now.
        void forget_original() {
            if (auto* ch = cur.changes()) ch->orig.clear();
        }
        // The values become the originals, unchanged; what the database
        // holds in a form of its own stays for the items not changed.
        void settle() {
            RowChanges* ch = cur.changes();
            if (!ch) return;
            bool kept = false;
            for (std::size_t c = 0; c < ch->stored.size(); ++c) {
                if (modified(c)) ch->stored[c] = Value();
                kept = kept || !ch->stored[c].is_null();
            }
            if (!kept) {
                cur.drop_changes();
                return;
            }
            ch->orig.clear();
            ch->mod.clear();
            ch->written.clear();
        }
        // What a transaction that has not ended yet holds of the row (see
        // Update), or nullptr.
        const RowChanges::Written* written() const {
            auto* ch = cur.changes();
            return ch && !ch->written.empty() ? &ch->written.back() : nullptr;
        }
        // Whether the database holds no row for it, so that its next
        // statement is an INSERT and it needs no DELETE: new and not written
        // inside the pending transaction, or deleted there.
        bool absent_from_database() const {
            const RowChanges::Written* w = written();
            return w ? w->deleted : is_new;
        }
        // The value the database holds for item c: as last written inside
        // the pending transaction, else in the form it was read in where
        // the database keeps a form of its own, else the original.
        Value held(std::size_t c) const {
            const RowChanges::Written* w = written();
            const bool live = w && !w->deleted;
            if (live && c < w->wrote.size() && w->wrote[c]) return w->values[c];
            if (const RowChanges* ch = cur.changes(); ch && c < ch->stored.size() && !ch->stored[c].is_null())
                return ch->stored[c];
            return live ? w->values[c] : original(c);
        }
        // What a row has beside its values and their order, which the
        // pages laid out from the rows never read: whether it is selected,
        // and its status (new or not, the changed-item marks, the
        // originals).  A buffer hands them out without counting a change
        // (CountedRows::marks), so selecting rows or setting their status
        // lays no pages out again; whatever comes to be worked out from one
        // of them must change it through the buffer's change() instead.
        class Marks {
        public:
            void select(bool on) { r_.selected = on; }
            void set_new(bool on) { r_.is_new = on; }
            bool any_modified() const { return r_.any_modified(); }
            void mark(std::size_t c, bool on) { r_.mark(c, on); }
            void mark_all(bool on) { r_.mark_all(on); }
            void keep_original() { r_.keep_original(); }
            void forget_original() { r_.forget_original(); }
            void settle() { r_.settle(); }

        private:
            template <class>
            friend class CountedRows;
            explicit Marks(Row& r) : r_(r) {}
            Row& r_;
        };
    };
    // A buffer of rows (a million rows' handles take 16 MB: see big_alloc).
    using Rows = std::vector<Row, BigAllocator<Row>>;
    // A buffer of the DataWindow: its rows, and the count of its changes.
    using RowBuffer = CountedRows<Rows>;
    // The band layout reads the rows and the definition; an object reference
    // modifies its object as Modify does.
    friend class ObjectRef;
    friend struct Layout;
    friend class BandWalk;
    std::string apply_property(const std::string& target, const std::string& prop, const std::string& value, bool quoted);
    // A grid's cells (its detail columns and computed fields) lie side by
    // side: in the order of the x each was designed or last given, each
    // visible one starting where the one before it ends, from the leftmost
    // of those; a hidden one takes no room.
    // Each header text keeps the x and width of the cell it belongs to
    // (header_cells_).  Run after a request that moved, sized, showed, hid,
    // created or destroyed a cell.
    void flow_grid();
    bool grid_cell(const DwObject& o) const;
    // A text of a grid's header band.
    bool header_text(const DwObject& o) const;
    // Pairs a header text with the cell whose x range overlaps its own the
    // most, whatever the names (the cell it is named after, <cell>_t, where
    // two overlap as much, or where it overlaps none); unpaired when it is
    // no header text or lies over no cell.
    void pair_header_text(const DwObject& text);
    // Every header text paired (the object made).
    void pair_header_texts();
    // A cell made: the header texts that belong to no cell and lie over it
    // the most become its own.
    void adopt_header_texts(const DwObject& cell);
    // The texts a request moved (header_moved_) belong where they lie now:
    // run at the end of the request (they stay where the script put them
    // until the grid lays its cells out again).
    void pair_moved_header_texts();
    // The grid's cells in the order of their places (indices of objects).
    std::vector<std::size_t> grid_order() const;
    std::string apply_dw_property(const std::string& prop, const std::string& value, bool quoted);
    std::string describe_object(const DwObject& o, const std::string& prop);
    std::string describe_column_def(int col, const std::string& prop);
    std::string describe_dw(const std::string& prop);
    // Print properties of Modify and Describe: false when `p` is none.
    bool apply_print_property(const std::string& p, const std::string& value, std::string& error);
    bool describe_print_property(const std::string& p, std::string& answer) const;
    // Turns the preview by whole pages.
    int preview_scroll(long pages);
    // Turns to the top of page `target` (the current row to its first row).
    void turn_preview(long target);
    // The page the preview shows for a row: the page of its detail band,
    // but the first page for the first row, since what stands before it
    // (a group header that left it no room) opens the report.
    long preview_page_of(long row) const { return row <= 1 ? 1 : print_page_of(row); }
    // keep_preview_place; with `tell` scrollvertical tells of a move.
    void keep_place(const std::function<void()>& change, bool tell);
    // What the preview keeps in view while the DataWindow's zoom lays its
    // pages out anew: a band of a row (the detail of the first row shown,
    // as a rule).  Empty (row 0) for none.
    struct PreviewAnchor {
        std::string band;
        long row = 0;
    };
    // The anchor of the page shown: the one kept from the last zoom change
    // while it is still on that page, else the first band of a row there.
    PreviewAnchor preview_anchor() const;
    // The printed page holding an anchor (0 for none).
    long page_holding(const PreviewAnchor& a) const;
    RowBuffer& buffer(Buffer b);
    const RowBuffer& buffer(Buffer b) const;
    Row new_row();
    RowStatus status_of(const Row& r) const;
    void after_definition_change();
    // The parsed code table of a column (1-based) with a "values" property,
    // else nullptr; parsed on first use and kept until the values change.
    const CodeTable* code_table(int col);
    // Forgets the parsed code table of a column (0: of every column).
    void code_table_changed(int col);
    std::string display_text(int col, long row, std::int32_t* colour = nullptr);
    std::string compute_text(const DwObject& o, long row, std::int32_t* colour = nullptr);
    // A property's text as stored, for a row: of "default<TAB>expression"
    // the expression's value there (the default, unquoted, where it fails
    // or is null); any other text as it stands.
    std::string stored_for_row(const std::string& value, long row);
    // The display format of a column object or computed field for a row
    // (`fallback` when it has none).
    std::string format_for_row(const DwObject& o, long row, const char* fallback);
    // The text picture's cells (the visible columns and computed fields of
    // the detail band, in x order) and one line of it: the header texts for
    // row 0, else what the cells show for the row.
    std::vector<const DwObject*> text_cells();
    std::string text_line(const std::vector<const DwObject*>& cells, long row);
    void fire_dberror(long code, const std::string& text, const std::string& sql, Buffer b, long row);
    void message(const std::string& text);
    void record(LogEntry::What what, std::string text, std::string answer);
    int set_item_checked(long row, int col, const Value& v);
    int scroll_to(long row);
    // The current row became `row`: the edit shows the new item, then
    // rowfocuschanged and, with a current column, itemfocuschanged.
    void row_focus_moved(long row);
    // Whether the page shows row `row` (a row of the primary buffer).
    bool row_shown(long row) const;
    // Scrolls the fewest rows that bring `row` onto the page (no event: the
    // caller raises scrollvertical through scrolled_from).
    void show_row(long row);
    // The edit takes the current item's edit text (edit_text), all of it
    // selected under AutoSelect;
    // a list with ShowList opens.
    void load_edit();
    void item_focus_moved();
    // The data value the edit's text stands for.
    std::string edit_data(int col);
    // Validates a new data value of an item, raises itemchanged (itemerror
    // and the engine message when refused) and stores it: 1, or -1.  `row`
    // follows its record while the events run (0 when a script removed it:
    // then nothing is stored).
    int settle(long& row, int col, const std::string& data);
    // What the message box says when the column's validation rule refuses
    // value `v` (typed as `data`) in item (row, col), or "" when it passes.
    std::string rule_refusal(long row, int col, const Value& v, const std::string& data);
    // A property of a column: its object's, else its definition's
    // (validation, validationmsg, initial, ...); "" when neither has it.
    std::string column_setting(int col, std::string_view prop) const;
    // Rows of the primary buffer moved, left or came: `where(old)` is the new
    // number of the record that stood at row `old`, 0 when it left the
    // buffer.  The current row follows its record, with its pending edit;
    // when the current record left, its edit goes with it and the edit shows
    // the record that now stands at the current row's number.
    void rows_moved(const std::function<long(long)>& where);
    bool column_protected(int col, long row);
    // A property of a column's object as set ("" when not set).
    std::string column_prop(int col, std::string_view prop) const;
    ui::InputMask input_mask(int col) const;
    // Scrolling: where the first row shown stands, and scrollvertical when
    // it has moved since `before`.
    struct ScrollSpot {
        long first;
        long long offset;
        long page;
    };
    ScrollSpot scroll_spot() const { return {first_row_, top_offset_, preview() ? preview_page_ : 0}; }
    void scrolled_from(ScrollSpot before);
    long vertical_position() const;
    bool pointer_inside() const;

    // Update's steps (update.cpp).  One statement as it is built: its text
    // and the values bound to its placeholders, in order.
    struct UpdateStatement {
        std::string sql;
        std::vector<Value> params;
        // Appends a placeholder bound to `v`, which keeps its kind (whole
        // numbers as 64-bit integers, decimals as their digits).
        void bind(Value v) {
            sql += '?';
            params.push_back(std::move(v));
        }
    };
    // The table written to, the key columns (0-based) that find a row and
    // what else the WHERE clause compares (updatewhere: 0 nothing, 1 every
    // updatable column, 2 the columns the statement changes).
    struct UpdateTarget {
        std::string table;
        std::vector<int> keys;
        int where = 0;
    };
    // A new or changed row to write: its buffer and index there.
    struct RowToWrite {
        Buffer buffer;
        std::size_t index;
    };
    // A row an Update has written: deleted, or written with its values.
    // What is kept through it is the record of what was written, which no
    // layout reads; its items change only through the buffer.
    struct Sent {
        Row* row;
        bool deleted;
        std::vector<std::size_t> columns;  // the items written
    };
    std::vector<RowToWrite> rows_to_write() const;
    bool update_target(const std::vector<RowToWrite>& rows, UpdateTarget& target);
    // False (with dberror carrying the reason) when the transaction stands
    // ended (Transaction::ended); `sql`, `b` and `row` name the statement
    // that was next.
    bool transaction_goes_on(const std::string& sql, Buffer b, long row);
    bool write_deletes(const UpdateTarget& target, std::vector<Sent>& sent);
    bool write_row(const UpdateTarget& target, const RowToWrite& w, std::vector<Sent>& sent);
    std::vector<std::size_t> columns_to_write(const Row& r, bool insert) const;
    bool values_fit(const Row& r, const std::vector<std::size_t>& columns, Buffer b, long row);
    bool digits_kept(const UpdateTarget& target, const std::vector<RowToWrite>& rows);
    bool write_insert(const UpdateTarget& target, const Row& r, const std::vector<std::size_t>& columns, Buffer b, long row);
    bool write_update(const UpdateTarget& target, const Row& r, const std::vector<std::size_t>& columns, Buffer b,
                      long row);
    void append_where(const UpdateTarget& target, const Row& r, const std::vector<std::size_t>& changed,
                      UpdateStatement& s) const;
    bool execute_update(const UpdateStatement& s, Buffer b, long row, bool must_find_row);
    // The identity column (0-based), -1 without one.
    int identity_column() const;
    // False (with dberror) when a row is to be inserted whose identity the
    // database cannot tell.
    bool identity_told(const std::vector<RowToWrite>& rows);
    // After an Update that kept the flags: what it wrote waits for the end
    // of its transaction (or is stored already).  With `stored_only` (an
    // Update that failed) only work that is stored already is kept: its
    // rows are marked stored.
    void keep_written(const std::vector<Sent>& sent, bool stored_only = false);
    // The end of the work of Update number `update`: committed, the rows
    // take what was written as their originals; else what it wrote is
    // forgotten and its changes are pending again.
    void work_ended(std::uint64_t update, bool committed);
    // Rows of the delete buffer that the database does not hold (new rows
    // whose insert is gone or whose delete is stored) go.  (A hook runs
    // during an Update only when a statement fails, and the Update stops
    // there.)
    void drop_rows_not_held();
    // No work waits any more (the rows it concerned are gone or settled).
    void stop_waiting();

    std::shared_ptr<DataWindow*> self_;
    Events events_;
    bool datastore_ = true;
    long preview_page_ = 1;
    // preview_offset(): pixels, measured on a page of preview_offset_height_.
    long long preview_offset_ = 0;
    int preview_offset_height_ = 0;
    // Set by a zoom change, cleared whenever the preview turns its page.
    PreviewAnchor preview_anchor_;
    long printing_page_ = 0;  // while printing, the page page() answers
    // What page() and pagecount() answer on the page being printed.
    struct PageNumber {
        long number = 0, count = 0;
    };
    PageNumber printing_page_number() const;
    // What the pages laid out band by band are made from: the primary
    // rows (their count, order and values, by the buffer's version), the
    // paper, margins and zoom, the heights of the page's bands and the
    // group levels.  A layout is read only while all of these are what it
    // was made with.
    struct LayoutKey {
        std::uint64_t rows = 0;
        PageSetup setup;
        std::vector<GroupLevel> levels;
        int header = 0, detail = 0, summary = 0, footer = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey layout_key() const;
    struct KeptLayout {
        LayoutKey key;
        std::vector<PrintPage> pages;
        // The indexes of the pages that hold detail rows, in order.
        std::vector<std::size_t> with_rows;
    };
    // The pages laid out band by band, made at the first read that needs
    // them and kept until what they are made from changes; inside a
    // PageLayout the layout its first read found is read throughout.
    mutable std::unique_ptr<const KeptLayout> laid_out_;
    mutable std::uint64_t layouts_made_ = 0;
    mutable int layout_users_ = 0;
    // Whether a read inside the PageLayouts that live (layout_users_ of
    // them) has found the layout, which they then read unchecked.
    mutable bool layout_held_ = false;
    const KeptLayout& pages_laid_out() const;
    KeptLayout lay_out_pages(LayoutKey key) const;
    std::string dataobject_;
    Definition def_;
    bool loaded_ = false;
    std::vector<LogEntry> log_;
    std::unordered_map<std::string, std::shared_ptr<const Expr>> expr_cache_;
    std::map<std::string, std::unique_ptr<DataWindow>> children_;
    std::map<std::string, std::map<int, std::string>> value_items_;  // SetValue items by index
    std::vector<std::unique_ptr<const CodeTable>> code_tables_;      // by column - 1
    // How LookUpDisplay reads each column (slot_display_text), worked out
    // once per version of the definition: every property change, code-table
    // change and new definition counts up the version.
    struct DisplayPlan {
        std::uint64_t version = 0;
        enum Kind : unsigned char { Plain, Table, General } kind = General;
        const CodeTable* table = nullptr;
    };
    std::vector<DisplayPlan> display_plans_;  // by column - 1
    const DisplayPlan& display_plan(int slot);
    std::uint64_t definition_version_ = 1;
    // Where each grid cell belongs (lower-case name to x): the x it was
    // designed or last given.  The flow orders the cells by it; the x the
    // cell shows is where the flow puts it.
    std::unordered_map<std::string, long long> grid_places_;
    bool grid_flow_pending_ = false;
    // The header texts of a grid and the cell each belongs to (lower-case
    // names): paired as the object is made, each text made later as it is
    // made, and one a script moves (x, band) where it comes to lie
    // (header_moved_, paired again at the end of the request).
    std::unordered_map<std::string, std::string> header_cells_;
    std::vector<std::string> header_moved_;
    std::shared_ptr<RenderPlan> render_plan_;

    RowBuffer primary_, filter_, delete_;
    // Where inserted rows get their blocks: rows inserted one after the
    // other lie one after the other, which keeps a pass over them (a
    // filter, a sort) fast.  Made again when the number of columns changes.
    std::unique_ptr<RowArena> insert_arena_;
    Transaction* trans_ = nullptr;
    std::unique_ptr<Transaction> owned_trans_;
    // A drop-down child: it takes its parent's binding (until a script
    // binds it itself), and is retrieved once on its parent's need.
    bool is_child_ = false;
    bool follows_parent_ = false;
    bool auto_retrieved_ = false;  // retrieved (by anyone) since it was made
    // The arguments of the last Retrieve since the object was loaded: those
    // a later Retrieve leaves out.
    std::vector<Value> last_arguments_;
    void bind_like(const DataWindow& parent);
    // The child of a drop-down DataWindow column for a look-up: retrieved
    // first when it is empty and never was (see GetChild).
    DataWindow* child_for_lookup(std::string_view column);
    // Retrieves the empty children of every drop-down DataWindow column.
    void retrieve_empty_children();
    bool auto_retrieves(const DataWindow& child, std::string_view column);
    // Work of Updates waiting for the end of the transaction they wrote
    // through (identified by waiting_on_): the hook each registered, held
    // here so that it goes away with this DataWindow.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Transaction::EndHook>>> waiting_;
    const void* waiting_on_ = nullptr;
    std::uint64_t updates_ = 0;
    long current_row_ = 0;
    long first_row_ = 1;
    int current_col_ = 0;
    int hscroll_ = 0;
    std::function<int()> hscroll_bar_, vscroll_bar_;
    void keep_hscroll_in_range();
    // The first row shown never lies past the last page (max_first_row):
    // after any change of rows, size, band heights or bars it comes back to
    // it, so that rows that come to fit are shown.  true when it moved.
    // (Every call that changes what shows passes here: scrolled_from,
    // tell_shown and set_size.)
    bool keep_rows_in_view();
    // Rows whose detail band fits whole in a height of the rows' area.
    long rows_fitting(int height) const;
    // The screen's vertical measure (screen.cpp).  The view's top lies
    // top_offset_ units into row first_row_'s bands (always 0 in a plain
    // object).
    long long top_offset_ = 0;
    // The heights of the bands and the group levels, worked out once per
    // version of the definition.
    struct ScreenBands {
        std::uint64_t version = 0;
        std::vector<GroupLevel> levels;
        int header = 0, detail = 0, summary = 0, footer = 0;
        bool grouped = false;  // a group header or trailer has a height
    };
    mutable ScreenBands screen_bands_;
    const ScreenBands& screen_bands() const;
    // The height of every row's bands and their running sums, made at the
    // first read that needs them and kept while the rows (by the buffer's
    // version), the group levels and the heights are what they were made
    // with; a value set in a group's column mends the rows it touches.
    struct ScreenWalk;
    mutable std::shared_ptr<ScreenWalk> screen_walk_;
    const ScreenWalk& screen_walk() const;
    // Item (row, col) was set, the rows' version before being `before`.
    void screen_item_changed(long row, int col, std::uint64_t before);
    // Row `at` was inserted (or deleted): the heights move with the rows and
    // only its neighbours' are worked out again.
    void screen_row_moved(long at, bool inserted, std::uint64_t before);
    int screen_body() const;                      // the rows' area between header and footer, at least 1
    long long screen_total() const;               // every row's bands and the summary
    long long row_start(long row) const;          // the top of a row's bands (row n + 1: the summary's)
    long screen_row_at(long long top) const;      // the row whose bands hold a place
    long long max_screen_top() const;
    void place_screen_top(long long top);         // within 0 .. max_screen_top()
    long long snapped_top(long long top) const;   // the top of the row there, unless taller than the view
    // Scrolls the fewest units that show [a, b) whole where it fits (else
    // as much of it as the view holds); `from` is where the span's row
    // begins, shown with it when that fits too.
    void reveal(long long a, long long b, long long from);
    // Brings a row's detail band into view (the last row's with the summary
    // where it fits), and the current field where the detail is taller than
    // the view.
    void reveal_row(long row);
    void reveal_field(int col);
    bool row_whole_on_screen(long row) const;  // the row's detail band shows whole
    // Where the current row's field lies in a record taller than the view
    // (false in any other), and whether it shows whole.
    bool field_span(int col, long long& a, long long& b) const;
    bool field_whole_on_screen(int col) const;
    // The next page's top (after the last row shown whole) and the one
    // before.
    long long next_page_top() const;
    long long prior_page_top() const;
    int page_screen_to(long long to);
    ui::EditText edit_;
    bool edit_dirty_ = false;
    // Undo in the open field (Ctrl+Z, Alt+Backspace): the item's last run of
    // typing or erasing; a new item, or a text set by a script, starts anew.
    ui::EditUndo edit_undo_;
    // The item and the text AcceptText refused last (its row follows the
    // record), which a RefusalHeld, Sort and Filter do not refuse again.
    bool refusal_held_ = false;
    struct Refused {
        long row;
        int col;
        std::string text;
    };
    std::optional<Refused> refused_;
    std::vector<long> settling_;  // the rows whose items settle() is storing, innermost last
    const std::string* accepting_ = nullptr;  // the text whose value a validation rule is checking
    DropDownList drop_;
    bool redraw_ = true;
    // A digest of what the DataWindow shows, and the one last told through
    // Events::shown; the selection counts its changes itself (a row's marks
    // are not counted by its buffer).
    std::uint64_t shown_digest() const;
    std::uint64_t shown_ = 0;
    std::uint64_t selection_version_ = 0;
    // Tells Events::shown at the end of a call that may change what shows.
    struct ShownChange {
        DataWindow& d;
        ~ShownChange() { d.tell_shown(); }
    };
    int width_ = 3000, height_ = 1200;
    Point pointer_;
    int describe_depth_ = 0;
    int nested_levels_ = 0;  // levels of the nested evaluations under way (see eval_nested)
};

}  // namespace dw
