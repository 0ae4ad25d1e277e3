// uo_common_dw: column properties by name and the tab-order map.
#include "common_dw/uo_common_dw.h"
#include "platform/runtime/builtins.h"

namespace common_dw {
namespace {

// Builds a runtime String from a literal, so that comparisons and joins below stay within
// rt::String.
rt::String S(const char* s) { return rt::String(s); }

// A Modify that the DataWindow carried out answers "".
bool accepted(uo_common_dw& dw, const rt::String& request) { return dw.Modify(request) == rt::String(""); }

}  // namespace

// The property name is lower-cased first, so "ReadOnly" and "readonly" both match. Each setting is
// built as text and sent through Modify. The result is true only when the DataWindow accepted the
// command. A column named "datawindow" (in any case) makes the whole DataWindow read-only instead
// of one column.
rt::Boolean uo_common_dw::uf_setcolumn(const rt::String& as_column, const rt::String& as_property,
                                       const rt::Boolean& ab_enable) {
    const rt::String property = rt::Lower(as_property);
    const bool on = rt::truth(ab_enable);
    if (property == S("readonly")) {
        const rt::String v = on ? S("yes") : S("no");
        if (rt::Lower(as_column) == S("datawindow")) return accepted(*this, S("datawindow.readonly=") + v);
        // A column has one of the two edit styles: read-only when either
        // command was carried out.
        const bool edit = accepted(*this, as_column + S(".Edit.DisplayOnly=") + v);
        // Both commands are sent before the results are combined. An `||` between the two calls
        // would skip the EditMask command whenever the Edit one succeeds.
        const bool mask = accepted(*this, as_column + S(".EditMask.DisplayOnly=") + v);
        return edit || mask;
    }
    if (property == S("enabled")) {
        // Enabling writes 0 to both settings and disabling writes 1. The background is touched
        // only after Protect was accepted; a refused Protect returns false with nothing else sent.
        const rt::String v = on ? S("0") : S("1");
        if (!accepted(*this, as_column + S(".Protect=") + v)) return false;
        return accepted(*this, as_column + S(".Background.Mode=") + v);
    }
    if (property == S("visible")) return accepted(*this, as_column + S(".visible=") + (on ? S("1") : S("0")));
    return false;  // no such property: nothing is sent
}

// The two-argument form is the "enabled" case, so uf_setcolumn("qty", false) protects qty.
rt::Boolean uo_common_dw::uf_setcolumn(const rt::String& as_column, const rt::Boolean& ab_enable) {
    return uf_setcolumn(as_column, "enabled", ab_enable);
}

rt::Boolean uo_common_dw::uf_setcolumn(const rt::String& as_column, const rt::String& as_property,
                                       const rt::Long& al_value) {
    const rt::String property = rt::Lower(as_property);
    const rt::String v = rt::StringOf(al_value);
    // "color" and "textcolor" both set the text colour; the number is sent quoted, e.g. 255 gives
    // qty.Color='255'.
    if (property == S("color") || property == S("textcolor")) return accepted(*this, as_column + S(".Color='") + v + S("'"));
    if (property == S("backcolor")) {
        // -1 asks for no background colour: only the mode is set to '1', and the stored colour is
        // left as it is.
        if (al_value == rt::Long(-1)) return accepted(*this, as_column + S(".Background.Mode='1'"));
        if (!accepted(*this, as_column + S(".Background.Mode='0'"))) return false;
        return accepted(*this, as_column + S(".Background.Color='") + v + S("'"));
    }
    // Any other property is passed on in its original case, e.g. ("qty", "Width", 300) sends
    // qty.Width='300'.
    return accepted(*this, as_column + S(".") + as_property + S("='") + v + S("'"));
}

rt::Boolean uo_common_dw::uf_setcolumn(const rt::String& as_column, const rt::String& as_property,
                                       const rt::String& as_value) {
    // A null value sends nothing. Any other value is wrapped in double quotes before it is sent.
    if (as_value.is_null()) return false;
    const rt::String property = rt::Lower(as_property);
    const rt::String quoted = S("\"") + as_value + S("\"");
    if (property == S("text")) return accepted(*this, as_column + S(".Text=") + quoted);
    if (property == S("mask")) return accepted(*this, as_column + S(".EditMask.Mask=") + quoted);
    if (property == S("format")) return accepted(*this, as_column + S(".Format=") + quoted);
    return false;  // no such property: nothing is sent
}

// Rebuilds the map from tab position to column number. The position is the TabSequence divided by
// 10, so tab 25 gives position 2 and tab 30 gives position 3. Columns with a tab of 0 or less are
// skipped. The highest position is stored in ii_maxcolnum and returned. uf_getcolbytab and
// uf_getindexbycol read this map, so it must be built first.
rt::Integer uo_common_dw::uf_gethavetabcols() {
    // The map is built afresh: positions no column takes any more go.
    ii_cols = rt::Array<rt::Integer>();
    std::int16_t highest = 0;
    for (std::int16_t c = 1; c <= ii_colcount.get(); ++c) {
        const rt::Integer tab = rt::IntegerOf(Describe(S("#") + rt::StringOf(rt::Integer(c)) + S(".TabSequence")));
        if (!(tab > rt::Integer(0))) continue;
        const std::int16_t position = static_cast<std::int16_t>(tab.get() / 10);
        if (position < 1) continue;  // tab values 1 to 9: no position
        ii_cols.set(position, c);   // a shared position keeps the higher column
        if (position > highest) highest = position;
        // Stops before ++c would carry the 16-bit counter past its maximum.
        if (c == INT16_MAX) break;
    }
    ii_maxcolnum = highest;
    return highest;
}

rt::Integer uo_common_dw::uf_getcolbytab(const rt::Integer& ai_tabindex) {
    // Positions of 0 or less, and positions past the end of the map, answer 0 rather than reading
    // outside the array.
    if (!(ai_tabindex > rt::Integer(0)) || ai_tabindex.get() > ii_cols.upper_bound()) return 0;
    return ii_cols[ai_tabindex.get()];
}

// Searches the map linearly from position 1 and returns the lowest position that holds the column,
// or 0 when none does.
rt::Integer uo_common_dw::uf_getindexbycol(const rt::Integer& ai_colnum) {
    const std::int64_t n = ii_cols.upper_bound();
    for (std::int64_t p = 1; p <= n; ++p)
        if (ii_cols[static_cast<std::int32_t>(p)] == ai_colnum) return static_cast<std::int16_t>(p);
    return 0;
}

}  // namespace common_dw
