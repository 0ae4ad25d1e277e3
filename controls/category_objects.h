// DataWindow objects of the controls, registered by name in the current
// application on first use:
//   dw_tvp_comdep  the categories of table t_lvst (lvid key, lvname, lvprt),
//                  ordered by lvid, updatable keyed by lvid: the rows the
//                  category trees read;
//   d_window_foot  the status strip of the application's frame: unit name,
//                  user, message and three pictures in sunken panels; no data
//                  source (the frame gives it one row).  The server time, its
//                  label, a design note and a width field lie below the
//                  76-unit band and never show.
#pragma once

#include <string>

namespace controls {

const std::string& dw_tvp_comdep_syntax();
const std::string& d_window_foot_syntax();
void register_dw_tvp_comdep();
void register_d_window_foot();

}  // namespace controls
