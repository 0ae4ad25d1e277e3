/*
 * Asks the ODBC driver manager which SQL Server instances it can browse, through thin wrappers
 * that turn the runtime's nullable values into plain ones and copy out-parameters back.
 * uf_get_mssqllist allocates an environment handle, sets ODBC 3 behaviour on it, allocates a
 * connection handle and runs one browse. It runs a second browse with a larger buffer when the
 * first answer did not fit. The names are cut from between the answer's braces, and the release
 * lambda frees what was allocated before each return.
 */
#include "query/nvo_get_mssqllist.h"

#include <cstdint>

#include "platform/runtime/application.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/desktop.h"
#include "platform/win32/odbc.h"

namespace query {
namespace {

// The driver manager service is looked up on the current application at every call rather than
// kept.
win32::Odbc& odbc() { return rt::Application::current().service<win32::Odbc>(); }

template <class T>
auto plain(const rt::Nullable<T>& v) {
    // A null argument reaches the driver as a value-initialised T, which is 0 for the numeric
    // types used here.
    return v.is_null() ? T{} : v.get();
}

}  // namespace

// --- external functions -------------------------------------------------------------

rt::Integer nvo_get_mssqllist::sqlallochandle(rt::Integer htype, rt::Long inputhandle, rt::Long& outputhandle) {
    // The manager writes into a plain 32-bit integer that is copied back afterwards, so a null
    // outputhandle comes back holding the handle.
    std::int32_t out = plain(outputhandle);
    rt::Integer r = odbc().SQLAllocHandle(plain(htype), plain(inputhandle), out);
    outputhandle = out;
    return r;
}

rt::Integer nvo_get_mssqllist::sqlsetenvattr(rt::Long henv, rt::Integer attribute, rt::Long valueptr,
                                             rt::Integer strlength) {
    return odbc().SQLSetEnvAttr(plain(henv), plain(attribute), plain(valueptr), plain(strlength));
}

rt::Integer nvo_get_mssqllist::sqlfreehandle(rt::Integer htype, rt::Long handle) {
    return odbc().SQLFreeHandle(plain(htype), plain(handle));
}

rt::Integer nvo_get_mssqllist::sqlbrowseconnect(rt::Long hconn, const rt::String& instring,
                                                rt::Integer instringlength, rt::String& outstring,
                                                rt::Integer outstringlength, rt::Integer& outlengthneeded) {
    std::int16_t needed = plain(outlengthneeded);
    // A null out string is made empty first, so the call always receives a string to fill.
    if (outstring.is_null()) outstring = rt::String("");
    rt::Integer r = odbc().SQLBrowseConnect(plain(hconn), instring, plain(instringlength), outstring,
                                            plain(outstringlength), needed);
    outlengthneeded = needed;
    return r;
}

rt::Integer nvo_get_mssqllist::sqldisconnect(rt::Long hconn) { return odbc().SQLDisconnect(plain(hconn)); }

// --- the list --------------------------------------------------------------------------

rt::String nvo_get_mssqllist::uf_get_mssqllist() {
    rt::String ls_list = "";
    rt::Long henv = 0, hconn = 0;
    rt::String instring = sql_driver_str;
    // The blanks give the buffer the length that the call is told it has, 1024 at first.
    rt::String outstring = rt::Fill(" ", default_result_size);
    rt::Integer instringlength = rt::Integer(rt::Len(instring));
    rt::Integer lenneeded = 0;
    bool browsed = false;

    // Every path ends here: a browse that ran is ended first (the manager
    // frees no connection while a browse is in progress), then both
    // handles go, the connection first.
    auto release = [&] {
        if (browsed) sqldisconnect(hconn);
        if (hconn != rt::Long(0)) sqlfreehandle(sql_handle_dbc, hconn);
        if (henv != rt::Long(0)) sqlfreehandle(sql_handle_env, henv);
    };

    // henv is still 0 when it is passed as the input handle, because an environment has no parent.
    // The ODBC version must be set before a connection handle can be allocated from it.
    if (sqlallochandle(sql_handle_env, henv, henv) != sql_success ||
        sqlsetenvattr(henv, sql_attr_odbc_version, sql_ov_odbc3, 0) != sql_success ||
        sqlallochandle(sql_handle_dbc, henv, hconn) != sql_success) {
        release();
        return ls_list;
    }
    // This is set before the browse so that release disconnects even when the browse fails.
    browsed = true;
    if (sqlbrowseconnect(hconn, instring, instringlength, outstring, default_result_size, lenneeded) !=
        sql_need_data) {
        release();
        return ls_list;
    }
    // Buffer lengths count the terminator: an answer of 1024 bytes or more
    // did not fit, and the second browse gets its full length plus one.
    if (lenneeded >= default_result_size) {
        const std::int32_t size = plain(lenneeded);
        // The guard keeps size + 1 within a 16-bit length. For example, a lenneeded of 1500 gives
        // 1500 blanks and a length of 1501.
        bool again = size < INT16_MAX;
        if (again) {
            outstring = rt::Fill(" ", size);
            again = sqlbrowseconnect(hconn, instring, instringlength, outstring, rt::Integer(size + 1), lenneeded) ==
                    sql_need_data;
        }
        if (!again) {
            ui::MessageBox("Error", "Unabled to aquire SQL Servers from ODBC driver.");
            release();
            return ls_list;
        }
    }
    ls_list = outstring;
    // For "x={a,b}", "{" is at 3, so the start is 4, and "}" is at 7, so the length is 3, giving
    // "a,b". Without a "}", the length is not positive and the result is "".
    rt::Long li_start = rt::Pos(ls_list, "{") + 1;
    rt::Long li_len = rt::Pos(ls_list, "}") - li_start;
    if (li_start > rt::Long(0) && li_len > rt::Long(0)) ls_list = rt::Mid(ls_list, li_start, li_len);
    else ls_list = "";
    release();
    return ls_list;
}

}  // namespace query
