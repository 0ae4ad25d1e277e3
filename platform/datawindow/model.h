// The object model of a DataWindow object: bands, columns, display objects
// and DataWindow-level properties, read from and written to the object syntax.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/datawindow/syntax.h"
#include "platform/datawindow/value.h"

namespace dw {

// Property values by lower-case path ("x", "font.face", "edit.limit"), kept
// in the order they were first set; each value as set (a property expression
// keeps its "default<TAB>expression" form).
class Props {
public:
    const std::string* find(std::string_view key) const;
    void set(std::string_view key, std::string value);
    bool erase(std::string_view key);
    const std::vector<std::pair<std::string, std::string>>& items() const { return v_; }
    // The value or `fallback`.
    std::string get(std::string_view key, std::string_view fallback = "") const {
        auto* p = find(key);
        return p ? *p : std::string(fallback);
    }

private:
    std::vector<std::pair<std::string, std::string>> v_;
};

enum class Style { Grid, Tabular, FreeForm, Group, NUp, Label, Crosstab, Graph };
// "grid", "tabular", "freeform", ...
std::optional<Style> parse_style(std::string_view s);
const char* style_name(Style s);
// DataWindow.Processing codes.
int processing_code(Style s);

// Positions and sizes in layout units lie within +-kMaxLayoutUnits.
inline constexpr int kMaxLayoutUnits = 32767;
// The layout units a property text holds (its part before a tab): a number
// within +-kMaxLayoutUnits, cut to a whole number; `fallback` for any other
// text (none, no number, 1e400).
int layout_units(std::string_view text, int fallback = 0);
// Whether a switch's text turns it on: "yes", "1" or "true" in any case.
bool switched_on(std::string_view text);
// The whole number between lo and hi a property text holds (blanks around
// it allowed), else nothing.
std::optional<long> whole(const std::string& text, long lo, long hi);

// "" for the engine's own layout units (units 0), else why they are refused:
// an object laid out in pixels (1), thousandths of an inch (2) or of a
// centimetre (3) is not converted.
std::string units_error(const std::string& units);

// Whether an initial value is "today" (in any letter case, blanks around
// it allowed): the date, or for a date-time the moment, a row is inserted.
bool initial_today(std::string_view text);
// "" when a column of type `t` takes `text` as its initial value (a value
// of its type; "today" for a date, date-time or timestamp column; no text
// at all, the item then starting null), else why not, naming initial.
std::string initial_error(std::string_view text, const ColType& t);

struct Band {
    std::string name;  // "header", "detail", "summary", "footer", "header.1", "trailer.1"
    Props props;       // height, color, ...
    // 0 to kMaxLayoutUnits (0 for a height that is no number in that range).
    int height() const;
};

struct ColumnDef {
    std::string name;
    std::string dbname;
    ColType type;
    bool key = false;
    bool update = false;
    bool identity = false;
    Props extra;  // initial, values, validation, ...
};

struct Argument {
    std::string name;
    std::string type;  // "string", "number", "date", ...
};

struct DwObject {
    std::string kind;  // "column", "text", "compute", "bitmap", "line", "rectangle", "ellipse", ...
    std::string name;
    Props props;       // everything but name; a column object carries "id"
    int column = 0;    // column objects: 1-based column number
};

class Definition {
public:
    Style style = Style::Grid;
    Props dw;  // datawindow-level properties (lower case, without "datawindow.")
    std::vector<Band> bands;
    std::vector<ColumnDef> columns;
    std::vector<Argument> arguments;
    Props table;  // retrieve (the SELECT), update (table), sort, filter, updatewhere, ...
    std::vector<DwObject> objects;  // paint order
    // Rows the object brings with it (a "data(...)" statement): the values
    // of row 1's columns, then row 2's ..., each as written (nullopt for
    // null).  They become the rows when the object is loaded.
    std::vector<std::optional<std::string>> data;

    // Reads a definition; false and `error` set on malformed text.
    static bool parse(std::string_view syntax, Definition& out, std::string& error);
    std::string write() const;

    Band* band(std::string_view name);
    const Band* band(std::string_view name) const;
    // The band a property path names ("header.1.height": band header.1,
    // property height; the longest band name wins, so a group's band is
    // never taken for the page's) and, in `prop`, the rest; null when the
    // path names no band.  The path is in lower case.
    Band* band_of_path(std::string_view path, std::string& prop);
    const Band* band_of_path(std::string_view path, std::string& prop) const;
    int column_index(std::string_view name) const;  // 1-based, 0 when none
    DwObject* object(std::string_view name);
    const DwObject* object(std::string_view name) const;
    int object_index(std::string_view name) const;  // -1 when none
    // Adds an object from a create statement's attributes; error text on failure.
    std::string add_object(const SynStatement& st);
    bool destroy(std::string_view name);
    void reindex();

private:
    std::unordered_map<std::string, int> by_name_;  // lower-case name -> objects index
    std::unordered_map<std::string, int> col_by_name_;  // lower-case name -> column number
};

// Whether a property's value is text of its own (a text, a code table, a
// computed field's expression, a setting of an edit style), which may hold
// tabs, rather than a value that a tab parts from its expression
// ("default<TAB>expression", a display format's among them).  `prop` is in
// lower case.
bool plain_property(std::string_view prop);

// Column type name as Describe answers it.
std::string coltype_text(const ColumnDef& c);

// A group level of a definition (its "header.N" band): the level number, the
// columns it breaks on (1-based), its header and trailer heights, whether
// each new value starts a page (newpage) and whether page() and pagecount()
// count again from there (resetpagecount, which starts a page too).
struct GroupLevel {
    int level = 0;
    std::vector<int> by;
    int header = 0, trailer = 0;
    bool newpage = false, resetpagecount = false;
    bool operator==(const GroupLevel&) const = default;
};
// Every group level, outermost first.
std::vector<GroupLevel> group_levels(const Definition& def);

}  // namespace dw
