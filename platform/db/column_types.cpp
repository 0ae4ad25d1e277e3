// Declared SQL types -> DataWindow column types.
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/db/transaction.h"
#include "platform/runtime/encoding.h"

namespace db {
namespace {

// Maps a column's declared SQL type text to a DataWindow column kind with its length and scale,
// and writes that kind back as DataWindow type text. column_info_from_decl lowers and trims the
// declaration, split separates the base word from up to two numeric arguments, and a chain of
// exact names and substring tests picks the kind. dw_type then writes the kind as "char(n)",
// "decimal(s)" or a plain name.
constexpr int kLongText = 32766;  // an unsized text column

std::string lower_trim(const std::string& s) { return rt::lower_ascii(rt::trim(s, " \t\r\n")); }

// Splits "decimal ( 12 , 2 )" into the base "decimal" and the numbers.
void split(const std::string& decl, std::string& base, int args[2], int& nargs) {
    nargs = 0;
    std::size_t p = decl.find('(');
    // Without a '(' the whole declaration becomes the base; trailing blanks before the '(' are
    // dropped.
    base = decl.substr(0, p);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (p == std::string::npos) return;
    const char* s = decl.c_str() + p + 1;
    while (nargs < 2) {
        while (*s == ' ') ++s;
        // An argument that does not start with a digit ends the reading: "varchar(max)" leaves
        // nargs at 0.
        if (!std::isdigit(static_cast<unsigned char>(*s))) break;
        char* end = nullptr;
        long v = std::strtol(s, &end, 10);
        // Both arguments are capped at kLongText: "varchar(100000)" gives length 32766.
        args[nargs++] = v > kLongText ? kLongText : static_cast<int>(v);
        s = end;
        while (*s == ' ') ++s;
        if (*s != ',') break;
        ++s;
    }
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

std::string ColumnInfo::dw_type() const {
    switch (kind) {
        case ColumnKind::Char: return "char(" + std::to_string(length) + ")";
        case ColumnKind::Int: return "int";
        case ColumnKind::Long: return "long";
        case ColumnKind::LongLong: return "longlong";
        case ColumnKind::Number: return "number";
        case ColumnKind::Decimal: return "decimal(" + std::to_string(scale) + ")";
        case ColumnKind::Date: return "date";
        case ColumnKind::DateTime: return "datetime";
        case ColumnKind::Time: return "time";
        case ColumnKind::Blob: return "blob";
    }
    // The fallback for a kind the switch does not name.
    return "char(255)";
}

ColumnInfo column_info_from_decl(const rt::String& name, const rt::String& decl_type) {
    ColumnInfo ci;
    ci.name = name;
    // A null declaration is read as empty and so becomes char(255).
    ci.decl_type = decl_type.is_null() ? rt::String("") : decl_type;
    std::string decl = lower_trim(ci.decl_type.str());
    auto set = [&](ColumnKind k, int length = 0, int scale = 0) {
        ci.kind = k;
        ci.length = length;
        ci.scale = scale;
    };
    if (decl.empty()) {
        set(ColumnKind::Char, 255);
        return ci;
    }
    std::string base;
    int args[2] = {0, 0};
    int nargs = 0;
    split(decl, base, args, nargs);

    // Exact small and big integer names come before the "int" substring test, so "bigint" is
    // longlong while "integer" or "mediumint" is long.
    if (base == "smallint" || base == "tinyint" || base == "int2" || base == "bit" || base == "boolean")
        set(ColumnKind::Int);
    else if (base == "bigint" || base == "int8")
        set(ColumnKind::LongLong);
    else if (has(base, "int"))
        set(ColumnKind::Long);
    else if (base == "real" || base == "float" || base == "double" || base == "double precision")
        set(ColumnKind::Number);
    else if (base == "decimal" || base == "numeric" || base == "number" || base == "dec") {
        // A bare "decimal" is a real; "numeric(10)" is a decimal of scale 0, "numeric(10,2)" one
        // of scale 2.
        if (nargs == 0) set(ColumnKind::Number);
        else set(ColumnKind::Decimal, 0, nargs == 2 ? args[1] : 0);
    } else if (base == "money" || base == "smallmoney")
        set(ColumnKind::Decimal, 0, 2);
    else if (base == "date")
        set(ColumnKind::Date);
    else if (base == "datetime" || base == "timestamp" || base == "smalldatetime" || base == "datetime2")
        set(ColumnKind::DateTime);
    else if (base == "time")
        set(ColumnKind::Time);
    else if (base == "char" || base == "character" || base == "nchar")
        set(ColumnKind::Char, nargs > 0 && args[0] > 0 ? args[0] : 1);
    else if (has(base, "char") || has(base, "clob") || has(base, "text") || base == "string")
        set(ColumnKind::Char, nargs > 0 && args[0] > 0 ? args[0] : kLongText);
    else if (has(base, "blob") || base == "binary" || base == "varbinary" || base == "image" || base == "bytea")
        set(ColumnKind::Blob);
    else if (has(base, "real") || has(base, "floa") || has(base, "doub"))
        set(ColumnKind::Number);
    else
        set(ColumnKind::Number);  // numeric affinity
    return ci;
}

}  // namespace db
