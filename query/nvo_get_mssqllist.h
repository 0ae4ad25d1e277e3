// The list of SQL Server instances that ODBC can browse: one text of names
// separated by commas, taken from the SQL Server driver's answer to a
// connection browse with the request "DRIVER=SQL SERVER".  No connection is
// ever completed.
//
//     rt::Auto<query::nvo_get_mssqllist> odbc;
//     rt::String servers = odbc->uf_get_mssqllist();   // "" when none
//
// The ODBC functions are the object's external functions, bound by name to
// the driver manager (platform/win32/odbc.h) at their first call.
#pragma once

#include "platform/runtime/nullable.h"
#include "platform/runtime/object.h"
#include "platform/runtime/string.h"

namespace query {

class nvo_get_mssqllist : public rt::NonVisualObject {
public:
    // The names the driver offers, separated by commas; "" when none are
    // offered or the list cannot be had.  Both handles are released on
    // every path.
    rt::String uf_get_mssqllist();

    // External functions (the driver manager's entry points of these names).
    rt::Integer sqlallochandle(rt::Integer htype, rt::Long inputhandle, rt::Long& outputhandle);
    rt::Integer sqlsetenvattr(rt::Long henv, rt::Integer attribute, rt::Long valueptr, rt::Integer strlength);
    rt::Integer sqlfreehandle(rt::Integer htype, rt::Long handle);
    rt::Integer sqlbrowseconnect(rt::Long hconn, const rt::String& instring, rt::Integer instringlength,
                                 rt::String& outstring, rt::Integer outstringlength, rt::Integer& outlengthneeded);
    rt::Integer sqldisconnect(rt::Long hconn);

private:
    rt::Integer sql_handle_env = 1;
    rt::Integer sql_handle_dbc = 2;
    rt::Integer sql_attr_odbc_version = 200;
    rt::Integer sql_ov_odbc3 = 3;
    rt::Integer sql_success = 0;
    rt::Integer sql_need_data = 99;
    rt::Integer default_result_size = 1024;
    rt::String sql_driver_str = "DRIVER=SQL SERVER";
};

}  // namespace query
