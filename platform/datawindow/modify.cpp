// Modify: clauses applied in order; the first failing clause stops the
// request and its error text names it (earlier clauses stay applied).
#include <cmath>
#include <cstdlib>

#include "platform/datawindow/datawindow.h"
#include "platform/db/sql_scan.h"
#include "platform/runtime/nullable.h"
#include "platform/ui/units.h"

namespace dw {

namespace {
bool is_geometry(const std::string& p) {
    return p == "x" || p == "y" || p == "width" || p == "height" || p == "x1" || p == "y1" || p == "x2" || p == "y2";
}
bool is_flag(const std::string& p) { return p == "visible" || p == "protect"; }

std::string yes_no(const std::string& v, bool& ok) {
    std::string l = lower_ascii(v);
    ok = true;
    if (l == "yes" || l == "true" || l == "1") return "yes";
    if (l == "no" || l == "false" || l == "0") return "no";
    ok = false;
    return v;
}

const char* const kStyles[] = {"edit", "editmask", "ddlb", "dddw", "checkbox", "radiobuttons"};

bool is_style_name(const std::string& s) {
    for (auto* k : kStyles)
        if (s == k) return true;
    return false;
}

bool style_prop(const std::string& p, std::string& style) {
    auto dot = p.find('.');
    if (dot == std::string::npos) return false;
    std::string head = p.substr(0, dot);
    if (!is_style_name(head)) return false;
    style = head;
    return true;
}

// The switches of the editor a column has (see docs/edit-styles.md).
bool gates_editor(const std::string& sub) {
    return sub == "displayonly" || sub == "readonly" || sub == "required" || sub == "nilisnull";
}

bool listed(std::initializer_list<const char*> names, const std::string& p) {
    for (const char* n : names)
        if (p == n) return true;
    return false;
}

// The properties each kind of object has: those the layout, the renderer, the
// editor, Update and Describe read, and the few that change nothing in this
// toolkit and are taken only at their default (see default_only).
bool has_property(const std::string& kind, const std::string& p) {
    if (listed({"band", "visible", "tag", "pointer", "moveable", "resizeable", "slideleft", "slideup",
                "html.valueishtml"},
               p))
        return true;
    const bool line = kind == "line";
    const bool shape = kind == "rectangle" || kind == "ellipse" || kind == "roundrectangle";
    if (line ? listed({"x1", "y1", "x2", "y2"}, p) : listed({"x", "y", "width", "height"}, p)) return true;
    if (listed({"background.mode", "background.color"}, p)) return true;
    if (line || shape) {
        if (listed({"pen.style", "pen.width", "pen.color"}, p)) return true;
        if (shape && listed({"brush.hatch", "brush.color"}, p)) return true;
        return kind == "roundrectangle" && listed({"ellipsewidth", "ellipseheight"}, p);
    }
    if (p == "border") return true;
    if (kind == "bitmap") return listed({"filename", "originalsize"}, p);
    if (kind == "report" || kind == "graph") return false;
    // Objects with a text of their own.
    if (listed({"alignment", "color", "font.face", "font.height", "font.weight", "font.family", "font.pitch",
                "font.charset", "font.italic", "font.underline", "font.strikethrough"},
               p))
        return true;
    if (kind == "text" || kind == "groupbox") return p == "text";
    if (kind == "button") return listed({"text", "filename"}, p);
    if (kind == "compute") return listed({"expression", "format"}, p);
    if (kind != "column") return false;
    if (listed({"format", "tabsequence", "protect", "values", "validation", "validationmsg", "initial", "dbname",
                "key", "update", "identity", "edit.style", "criteria.required"},
               p))
        return true;
    // The properties of the edit styles' families.
    auto dot = p.find('.');
    if (dot == std::string::npos) return false;
    const std::string family = p.substr(0, dot), sub = p.substr(dot + 1);
    if (!is_style_name(family)) return false;
    if (gates_editor(sub)) return true;
    if (family == "edit")
        return listed({"limit", "case", "autoselect", "autohscroll", "autovscroll", "hscrollbar", "vscrollbar"}, sub);
    if (family == "editmask") return listed({"mask", "autoskip", "spin", "spinincr", "spinrange"}, sub);
    if (family == "ddlb")
        return listed({"limit", "case", "allowedit", "autohscroll", "vscrollbar", "useasborder", "showlist"}, sub);
    if (family == "dddw")
        return listed({"name", "displaycolumn", "datacolumn", "percentwidth", "limit", "case", "allowedit",
                       "autohscroll", "autoretrieve", "vscrollbar", "hscrollbar", "useasborder", "showlist", "lines"},
                      sub);
    if (family == "checkbox") return listed({"on", "off", "other", "text", "threestates", "lefttext"}, sub);
    return sub == "columns";
}

// Properties that change nothing in this toolkit (no pointer shapes over
// objects, no sliding, no moving or sizing by the user, no selecting with the
// mouse): an object's syntax may carry them, and Modify takes them only at
// their default, which it answers.  Null when the value is that default, and
// for any other property.
const char* default_only(const std::string& p, const std::string& value) {
    const std::string v = lower_ascii(value);
    if (p == "pointer") return v == "arrow!" ? nullptr : "Arrow!";
    if (p == "moveable" || p == "resizeable") return v == "0" || v == "no" || v == "false" ? nullptr : "0";
    if (p == "slideup" || p == "slideleft") return v == "no" ? nullptr : "no";
    if (p == "selected.mouse") return v == "no" || v == "0" || v == "false" ? nullptr : "no";
    return nullptr;
}

// Whether a text is a colour: an RGB value, a system colour (window text
// 33554432, button face 67108864, application workspace 268435456, window
// background 1073741824 and 1090519039, 134217728 + a system colour's
// index) or a transparent one (536870912 to 553648127).
bool is_colour(const std::string& text) {
    auto n = whole(text, 0, 0x7FFFFFFF);
    if (!n) return false;
    const auto v = static_cast<std::uint32_t>(*n);
    return v <= 0xFFFFFFu || v == 0x02000000u || v == 0x04000000u || v == 0x10000000u || v == 0x40000000u ||
           v == 0x40FFFFFFu || (v & 0xFF000000u) == 0x20000000u ||
           ((v & 0xFF000000u) == 0x08000000u && (v & 0xFFFFFFu) < static_cast<std::uint32_t>(ui::kSysColourCount));
}

struct Range {
    const char* prop;
    long lo, hi;
};
const Range kRanges[] = {
    {"alignment", 0, 3},   {"border", 0, 6},         {"background.mode", 0, 2}, {"font.weight", 0, 1000},
    {"font.family", 0, 5}, {"font.pitch", 0, 2},     {"font.charset", 0, 255},  {"tabsequence", 0, 32767},
    {"pen.style", 0, 5},   {"pen.width", 0, kMaxLayoutUnits}, {"brush.hatch", 0, 7}};

// The value checked against the property's range: an error text, else "" and
// `value` in the form the readers take ("1" or "0" for a switch of a font).
// Only the default part of a value with an expression is checked.
std::string checked_value(const std::string& p, std::string& value, bool has_expr) {
    const std::string def = value.substr(0, value.find('\t'));
    auto bad = [&] { return "invalid value \"" + value + "\" for " + p; };
    if (const char* d = default_only(p, def))
        return "property " + p + " is taken only at its default (" + d + ") here, not \"" + value + "\"";
    if (p == "color" || (p.size() > 6 && p.compare(p.size() - 6, 6, ".color") == 0))
        return is_colour(def) ? "" : bad();
    for (const Range& r : kRanges)
        if (p == r.prop) return whole(def, r.lo, r.hi) ? "" : bad();
    if (p == "font.height") {
        auto n = whole(def, -kMaxLayoutUnits, kMaxLayoutUnits);
        return n && *n != 0 ? "" : bad();
    }
    if (p == "font.italic" || p == "font.underline" || p == "font.strikethrough") {
        bool ok;
        const std::string v = yes_no(def, ok);
        if (!ok) return bad();
        if (!has_expr) value = v == "yes" ? "1" : "0";
    }
    return "";
}

}  // namespace

std::string DataWindow::apply_dw_property(const std::string& p, const std::string& value, bool quoted) {
    // A property needs a name: an empty one would be written into the
    // syntax as "=value", which no reader takes back.
    if (p.empty() || p.front() == '.' || p.back() == '.' || p.find("..") != std::string::npos)
        return "property name expected";
    // Bands.
    if (std::string bp; Band* b = def_.band_of_path(p, bp)) {
        if (bp == "height") {
            auto n = parse_number(value.substr(0, value.find('\t')));
            if (!n || *n < 0 || *n > kMaxLayoutUnits) return "invalid band height \"" + value + "\"";
        } else if (bp == "color" || bp == "pointer") {
            std::string v = value;
            if (std::string err = checked_value(bp, v, value.find('\t') != std::string::npos); !err.empty())
                return err;
        } else if ((bp == "newpage" || bp == "resetpagecount") && b->name.rfind("header.", 0) == 0) {
            bool ok;
            std::string v = yes_no(value, ok);
            if (!ok) return "expected yes or no for " + bp + ", got \"" + value + "\"";
            b->props.set(bp, v);
            return "";
        } else if (bp != "by" || b->name.rfind("header.", 0) != 0) {
            return "band " + b->name + " has no property " + bp;
        }
        b->props.set(bp, value);
        return "";
    }
    if (std::string err; apply_print_property(p, value, err)) return err;
    if (p == "horizontalscrollposition") {
        auto n = parse_number(value);
        rt::Long lu = n ? rt::Long(*n) : rt::Long::null();  // null beyond the long's range
        if (lu.is_null()) return "invalid scroll position \"" + value + "\"";
        // Clamped to the range once the whole request has laid the columns
        // out (the end of the call keeps the position in range).
        hscroll_ = std::max(0, static_cast<int>(lu.get()));
        return "";
    }
    if (p == "table.select" || p == "table.sqlselect") {
        std::string s = value;
        // SELECT first, after any white space and comments, and parted from
        // what follows by white space, a comment or a sign: as the server of
        // the connection reads comments, else as every server may.
        const std::vector<db::detail::CommentReading> readings =
            trans_ ? trans_->comment_readings() : db::detail::comment_readings(db::detail::SqlDialect::Generic);
        for (const db::detail::CommentReading& comments : readings)
            if (!db::begins_with_keyword(s, "SELECT", comments)) return "SELECT statement expected";
        if (trans_ && trans_->connected()) {
            std::string probe;
            // Retrieval arguments are placeholders for the check.
            SqlResult r = trans_->prepare(s);
            if (r.code < 0) return "Invalid SELECT statement: " + r.error;
        }
        def_.table.set("retrieve", s);
        return "";
    }
    if (p == "table.sort") return SetSort(value) == 1 ? "" : "invalid sort criteria \"" + value + "\"";
    if (p == "table.filter") return SetFilter(value) == 1 ? "" : "invalid filter \"" + value + "\"";
    if (p == "table.updatetable") {
        def_.table.set("update", value);
        return "";
    }
    if (p == "table.updatewhere") {
        auto n = whole(value, 0, 2);
        if (!n) return "expected 0, 1 or 2 for table.updatewhere, got \"" + value + "\"";
        def_.table.set("updatewhere", std::to_string(*n));
        return "";
    }
    if (std::string err = units_error(value); p == "units" && !err.empty()) return err;
    if (p == "readonly" || p == "selected.mouse") {
        bool ok;
        std::string v = yes_no(value, ok);
        if (!ok) return "expected yes or no, got \"" + value + "\"";
        if (std::string err = checked_value(p, v, false); !err.empty()) return err;
        def_.dw.set(p, v);
        return "";
    }
    if (p == "processing" || p == "objects" || p == "column.count" || p == "syntax" || p == "bands")
        return "property " + p + " cannot be changed";
    if (p == "color") {
        std::string v = value;
        if (std::string err = checked_value(p, v, false); !err.empty()) return err;
    } else if (p != "units" && p != "message.title") {
        return "DataWindow has no property " + p;
    }
    def_.dw.set(p, value);
    return "";
}

std::string DataWindow::apply_property(const std::string& target, const std::string& prop, const std::string& value_in,
                                       bool quoted) {
    ++definition_version_;
    std::string value = value_in;
    if (!quoted && value == "!") return "invalid value \"!\"";
    if (target.empty()) return "object name expected";
    if (iequals(target, "datawindow")) return apply_dw_property(prop, value, quoted);
    DwObject* o = nullptr;
    int col = 0;
    if (target[0] == '#') {
        auto n = parse_number(std::string_view(target).substr(1));
        if (!n || *n < 1 || *n > static_cast<double>(def_.columns.size())) return "invalid column number " + target;
        col = static_cast<int>(*n);
        o = def_.object(def_.columns[static_cast<std::size_t>(col - 1)].name);
        if (o && o->kind != "column") o = nullptr;
    } else {
        o = def_.object(target);
        if (!o) col = def_.column_index(target);
    }
    if (!o && !col) return "unknown object \"" + target + "\"";
    if (prop.empty() || prop == "name" || prop == "type" || prop == "id" || prop == "coltype")
        return "property " + prop + " cannot be changed";
    if (!has_property(o ? o->kind : "column", prop)) return "object " + (o ? o->name : target) + " has no property " + prop;

    // Checks by property.
    std::string def_part = value.substr(0, value.find('\t'));
    std::string style;
    bool is_style = style_prop(prop, style);
    // Texts and code tables may hold tabs of their own.
    bool has_expr = !plain_property(prop) && value.find('\t') != std::string::npos;
    // An expression is bound here: a function it cannot call is refused now
    // (a validation rule of blanks is none).
    const bool rule = prop == "validation" && value.find_first_not_of(" \t\r\n") != std::string::npos;
    if (has_expr || rule || (prop == "expression" && o && o->kind == "compute"))
        if (std::string err = bound(has_expr ? value.substr(value.find('\t') + 1) : value); !err.empty())
            return "bad expression: " + err;
    if (is_geometry(prop)) {
        std::string d = def_part;
        while (!d.empty() && d.back() == ' ') d.pop_back();
        while (!d.empty() && d.front() == ' ') d.erase(0, 1);
        auto n = parse_number(d);
        if (!n || std::floor(*n) != *n || std::fabs(*n) > kMaxLayoutUnits) return "invalid value \"" + value + "\" for " + prop;
        value = number_text(*n) + (has_expr ? value.substr(value.find('\t')) : "");
    }
    if (is_flag(prop) && !has_expr) {
        std::string l = lower_ascii(def_part);
        if (l == "1" || l == "true" || l == "yes") value = "1";
        else if (l == "0" || l == "false" || l == "no") value = "0";
        else return "invalid value \"" + value + "\" for " + prop;
    }
    if (std::string err = checked_value(prop, value, has_expr); !err.empty()) return err;
    if (prop == "format")
        if (std::string err = format_fault(def_part); !err.empty()) return err;
    if (prop == "band") {
        std::string b = lower_ascii(value);
        if (b != "foreground" && b != "background" && !def_.band(b)) return "unknown band \"" + value + "\"";
        value = b;
    }
    if (is_style && prop.size() > style.size() + 1) {
        std::string sub = prop.substr(style.size() + 1);
        static const char* const flags[] = {"displayonly", "autoselect", "allowedit",    "autohscroll", "vscrollbar",
                                            "useasborder", "showlist",   "required",     "nilisnull",   "autovscroll",
                                            "hscrollbar",  "spin",       "autoskip",     "threestates", "lefttext",
                                            "autoretrieve", "readonly"};
        for (auto* f : flags)
            if (sub == f) {
                bool ok;
                std::string v = yes_no(value, ok);
                if (!ok) return "expected yes or no for " + prop + ", got \"" + value + "\"";
                value = v;
            }
        if (sub == "case") {
            const std::string l = lower_ascii(value);
            if (l != "any" && l != "upper" && l != "lower")
                return "expected any, upper or lower for " + prop + ", got \"" + value + "\"";
            value = l;
        }
        if (sub == "limit") {
            auto n = parse_number(value);
            if (!n || *n < 0) return "invalid limit \"" + value + "\"";
        }
        // The numbers the editors read.
        if ((sub == "percentwidth" || sub == "columns") && !whole(value, 0, kMaxLayoutUnits))
            return "invalid value \"" + value + "\" for " + prop;
        if (sub == "spinincr" && !parse_number(rt::trim(value)))
            return "invalid value \"" + value + "\" for " + prop;
        if (sub == "lines") {
            auto n = parse_number(value);
            if (!n || *n < 0 || *n > 32767) return "invalid lines \"" + value + "\"";
        }
    }
    // An initial value is one of the column's type (or "today" for a date);
    // it belongs to the column's definition, where a new row takes it.
    if (prop == "initial") {
        ColumnDef& c = def_.columns[static_cast<std::size_t>((o ? o->column : col) - 1)];
        if (std::string err = initial_error(value, c.type); !err.empty()) return err;
        c.extra.set(prop, value);
        if (o) o->props.erase(prop);
        return "";
    }
    // The update settings, which Update reads from the column's definition.
    if (prop == "dbname") {
        if (value.empty()) return "invalid value \"\" for dbname";
        def_.columns[static_cast<std::size_t>((o ? o->column : col) - 1)].dbname = value;
        return "";
    }
    if (prop == "key" || prop == "update" || prop == "identity") {
        bool ok;
        const bool on = yes_no(value, ok) == "yes";
        if (!ok) return "expected yes or no for " + prop + ", got \"" + value + "\"";
        ColumnDef& c = def_.columns[static_cast<std::size_t>((o ? o->column : col) - 1)];
        (prop == "key" ? c.key : prop == "update" ? c.update : c.identity) = on;
        return "";
    }

    if (!o) {
        def_.columns[static_cast<std::size_t>(col - 1)].extra.set(prop, value);
        return "";
    }
    if (prop == "edit.style") {
        // Naming the style switches to it; the other properties stay.
        std::string v = lower_ascii(value);
        if (!is_style_name(v)) return "unknown edit style \"" + value + "\"";
        value = v;
    } else if (is_style) {
        // A property of a family describes that editor and makes it the
        // column's; a switch of an editor applies only to the one the column
        // has.  The other families' properties stay for a switch back.
        const std::string current = edit_style(o->column);
        const bool gate = gates_editor(prop.substr(style.size() + 1));
        if (gate && style != current)
            return "column " + o->name + " has edit style " + current + ", not " + style;
        if (!gate) o->props.set("edit.style", style);
    }
    o->props.set(prop, value);
    if (o->kind == "column" && drop_.column == o->column && (is_style || prop == "values" || prop == "protect"))
        close_drop_down();
    if (prop == "dddw.name") children_.erase(lower_ascii(o->name));
    if (prop == "values") {
        value_items_.erase(lower_ascii(o->name));
        code_table_changed(o->column);
    }
    // The grid lays its cells out again when the request is done; an x
    // given to a cell is its new place.
    if ((prop == "x" || prop == "width" || prop == "visible" || prop == "band") && grid_cell(*o)) {
        if (prop == "x") grid_places_[lower_ascii(o->name)] = layout_units(value);
        grid_flow_pending_ = true;
    }
    // A text a script moves (into the header band, or over another column)
    // belongs where it comes to lie, once the request is done.
    if (o->kind == "text" && def_.style == Style::Grid && (prop == "band" || (prop == "x" && header_text(*o))))
        header_moved_.push_back(o->name);
    return "";
}

std::string DataWindow::modify(std::string_view request) {
    const ShownChange told{*this};
    auto done = [&](std::string answer) {
        pair_moved_header_texts();
        if (grid_flow_pending_) flow_grid();
        // A field with nothing typed shows the item by its new mask or
        // edit style ("05/06/2026" once the column has "dd/mm/yyyy").
        if (!edit_dirty_ && current_row_ >= 1 && current_row_ <= RowCount() && current_col_ >= 1 &&
            current_col_ <= static_cast<int>(def_.columns.size()) && edit_.text != edit_text(current_col_, current_row_))
            load_edit();
        record(LogEntry::Modify, std::string(request), answer);
        return answer;
    };
    SynReader r(request);
    for (;;) {
        r.skip_blanks();
        if (r.at_end()) break;
        std::size_t start = r.pos();
        auto fail = [&](const std::string& why) {
            // The clause: from its start to the next blank outside quotes
            // (or the whole statement for create).
            std::string clause(request.substr(start, std::min<std::size_t>(request.size() - start, 80)));
            auto nl = clause.find_first_of("\r\n");
            if (nl != std::string::npos) clause.resize(nl);
            return done("Line 1  Column " + std::to_string(start + 1) + ": " + why + " in \"" + clause + "\"");
        };
        std::string w = r.word();
        if (w.empty()) {
            r.set_pos(start);
            return fail("incorrect syntax");
        }
        if (iequals(w, "create")) {
            SynStatement st;
            SynError e;
            if (!r.statement(st, e)) return fail("incorrect syntax (" + e.message + ")");
            // Clause end for the error text.
            std::string err = def_.add_object(st);
            if (!err.empty()) return fail(err);
            // Its expressions are bound as it is made: a fault leaves it out.
            Definition made;
            made.objects.push_back(def_.objects.back());
            if (err = bound(made); !err.empty()) {
                def_.objects.pop_back();
                def_.reindex();
                return fail("bad expression: " + err);
            }
            if (!def_.objects.empty() && grid_cell(def_.objects.back())) {
                grid_flow_pending_ = true;
                adopt_header_texts(def_.objects.back());  // texts that lay over no cell may lie over it
            }
            if (!def_.objects.empty() && header_text(def_.objects.back())) pair_header_text(def_.objects.back());
            code_table_changed(0);
            continue;
        }
        if (iequals(w, "destroy")) {
            r.skip_blanks();
            std::string name = r.word();
            if (iequals(name, "column")) {
                r.skip_blanks();
                name = r.word();
            }
            if (name.empty()) return fail("object name expected after destroy");
            const DwObject* o = def_.object(name);
            if (!o) return fail("unknown object \"" + name + "\"");
            if (grid_cell(*o)) {
                grid_flow_pending_ = true;
                // Its header texts stay where they are, belonging to no cell.
                const std::string cell = lower_ascii(o->name);
                std::erase_if(header_cells_, [&](const auto& p) { return p.second == cell; });
            }
            header_cells_.erase(lower_ascii(o->name));
            def_.destroy(name);
            code_table_changed(0);
            continue;
        }
        // <target>.<prop>[.<sub>] = value
        std::size_t after_word = r.pos();
        r.skip_blanks();
        if (r.peek() != '=') {
            r.set_pos(after_word);
            return fail("'=' expected");
        }
        r.set_pos(r.pos() + 1);
        r.skip_blanks();
        std::string value;
        bool quoted = false;
        char c = r.peek();
        if (c == '"' || c == '\'') {
            SynError e;
            if (!r.quoted(value, e)) return fail("unterminated string");
            quoted = true;
        } else {
            value = r.word();
            if (value.empty()) return fail("value expected");
        }
        auto dot = w.find('.');
        if (dot == std::string::npos) return fail("property expected");
        std::string target = w.substr(0, dot);
        std::string prop = lower_ascii(w.substr(dot + 1));
        std::string err = apply_property(target, prop, value, quoted);
        if (!err.empty()) return fail(err);
    }
    return done("");
}

}  // namespace dw
