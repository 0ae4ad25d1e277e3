#include "grid/grid_behaviours.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/dw_set.h"
#include "host/host.h"
#include "grid/w_dw_set.h"
#include "platform/datawindow/model.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/builtins.h"
#include "platform/runtime/encoding.h"
#include "platform/ui/window.h"

namespace grid {
namespace {

// Text to a whole number as the runtime's Long() reads it (anything that is
// not a number gives 0), in 32 bits.
std::int32_t long_of(const rt::String& s) {
    rt::Long v = rt::LongOf(s);
    return v.is_null() ? 0 : v.get();
}

// A plain column name: a letter or underscore, then letters, digits and
// underscores.
bool plain_identifier(const std::string& s) {
    if (s.empty()) return false;
    auto alpha = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [&](char ch) {
        unsigned char c = static_cast<unsigned char>(ch);
        return alpha(c) || (c >= '0' && c <= '9');
    });
}

// A sum in the 32-bit arithmetic of the runtime's long: it wraps, it never
// overflows.
std::int32_t long_sum(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

rt::String S(const std::string& s) { return rt::String(s); }

}  // namespace

// ---------------------------------------------------------------------------
// Header-click sort

HeaderSort::HeaderSort(DataWindowControl& dw, const Options& options)
    : is_sorttype(options.first_sorttype), dw_(dw), options_(options) {}

rt::EventResult HeaderSort::sort_on_header_click(long row, DwObject* dwo) {
    const std::string ls_curobj = dwo ? dwo->Name().str() : std::string();
    // Both properties are asked on every click.
    rt::String text = dw_.Describe(S(ls_curobj + ".Text"));
    rt::String band = dw_.Describe(S(ls_curobj + ".Band"));
    if (!(row == 0 && text != rt::String("!") && band == rt::String("header"))) return rt::no_value;

    const std::string ls_curcol = ls_curobj.size() >= 2 ? ls_curobj.substr(0, ls_curobj.size() - 2) : std::string();
    std::string ls_picture;
    if (is_ordercol.str() != ls_curcol) {
        if (is_ordercol.empty() || may_name_arrow()) dw_.Modify(rt::String("DESTROY p_") + is_ordercol);
        is_ordercol = S(ls_curcol);
        ls_picture = options_.ascending_file;
        is_sorttype = "A";
        // X is asked before Width: two statements, so that the order holds.
        const std::int32_t x = long_of(dw_.Describe(S(ls_curobj + ".X")));
        const std::int32_t width = long_of(dw_.Describe(S(ls_curobj + ".Width")));
        const std::int32_t li_pictpos = long_sum(std::int64_t{x} + width - 70);
        const std::string& col = is_ordercol.str();
        std::string ls_addpict = "create bitmap(band=foreground filename=\"" + ls_picture + "\"  x=\"" +
                                 std::to_string(li_pictpos) + "\tInteger(describe('" + col + ".X')) + (Integer(describe('" +
                                 col + ".Width')) - 70)\" y=\"24\"  height=\"33\" width=\"51\" border=\"0\" name=p_" + col +
                                 " visible=\"1\")";
        // The engine's definition is looked at directly: no request names
        // an object that may belong to the DataWindow object.
        arrow_made_ = !(options_.spare_own_objects && dw_.core().definition().object("p_" + col));
        if (arrow_made_) dw_.Modify(S(ls_addpict));
    } else {
        if (is_sorttype == rt::String("A")) {
            ls_picture = "ico/down.gif";
            is_sorttype = "D";
        } else {
            ls_picture = options_.ascending_file;
            is_sorttype = "A";
        }
        if (may_name_arrow())
            dw_.Modify(rt::String("p_") + is_ordercol + rt::String(".filename = \"" + ls_picture + "\""));
    }
    dw_.SetSort(is_ordercol + rt::String(" ") + is_sorttype);
    dw_.Sort();
    return 1;
}

// ---------------------------------------------------------------------------
// Saved layout

SavedLayout::SavedLayout(DataWindowControl& dw, Apply what) : dw_(dw), what_(what) {
    dw_.on("ue_dwset", [this] { open_settings(); });
}

void SavedLayout::of_setdw() {
    dw_.SetRedraw(false);
    register_dw_set();
    rt::Auto<dw::DataStore> ds_dw;  // for this call only
    long rowcntnew = -1;
    db::Transaction* sqlca = host::current().sqlca;
    if (ds_dw->set_DataObject("dw_set") == rt::Integer(1) && sqlca) {
        ds_dw->SetTransObject(*sqlca);
        rt::Long n = ds_dw->Retrieve({rt::Any(dw_.DataObject()), rt::Any(host::current().gs_userid)});
        rowcntnew = n.is_null() ? -1 : n.get();
    }
    if (rowcntnew > 0) {
        auto item = [&](long r, const char* col) -> std::optional<std::string> {
            rt::String v = ds_dw->GetItemString(r, col);
            if (v.is_null()) return std::nullopt;
            return v.str();
        };
        // The columns, in their numbering, and whether a header text heads
        // each.
        struct Column {
            std::string name;
            bool headed;
        };
        std::vector<Column> columns;
        std::set<std::string> column_names;
        const std::int32_t rowcntold = long_of(dw_.Describe("DataWindow.Column.Count"));
        for (std::int32_t i = 1; i <= rowcntold; ++i) {
            std::string ls_column = dw_.Describe(S("#" + std::to_string(i) + ".Name")).str();
            rt::String ls_coltext = dw_.Describe(S(ls_column + "_t.text"));
            column_names.insert(rt::lower_ascii(ls_column));
            columns.push_back({ls_column, ls_coltext != rt::String("!")});
        }
        // The rows that apply: those naming a column of this DataWindow
        // object by a plain name.  A stale row is skipped, so that it cannot
        // stop the rest of the layout.
        std::vector<long> rows;
        std::set<std::string> named;
        for (long i = 1; i <= rowcntnew; ++i) {
            auto ls_column = item(i, "colname");
            if (!ls_column || !plain_identifier(*ls_column) || !column_names.count(rt::lower_ascii(*ls_column))) continue;
            rows.push_back(i);
            named.insert(rt::lower_ascii(*ls_column));
        }

        // Hide pass: every column with a header text that the layout names,
        // with that text.  A column the layout does not name (one added to
        // the DataWindow object after the layout was saved) keeps what the
        // object gives it.
        std::vector<std::string> ls_modify1;
        for (const Column& c : columns)
            if (c.headed && named.count(rt::lower_ascii(c.name))) {
                ls_modify1.push_back(c.name + ".visible='0' ");
                ls_modify1.push_back(c.name + "_t.visible='0' ");
            }
        modify_each(ls_modify1);

        // Show pass, in the order of the rows.  A value that is null leaves
        // its own property alone.  Places and widths are a grid's only: the
        // grid packs its columns with their headers in the order of their x.
        // A tabular or free-form object puts each label over or beside its
        // own field itself, so there the layout gives labels and visibility
        // and every field stays where the object has it.
        const bool grid = dw_.Describe("DataWindow.Processing") == rt::String("1");
        const bool places = what_ == Apply::Everything && grid;
        std::vector<std::string> ls_modify2;
        int last_place = std::numeric_limits<int>::min();  // the greatest x a row gives
        for (long i : rows) {
            const std::string c = *item(i, "colname");
            auto ls_visible = item(i, "colvisible");
            if (ls_visible && *ls_visible == "0") continue;
            ls_modify2.push_back(c + ".Visible='1' ");
            ls_modify2.push_back(c + "_t.visible='1' ");
            // The label is stored without leading blanks; a row stored with
            // some (the header look's, read back from a grid) shows the label
            // alone, and the next save stores it so.
            if (auto ls_coltext = item(i, "coltext")) {
                const std::string label = header_text_lead(c + "_t") + rt::LeftTrim(S(*ls_coltext)).str();
                ls_modify2.push_back(c + "_t.text='" + dw::escape_literal(label, '\'') + "' ");
            }
            if (places) {
                if (auto ls_colx = item(i, "colx")) {
                    ls_modify2.push_back(c + ".x='" + dw::escape_literal(*ls_colx, '\'') + "' ");
                    last_place = std::max(last_place, dw::layout_units(*ls_colx, last_place));
                }
                if (auto ls_columnwidth = item(i, "colwidth"))
                    ls_modify2.push_back(c + ".Width='" + dw::escape_literal(*ls_columnwidth, '\'') + "' ");
            }
        }
        // The columns with a header text that the layout does not name stand
        // after the saved ones, in the order they have.  (In a grid an x
        // only orders the columns; the grid packs them.)
        if (places && last_place != std::numeric_limits<int>::min()) {
            std::vector<std::pair<std::int32_t, std::string>> unnamed;
            for (const Column& c : columns)
                if (c.headed && !named.count(rt::lower_ascii(c.name)))
                    unnamed.emplace_back(long_of(dw_.Describe(S(c.name + ".x"))), c.name);
            std::stable_sort(unnamed.begin(), unnamed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::int64_t place = std::int64_t{last_place} + 1;
            for (const auto& u : unnamed) {
                const std::int64_t x = std::min<std::int64_t>(place++, dw::kMaxLayoutUnits);
                ls_modify2.push_back(u.second + ".x='" + std::to_string(x) + "' ");
            }
        }
        modify_each(ls_modify2);
    }
    dw_.SetRedraw(true);
    layout_applied();
    if (rt::PowerObject* parent = dw_.GetParent()) parent->PostEvent("ue_qx");
}

void SavedLayout::modify_each(const std::vector<std::string>& clauses) {
    std::string request;
    for (const std::string& c : clauses) request += c;
    if (dw_.Modify(S(request)).empty()) return;
    // The DataWindow refused a clause and stopped there: each goes again on
    // its own, so that a refused value leaves only its own property as it
    // was.  The clauses set values, so those applied already change nothing.
    for (const std::string& c : clauses) dw_.Modify(S(c));
}

void SavedLayout::open_settings() {
    ui::OpenWithParm(w_dw_set_var, ui::Parm(static_cast<rt::PowerObject*>(&dw_)));
    of_setdw();
}

// ---------------------------------------------------------------------------
// Header looks

rt::Integer HeaderStyle::of_parsetoarray(const rt::String& as_source, const rt::String& as_delimiter,
                                         rt::Array<rt::String>& as_array) {
    if (as_source.is_null() || as_delimiter.is_null()) return rt::Integer::null();
    if (rt::Trim(as_source).empty()) return 0;
    const std::string& src = as_source.str();
    const rt::String upper_src = rt::Upper(as_source), upper_delim = rt::Upper(as_delimiter);
    const std::int32_t delim_len = static_cast<std::int32_t>(as_delimiter.size());
    auto find = [&](std::int32_t start) -> std::int32_t {
        if (delim_len == 0) return 0;
        rt::Long p = rt::Pos(upper_src, upper_delim, start);
        return p.is_null() ? 0 : p.get();
    };
    std::int32_t pos = find(1);
    if (pos == 0) {
        as_array.set(1, as_source);
        return 1;
    }
    std::int32_t count = 0, start = 1;
    auto take = [&](const std::string& piece) {
        if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "_t") == 0) as_array.set(++count, S(piece));
    };
    while (pos > 0) {
        take(src.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(pos - start)));
        start = pos + delim_len;
        pos = find(start);
    }
    if (static_cast<std::size_t>(start - 1) < src.size()) take(src.substr(static_cast<std::size_t>(start - 1)));
    return static_cast<std::int16_t>(std::min<std::int32_t>(count, 32767));
}

std::int32_t HeaderStyle::right_edge(const std::string& header_text) {
    // Width is asked before x, each by a statement of its own.
    const std::int32_t width = long_of(dw_.Describe(S(header_text + ".width")));
    const std::int32_t x = long_of(dw_.Describe(S(header_text + ".x")));
    // Visibility is read from the engine's definition: no request of the
    // look's own sequence is added.
    const dw::Definition& def = dw_.core().definition();
    if (const dw::DwObject* o = def.object(header_text); o && def.style == dw::Style::Grid) {
        const std::string v = rt::lower_ascii(o->props.get("visible", "1"));
        if (v == "0" || v == "no" || v == "false") return x;
    }
    return long_sum(std::int64_t{x} + width);
}

void HeaderStyle::follow_layout() {
    if (!is_style.is_null() && is_style == rt::String("XP")) of_adjustseparators();
}

rt::Long HeaderStyle::of_getgridwidth() {
    const std::int64_t n = is_objectarray.upper_bound();
    std::int32_t widest = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::string& name = is_objectarray[static_cast<std::int32_t>(i)].str();
        const std::int32_t right = right_edge(name);
        if (right > widest) widest = right;
    }
    return widest;
}

rt::Integer HeaderStyle::of_destroystyle() {
    const std::int64_t n = is_objectarray.upper_bound();
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::string& name = is_objectarray[static_cast<std::int32_t>(i)].str();
        dw_.Modify(S("Destroy " + name + "_line1"));
        dw_.Modify(S("Destroy " + name + "_line2"));
    }
    dw_.Modify("Destroy headerline1");
    dw_.Modify("Destroy headerline2");
    dw_.Modify("Destroy headerline3");
    return 1;
}

rt::Integer HeaderStyle::of_setstylexp() {
    is_style = "XP";
    of_destroystyle();
    const std::int64_t n = is_objectarray.upper_bound();
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::string& h = is_objectarray[static_cast<std::int32_t>(i)].str();
        const std::int32_t right = right_edge(h);
        const std::string r = std::to_string(right), r3 = std::to_string(long_sum(std::int64_t{right} + 3));
        const std::string colour = std::to_string(rt::RGB(199, 197, 178).get());
        dw_.Modify(S("Create line(band=foreground x1=\"" + r + "\" y1=\"12\" x2=\"" + r + "\" y2=\"68\" name=" + h +
                     "_line1 visible=\"1\" pen.style=\"0\" pen.width=\"5\" pen.color=\"" + colour +
                     "\"  background.mode=\"2\" background.color=\"" + colour + "\" )"));
        dw_.Modify(S("Create line(band=foreground x1=\"" + r3 + "\" y1=\"12\" x2=\"" + r3 + "\" y2=\"68\" name=" + h +
                     "_line2 visible=\"1\" pen.style=\"0\" pen.width=\"5\" pen.color=\"16777215\"  background.mode=\"2\" "
                     "background.color=\"16777215\" )"));
        dw_.Modify(S(h + ".y=\"8\""));
        dw_.Modify(S(h + ".height=\"68\""));
        dw_.Modify(S(h + ".border=\"0\""));
        dw_.Modify(S(h + ".color=\"33554432\""));
        dw_.Modify(S(h + ".background.color=\"67108864\""));
        dw_.Modify(S(h + ".font.face=\"Tahoma\""));
        dw_.Modify(S(h + ".font.height=\"-8\""));
        rt::String text = dw_.Describe(S(h + ".Text"));
        dw_.Modify(S(h + ".Text=\"  " + dw::escape_literal(text.str(), '"') + "\""));
    }
    dw_.Modify("DataWindow.Header.Height='84'");
    dw_.Modify("DataWindow.Header.Color= '16312015'");
    const std::string w = std::to_string(of_getgridwidth().get());
    const char* colours[3] = {"RGB(226,222,205)", "RGB(214,210,194)", "RGB(199,197,178)"};
    const char* ys[3] = {"72", "76", "80"};
    for (int k = 0; k < 3; ++k)
        dw_.Modify(S(std::string("Create line(band=header x1=\"0\" y1=\"") + ys[k] + "\" x2=\"" + w + "\" y2=\"" + ys[k] +
                     "\"  name=headerline" + std::to_string(k + 1) +
                     " visible=\"1\" pen.style=\"0\" pen.width=\"5\" pen.color=\"10789024\t" + colours[k] +
                     "\"  background.mode=\"2\" background.color=\"16777215\" )"));
    if (n_cst_gridheader_hottrck* hot = inv_gridheader_hottrck.get()) hot->of_create_hottrack_effects();
    return 1;
}

rt::Integer HeaderStyle::of_adjustseparators() {
    const std::int64_t n = is_objectarray.upper_bound();
    std::int32_t widest = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::string& h = is_objectarray[static_cast<std::int32_t>(i)].str();
        const std::int32_t right = right_edge(h);
        if (right > widest) widest = right;
        const std::string r = std::to_string(right), r3 = std::to_string(long_sum(std::int64_t{right} + 3));
        dw_.Modify(S(h + "_line1.x1=" + r));
        dw_.Modify(S(h + "_line1.x2=" + r));
        dw_.Modify(S(h + "_line2.x1=" + r3));
        dw_.Modify(S(h + "_line2.x2=" + r3));
    }
    dw_.Modify("headerline1.x1=\"0\"");
    dw_.Modify("headerline2.x1=\"0\"");
    dw_.Modify("headerline3.x1=\"0\"");
    const std::string w = std::to_string(widest);
    dw_.Modify(S("headerline1.x2=\"" + w + "\""));
    dw_.Modify(S("headerline2.x2=\"" + w + "\""));
    dw_.Modify(S("headerline3.x2=\"" + w + "\""));
    return 1;
}

std::string HeaderStyle::header_text_lead(const std::string& header_text) const {
    if (is_style.is_null() || is_style.empty()) return {};
    const std::string name = rt::lower_ascii(header_text);
    for (const rt::String& listed : is_objectarray)
        if (rt::lower_ascii(listed.str()) == name) return "  ";
    return {};
}

rt::Integer HeaderStyle::of_setstyleclassic() {
    is_style = "CLASSIC";
    of_destroystyle();
    const std::int64_t n = is_objectarray.upper_bound();
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::string& h = is_objectarray[static_cast<std::int32_t>(i)].str();
        dw_.Modify(S(h + ".y=8"));
        dw_.Modify(S(h + ".height=68"));
        dw_.Modify(S(h + ".border=\"6\""));
        dw_.Modify(S(h + ".color=\"33554432\""));
        dw_.Modify(S(h + ".background.color=\"14606275\""));
    }
    dw_.Modify("DataWindow.Header.Height='84'");
    dw_.Modify("DataWindow.Header.Color= '14606275'");
    return 1;
}

void HeaderStyle::build_header() {
    inv_gridheader_hottrck = rt::create<n_cst_gridheader_hottrck>();
    if (inv_gridheader_hottrck->of_set_requestor(&dw_) != rt::Integer(1)) {
        rt::destroy(inv_gridheader_hottrck);
        inv_gridheader_hottrck.reset();
    }
    rt::String ls_objects = dw_.Describe("Datawindow.Objects");
    if (list_ == HeaderList::Kept) {
        of_parsetoarray(ls_objects, "\t", is_objectarray);
    } else {
        rt::Array<rt::String> copy = is_objectarray;
        of_parsetoarray(ls_objects, "\t", copy);
    }
    of_setstylexp();
}

void HeaderStyle::release_hottrack() {
    if (inv_gridheader_hottrck.valid()) rt::destroy(inv_gridheader_hottrck);
    inv_gridheader_hottrck.reset();
}

void HeaderStyle::track_mouse(int xpos, int ypos, long row, DwObject* dwo) {
    if (is_style.is_null() || is_style != rt::String("XP")) return;
    n_cst_gridheader_hottrck* hot = inv_gridheader_hottrck.get();
    if (!hot) return;
    rt::String band = rt::Lower(dw_.GetBandAtPointer());
    // The object's events are triggered by name, so that what the object
    // (or a descendant of it) defines for them runs.
    if (!band.is_null() && rt::Pos(band, "header").get() > 0)
        hot->TriggerEvent("dwnmousemove", {rt::Arg(xpos), rt::Arg(ypos), rt::Arg(row),
                                           rt::Arg(static_cast<rt::PowerObject*>(dwo))});
    else
        hot->TriggerEvent("process_timer");
    of_adjustseparators();
}

void HeaderStyle::track_timer() {
    if (n_cst_gridheader_hottrck* hot = inv_gridheader_hottrck.get()) hot->TriggerEvent("process_timer");
}

// ---------------------------------------------------------------------------
// Popup menus

void popup_position(DataWindowControl& dw, MenuPlacement where, int& x, int& y) {
    auto value = [](const rt::Integer& v) { return v.is_null() ? 0 : static_cast<int>(v.get()); };
    if (where == MenuPlacement::OwnParent) {
        x = dw.X() + value(dw.PointerX());
        y = dw.Y() + value(dw.PointerY());
        return;
    }
    if (ui::Window* mdi = host::current().g_window_mdi.get()) {
        x = value(mdi->PointerX());
        y = value(mdi->PointerY());
    } else if (ui::Window* own = dw.window()) {
        // Without a frame window the menu opens at the pointer in the grid's
        // own window.
        x = value(own->PointerX());
        y = value(own->PointerY());
    }
}

}  // namespace grid
