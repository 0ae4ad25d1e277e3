/*
 * Hot-tracks a grid DataWindow's column header texts. of_set_requestor must accept a grid first;
 * of_create_hottrack_effects then adds a hidden thin rectangle under each visible detail column's
 * header text (column name plus the header suffix, then "_rect"). A mouse move over such a header
 * text gives it an opaque background (and border), moves, sizes and shows its rectangle, and
 * starts a 200 ms timer on the grid's window. Each tick compares the object under the pointer with
 * the hot text and, once they differ, restores the text, hides the rectangle and kills the timer.
 * The destructor kills the timer as well.
 */
#include "grid/n_cst_gridheader_hottrck.h"

#include "platform/runtime/builtins.h"
#include "platform/runtime/system.h"

namespace grid {
namespace {

// A Describe answer as a whole number (text that is no number gives 0),
// computed in 32 bits.
std::int32_t as_long(const rt::String& s) {
    // A null conversion, such as from text that is no number, becomes 0.
    rt::Long v = rt::LongOf(s);
    return v.is_null() ? 0 : v.get();
}

// The row argument of a mouse event, null when it is none.
rt::Long row_arg(const rt::Args& a) { return a.size() > 2 ? a[2].to_long() : rt::Long::null(); }

int int_arg(const rt::Args& a, std::size_t i) {
    // A missing argument, or one that is no number, counts as 0.
    if (i >= a.size()) return 0;
    rt::Long v = a[i].to_long();
    return v.is_null() ? 0 : v.get();
}

}  // namespace

n_cst_gridheader_hottrck::n_cst_gridheader_hottrck() {
    // Both tracking events can be triggered by name: dwnmousemove with the
    // grid's four mouse-move arguments (xpos, ypos, row, dwo).
    on("dwnmousemove", [this](const rt::Args& a) -> rt::EventResult {
        const rt::Long row = row_arg(a);
        // Without a row argument the move is ignored, so nothing is tracked.
        if (row.is_null()) return rt::no_value;
        // A fourth argument that is not a DwObject gives nullptr, which dwnmousemove ignores.
        DwObject* dwo = a.size() > 3 ? dynamic_cast<DwObject*>(a[3].object()) : nullptr;
        return dwnmousemove(int_arg(a, 0), int_arg(a, 1), row.get(), dwo);
    });
    on("process_timer", [this] { process_timer(); });
}

rt::EventResult n_cst_gridheader_hottrck::destructor() {
    // No tick may reach an object that is gone: stop the timer it runs on
    // its grid's window.
    if (DataWindowControl* dw = idw_requestor.get()) killtimer(rt::Handle(dw), 0);
    // Drops the reference to the hot text so the object holds nothing of the grid after
    // destruction.
    idwo_columnheader_text.reset();
    return rt::no_value;
}

rt::Long n_cst_gridheader_hottrck::settimer(const rt::Long& hwnd, const rt::Long& nidevent, const rt::Long& uelapse,
                                            const rt::Long&) {
    // Any null argument returns 0 without setting a timer.
    if (hwnd.is_null() || nidevent.is_null() || uelapse.is_null()) return 0;
    // The values are reinterpreted as unsigned 32 bits, so an id of -1 becomes 4294967295.
    rt::ULong r = rt::SetTimer(hwnd, rt::ULong(static_cast<std::uint32_t>(nidevent.get())),
                               rt::ULong(static_cast<std::uint32_t>(uelapse.get())));
    return r.is_null() ? rt::Long(0) : rt::Long(static_cast<std::int32_t>(r.get()));
}

rt::Long n_cst_gridheader_hottrck::killtimer(const rt::Long& hwnd, const rt::Long& nidevent) {
    if (hwnd.is_null() || nidevent.is_null()) return 0;
    rt::Boolean r = rt::KillTimer(hwnd, rt::ULong(static_cast<std::uint32_t>(nidevent.get())));
    // Returns 1 only when KillTimer reports true; a null or false answer gives 0.
    return (!r.is_null() && r.get()) ? 1 : 0;
}

rt::Integer n_cst_gridheader_hottrck::of_set_requestor(DataWindowControl* adw) {
    if (!adw || !adw->is_valid()) return failure;
    // A control without a DataWindow object shows no grid.
    if (adw->DataObject().empty()) return failure;
    // Only a grid-style DataWindow is accepted; on any failure an earlier requestor stays in
    // place.
    if (adw->Describe("DataWindow.Processing") != rt::String("1")) return failure;
    idw_requestor = rt::Ref<DataWindowControl>(adw);
    return success;
}

void n_cst_gridheader_hottrck::of_set_useborder(const rt::Boolean& ab_switch) {
    // A null switch leaves the current setting.
    if (!ab_switch.is_null()) ib_useborder = ab_switch.get();
}

void n_cst_gridheader_hottrck::of_set_header_suffix(const rt::String& as_suffix) {
    if (as_suffix.is_null()) return;
    rt::String s = rt::Trim(as_suffix);
    // The suffix is trimmed, so " _t " becomes "_t"; a blank one keeps the previous suffix.
    if (s.empty()) return;
    is_defaultheadersuffix = s;
}

rt::Integer n_cst_gridheader_hottrck::of_getobjects(rt::Array<rt::String>& as_objlist, const rt::String& as_objtype,
                                                    const rt::String& as_band, bool ab_visibleonly) {
    DataWindowControl* dw = idw_requestor.get();
    // With no requestor the list is left untouched and the count is 0.
    if (!dw) return 0;
    const std::string list = dw->Describe("Datawindow.Objects").str();
    std::int32_t count = 0;
    auto examine = [&](const std::string& name) {
        rt::String type = dw->Describe(rt::String(name + ".type"));
        rt::String band = dw->Describe(rt::String(name + ".band"));
        rt::String visible = dw->Describe(rt::String(name + ".visible"));
        bool ok = (type == as_objtype || as_objtype == rt::String("*")) &&
                  (band == as_band || as_band == rt::String("*")) &&
                  (visible == rt::String("1") || !ab_visibleonly);
        // Matches fill elements 1, 2, ... in list order; elements beyond the count from an earlier
        // call are left as they were.
        if (ok) as_objlist.set(++count, rt::String(name));
    };
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = list.find('\t', start);
        if (tab == std::string::npos) break;
        examine(list.substr(start, tab - start));
        start = tab + 1;
    }
    // The piece after the last tab is examined too, so "a\tb" examines "a" and "b", and an empty
    // list examines "" once.
    examine(list.substr(start));
    // Clamped to the 16-bit Integer range.
    return static_cast<std::int16_t>(count > 32767 ? 32767 : count);
}

rt::Integer n_cst_gridheader_hottrck::of_create_hottrack_effects() {
    DataWindowControl* dw = idw_requestor.get();
    rt::Array<rt::String> cols;
    rt::Integer n = of_getobjects(cols, "column", "detail", true);
    // No requestor counts as success; of_getobjects above has then returned 0 anyway.
    if (!dw) return success;
    std::string errors;
    const std::string c = is_httrck_underline_color.str();
    for (std::int32_t i = 1; i <= n.get(); ++i) {
        const std::string col = cols[i].str();
        const std::string h = col + is_defaultheadersuffix.str();
        // The four answers in this order, each asked by a statement of its own.
        const rt::String x = dw->Describe(rt::String(col + ".x"));
        const std::int32_t top = as_long(dw->Describe(rt::String(h + ".y")));
        const std::int32_t height = as_long(dw->Describe(rt::String(h + ".height")));
        const std::int32_t w = as_long(dw->Describe(rt::String(h + ".width")));
        // Computed in 64 bits so the sum cannot overflow. For y=4 and height=64 the rectangle
        // starts at 58 and, being 10 high, ends on the header text's bottom edge at 68.
        const std::int64_t y = std::int64_t{top} + height - 10;
        std::string st = "create rectangle(band=header  band=foreground x=\"" + x.str() + "\" y=\"" + std::to_string(y) +
                         "\" height=\"10\" width=\"" + std::to_string(w) + "\" name=" + h + "_rect visible=\"0\" brush.color=\"" +
                         c + "\" pen.style=\"0\" pen.width=\"5\" pen.color=\"" + c + "\"  background.mode=\"2\" background.color=\"" +
                         c + "\" )";
        // Modify returns error text; every column is still attempted, and any error text at all
        // makes the result failure.
        errors += dw->Modify(rt::String(st)).str();
    }
    return errors.empty() ? success : failure;
}

void n_cst_gridheader_hottrck::restore(DwObject& text, bool border_first) {
    DataWindowControl* dw = idw_requestor.get();
    // border_first only decides whether the border is reset before or after the background. The
    // mouse-move path resets it first and the timer path last.
    if (ib_useborder && border_first) text.set("border", rt::String(std::to_string(ii_default_border)));
    text.set("background.mode", rt::String(std::to_string(transparent_mode)));
    text.set("background.color", "536870912");
    if (ib_useborder && !border_first) text.set("border", rt::String(std::to_string(ii_default_border)));
    // The rectangle's name is the header text's name plus "_rect", matching the names
    // of_create_hottrack_effects gives.
    if (dw) dw->Modify(text.Name() + rt::String("_rect.visible='0'"));
}

rt::EventResult n_cst_gridheader_hottrck::dwnmousemove(int, int, long row, DwObject* dwo) {
    DataWindowControl* dw = idw_requestor.get();
    // Only events with row 0 and an object are considered.
    if (row != 0 || !dwo) return rt::no_value;
    if (dwo->Type() != rt::String(object_type)) return rt::no_value;
    if (dwo->Band() != rt::String("header")) return rt::no_value;
    if (DwObject* hot = idwo_columnheader_text.get()) {
        // The same text is still hot, so nothing is redone and the running timer is kept.
        if (hot->Name() == dwo->Name()) return rt::no_value;
        // Another text becomes hot: the old one goes back without stopping
        // the timer, which is set again below (its period starts anew).
        restore(*hot, true);
    }
    idwo_columnheader_text = rt::Ref<DwObject>(dwo);
    dwo->set("background.mode", rt::String(std::to_string(opaque_mode)));
    dwo->set("background.color", "1073741824");
    if (ib_useborder) dwo->set("border", rt::String(std::to_string(ii_hottrack_border)));
    // With no grid the text is dressed, but no rectangle is shown and no timer started.
    if (!dw) return rt::no_value;
    const std::string name = dwo->Name().str();
    rt::String width = dw->Describe(rt::String(name + ".width"));
    rt::String x = dw->Describe(rt::String(name + ".x"));
    // The rectangle takes the text's current width and x, so it follows columns moved or sized
    // since it was created.
    dw->Modify(rt::String(name + "_rect.width=") + width);
    dw->Modify(rt::String(name + "_rect.x=") + x);
    dw->Modify(rt::String(name + "_rect.visible='1'"));
    settimer(rt::Handle(dw), 0, 200, 0);
    return rt::no_value;
}

void n_cst_gridheader_hottrck::process_timer() {
    DataWindowControl* dw = idw_requestor.get();
    if (!dw) return;
    // The object's name is the part before the first tab of the answer.
    std::string at = dw->GetObjectAtPointer().str();
    DwObject* hot = idwo_columnheader_text.get();
    // With no hot text the tick returns at once.
    if (!hot) return;
    std::size_t tab = at.find('\t');
    std::string under = tab == std::string::npos ? at : at.substr(0, tab);
    // While the pointer stays on the hot text, the highlight and the timer stay.
    if (hot->Name().str() == under) return;
    restore(*hot, false);
    idwo_columnheader_text.reset();
    // The next mouse move over a header text starts tracking anew.
    killtimer(rt::Handle(dw), 0);
}

}  // namespace grid
