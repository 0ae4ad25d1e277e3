// The sample database of the sample application and the tests: every table
// the library reads or writes (dwset, t_user, UserUi, handing, t_lvst) and a
// stock table `goods` of generated rows, whose columns are the generic
// columns p_id ... p_content2 that UserUi titles.
#pragma once

#include <string>
#include <vector>

#include "platform/db/transaction.h"

namespace db::sample {

constexpr int kGoodsRows = 3000;
constexpr int kUsers = 5;
constexpr int kHandlers = 4;  // one of them the default (h_default '1')
// Three levels: 5 groups, 13 kinds under them, and under each kind 24 sorts
// (8 materials in 3 sizes).
constexpr int kCategories = 18 + 13 * 24;
constexpr int kTemplateRows = 11;  // dwset rows of "admin" for d_goods

// The CREATE statements (tables, then indexes), one statement each, as the
// database product `dbms` writes them (Transaction::dbms_name(): "SQLite",
// "PostgreSQL" ...; the identity column and the date-and-time type differ).
std::vector<std::string> schema(const std::string& dbms = "SQLite");

// Creates the tables on `t` in its database's dialect (0, or -1 with the
// error in `t`).  Does not commit.
int create_schema(Transaction& t);
// Fills the tables with the fixed rows and `goods_rows` generated goods; the
// same count always gives the same rows.  Does not commit.
int fill(Transaction& t, int goods_rows = kGoodsRows);

// Opens the sample database at `path` (GBK), creating and filling it when the
// file is new or lacks the tables.  1 = created, 0 = was there, -1 = failure
// (`error` gets the text).
int ensure(const rt::String& path, rt::String* error = nullptr);
// The same on a connected transaction (a server database): creates, fills
// and commits when there is no table `goods` yet.
int ensure(Transaction& t, rt::String* error = nullptr);

}  // namespace db::sample
