// Running a DataWindow with a condition the user builds in the general query
// window, and merging a condition into a DataWindow's SELECT.
#pragma once

#include "platform/datawindow/control.h"
#include "platform/runtime/string.h"

namespace query {

// Merges `as_where` (a condition without the word WHERE) into the SELECT of
// `ad_dw`, in parentheses: after the statement's own WHERE clause with
// " and ", else as a new " WHERE " clause, ahead of its ORDER BY or GROUP BY
// (whichever comes first).  The keywords are those of the statement itself
// (not of a subquery, literal or name), in any letter case, after any white
// space, with any white space between ORDER or GROUP and BY; the white-space
// byte before the keyword stays as it was.  1 when the DataWindow accepted
// the new statement, and when `as_where` is null or "" (nothing changes);
// -1 when it refused it (the old statement is written back), and, without
// a change, for a SELECT that cannot take a condition this way: a compound
// one (UNION, INTERSECT or EXCEPT at its top level) or one that ends inside
// a comment.
rt::Integer gf_add_where(ui::DataWindowControl& ad_dw, const rt::String& as_where);

// Opens the general query window on `ad_dw` (binding it to the host's
// `sqlca` first), merges the condition the user built and retrieves once;
// afterwards the SELECT is the one before.  Cancelled: nothing happens.  No
// condition: asks before retrieving every row.  A condition the DataWindow
// refuses: nothing is retrieved and the user is told.  No rows: the user is
// told (not after a failed retrieval, which the DataWindow reports itself).
void gf_set_query(ui::DataWindowControl& ad_dw);

}  // namespace query
