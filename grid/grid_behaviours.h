// The behaviours the grid DataWindow controls share, each written once and
// composed into the classes that carry it (the five grid classes here, and
// the common data-entry DataWindow):
//
//   HeaderSort    sort on a click on a header text, with the arrow picture
//                 (the clicked event); parameter: the ascending arrow file.
//   SavedLayout   the user's saved column layout from table dwset (of_setdw)
//                 and the settings event ue_dwset; parameter: whole layout or
//                 labels and visibility only.
//   HeaderStyle   the header text list, the "XP" and "CLASSIC" looks, the
//                 separator upkeep and the hot-track object with its mouse
//                 and timer wiring.
//   pop_grid_menu the popup menu of a right click; parameters: the menu
//                 class and where the position is measured.
//
// Each takes the control it works on when it is constructed; a class lists
// the behaviours as bases after its DataWindow control base and calls the
// protected entry points from its own events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/dw_control.h"
#include "grid/n_cst_gridheader_hottrck.h"
#include "platform/runtime/array.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"

namespace grid {

// ---------------------------------------------------------------------------
class HeaderSort {
public:
    // The column of the last header click ("" before the first) and its
    // direction, "A" or "D" ("D" before the first click).
    rt::String is_ordercol = "";
    rt::String is_sorttype = "D";

    // What a class that carries the sort chooses.
    struct Options {
        const char* ascending_file = "ico/UP.gif";
        // is_sorttype before the first click.
        const char* first_sorttype = "D";
        // Objects of the DataWindow object are safe from the arrow: where an
        // object p_<column> exists that the click did not make, no arrow is
        // made and no later request names that object (the sort runs all the
        // same).  Off: the arrow is created, switched and destroyed by name.
        bool spare_own_objects = false;
    };

protected:
    HeaderSort(DataWindowControl& dw, const char* ascending_file) : HeaderSort(dw, Options{ascending_file}) {}
    HeaderSort(DataWindowControl& dw, const Options& options);
    // The clicked event: 1 after a header click has sorted, else no value.
    rt::EventResult sort_on_header_click(long row, DwObject* dwo);

private:
    // Whether a request may name the arrow p_<is_ordercol>.
    bool may_name_arrow() const { return !options_.spare_own_objects || arrow_made_; }

    DataWindowControl& dw_;
    Options options_;
    bool arrow_made_ = false;  // the arrow of is_ordercol was made by a click
};

// ---------------------------------------------------------------------------
class SavedLayout {
public:
    // Applies the current user's saved layout and posts ue_qx to the
    // control's parent.
    void of_setdw();

    virtual ~SavedLayout() = default;

protected:
    enum class Apply { Everything, LabelsAndVisibility };
    // Defines the control's ue_dwset event: the settings window, then of_setdw.
    SavedLayout(DataWindowControl& dw, Apply what);
    // ue_dwset: opens w_dw_set for the control and waits, then of_setdw.
    void open_settings();
    // What the control's header look shows in front of the header text
    // `header_text`; a saved label is shown behind it (the label itself is
    // stored without it).
    virtual std::string header_text_lead(const std::string& header_text) const { return {}; }
    // Runs when a layout has been applied: a header look follows the
    // columns' new places here.
    virtual void layout_applied() {}

private:
    // Sends the clauses to Modify in one request; when the DataWindow
    // refuses one, each of them on its own.
    void modify_each(const std::vector<std::string>& clauses);

    DataWindowControl& dw_;
    Apply what_;
};

// ---------------------------------------------------------------------------
class HeaderStyle {
public:
    // Names of the header texts ("..._t") of the DataWindow object the
    // control had when it was constructed, and the look applied last ("",
    // "XP" or "CLASSIC").
    rt::Array<rt::String> is_objectarray;
    rt::String is_style = "";

    // Stores the pieces of `as_source` split at `as_delimiter` (any case)
    // that end in "_t" as elements 1, 2, ...; the count (0 for a blank
    // source, null for a null argument, which leave the array alone).
    rt::Integer of_parsetoarray(const rt::String& as_source, const rt::String& as_delimiter,
                                rt::Array<rt::String>& as_array);
    // The greatest right edge (x + width) of the listed header texts.
    rt::Long of_getgridwidth();
    rt::Integer of_destroystyle();
    rt::Integer of_setstylexp();
    rt::Integer of_adjustseparators();
    rt::Integer of_setstyleclassic();

    // The hot-track object, or nullptr when the control has none.
    n_cst_gridheader_hottrck* hottrack() const noexcept { return inv_gridheader_hottrck.get(); }

protected:
    // How the constructor's header text list is kept: in is_objectarray
    // (the looks then dress every header text), or only counted, the names
    // going to a copy (is_objectarray stays as the host fills it).
    enum class HeaderList { Kept, Counted };
    explicit HeaderStyle(DataWindowControl& dw, HeaderList list = HeaderList::Kept) : dw_(dw), list_(list) {}
    // Constructor steps: the hot-track object (kept only for a grid), the
    // header text list, the "XP" look.
    void build_header();
    // Destructor step: the hot-track object goes (and its timer with it).
    void release_hottrack();
    // The dwmousemove and timer events.
    void track_mouse(int xpos, int ypos, long row, DwObject* dwo);
    void track_timer();

    rt::Ref<n_cst_gridheader_hottrck> inv_gridheader_hottrck;

    // What a header look has put in front of a header text: the XP look's
    // two blanks once a look is drawn (the classic look keeps them) on the
    // texts it dresses (those listed in is_objectarray), nothing else.
    std::string header_text_lead(const std::string& header_text) const;
    // After a saved layout has moved and sized the columns: in the "XP"
    // look the separator and header lines move to the header texts' new
    // edges, as they do on a mouse move.
    void follow_layout();

private:
    // x + width of a header text, width asked first; in a grid a hidden
    // header text takes no room, so its edge is its x.
    std::int32_t right_edge(const std::string& header_text);

    DataWindowControl& dw_;
    HeaderList list_;
};

// ---------------------------------------------------------------------------
enum class MenuPlacement {
    FrameWindow,  // the pointer in the application's frame window
    OwnParent,    // the control's position plus the pointer inside it
};

// The rbuttondown event: pops up a fresh menu of class M for the control's
// window and destroys it when the choice is made.
template <class M>
void pop_grid_menu(DataWindowControl& dw, MenuPlacement where);

// Where the popup goes (layout units in the control's window).
void popup_position(DataWindowControl& dw, MenuPlacement where, int& x, int& y);

}  // namespace grid

// ---------------------------------------------------------------------------
#include "platform/ui/menu.h"

namespace grid {

template <class M>
void pop_grid_menu(DataWindowControl& dw, MenuPlacement where) {
    rt::Ref<M> lm_popu = rt::create<M>();
    int x = 0, y = 0;
    popup_position(dw, where, x, y);
    lm_popu->set_parent_window(dw.window());
    lm_popu->PopMenu(x, y);
    rt::destroy(lm_popu);
}

}  // namespace grid
