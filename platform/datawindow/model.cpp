/*
 * Turns DataWindow syntax text into a Definition and writes it back. parse reads statements with
 * SynReader and flattens each nested attribute list into dotted keys in Props, an
 * insertion-ordered key/value list. From these it builds bands, table columns, arguments, inline
 * data and layout objects, checking units, styles, formats, initial values and column ids as it
 * goes. Definition keeps two case-insensitive name indexes: columns are numbered from 1 and
 * objects from 0. parse rebuilds both at the end through reindex, add_object extends the object
 * index, and destroy rebuilds it. write emits the same statement forms, and group_levels reads the
 * group bands back as level records sorted by level.
 */
#include "platform/datawindow/model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dw {

// A linear scan with an exact, case-sensitive key compare. The returned pointer points into v_, so
// a later set that appends (and may reallocate) or an erase can invalidate it.
const std::string* Props::find(std::string_view key) const {
    for (auto& kv : v_)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

// An existing key keeps its place and gets the new value, and a new key goes to the end. items()
// therefore keeps first-insertion order, which is the order write emits.
void Props::set(std::string_view key, std::string value) {
    for (auto& kv : v_)
        if (kv.first == key) {
            kv.second = std::move(value);
            return;
        }
    v_.emplace_back(std::string(key), std::move(value));
}

// Removes the first entry with the key and reports whether one was found.
bool Props::erase(std::string_view key) {
    for (auto it = v_.begin(); it != v_.end(); ++it)
        if (it->first == key) {
            v_.erase(it);
            return true;
        }
    return false;
}

// Case-insensitive. Several spellings map to FreeForm and NUp, and an unknown name gives nullopt,
// which parse turns into a "Bad presentation style" error.
std::optional<Style> parse_style(std::string_view s) {
    std::string l = lower_ascii(s);
    if (l == "grid") return Style::Grid;
    if (l == "tabular") return Style::Tabular;
    if (l == "freeform" || l == "form" || l == "free form") return Style::FreeForm;
    if (l == "group") return Style::Group;
    if (l == "n-up" || l == "nup") return Style::NUp;
    if (l == "label") return Style::Label;
    if (l == "crosstab") return Style::Crosstab;
    if (l == "graph") return Style::Graph;
    return std::nullopt;
}

// Gives the spelling write emits, and parse_style reads each one back to the same Style. The
// return after the switch covers values outside the enumerators.
const char* style_name(Style s) {
    switch (s) {
        case Style::Grid: return "grid";
        case Style::Tabular: return "tabular";
        case Style::FreeForm: return "freeform";
        case Style::Group: return "group";
        case Style::NUp: return "n-up";
        case Style::Label: return "label";
        case Style::Crosstab: return "crosstab";
        case Style::Graph: return "graph";
    }
    return "grid";
}

// Uses the same numbers that parse maps back from processing=. Styles without a code give 0, which
// parse would read as FreeForm.
int processing_code(Style s) {
    switch (s) {
        case Style::Grid: return 1;
        case Style::Label: return 2;
        case Style::Graph: return 3;
        case Style::Crosstab: return 4;
        default: return 0;
    }
}

// A missing height gives 0, and the max clamps a negative reading to 0 as well.
int Band::height() const {
    auto* h = props.find("height");
    if (!h) return 0;
    return std::max(0, layout_units(*h));
}

int layout_units(std::string_view text, int fallback) {
    text = text.substr(0, text.find('\t'));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    auto n = parse_number(text);
    if (!n || !(std::fabs(*n) <= kMaxLayoutUnits)) return fallback;
    return static_cast<int>(*n);
}

// Accepts only whole numbers within [lo, hi] after trimming spaces. For example, "2.0" gives 2,
// while "2.5" and "" give nullopt.
std::optional<long> whole(const std::string& text, long lo, long hi) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    if (t.empty()) return std::nullopt;
    auto n = parse_number(t);
    if (!n || std::floor(*n) != *n || *n < lo || *n > hi) return std::nullopt;
    return static_cast<long>(*n);
}

// An empty result means the value is accepted, which happens only for 0. Values 1 to 3 are named
// through kNames[n - 1], and anything else is reported as invalid.
std::string units_error(const std::string& units) {
    static const char* const kNames[] = {"pixels", "thousandths of an inch", "thousandths of a centimetre"};
    auto n = whole(units, 0, 3);
    if (!n) return "invalid value \"" + units + "\" for units";
    if (*n == 0) return "";
    return "units " + std::to_string(*n) + " (" + kNames[*n - 1] +
           ") are not supported: positions and sizes are read in the engine's own units (units 0)";
}

bool initial_today(std::string_view text) { return iequals(rt::trim(text), "today"); }

// Returns "" when the value is acceptable. Date-like columns take today, text and blob columns and
// blank values take anything, and every other value must coerce to the column type.
std::string initial_error(std::string_view text, const ColType& t) {
    const bool dated = t.base == ColType::Date || t.base == ColType::DateTime || t.base == ColType::Timestamp;
    if (dated && initial_today(text)) return "";
    if (t.is_text() || t.base == ColType::Blob || rt::trim(text).empty() || coerce(Value::string(std::string(text)), t))
        return "";
    return "invalid initial value \"" + std::string(text) + "\" for a " + t.text() + " column";
}

std::string coltype_text(const ColumnDef& c) { return c.type.text(); }

// The query is lowercased but stored names are compared as they are, so only bands stored in lower
// case can be found.
Band* Definition::band(std::string_view name) {
    std::string l = lower_ascii(name);
    for (auto& b : bands)
        if (b.name == l) return &b;
    return nullptr;
}
// Shares the non-const lookup.
const Band* Definition::band(std::string_view name) const { return const_cast<Definition*>(this)->band(name); }

// Picks the longest band name followed by a dot, with at least one character after the dot. So
// "header.1.color" picks "header.1" over "header" and sets prop to "color". prop is left untouched
// when nothing matches.
Band* Definition::band_of_path(std::string_view path, std::string& prop) {
    Band* found = nullptr;
    for (auto& b : bands)
        if (path.size() > b.name.size() + 1 && path.compare(0, b.name.size(), b.name) == 0 &&
            path[b.name.size()] == '.' && (!found || b.name.size() > found->name.size()))
            found = &b;
    if (found) prop = std::string(path.substr(found->name.size() + 1));
    return found;
}
const Band* Definition::band_of_path(std::string_view path, std::string& prop) const {
    return const_cast<Definition*>(this)->band_of_path(path, prop);
}

// Returns a 1-based index, or 0 when absent. While col_by_name_ is out of step with columns, as it
// is during parse before reindex, it scans case-insensitively instead.
int Definition::column_index(std::string_view name) const {
    if (col_by_name_.size() != columns.size()) {
        std::string l = lower_ascii(name);
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (lower_ascii(columns[i].name) == l) return static_cast<int>(i + 1);
        return 0;
    }
    auto it = col_by_name_.find(lower_ascii(name));
    return it == col_by_name_.end() ? 0 : it->second;
}

// Returns a 0-based index, or -1 when absent. Only by_name_ is consulted, so it must be current.
int Definition::object_index(std::string_view name) const {
    auto it = by_name_.find(lower_ascii(name));
    return it == by_name_.end() ? -1 : it->second;
}
DwObject* Definition::object(std::string_view name) {
    int i = object_index(name);
    return i < 0 ? nullptr : &objects[static_cast<std::size_t>(i)];
}
const DwObject* Definition::object(std::string_view name) const {
    int i = object_index(name);
    return i < 0 ? nullptr : &objects[static_cast<std::size_t>(i)];
}

// Rebuilds both maps from scratch and skips unnamed objects. If two names lowercase alike, the
// later index wins.
void Definition::reindex() {
    col_by_name_.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) col_by_name_[lower_ascii(columns[i].name)] = static_cast<int>(i + 1);
    by_name_.clear();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!objects[i].name.empty()) by_name_[lower_ascii(objects[i].name)] = static_cast<int>(i);
}

// Erasing shifts every later object down by one, so the stored indexes go stale until reindex
// runs.
bool Definition::destroy(std::string_view name) {
    int i = object_index(name);
    if (i < 0) return false;
    objects.erase(objects.begin() + i);
    reindex();
    return true;
}

namespace {
// The statement kinds that parse hands to add_object as layout objects.
const char* const kObjectKinds[] = {"column", "text",   "compute", "bitmap", "line", "rectangle",
                                    "ellipse", "roundrectangle", "groupbox", "button", "report", "graph"};
bool object_kind(const std::string& k) {
    for (auto* n : kObjectKinds)
        if (k == n) return true;
    return false;
}

// Flattens nested attribute lists into dotted paths: font(face="x") -> font.face.
void flatten(const std::vector<SynItem>& items, const std::string& prefix, Props& out) {
    // Unnamed items are skipped. For example, font(face="x" height=10) gives font.face and
    // font.height, and a repeated key overwrites in place through set.
    for (auto& it : items) {
        if (it.name.empty()) continue;
        std::string key = prefix.empty() ? it.name : prefix + "." + it.name;
        if (it.value.form == SynValue::List) flatten(it.value.items, key, out);
        else out.set(key, it.value.text);
    }
}

std::string band_error(const std::string& b) { return "Bad band name \"" + b + "\""; }
// Case-insensitive yes, 1 or true. Anything else, including "", is false.
bool yes(const std::string& v) {
    std::string l = lower_ascii(v);
    return l == "yes" || l == "1" || l == "true";
}
}  // namespace

bool switched_on(std::string_view text) { return yes(std::string(text)); }

// True for the listed keys and for any key under an edit-style prefix such as dddw.name. A bare
// "dddw" fails because a dot is required.
bool plain_property(std::string_view prop) {
    static constexpr std::string_view kPlain[] = {"values", "text", "tag", "expression", "filename"};
    static constexpr std::string_view kStyles[] = {"edit", "editmask", "ddlb", "dddw", "checkbox", "radiobuttons"};
    for (std::string_view p : kPlain)
        if (prop == p) return true;
    const std::size_t dot = prop.find('.');
    for (std::string_view s : kStyles)
        if (dot != std::string_view::npos && prop.substr(0, dot) == s) return true;
    return false;
}

// Returns "" on success or a message, and on any failure nothing is appended. The name attribute
// becomes o.name instead of a property.
std::string Definition::add_object(const SynStatement& st) {
    if (!object_kind(st.kind)) return "Unknown object type \"" + st.kind + "\"";
    DwObject o;
    o.kind = st.kind;
    Props p;
    flatten(st.attrs, "", p);  // a repeated attribute: the last one wins
    for (auto& [k, v] : p.items()) {
        if (k == "name") o.name = v;
        else o.props.set(k, v);
    }
    // Only the part of format before a tab is checked.
    if (const std::string* f = o.props.find("format"))
        if (std::string err = format_fault(f->substr(0, f->find('\t'))); !err.empty()) return err;
    // The band defaults to detail and is stored lowercased. foreground and background need no Band
    // entry.
    std::string b = lower_ascii(o.props.get("band", "detail"));
    if (b != "foreground" && b != "background" && !band(b)) return band_error(b);
    o.props.set("band", b);
    // An id= wins over the name. For example, column(name=emp_id) with no id, where emp_id is the
    // third table column, gets id 3.
    if (o.kind == "column") {
        auto* id = o.props.find("id");
        int n = 0;
        if (id) n = leading_int(*id);
        else if (!o.name.empty()) n = column_index(o.name);
        if (n < 1 || n > static_cast<int>(columns.size())) return "Bad column id in column object " + o.name;
        o.column = n;
        o.props.set("id", std::to_string(n));
        if (o.name.empty()) o.name = columns[static_cast<std::size_t>(n - 1)].name;
        // Without edit.style, the last dotted key whose head is an edit style decides, in property
        // order. For example, checkbox.on followed by dddw.name gives dddw, and no such key gives
        // edit.
        if (!o.props.find("edit.style")) {
            std::string style = "edit";
            for (auto& [k, v] : o.props.items()) {
                std::string head = k.substr(0, k.find('.'));
                if (k.find('.') == std::string::npos) continue;
                if (head == "dddw" || head == "ddlb" || head == "checkbox" || head == "editmask" || head == "radiobuttons")
                    style = head;
            }
            o.props.set("edit.style", style);
        }
    }
    // Names are unique case-insensitively, while unnamed objects may repeat.
    if (!o.name.empty() && object(o.name)) return "Object \"" + o.name + "\" already exists";
    objects.push_back(std::move(o));
    // Only the new entry is indexed; its index is the last position.
    if (!objects.back().name.empty()) by_name_[lower_ascii(objects.back().name)] = static_cast<int>(objects.size() - 1);
    return "";
}

// Builds into a local Definition, so out changes only when the whole text parses.
bool Definition::parse(std::string_view syntax, Definition& out, std::string& error) {
    std::vector<SynStatement> sts;
    SynError e;
    SynReader r(syntax);
    if (!r.all(sts, e)) {
        error = "Syntax error at " + std::to_string(e.offset) + ": " + e.message;
        return false;
    }
    Definition d;
    // The reference points into d.bands, so a later push_back here may invalidate it.
    auto ensure_band = [&](const std::string& name) -> Band& {
        if (auto* b = d.band(name)) return *b;
        d.bands.push_back(Band{name, {}});
        return d.bands.back();
    };
    // The four standard bands exist before any statement and come first in bands, and so first in
    // write.
    for (auto& name : {"header", "detail", "summary", "footer"}) ensure_band(name);
    bool seen_dw = false;
    for (auto& st : sts) {
        if (st.kind == "datawindow") {
            seen_dw = true;
            Props p;
            flatten(st.attrs, "", p);
            for (auto& [k, v] : p.items()) {
                // style and processing choose d.style and are not kept in dw. When both are given,
                // style wins.
                if (k == "style" || k == "processing") continue;
                if (k == "units") {
                    error = units_error(v);
                    if (!error.empty()) return false;
                }
                d.dw.set(k, v);
            }
            if (auto* s = p.find("style")) {
                auto sty = parse_style(*s);
                if (!sty) {
                    error = "Bad presentation style \"" + *s + "\"";
                    return false;
                }
                d.style = *sty;
            } else if (auto* pr = p.find("processing")) {
                int c = leading_int(*pr);
                // Any processing code other than 1 to 4 gives FreeForm.
                d.style = c == 1 ? Style::Grid : c == 2 ? Style::Label : c == 3 ? Style::Graph : c == 4 ? Style::Crosstab : Style::FreeForm;
            }
        } else if (st.kind == "style") {
            Props p;
            flatten(st.attrs, "", p);
            if (auto* t = p.find("type")) {
                auto sty = parse_style(*t);
                if (!sty) {
                    error = "Bad presentation style \"" + *t + "\"";
                    return false;
                }
                d.style = *sty;
            }
        } else if (st.kind == "header" || st.kind == "detail" || st.kind == "summary" || st.kind == "footer" ||
                   st.kind == "trailer") {
            Props p;
            flatten(st.attrs, "", p);
            std::string name = st.kind;
            // header(level=2) becomes band "header.2", and a trailer without a level becomes
            // "trailer.1". level itself is not kept as a property.
            if (st.kind == "header" || st.kind == "trailer") {
                if (auto* lvl = p.find("level")) {
                    name += "." + *lvl;
                    p.erase("level");
                } else if (st.kind == "trailer") {
                    name += ".1";
                }
            }
            Band& b = ensure_band(name);
            for (auto& [k, v] : p.items()) b.props.set(k, v);
        } else if (st.kind == "group") {
            Props p;
            flatten(st.attrs, "", p);
            // A missing or unreadable level counts as 1.
            int lvl = leading_int(p.get("level", "1"), 1);
            // Each band is looked up where it is set: making one may move the
            // others.
            const std::string header = "header." + std::to_string(lvl);
            const std::string trailer = "trailer." + std::to_string(lvl);
            // Both heights are always set, defaulting to "0", so every group has both bands.
            ensure_band(header).props.set("height", p.get("header.height", "0"));
            ensure_band(trailer).props.set("height", p.get("trailer.height", "0"));
            // The group's other band properties (header.color, trailer.color
            // ...) belong to its bands.
            for (auto& [k, v] : p.items()) {
                // header.color becomes property color of the header band; 7 and 8 are the lengths
                // of "header." and "trailer.".
                if (k.rfind("header.", 0) == 0 && k != "header.height") ensure_band(header).props.set(k.substr(7), v);
                else if (k.rfind("trailer.", 0) == 0 && k != "trailer.height") ensure_band(trailer).props.set(k.substr(8), v);
            }
            std::string by;
            // A list form is joined with tabs, so by=("a", "b") gives "a\tb", which group_levels
            // splits again. The last by attribute wins.
            for (auto& a : st.attrs) {
                if (a.name != "by") continue;
                if (a.value.form == SynValue::List) {
                    for (auto& it : a.value.items) by += (by.empty() ? "" : "\t") + it.value.text;
                } else {
                    by = a.value.text;
                }
            }
            ensure_band(header).props.set("by", by);
            for (const char* flag : {"newpage", "resetpagecount"})
                if (const std::string* v = p.find(flag)) ensure_band(header).props.set(flag, *v);
        } else if (st.kind == "table") {
            for (auto& it : st.attrs) {
                // Columns are appended in statement order, and their position fixes the 1-based
                // index used by ids and group by.
                if (it.name == "column" && it.value.form == SynValue::List) {
                    Props p;
                    flatten(it.value.items, "", p);
                    ColumnDef c;
                    for (auto& [k, v] : p.items()) {
                        if (k == "name") c.name = v;
                        else if (k == "dbname") c.dbname = v;
                        else if (k == "type") {
                            auto t = ColType::parse(v);
                            if (!t) {
                                error = "Bad column type \"" + v + "\"";
                                return false;
                            }
                            c.type = *t;
                        } else if (k == "key") c.key = yes(v);
                        else if (k == "update") c.update = yes(v);
                        else if (k == "identity") c.identity = yes(v);
                        else c.extra.set(k, v);
                    }
                    if (c.name.empty()) {
                        error = "Column without a name";
                        return false;
                    }
                    // The initial value is checked against the type, which may come from any key
                    // order because all keys are read first.
                    if (const std::string* init = c.extra.find("initial")) {
                        error = initial_error(*init, c.type);
                        if (!error.empty()) {
                            error = "Column \"" + c.name + "\": " + error;
                            return false;
                        }
                    }
                    // Case-insensitive. col_by_name_ is still empty here, so column_index scans
                    // the columns.
                    if (d.column_index(c.name)) {
                        error = "Column \"" + c.name + "\" defined twice";
                        return false;
                    }
                    d.columns.push_back(std::move(c));
                } else if (it.name == "arguments" && it.value.form == SynValue::List) {
                    // Each argument must be a non-empty list of the form (name, type). The type
                    // defaults to string and is lowercased, and other items are skipped.
                    for (auto& a : it.value.items) {
                        if (a.value.form != SynValue::List || a.value.items.empty()) continue;
                        Argument arg;
                        arg.name = a.value.items[0].value.text;
                        arg.type = a.value.items.size() > 1 ? lower_ascii(a.value.items[1].value.text) : "string";
                        d.arguments.push_back(arg);
                    }
                } else if (!it.name.empty()) {
                    // List values are flattened under the attribute's name, so x=(y=1) is stored
                    // as x.y.
                    if (it.value.form == SynValue::List) {
                        Props p;
                        flatten(it.value.items, it.name, p);
                        for (auto& [k, v] : p.items()) d.table.set(k, v);
                    } else {
                        d.table.set(it.name, it.value.text);
                    }
                }
            }
        } else if (st.kind == "data") {
            for (auto& it : st.attrs) {
                if (!it.name.empty() || it.value.form == SynValue::List) {
                    error = "Bad value in data";
                    return false;
                }
                // Only a bare null in any case is null, so a quoted "null" stays a string.
                bool null = it.value.form == SynValue::Bare && iequals(it.value.text, "null");
                d.data.push_back(null ? std::nullopt : std::optional<std::string>(it.value.text));
            }
        } else if (object_kind(st.kind)) {
            std::string err = d.add_object(st);
            if (!err.empty()) {
                error = err;
                return false;
            }
        } else {
            error = "Unknown statement \"" + st.kind + "\"";
            return false;
        }
    }
    if (!seen_dw && d.columns.empty() && d.objects.empty()) {
        error = "Empty DataWindow syntax";
        return false;
    }
    // col_by_name_ is filled only by reindex, so from here on column lookups use the map.
    out = std::move(d);
    out.reindex();
    return true;
}

namespace {
// A value is written bare when it reads back the same, quoted otherwise.
std::string val(const std::string& v) {
    // Empty values are quoted so that they read back as empty. Only ASCII letters, digits, _ - .
    // and # stay bare, so "10" stays bare while "Arial Bold" goes through quote.
    if (v.empty()) return "\"\"";
    for (std::size_t i = 0; i < v.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(v[i]);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.' || c == '#';
        if (!ok) return quote(v);
    }
    return v;
}
void props_out(std::string& r, const Props& p) {
    for (auto& [k, v] : p.items()) r += " " + k + "=" + val(v);
}
}  // namespace

// Emits the release line, then datawindow, bands in stored order, table, objects and data. Names
// of grouped bands split at the first dot, so "trailer.1" becomes trailer(level=1 ...).
std::string Definition::write() const {
    std::string r = "release 9;\n";
    r += "datawindow(style=" + std::string(style_name(style));
    props_out(r, dw);
    r += " )\n";
    for (auto& b : bands) {
        std::string kind = b.name, level;
        auto dot = kind.find('.');
        if (dot != std::string::npos) {
            level = kind.substr(dot + 1);
            kind.resize(dot);
        }
        r += kind + "(";
        if (!level.empty()) r += "level=" + level;
        props_out(r, b.props);
        r += " )\n";
    }
    r += "table(";
    for (auto& c : columns) {
        r += "column=(type=" + c.type.text();
        if (c.key) r += " key=yes";
        if (c.update) r += " update=yes";
        if (c.identity) r += " identity=yes";
        r += " name=" + val(c.name);
        // dbname is always quoted, even when val would leave it bare.
        if (!c.dbname.empty()) r += " dbname=" + quote(c.dbname);
        props_out(r, c.extra);
        r += " )\n ";
    }
    props_out(r, table);
    if (!arguments.empty()) {
        r += " arguments=(";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (i) r += ",";
            r += "(" + quote(arguments[i].name) + ", " + val(arguments[i].type) + ")";
        }
        r += ")";
    }
    r += " )\n";
    for (auto& o : objects) {
        r += o.kind + "(";
        bool first = true;
        for (auto& [k, v] : o.props.items()) {
            r += (first ? "" : " ") + k + "=" + val(v);
            first = false;
        }
        // The name comes last, after the properties, because add_object takes it out of props.
        if (!o.name.empty()) r += (first ? "" : " ") + std::string("name=") + val(o.name);
        r += " )\n";
    }
    if (!data.empty()) {
        r += "data(";
        // A null is written bare and every value is quoted, which matches parse's bare-null rule.
        for (std::size_t i = 0; i < data.size(); ++i) r += (i ? ", " : "") + (data[i] ? quote(*data[i]) : "null");
        r += ")\n";
    }
    return r;
}

// Each "header.N" band gives one level, paired with "trailer.N" when present; the plain header
// band has no dot and is skipped. resetpagecount implies newpage, and by columns that do not
// resolve are dropped.
std::vector<GroupLevel> group_levels(const Definition& def) {
    std::vector<GroupLevel> levels;
    for (auto& b : def.bands) {
        if (b.name.rfind("header.", 0) != 0) continue;
        GroupLevel l;
        l.level = leading_int(std::string_view(b.name).substr(7));
        l.header = b.height();
        const Band* t = def.band("trailer." + b.name.substr(7));
        l.trailer = t ? t->height() : 0;
        l.resetpagecount = switched_on(b.props.get("resetpagecount"));
        l.newpage = l.resetpagecount || switched_on(b.props.get("newpage"));
        std::string by = b.props.get("by");
        std::size_t i = 0;
        // For "a\tb", i = 0 takes "a" and i = 2 takes "b", then the missing tab ends the loop. An
        // empty piece resolves to 0 and is dropped.
        while (!by.empty() && i <= by.size()) {
            auto tab = by.find('\t', i);
            std::string col = by.substr(i, tab == std::string::npos ? std::string::npos : tab - i);
            if (int c = def.column_index(col)) l.by.push_back(c);
            if (tab == std::string::npos) break;
            i = tab + 1;
        }
        levels.push_back(std::move(l));
    }
    // std::sort is not stable, so levels with equal numbers end up in an unspecified order.
    std::sort(levels.begin(), levels.end(), [](const GroupLevel& a, const GroupLevel& b) { return a.level < b.level; });
    return levels;
}

}  // namespace dw
