// Describe: answers from the object model.
#include <cstdlib>

#include "platform/datawindow/datawindow.h"
#include "platform/datawindow/scan.h"
#include "platform/runtime/nullable.h"

namespace dw {

namespace {
// Splits a Describe request into paths at blanks outside quotes and brackets.
std::vector<std::string> split_paths(std::string_view s) {
    // TextScanner tracks quotes and bracket depth, so blanks split paths only outside them. For
    // example, "a.x evaluate('a b', 1)" gives two paths. Runs of blanks produce no empty paths.
    std::vector<std::string> out;
    std::string cur;
    for (TextScanner sc(s); !sc.at_end(); sc.next()) {
        char c = sc.byte();
        if (sc.in_code() && sc.depth() <= 0 && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += sc.unit();
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

struct Default {
    const char* prop;
    const char* value;
};
// Answers for properties an object has without having been given them.
const Default kObjectDefaults[] = {
    {"visible", "1"},          {"border", "0"},           {"color", "0"},           {"background.mode", "1"},
    {"background.color", "536870912"}, {"alignment", "0"}, {"font.face", "Arial"},  {"font.height", "-9"},
    {"font.weight", "400"},    {"font.family", "2"},      {"font.pitch", "2"},      {"font.charset", "0"},
    {"font.italic", "0"},      {"font.underline", "0"},   {"font.strikethrough", "0"}, {"pointer", "Arrow!"},
    {"moveable", "0"},         {"resizeable", "0"},       {"slideleft", "no"},      {"slideup", "no"},
    {"html.valueishtml", "0"}, {"tag", "?"},              {"crosstab.repeat", "no"},
};
// Position and size defaults, used for every kind except line.
const Default kGeometry[] = {{"x", "0"}, {"y", "0"}, {"width", "0"}, {"height", "0"}};
// Endpoint defaults, used only for lines.
const Default kLine[] = {{"x1", "0"}, {"y1", "0"}, {"x2", "0"}, {"y2", "0"}};
// Pen defaults for lines, rectangles, ellipses and round rectangles.
const Default kPen[] = {{"pen.style", "0"}, {"pen.width", "1"}, {"pen.color", "0"}};
// Brush defaults for the filled shapes only.
const Default kBrush[] = {{"brush.hatch", "7"}, {"brush.color", "0"}};
const Default kColumn[] = {{"tabsequence", "0"},   {"protect", "0"},           {"format", "[general]"},
                           {"values", "?"},        {"dddw.name", "?"},         {"dddw.displaycolumn", "?"},
                           {"dddw.datacolumn", "?"}, {"edit.limit", "0"},      {"edit.autoselect", "no"},
                           {"edit.displayonly", "no"}, {"editmask.mask", "?"}, {"editmask.displayonly", "no"},
                           {"ddlb.limit", "0"},    {"ddlb.allowedit", "no"},   {"ddlb.autohscroll", "no"},
                           {"ddlb.vscrollbar", "no"}, {"ddlb.useasborder", "no"}, {"ddlb.showlist", "no"},
                           {"dddw.allowedit", "no"}, {"dddw.autohscroll", "no"}, {"dddw.vscrollbar", "no"}, {"dddw.lines", "0"},
                           {"dddw.useasborder", "no"}, {"dddw.showlist", "no"}, {"checkbox.on", "?"},
                           {"checkbox.off", "?"}, {"checkbox.text", ""},     {"validation", "?"},
                           {"validationmsg", "?"}, {"initial", "?"},         {"criteria.required", "no"}};

// A linear search with an exact, case-sensitive match; callers pass lowercased property names, and
// nullptr means no default.
const char* find_default(const Default* b, const Default* e, const std::string& p) {
    for (; b != e; ++b)
        if (p == b->prop) return b->value;
    return nullptr;
}
template <std::size_t N>
const char* find_default(const Default (&a)[N], const std::string& p) {
    return find_default(a, a + N, p);
}

}  // namespace

// Answers each path on its own line in request order. Before any definition is loaded, every path
// answers "!". Each request is logged with its whole answer.
std::string DataWindow::describe(std::string_view request) {
    std::string answer;
    auto paths = split_paths(request);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i) answer += '\n';
        answer += loaded_ ? describe_path(paths[i]) : "!";
    }
    record(LogEntry::Describe, std::string(request), answer);
    return answer;
}

// Lookup order is name and type, then properties the object was given, then column definition
// values, then kind-specific, geometry, pen, brush and general defaults. "!" is returned when
// nothing matches.
std::string DataWindow::describe_object(const DwObject& o, const std::string& p) {
    if (p == "name") return o.name;
    if (p == "type") return o.kind;
    bool line = o.kind == "line";
    if (auto* v = o.props.find(p)) {
        // A text property set on a kind that shows no text answers "!".
        if (p == "text" && !(o.kind == "text" || o.kind == "button" || o.kind == "groupbox")) return "!";
        return *v;
    }
    if (o.kind == "column") {
        // o.column is a 1-based index into def_.columns and must be in range.
        const ColumnDef& c = def_.columns[static_cast<std::size_t>(o.column - 1)];
        if (p == "coltype") return c.type.text();
        if (p == "dbname") return c.dbname.empty() ? "?" : c.dbname;
        if (p == "id") return std::to_string(o.column);
        if (p == "edit.style") return edit_style(o.column);
        if (p == "key") return c.key ? "yes" : "no";
        if (p == "update") return c.update ? "yes" : "no";
        if (p == "identity") return c.identity ? "yes" : "no";
        if (auto* v = c.extra.find(p)) return *v;
        if (auto* d = find_default(kColumn, p)) return d;
    }
    if (o.kind == "compute") {
        // A compute that was given no expression answers empty.
        if (p == "expression") return "";
        if (p == "format") return "[general]";
    }
    if (o.kind == "text" && p == "text") return "";
    if (o.kind == "bitmap" && p == "filename") return "";
    // Lines answer x1 to y2 instead of x, y, width and height.
    if (line) {
        if (auto* d = find_default(kLine, p)) return d;
    } else if (auto* d = find_default(kGeometry, p)) {
        return d;
    }
    if (line || o.kind == "rectangle" || o.kind == "ellipse" || o.kind == "roundrectangle")
        if (auto* d = find_default(kPen, p)) return d;
    if (o.kind == "rectangle" || o.kind == "ellipse" || o.kind == "roundrectangle")
        if (auto* d = find_default(kBrush, p)) return d;
    if (auto* d = find_default(kObjectDefaults, p)) return d;
    return "!";
}

// Answers for a column that has no column object in the layout; col is 1-based.
std::string DataWindow::describe_column_def(int col, const std::string& p) {
    const ColumnDef& c = def_.columns[static_cast<std::size_t>(col - 1)];
    if (p == "name") return c.name;
    if (p == "type") return "column";
    if (p == "coltype") return c.type.text();
    if (p == "dbname") return c.dbname.empty() ? "?" : c.dbname;
    if (p == "id") return std::to_string(col);
    if (p == "key") return c.key ? "yes" : "no";
    if (p == "update") return c.update ? "yes" : "no";
    if (p == "identity") return c.identity ? "yes" : "no";
    if (p == "band") return "detail";
    if (auto* v = c.extra.find(p)) return *v;
    // Explicit extras come first, but such a column otherwise answers not visible, because no
    // object shows it.
    if (p == "visible") return "0";  // not shown anywhere
    if (auto* d = find_default(kColumn, p)) return d;
    if (auto* d = find_default(kGeometry, p)) return d;
    return "!";
}

std::string DataWindow::describe_dw(const std::string& p) {
    // Gives named objects separated by tabs; unnamed ones are skipped, so objects "a", "" and "b"
    // give "a\tb".
    if (p == "objects") {
        std::string r;
        bool first = true;
        for (auto& o : def_.objects) {
            if (o.name.empty()) continue;
            if (!first) r += '\t';
            r += o.name;
            first = false;
        }
        return r;
    }
    if (p == "processing") return std::to_string(processing_code(def_.style));
    if (p == "column.count") return std::to_string(def_.columns.size());
    if (p == "syntax") return def_.write();
    if (p == "horizontalscrollposition") return std::to_string(hscroll_);
    if (p == "verticalscrollposition") return std::to_string(vertical_position());
    if (p == "firstrowonpage") {
        // In preview, with first_row_ 21, rows_per_page 20 and 30 rows, the page runs from 21 to
        // min(40, 30) = 30.
        if (preview()) return std::to_string(RowCount() ? first_row_ : 0);
        return std::to_string(first_row_on_page());
    }
    if (p == "lastrowonpage") {
        if (preview()) {
            long last = first_row_ + rows_per_page() - 1;
            return std::to_string(RowCount() ? std::min(last, RowCount()) : 0);
        }
        return std::to_string(last_row_on_page());
    }
    if (p == "rowcount") return std::to_string(RowCount());
    if (p == "table.select" || p == "table.sqlselect") {
        // Double quotes and tildes come back with the engine's escape, so
        // that the answer written back between double quotes (Modify of
        // "datawindow.table.select") is the same statement.
        return escape_literal(def_.table.get("retrieve"), '"', LineBreaks::Kept);
    }
    if (p == "table.sort") return def_.table.get("sort");
    // Unset filter and update table answer "?", and updatewhere answers "0".
    if (p == "table.filter") return def_.table.get("filter", "?");
    if (p == "table.updatetable") return def_.table.get("update", "?");
    if (p == "table.updatewhere") return def_.table.get("updatewhere", "0");  // as Update reads it
    // Gives one "name<TAB>type" line per argument, or "?" when there are none.
    if (p == "table.arguments") {
        std::string r;
        for (auto& a : def_.arguments) {
            if (!r.empty()) r += '\n';
            r += a.name + "\t" + a.type;
        }
        return r.empty() ? "?" : r;
    }
    // Any other table property is read by its name after "table.", or answers "?" when unset.
    if (p.rfind("table.", 0) == 0) {
        if (auto* v = def_.table.find(p.substr(6))) return *v;
        return "?";
    }
    // Band properties: datawindow.<band>.<prop>, band names header, header.1 ...
    if (std::string bp; const Band* b = def_.band_of_path(p, bp)) {
        if (auto* v = b->props.find(bp)) return *v;
        if (bp == "height") return "0";
        if (bp == "color") return "536870912";
        if (bp == "pointer") return "Arrow!";
        if ((bp == "newpage" || bp == "resetpagecount") && b->name.rfind("header.", 0) == 0) return "no";
        if (bp.find('.') == std::string::npos) return "!";
    }
    // Print properties are checked before the DataWindow's own properties and defaults.
    if (std::string a; describe_print_property(p, a)) return a;
    if (auto* v = def_.dw.find(p)) return *v;
    static const Default kDw[] = {{"readonly", "no"},
                                  {"units", "0"},
                                  {"color", "16777215"},
                                  {"message.title", "DataWindow Error"},
                                  {"zoom", "100"},
                                  {"printer", ""},
                                  {"print.documentname", ""},
                                  {"print.page.rangeinclude", "0"},
                                  {"print.collate", "yes"},
                                  {"print.page.range", ""},
                                  {"print.copies", "0"},
                                  {"print.filename", ""},
                                  {"print.orientation", "0"},
                                  {"print.paper.size", "0"},
                                  {"print.preview", "no"},
                                  {"print.preview.rulers", "no"},
                                  {"print.preview.zoom", "100"},
                                  {"print.margin.left", "110"},
                                  {"print.margin.right", "110"},
                                  {"print.margin.top", "96"},
                                  {"print.margin.bottom", "96"},
                                  {"selected.mouse", "no"},
                                  {"bands", "header\tdetail\tsummary\tfooter"},
                                  {"type", "datawindow"},
                                  {"grid.lines", "0"}};
    // Lists the bands actually defined, separated by tabs.
    if (p == "bands") {
        std::string r;
        for (auto& b : def_.bands) {
            if (!r.empty()) r += '\t';
            r += b.name;
        }
        return r;
    }
    if (auto* d = find_default(kDw, p)) return d;
    return "!";
}

// Blanks and tabs around the path are trimmed. Matching uses the lowercased text, while object
// names and the evaluate expression keep their original case.
std::string DataWindow::describe_path(std::string_view path_in) {
    std::string_view path = path_in;
    while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.remove_prefix(1);
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.remove_suffix(1);
    if (path.empty()) return "";
    std::string low = lower_ascii(path);
    // evaluate('expression', row)
    if (low.rfind("evaluate(", 0) == 0 && low.back() == ')') {
        // Starts reading just past "evaluate(". Expects a quoted expression, a comma, a row word
        // and ")"; any other shape answers "!".
        SynReader r(path, 9);
        r.skip_blanks();
        char q = r.peek();
        if (q != '\'' && q != '"') return "!";
        std::string expr;
        SynError e;
        if (!r.quoted(expr, e)) return "!";
        r.skip_blanks();
        if (r.peek() != ',') return "!";
        r.set_pos(r.pos() + 1);
        r.skip_blanks();
        std::string rowtext = r.word();
        r.skip_blanks();
        if (r.peek() != ')') return "!";
        auto row = parse_number(rowtext);
        if (!row) return "!";
        // A row number outside the long's range answers "!" rather than wrapping.
        rt::Long at(*row);  // null when beyond the long's range
        if (at.is_null()) return "!";
        return evaluate(expr, at.get());
    }
    // Passes the lowercased rest of the path after "datawindow.".
    if (low.rfind("datawindow.", 0) == 0) return describe_dw(low.substr(11));
    auto dot = low.find('.');
    // A path with no dot, or one that starts with a dot, answers "!".
    if (dot == std::string::npos || dot == 0) return "!";
    std::string target(path.substr(0, dot));
    std::string prop = low.substr(dot + 1);
    // "#3.coltype" names column 3. Numbers outside 1 to the column count answer "!". The column's
    // own object is used when it is a column object.
    if (target[0] == '#') {
        auto n = parse_number(std::string_view(target).substr(1));
        if (!n || *n < 1 || *n > static_cast<double>(def_.columns.size())) return "!";
        int col = static_cast<int>(*n);
        if (const DwObject* o = def_.object(def_.columns[static_cast<std::size_t>(col - 1)].name))
            if (o->kind == "column") return describe_object(*o, prop);
        return describe_column_def(col, prop);
    }
    // Object names are tried first; a zero column index means no such column.
    if (const DwObject* o = def_.object(target)) return describe_object(*o, prop);
    if (int col = def_.column_index(target)) return describe_column_def(col, prop);
    return "!";
}

}  // namespace dw
