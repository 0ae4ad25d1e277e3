// The standard controls: buttons, static text, edits, edit mask, drop-down
// list, check box, radio button, group box, tree view and the custom visual
// user object.  Properties are public members named as the runtime names
// them; functions and events as the runtime's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/any.h"
#include "platform/runtime/array.h"
#include "platform/ui/control.h"
#include "platform/ui/dropped_list.h"
#include "platform/ui/edit_view.h"
#include "platform/ui/editing.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/units.h"

namespace ui {

// A control that shows a text in a font.
class TextControl : public Control {
public:
    rt::String Text;
    Font font;
    std::int32_t TextColor = colour::WindowText;

    // WM_GETFONT: the font set by WM_SETFONT, else a handle of `font`.
    std::int32_t font_handle() override;
    // The font text is drawn in (WM_SETFONT's when set).
    gfx::FontSpec text_font() const;
    void end_life() override;

private:
    std::int32_t own_font_ = 0;
    gfx::FontSpec own_face_;
};

class CommandButton : public TextControl {
public:
    CommandButton();
    bool Default = false;  // Enter presses it
    bool Cancel = false;   // Esc presses it
    // Presses the button: its clicked event runs (not for an owner-drawn
    // button, which raises its own).
    void press();
    void on_key_down(int vk, int keyflags) override;
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    // The button type in the style word is BS_OWNERDRAW (11): the button
    // draws nothing of itself and sends no click of its own.
    bool owner_drawn() const noexcept { return (Style & 0xFu) == 11u; }
    void paint(gfx::Canvas& c) override;

protected:
    rt::EventResult clicked() override { return rt::no_value; }
    // What the face shows inside its frame (`r`, already moved one pixel
    // right and down while the button is pressed): the text, centred.
    virtual void paint_content(gfx::Canvas& c, gfx::Rect r);
};

// A command button with a picture: PictureName (a file or a stock picture
// such as "Search!"), and while disabled DisabledName, or the picture greyed
// when there is none.  The picture stands centred on the face at its own
// size (scaled down, keeping its proportions, only where the face is too
// small, never with OriginalSize); the light grey ground (192, 192, 192) of a
// bitmap takes the face's colour.  With a text, picture and text are
// centred together: the picture above the text, or left of it when the text
// is aligned left or right (HTextAlign as StaticText's Alignment: 0 left,
// 1 right, 2 centre).  A picture that cannot be read leaves the plain face
// with its text.
class PictureButton : public CommandButton {
public:
    rt::String PictureName;
    rt::String DisabledName;
    bool OriginalSize = false;
    int HTextAlign = 2;

protected:
    void paint_content(gfx::Canvas& c, gfx::Rect r) override;

private:
    // A picture decoded once per name.
    struct Loaded {
        rt::String name;
        bool tried = false;
        std::optional<gfx::Surface> image;
    };
    const gfx::Surface* picture(const rt::String& name, Loaded& slot);
    Loaded picture_, disabled_;
};

class StaticText : public TextControl {
public:
    StaticText();
    bool focusable() const override { return false; }
    BorderStyle Border = BorderStyle::None;
    bool FocusRectangle = false;
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    void paint(gfx::Canvas& c) override;
};

// A picture from a file (BMP, GIF, PNG, JPEG, ICO) or a stock picture
// (pictures.h), scaled to the control unless OriginalSize.
class Picture : public Control {
public:
    rt::String PictureName;
    bool OriginalSize = false;
    BorderStyle Border = BorderStyle::None;
    bool focusable() const override { return false; }
    void paint(gfx::Canvas& c) override;

private:
    rt::String loaded_name_;
    std::optional<gfx::Surface> image_;
};

// A text control whose text edits in a field: the caret and the selection,
// and what the mouse and the keys do to them.  The edits and the editable
// drop-down list share it.  While the field edits, a press in it places the
// caret where it falls (Shift+press, once the control has the focus,
// extends the selection), a drag selects, a double click selects a word
// (editing.h's words), and the focus that comes by the keyboard (Tab,
// Shift+Tab) selects the whole text.  The keys every edit shares
// (edit_keys): the clipboard's (editing.h's clipboard_key) copy the
// selection, cut it (a copy, then Delete) and paste (pasted_text, typed as
// the keys would type it); Ctrl+Z and Alt+Backspace undo (EditUndo: the
// last run of typing or erasing, again to put it back); Ctrl+A selects
// everything.  A right click (on its release, as Windows sends
// WM_CONTEXTMENU), Shift+F10 and the menu key pop up the edit menu
// (edit_menu.h), whose items carry out the same commands.
class EditField : public TextControl {
public:
    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void on_mouse_move(int x, int y, std::uint32_t flags) override;
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    void on_double_click(int x, int y, std::uint32_t flags) override;
    void on_rbutton_up(int x, int y, std::uint32_t flags) override;
    rt::Integer focus_from_keyboard() override;

    // The edit menu's commands, which the keys share.
    enum class EditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };
    // Whether a command can act now, as the edit menu greys those that
    // cannot: Undo while a change can be taken back, Cut and Delete with a
    // selection, Copy with one that may be copied (a password's may not),
    // Paste while the clipboard holds text, nothing that changes the text of
    // a display-only field; Select All unless all of the text is selected.
    bool can(EditCommand c) const;
    // Carries a command out, as the user's key or the menu's item does.
    void command(EditCommand c);
    // Whether Undo would change the text (the user's last run of changes,
    // or what Undo took back).
    bool CanUndo() const;
    // Shows the edit menu at a point of the control (layout units), giving
    // the field the focus first, as Windows' edit does; the item chosen acts
    // before it returns.
    void pop_edit_menu(int x, int y);

protected:
    // Whether the field edits (the mouse and the keyboard focus act on it).
    virtual bool field_edits() const { return true; }
    // Whether the field keeps its text as it is (display only).
    virtual bool read_only() const { return !field_edits(); }
    // Whether a press at a point (pixels of the control) falls in the field.
    virtual bool in_field(int /*px*/, int /*py*/) const { return true; }
    // Whether a copy or a cut may take the text (a password's may not).
    virtual bool gives_text() const { return true; }
    // The keys every edit shares (above); false for any other key.
    bool edit_keys(int vk, int keyflags);
    // The user took a change back: the control's own bookkeeping of a change
    // (its events).
    virtual void undone() {}
    // A change the user made: the field as it was before, and what kind of
    // change (its state now is what the change left).
    void record(const EditText& before, EditUndo::Kind kind);
    // Takes the last run back (or puts it back again); false when there is
    // nothing to undo.
    bool undo_edit();
    // How the text shows now.
    virtual EditView view() const = 0;
    // The text with its caret and selection, and back (the text scrolls to
    // show the caret).  The caret and the selection stand on whole
    // characters inside the text; a text a script set since puts the caret
    // at its start, nothing selected.
    EditText edit_state() const;
    void set_edit_state(const EditText& e);
    // Places the caret and the selection in the text as it is now (kept on
    // whole characters), without scrolling.
    void place_in_text(std::size_t caret, std::size_t sel_start, std::size_t sel_len);

    std::size_t caret_ = 0;  // byte offset
    std::size_t sel_start_ = 0, sel_len_ = 0;
    EditUndo undo_;
    // Placings of the caret so far, and their count when the last change
    // was recorded: a change goes on with the run only when nothing but its
    // own placing came between.
    unsigned placings_ = 0, recorded_at_ = 0;
    std::size_t top_line_ = 0;  // the first line that shows
    int scroll_x_ = 0;          // pixels of the lines scrolled off to the left
    bool selecting_ = false;    // a press in the text: a drag selects
    std::string placed_;        // the text the caret and the selection were placed in
};

// Single- and multi-line edits (TextCase and the typing rules: editing.h).
// The focus that comes by the keyboard (Tab, Shift+Tab) selects the whole
// text of a single-line edit, so typing replaces it; a click places the
// caret where it falls (Shift+click extends the selection), a drag selects
// and a double click selects a word.  The text scrolls to keep the caret in
// sight.  While the keys go to the edit (the focus of the active window) it
// shows its caret and selection.
class SingleLineEdit : public EditField {
public:
    SingleLineEdit();
    BorderStyle Border = BorderStyle::Lowered;
    bool DisplayOnly = false;
    bool Password = false;
    bool AutoHScroll = true;
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    int Limit = 0;  // bytes; 0 = no limit
    TextCase textcase = TextCase::AnyCase;

    // Typing: inserts at the caret (replacing the selection), applying
    // TextCase and Limit; raises editchanged.
    void on_text(const rt::String& text) override;
    void on_key_down(int vk, int keyflags) override;
    void focus_lost() override;

    rt::String SelectedText() const;
    rt::Integer SelectText(int start, int length);  // 1-based byte start
    rt::Integer ReplaceText(const rt::String& text);
    // Takes back the last run of changes: typing and pasting, or erasing
    // and cutting; again, puts it back (Ctrl+Z and Alt+Backspace too).  1;
    // nothing changes when there is nothing to undo.
    rt::Integer Undo();
    bool modified_flag = false;

    // Sets the text as a script does (no events): the caret goes to its
    // start, nothing selected.
    void set_text(const rt::String& t);
    void paint(gfx::Canvas& c) override;

protected:
    virtual rt::EventResult modified() { return rt::no_value; }
    virtual rt::EventResult editchanged() { return rt::no_value; }
    bool gives_text() const override { return !Password; }
    bool read_only() const override { return DisplayOnly; }
    void undone() override;
    // Runs `modified` when the text changed since the last time.
    void commit_modified();
    EditView view() const override;
    gfx::Rect text_area() const;

    // The multi-line edit's lines, laid out once for each text and width.
    mutable KeptLines kept_lines_;
};

class MultiLineEdit : public SingleLineEdit {
public:
    MultiLineEdit();
    bool VScrollBar = false;
    bool HScrollBar = false;
    bool AutoVScroll = false;
    bool TabStop = false;
    // Enter starts a new line, Tab (with TabStop) types a tab, and Ctrl+Tab
    // (Ctrl+Shift+Tab) then moves the focus on (back) in the window; Home and
    // End go to the ends of the caret's line (with Ctrl of the text), Up,
    // Down, Page Up and Page Down by lines; Shift extends the selection.
    // The lines break only at line breaks, and with AutoHScroll off also
    // at the edit's width.  The focus that comes by the keyboard leaves the
    // caret and the selection as they were.
    void on_key_down(int vk, int keyflags) override;
    rt::Integer focus_from_keyboard() override;
    // With VScrollBar a bar along the right edge scrolls the lines (arrows,
    // track, a thumb that drags); the wheel scrolls three lines a notch.
    // Neither moves the caret.
    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void on_mouse_move(int x, int y, std::uint32_t flags) override;
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    void capture_lost() override;
    void on_mouse_wheel(int x, int y, int notches) override;
    void paint(gfx::Canvas& c) override;
    // The first line in view, counted from 0.
    std::size_t first_line() const { return top_line_; }

private:
    void place_bar();
    void scroll_lines(long long top);
    ScrollBar bar_{true};
};

// An edit whose typing the mask limits, by the rules of ui::InputMask
// (editing.h).  A number is formatted by the mask when the edit loses the
// focus or Enter is pressed.  A character the mask does not take changes
// nothing and raises no event.
//
// Gaining the focus selects the whole text, so typing replaces it (a click
// places the caret only once the edit has the focus).  AutoSkip
// moves the focus to the next control in tab order once typing has filled
// the mask.  Spin (Up and Down arrows, or the spin buttons at the right edge)
// steps a number by SpinIncrement within SpinRange ("1~12"), or the field of
// a date or time mask under the caret (or where the selection starts),
// wrapping within the field's range, within SpinRange when it holds two dates
// or times ("2000-01-01~2030-12-31"); an empty date or time steps from the
// application's today and now.  Each step raises `modified`.
class EditMask : public SingleLineEdit {
public:
    EditMask();
    rt::String Mask;
    MaskDataType MaskDataType_ = MaskDataType::String;
    bool Spin = false;
    double SpinIncrement = 1;
    rt::String SpinRange;  // "1~12"
    bool AutoSkip = false;
    bool UseCodeTable = false;

    rt::Integer SetMask(MaskDataType type, const rt::String& mask);
    // Sets the text; it is reformatted by the mask.
    void set_masked_text(const rt::String& t);
    // The text reformatted by the current mask ("" for a date or time text
    // that holds no valid value).
    rt::String format(const rt::String& t) const;
    // Whether typing has nothing left to fill.
    bool mask_full() const;
    // GetData of a Date, Time or DateTime mask: the value its text shows,
    // read by the mask's own fields (InputMask::moment_text); null while the
    // text is empty, a position is open or the fields make no date or time
    // that exists (31/04/2024, 24:60).  1, or -1 (the value untouched) for
    // a mask of another type.
    rt::Integer GetData(rt::Date& value) const;
    rt::Integer GetData(rt::Time& value) const;
    rt::Integer GetData(rt::DateTime& value) const;
    // One spin step: +1 up, -1 down.
    void spin(int direction);
    // Width of the spin buttons at the right edge (layout units).
    int spin_width() const;

    void on_text(const rt::String& text) override;
    void on_key_down(int vk, int keyflags) override;
    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void focus_gained() override;
    void focus_lost() override;

private:
    InputMask input_mask() const;
    bool typed_over() const { return input_mask().typed_over(); }
    // A change by the user from `before` to `e`.
    void change_text(const EditText& before, const EditText& e, EditUndo::Kind kind);
    void normalize_number();
    void erase_positions(bool backwards);
    void auto_skip();
};

// A drop-down list box.  A click on its arrow, or anywhere on a list whose
// text cannot be edited, F4, Alt+Down or Alt+Up drop its list (one
// ui::DroppedList, the DataWindow's drop-down columns show theirs the same
// way) under the field, over whatever lies there, as many lines as the
// control's height below the field holds (Height is that of the dropped
// list), with a scroll bar when VScrollBar is set and it holds more.  While
// it is dropped the list holds the mouse capture and has the keys first: the
// arrows, pages, the wheel and typing move its highlight; Enter or a click on
// an item chooses that item and closes it; Esc (the list's alone, never the
// window's cancel button), a click outside it, F4, Alt+Up, Tab and the focus
// leaving close it and choose nothing.
//
// Closed, the control is only its field for the pointer (hit_height).  Up and
// Down choose the item before or after the current one, as the wheel does
// over the focused list.  With AllowEdit its field edits as a single-line
// edit does (the keys, the mouse, the focus by the keyboard); typed text is
// no item, and `modified` runs when Enter is pressed or the focus leaves
// after a change, as it runs when the user chooses another item.
class DropDownListBox : public EditField {
public:
    DropDownListBox();
    bool Sorted = false;
    bool AllowEdit = false;
    bool VScrollBar = false;
    bool AutoHScroll = false;

    // Position of the new item, or -1.
    rt::Integer AddItem(const rt::String& text);
    rt::Integer InsertItem(const rt::String& text, int pos);
    // Items left, or -1 when pos is out of range (nothing deleted).
    rt::Integer DeleteItem(int pos);
    // First item at or after start+1 whose text is `text`, else the first
    // that starts with it; 0 start = from the top; -1 when none, 0 for an
    // empty text (which finds nothing).
    rt::Integer FindItem(const rt::String& text, int start) const;
    // Selects item `pos` (0 clears the selection); returns it, -1 when out
    // of range.
    rt::Integer SelectItem(int pos);
    // Selects the first match after `start`, wrapping; the position or 0
    // (an empty text finds nothing).  InsertItem at position 0 appends.
    rt::Integer SelectItem(const rt::String& text, int start);
    rt::Integer Reset();
    rt::Integer TotalItems() const { return static_cast<std::int16_t>(items_.size()); }
    rt::String text_of(int pos) const;  // Text(i); "" when out of range
    int selected() const noexcept { return selected_; }
    const std::vector<rt::String>& items() const noexcept { return items_; }

    // The user picks an item: the list closes, selectionchanged(index) runs.
    void choose(int pos);
    bool choose_list_item(const rt::String& text) override;
    // Drops the list (the control takes the focus first) and closes it, as
    // the user's F4 does.
    void drop();
    void close_list();
    bool dropped() const noexcept { return list_.is_open(); }
    const DroppedList& dropped_list() const noexcept { return list_; }
    void on_text(const rt::String& text) override;
    // Keys pick items as in the system's drop-down list: Up and Down (and,
    // unless the text can be edited, Left and Right) the previous and the
    // next item, PageUp and PageDown a page of the list further, Home and
    // End (not in an editable text) the first and the last.  A list whose
    // text cannot be edited takes typed characters: the next item whose text
    // starts with what was typed within a second (letter case aside).
    void on_key_down(int vk, int keyflags) override;
    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void on_mouse_move(int x, int y, std::uint32_t flags) override;
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    void on_double_click(int x, int y, std::uint32_t flags) override;
    void on_mouse_wheel(int x, int y, int notches) override;
    void focus_lost() override;
    void capture_lost() override;
    int hit_height() const override;
    void paint(gfx::Canvas& c) override;
    void paint_dropped(gfx::Canvas& c) override;
    gfx::Rect dropped_rect() const override { return list_.rect(); }
    // The selected text of the field.
    rt::String SelectedText() const;

protected:
    virtual rt::EventResult selectionchanged(int index) { return rt::no_value; }
    virtual rt::EventResult modified() { return rt::no_value; }
    // The field edits with AllowEdit; a press on the button or the list
    // falls outside it.
    bool field_edits() const override { return AllowEdit; }
    bool in_field(int px, int py) const override;
    void undone() override;
    EditView view() const override;

private:
    // Items a page of the closed list moves.
    int page_items() const;
    gfx::Rect text_area() const;
    // The field, and its arrow button (pixels of the control).
    gfx::Rect field_rect() const;
    gfx::Rect button_rect() const;
    // Runs `modified` when the text was edited since the last time.
    void commit_modified();
    // Places the dropped list for the control as it is now, and has the
    // window repaint where it lay and where it lies.
    void place_list();
    void list_changed();
    // A point of the control (layout units) on the window's client area (pixels).
    gfx::Point window_px(int x, int y) const;
    void act_on(DroppedList::Outcome o);

    std::vector<rt::String> items_;
    int selected_ = 0;
    bool edited_ = false;  // typed into since `modified` last ran
    TypeAhead typed_;      // the search by typing of the closed list
    DroppedList list_;
    gfx::Rect list_shown_;  // where the window last had the list drawn
};

class CheckBox : public TextControl {
public:
    CheckBox();
    bool Checked = false;
    bool ThreeState = false;
    bool ThirdState = false;
    // The next state (a three-state box: checked, third state, unchecked).
    void toggle();
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    void on_key_down(int vk, int keyflags) override;
    void paint(gfx::Canvas& c) override;
};

class RadioButton : public TextControl {
public:
    RadioButton();
    bool Checked = false;
    // Checks this one and unchecks the others of its parent.
    void check();
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    // Space checks it; the arrow keys move the focus to the previous or the
    // next radio button of its parent (Up and Left, Down and Right, round
    // the group) and check that one, as clicks do.
    void on_key_down(int vk, int keyflags) override;
    void paint(gfx::Canvas& c) override;
};

class GroupBox : public TextControl {
public:
    bool focusable() const override { return false; }
    void paint(gfx::Canvas& c) override;
};

// A tree view item as scripts read and write it.
struct TreeViewItem {
    rt::String Label;
    rt::Any Data;
    int PictureIndex = 0;
    int SelectedPictureIndex = 0;
    bool Children = false;
    bool Expanded = false;
    bool Selected = false;
    std::int32_t ItemHandle = 0;
    int Level = 0;
};

enum class TreeNavigation {
    RootTreeItem,
    ChildTreeItem,
    NextTreeItem,
    PreviousTreeItem,
    ParentTreeItem,
    CurrentTreeItem
};

// A tree view.  It takes the user's input as the system's tree view does:
//   - a press on an item's picture or label selects it (selectionchanging,
//     which may refuse with 1, then selectionchanged) and gives the tree
//     the focus; a press on its expand button, or a double click on the
//     item, expands or collapses it; a press on empty space (beside a
//     label, below the last row) changes no selection; doubleclicked and
//     rightclicked (on a picture or label) name the item under the pointer
//     (0 for none);
//   - Up, Down, Home, End, PageUp and PageDown move the selection among the
//     items shown; Right expands the selected item (or goes to its first
//     child when it is expanded), Left collapses it (or goes to its
//     parent), Backspace goes to the parent, the keypad's + and - expand
//     and collapse, * expands the item and everything below it (but an
//     item whose data one of its ancestors carries); Ctrl with
//     Up, Down, PageUp, PageDown, Home or End scrolls without selecting;
//   - typed characters select the next item shown whose label starts with
//     what was typed within a second (letter case aside); one character
//     typed again and again goes on to the next item it begins.
// Expanding raises itemexpanding (1 refuses), the first expansion of an item
// whose Children is true and that has none yet itempopulate(handle), then
// itemexpanded; collapsing itemcollapsing and itemcollapsed, and a selected
// item below the collapsed one gives the selection to it.  The selection is
// kept in view: selecting an item (SelectItem too) expands the items above
// it and scrolls to it.  Rows that do not fit scroll, with a vertical
// scroll bar (ui::ScrollBar) whose arrows and track take clicks and whose
// thumb drags.
class TreeView : public TextControl {
public:
    TreeView();
    std::vector<rt::String> PictureName;  // 1-based in scripts: PictureName[1]
    std::int32_t PictureMaskColor = colour::TransparentWhite;
    bool LinesAtRoot = false;
    bool HasButtons = true;
    bool HasLines = true;
    int SortType = 0;  // 3 keeps insertion order too
    BorderStyle Border = BorderStyle::Lowered;

    // Handle of the new item (parent 0: top level), -1 on a bad parent.
    std::int32_t InsertItemLast(std::int32_t parent, const TreeViewItem& item);
    // 1, or -1 when there is no such item.  Handle 0 deletes all.
    rt::Integer DeleteItem(std::int32_t handle);
    // Children reads true for an item that has child items.
    rt::Integer GetItem(std::int32_t handle, TreeViewItem& item) const;
    rt::Integer SetItem(std::int32_t handle, const TreeViewItem& item);
    std::int32_t FindItem(TreeNavigation nav, std::int32_t handle) const;
    // Expands an item; the first expansion of an item whose Children is true
    // and that has none yet raises itempopulate(handle).  -1 for no such
    // item or an expansion itemexpanding refused.
    rt::Integer ExpandItem(std::int32_t handle);
    // Collapses an item (its children stay); -1 as ExpandItem.
    rt::Integer CollapseItem(std::int32_t handle);
    // Selects an item (scrolled into view); -1 for no such item or a change
    // selectionchanging refused.
    rt::Integer SelectItem(std::int32_t handle);
    std::size_t item_count() const noexcept { return nodes_.size(); }
    void paint(gfx::Canvas& c) override;

    // What the user's input does (x, y in layout units).
    void on_lbutton_down(int x, int y, std::uint32_t flags) override;
    void on_double_click(int x, int y, std::uint32_t flags) override;
    void on_rbutton_down(int x, int y, std::uint32_t flags) override;
    // A press on the thumb drags it: the rows follow until the release.
    void on_mouse_move(int x, int y, std::uint32_t flags) override;
    void on_lbutton_up(int x, int y, std::uint32_t flags) override;
    void capture_lost() override;
    // The wheel scrolls three rows a notch; the selection stays.
    void on_mouse_wheel(int x, int y, int notches) override;
    void on_key_down(int vk, int keyflags) override;
    void on_text(const rt::String& text) override;

    // Where a point lies (layout units relative to the control).
    enum class Part { Nowhere, Indent, Button, Picture, Label, Right, LineUp, LineDown, PageUp, PageDown, Thumb };
    struct Hit {
        std::int32_t handle = 0;  // the item of the row, 0 below the rows and on the scroll bar
        Part part = Part::Nowhere;
    };
    Hit hit_test(int x, int y) const;
    // A row as drawn now: its item and where its label and expand button
    // lie (layout units relative to the control; the button's rectangle is
    // empty for an item without one).
    struct ShownRow {
        std::int32_t handle = 0;
        rt::String label;
        gfx::Rect label_rect;
        gfx::Rect button_rect;
    };
    // The rows in view, top to bottom (rows cut by the bottom edge too).
    std::vector<ShownRow> shown_rows() const;
    // The first row in view, counted from 0 among the rows of the items
    // shown (the top-level items and the children of expanded items).
    int top_row() const;

protected:
    virtual rt::EventResult itempopulate(std::int32_t handle) { return rt::no_value; }
    virtual rt::EventResult selectionchanged(std::int32_t oldhandle, std::int32_t newhandle) { return rt::no_value; }

private:
    struct Node {
        TreeViewItem item;
        std::int32_t parent = 0;
        std::vector<std::int32_t> children;
        bool populated = false;
    };
    // A row: an item shown and its depth (0 for the top level).
    struct Row {
        std::int32_t handle;
        int depth;
    };
    // Pixel geometry of the rows (client coordinates).
    struct Geometry {
        int row_height = 18;
        int top = 3;          // y of the first row in view
        gfx::Rect body;       // where rows are drawn
        int page = 1;         // rows that fit whole
        bool scroll_bar = false;
        gfx::Rect bar;        // the scroll bar, when there is one
    };
    // The scroll bar for `first` of `row_count` rows (placed nowhere
    // without one); the paint and the clicks use the same one.
    static ScrollBar scroll_bar(const Geometry& g, int row_count, int first);
    // Places bar_, the one a press or a drag of the thumb acts on.
    void place_bar();
    ScrollBar bar_{true};
    Node* node(std::int32_t h);
    const Node* node(std::int32_t h) const;
    void erase(std::int32_t h);
    std::vector<Row> rows() const;
    Geometry geometry(std::size_t row_count) const;
    int first_row(std::size_t row_count, const Geometry& g) const;
    // Button, picture and label places of a row (pixels).
    struct RowPlaces {
        gfx::Rect button;  // empty without a button
        int button_hit_left = 0, picture_left = 0, label_left = 0, label_right = 0;
        bool picture = false;
    };
    RowPlaces places(const Row& row, int y, const Geometry& g) const;
    bool has_button(const Node& n) const { return HasButtons && (n.item.Children || !n.children.empty()); }
    const gfx::Surface* picture(int index) const;
    bool expand(std::int32_t h);
    bool collapse(std::int32_t h);
    bool toggle(std::int32_t h);
    void expand_all(std::int32_t h);
    // Selects and scrolls to an item; false when selectionchanging refused.
    bool select(std::int32_t h);
    void ensure_visible(std::int32_t h);
    void scroll_to(int top);
    void move_selection(int vk);
    // What the last press hit, and where (layout units): the double click
    // that follows acts on it, whatever the press scrolled.
    Hit press_hit_;
    int press_x_ = 0, press_y_ = 0;
    bool press_kept_ = false;
    std::unordered_map<std::int32_t, Node> nodes_;
    std::vector<std::int32_t> roots_;
    std::int32_t next_ = 0;
    std::int32_t current_ = 0;
    int top_ = 0;  // first row in view
    std::string typed_;  // what incremental search has collected
    std::int64_t typed_at_ = 0;
};

// A custom visual user object composing controls.
class UserObject : public Control {
public:
    UserObject();
    std::int32_t TabTextColor = colour::WindowText;
    BorderStyle Border = BorderStyle::None;
    bool focusable() const override { return false; }
};

}  // namespace ui
