// Values written into SQL text as string literals, for the server the text
// goes to.  Values the library runs travel as bound parameters; a condition
// that a caller builds as text (the query window's) writes its values here.
#pragma once

#include <string_view>

#include "platform/db/transaction.h"
#include "platform/runtime/string.h"

namespace db {

// `value` (GBK) as a '...' literal, quotes included; null for a null value.
// Every quote is written twice.  A backslash (a byte 0x5C of its own, never
// the second byte of a double-byte character) is written for the server:
//   - PostgreSQL (`dbms` "PostgreSQL"): a value that holds one is written
//     E'...' with each backslash twice, which the server reads the same with
//     standard_conforming_strings on or off, now and after a later SET;
//   - a server that reads backslashes as escapes (Escape), or whose reading
//     is not known (Unknown): each backslash twice (a server that reads them
//     as ordinary characters after all still ends the literal where it
//     ends: the value never becomes SQL);
//   - Plain: as it is.
rt::String sql_literal(const rt::String& value, std::string_view dbms, BackslashReading reading);
// For the server of `t`, asking it afresh how it reads backslashes when the
// value holds one (not needed for PostgreSQL's form); not connected: Unknown.
rt::String sql_literal(const rt::String& value, Transaction& t);

// A day typed as 'yyyy/mm/dd' as a literal that the server of `dbms`
// compares with a stored value of an item of date type, or of date-time type
// (`with_time`, the day's midnight).  SQLite, which holds dates as the text
// the library binds, gets that text: 'yyyy-mm-dd', or 'yyyy-mm-dd 00:00:00'.
// Every other server reads the typed form as a date of the item's type and
// gets it as it is (sql_literal).  A value that is no such day is written by
// sql_literal as well.
rt::String sql_date_literal(const rt::String& day, bool with_time, std::string_view dbms, BackslashReading reading);
rt::String sql_date_literal(const rt::String& day, bool with_time, Transaction& t);

}  // namespace db
