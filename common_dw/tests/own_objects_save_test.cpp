// An application's own DataWindow objects, tables and connection settings,
// saved through the data-entry grid while the operator types: a new row
// shows the identity the database gave it, whatever other sequences its
// INSERT moved; with AutoCommit a save that fails halfway keeps what it
// stored stored and never sends it twice; updatewhere finds the row as it
// was retrieved; and a transaction that ended before a save, or under it,
// is rolled back by that save at each of psqlODBC's rollback levels.  What
// is stored is read through a second connection.
#include <memory>
#include <string>
#include <vector>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/sampledb.h"
#include "platform/db/test_database.h"
#include "platform/runtime/builtins.h"

namespace cdwtest {
namespace {

using Lines = std::vector<std::string>;

const std::string kFailed = "错误:|对不起，数据存储失败！\n\n";
const std::string kEndedByTheDatabase = "the database rolled back the transaction";

// d_parts: table parts, its identity id the key (no tab stop), code, qty.
const char* const kParts = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long key=yes identity=yes name=id dbname="parts.id" )
 column=(type=char(10) update=yes name=code dbname="parts.code" )
 column=(type=long update=yes name=qty dbname="parts.qty" )
 retrieve="SELECT parts.id, parts.code, parts.qty FROM parts ORDER BY parts.id" update="parts" )
text(band=header text="Id" x="9" y="8" height="60" width="200" name=id_t )
text(band=header text="Code" x="218" y="8" height="60" width="300" name=code_t )
text(band=header text="Qty" x="527" y="8" height="60" width="200" name=qty_t )
column(band=detail id=1 tabsequence=0 x="9" y="4" height="68" width="200" name=id )
column(band=detail id=2 tabsequence=10 x="218" y="4" height="68" width="300" name=code )
column(band=detail id=3 tabsequence=20 x="527" y="4" height="68" width="200" name=qty )
)SYN";

// d_stock0, d_stock1, d_stock2: table stock with updatewhere 0, 1 and 2.
const char* const kStock = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long key=yes update=yes name=id dbname="stock.id" )
 column=(type=char(6) update=yes name=code dbname="stock.code" )
 column=(type=long update=yes name=qty dbname="stock.qty" )
 column=(type=real update=yes name=price dbname="stock.price" )
 column=(type=char(20) update=yes name=note dbname="stock.note" )
 retrieve="SELECT stock.id, stock.code, stock.qty, stock.price, stock.note FROM stock ORDER BY stock.id" update="stock" updatewhere=@ )
text(band=header text="Id" x="9" y="8" height="60" width="200" name=id_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="200" name=id )
column(band=detail id=2 tabsequence=20 x="218" y="4" height="68" width="200" name=code )
column(band=detail id=3 tabsequence=30 x="427" y="4" height="68" width="200" name=qty )
column(band=detail id=4 tabsequence=40 x="636" y="4" height="68" width="200" name=price )
column(band=detail id=5 tabsequence=50 x="845" y="4" height="68" width="200" name=note )
)SYN";

// d_stamps1, d_stamps2: table stamps with updatewhere 1 and 2; its dates
// and times as the database holds them, n a number.
const char* const kStamps = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=long key=yes update=yes name=id dbname="stamps.id" )
 column=(type=date update=yes name=d dbname="stamps.d" )
 column=(type=datetime update=yes name=dt dbname="stamps.dt" )
 column=(type=time update=yes name=t dbname="stamps.t" )
 column=(type=long update=yes name=n dbname="stamps.n" )
 column=(type=char(20) update=yes name=note dbname="stamps.note" )
 retrieve="SELECT stamps.id, stamps.d, stamps.dt, stamps.t, stamps.n, stamps.note FROM stamps ORDER BY stamps.id" update="stamps" updatewhere=@ )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="100" name=id )
column(band=detail id=2 tabsequence=20 x="118" y="4" height="68" width="300" name=d )
column(band=detail id=3 tabsequence=30 x="427" y="4" height="68" width="500" name=dt )
column(band=detail id=4 tabsequence=40 x="936" y="4" height="68" width="300" name=t )
column(band=detail id=5 tabsequence=50 x="1245" y="4" height="68" width="100" name=n )
column(band=detail id=6 tabsequence=60 x="1354" y="4" height="68" width="300" name=note )
)SYN";

class OwnObjectsTest : public CommonDwTest {
protected:
    // Which database: the run's (SQLite, or the test server), or an SQLite
    // file through SQLite's ODBC driver.
    enum class Db { Run, Generic };

    OwnObjectsTest() {
        EXPECT_EQ(dw::registry().add("d_parts", kParts), "");
        for (char where : {'0', '1', '2'}) {
            std::string syntax = kStock;
            syntax.replace(syntax.find('@'), 1, 1, where);
            EXPECT_EQ(dw::registry().add(std::string("d_stock") + where, syntax), "");
            syntax = kStamps;
            syntax.replace(syntax.find('@'), 1, 1, where);
            EXPECT_EQ(dw::registry().add(std::string("d_stamps") + where, syntax), "");
        }
        was_ = host_->sqlca;
    }
    ~OwnObjectsTest() override { leave(); }

    // sqlca becomes a connection of its own to a fresh database of kind
    // `which` holding the sample tables (psqlODBC told to roll back at
    // `level` on an error when one is given), which `other` reads as well.
    // False when the database cannot be had here (the reason is reported).
    bool use(Db which, const std::string& level = "") {
        leave();
        if (which == Db::Generic) {
            if (const std::string why = db::testdb::generic_server_missing(); !why.empty()) {
                if (db::testdb::generic_server_required()) ADD_FAILURE() << why;
                return false;
            }
        }
        file = std::make_unique<db::testdb::Scratch>(
            db::testdb::Scratch::Kind::File, "own",
            which == Db::Generic ? db::testdb::Scratch::Server::Generic : db::testdb::Scratch::Server::Default);
        own = std::make_unique<db::Transaction>();
        other = std::make_unique<db::Transaction>();
        file->apply(*own);
        if (!level.empty()) {
            std::string parm = own->DBParm.str();
            const std::size_t at = parm.find("ConnectString='");
            if (at == std::string::npos) {
                ADD_FAILURE() << parm;
                return false;
            }
            parm.insert(at + 15, "Protocol=7.4-" + level + ";");
            own->DBParm = rt::String(parm);
        }
        if (own->Connect() != 0 || db::sample::create_schema(*own) != 0 || db::sample::fill(*own, 20) != 0 ||
            own->Commit() != 0 || file->connect(*other) != 0) {
            ADD_FAILURE() << own->SQLErrText() << other->SQLErrText() << file->error();
            return false;
        }
        host_->sqlca = own.get();
        return true;
    }
    // The controls bound to the own connection go before it does.
    void leave() {
        for (ui::Window* w : user.screen().windows()) ui::Close(w);
        host_->sqlca = was_;
        other.reset();
        own.reset();
        file.reset();
    }
    bool server() const { return own && own->dbms_name() == "PostgreSQL"; }
    // What the database says of a goods key `id` that another row holds.
    std::string duplicate_key(const std::string& id) const {
        return server() ? "Key (p_id)=(" + id : "UNIQUE constraint failed";
    }
    void run(const std::string& sql) {
        ASSERT_GE(own->ExecuteImmediate(rt::String(sql)), 0) << sql << ": " << own->SQLErrText();
        ASSERT_EQ(own->Commit(), 0) << own->SQLErrText();
    }
    // The rows of `select` as `other` reads them (stored data), each as its
    // items joined by '|' (texts trimmed, null as <null>).
    Lines stored(const std::string& select, int columns) {
        Lines out;
        db::Cursor c(*other, rt::String(select));
        EXPECT_EQ(c.Open(), 0) << other->SQLErrText();
        std::vector<rt::String> v(static_cast<std::size_t>(columns));
        std::vector<db::Target> into;
        for (rt::String& s : v) into.push_back(&s);
        while (c.Fetch(into) == 0) {
            std::string l;
            for (const rt::String& s : v) l += (l.empty() ? "" : "|") + (s.is_null() ? std::string("<null>") : rt::Trim(s).str());
            out.push_back(l);
        }
        c.Close();
        other->Commit();
        return out;
    }
    // What the operator does to change a cell: a click into it (its window
    // comes to the front), the text selected, the new text typed.
    void type_into(uo_common_dw& dw, long row, const char* column, const std::string& text) {
        dw.uf_setfocus(row, column);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(dw.core().object_box(column, row, x, y, w, h)) << column << " " << row;
        user.click(dw, x + w / 2, y + h / 2);
        ASSERT_EQ(dw.GetRow().get(), row);
        ASSERT_EQ(dw.GetColumnName().str(), column);
        dw.SelectText(1, 100);
        user.type(rt::String(text));
    }
    // The first message box shown since the last look ("" for none), for
    // a failure's message.
    std::string first_box() {
        const Lines shown = boxes();
        return shown.empty() ? std::string() : shown[0];
    }
    // p_name of goods row `id` as sqlca reads it (inside its transaction).
    std::string name_of(const std::string& id) {
        rt::String v;
        if (own->SelectInto("SELECT p_name FROM goods WHERE p_id = ?", {rt::String(id)}, {&v}) == -1)
            return "(refused: " + own->SQLErrText().str() + ")";
        return v.is_null() ? std::string() : rt::Trim(v).str();
    }

    std::unique_ptr<db::testdb::Scratch> file;
    std::unique_ptr<db::Transaction> own, other;

private:
    db::Transaction* was_ = nullptr;
};

// The operator adds a row to a table whose INSERT moves other sequences
// too (a second serial column; a trigger writing an audit row with an
// identity of its own), saves, corrects the row and saves again, then
// deletes it: the row shows the identity the database gave it, and each
// save changes that row and no other.
TEST_F(OwnObjectsTest, ANewRowShowsItsOwnIdentityAndItsCorrectionChangesThatRow) {
    struct Case {
        const char* name;
        Db db;
        bool second_serial;  // only a server has one
        bool audit;
    } cases[] = {
        {"an audit row written by a trigger", Db::Run, false, true},
        {"a second serial column", Db::Run, true, false},
        {"SQLite through its ODBC driver", Db::Generic, false, false},
    };
    const Lines before = {"1|A|1", "2|B|2", "3|C|3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!use(c.db)) continue;
        const bool pg = server();
        if (c.second_serial && !pg) continue;
        run(pg ? std::string("CREATE TABLE parts (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, code "
                             "char(10), qty integer") +
                     (c.second_serial ? ", seq2 serial" : "") + ")"
               : "CREATE TABLE parts (id INTEGER PRIMARY KEY AUTOINCREMENT, code char(10), qty integer)");
        // The rows there are take ids 1 to 3; the second serial's and the
        // audit's sequences are not used yet: they give 1 next.
        for (const char* row : {"'A', 1", "'B', 2", "'C', 3"})
            run(std::string("INSERT INTO parts (code, qty") + (c.second_serial ? ", seq2" : "") + ") VALUES (" + row +
                (c.second_serial ? ", 100" : "") + ")");
        if (c.audit && pg) {
            run("CREATE TABLE parts_audit (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, part integer)");
            run("CREATE FUNCTION audit_part() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN INSERT INTO parts_audit "
                "(part) VALUES (NEW.id); RETURN NEW; END'");
            run("CREATE TRIGGER parts_audit AFTER INSERT ON parts FOR EACH ROW EXECUTE FUNCTION audit_part()");
        } else if (c.audit) {
            run("CREATE TABLE parts_audit (id INTEGER PRIMARY KEY AUTOINCREMENT, part integer)");
            run("CREATE TRIGGER parts_audit AFTER INSERT ON parts BEGIN INSERT INTO parts_audit (part) VALUES "
                "(NEW.id); END");
        }
        const std::string select = "SELECT id, code, qty FROM parts ORDER BY id";

        uo_common_dw* dw = open("d_parts");
        ASSERT_EQ(dw->Retrieve().get(), 3);
        const long row = dw->uf_addrow().get();
        ASSERT_EQ(row, 4);
        type_into(*dw, row, "code", "NEW");
        type_into(*dw, row, "qty", "5");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(dw->GetItemString(row, "id").str(), "4");
        EXPECT_EQ(dw->GetItemStatus(row, 0), dw::RowStatus::NotModified);
        Lines after = before;
        after.push_back("4|NEW|5");
        EXPECT_EQ(stored(select, 3), after);

        type_into(*dw, row, "qty", "6");
        ASSERT_TRUE(dw->uf_dwsave().get());
        after.back() = "4|NEW|6";
        EXPECT_EQ(stored(select, 3), after);

        ASSERT_EQ(dw->DeleteRow(row).get(), 1);
        ASSERT_TRUE(dw->uf_dwsave().get());
        EXPECT_EQ(stored(select, 3), before);
        EXPECT_EQ(boxes(), Lines{});
    }
}

// The operator appends two rows with Down at the last row, fills the first
// and saves, then fills the second and saves.  The empty row stays new
// through the first save, and each row is inserted once, when it is first
// filled; the second save neither fails nor repeats the first row.
TEST_F(OwnObjectsTest, AnEmptyNewRowStaysNewThroughASaveAndIsInsertedWhenFilled) {
    constexpr int Tab = 9, Down = 40;
    ASSERT_TRUE(use(Db::Run));
    uo_common_dw* dw = open("d_entry");
    const long rows = dw->Retrieve().get();
    ASSERT_EQ(rows, 20);
    dw->uf_setfocus(rows, "p_id");
    user.press(Down);  // appends a row and stays
    user.press(Down);
    user.press(Down);  // appends another
    ASSERT_EQ(dw->RowCount().get(), rows + 2);
    ASSERT_EQ(dw->GetRow().get(), rows + 1);
    user.type("N1");
    user.press(Tab);
    user.type("新一");
    ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
    EXPECT_EQ(dw->GetItemStatus(rows + 1, 0), dw::RowStatus::NotModified);
    EXPECT_EQ(dw->GetItemStatus(rows + 2, 0), dw::RowStatus::New);
    const std::string select = "SELECT p_id, p_name FROM goods WHERE p_id IN ('N1', 'N2') ORDER BY p_id";
    EXPECT_EQ(stored(select, 2), Lines{"N1|新一"});

    type_into(*dw, rows + 2, "p_id", "N2");
    type_into(*dw, rows + 2, "p_name", "新二");
    ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
    EXPECT_EQ(stored(select, 2), (Lines{"N1|新一", "N2|新二"}));
    EXPECT_EQ(stored("SELECT count(*) FROM goods", 1), Lines{"22"});
    EXPECT_EQ(dw->GetItemStatus(rows + 2, 0), dw::RowStatus::NotModified);
    // Saved again, nothing is sent.
    ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
    EXPECT_EQ(boxes(), Lines{});
}

// With AutoCommit each statement of a save stores itself.  When a later
// row fails, the rows stored before it are marked stored at once; the
// operator mends the failing row, and the next save sends it alone: a new
// row with an identity key, a row with a typed key and a deleted row are
// each stored once, and no later save fails over them.
TEST_F(OwnObjectsTest, WithAutoCommitAMendedSaveSendsOnlyWhatWasNotStored) {
    enum class Kind { IdentityKey, TypedKey, Delete };
    struct Case {
        const char* name;
        Db db;
        Kind kind;
    } cases[] = {
        {"identity key", Db::Run, Kind::IdentityKey},
        {"typed key", Db::Run, Kind::TypedKey},
        {"delete", Db::Run, Kind::Delete},
        {"identity key, SQLite through its ODBC driver", Db::Generic, Kind::IdentityKey},
        {"typed key, SQLite through its ODBC driver", Db::Generic, Kind::TypedKey},
        {"delete, SQLite through its ODBC driver", Db::Generic, Kind::Delete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!use(c.db)) continue;
        own->AutoCommit = true;
        if (c.kind == Kind::IdentityKey) {
            run(server() ? "CREATE TABLE parts (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, code "
                           "char(10), qty integer CHECK (qty >= 0))"
                         : "CREATE TABLE parts (id INTEGER PRIMARY KEY AUTOINCREMENT, code char(10), qty integer "
                           "CHECK (qty >= 0))");
            uo_common_dw* dw = open("d_parts");
            ASSERT_EQ(dw->Retrieve().get(), 0);
            for (const char* code : {"P1", "P2"}) {
                const long row = dw->uf_addrow().get();
                type_into(*dw, row, "code", code);
                type_into(*dw, row, "qty", row == 1 ? "1" : "-1");
            }
            EXPECT_FALSE(dw->uf_dwsave().get());
            EXPECT_EQ(boxes().size(), 1u);
            EXPECT_EQ(stored("SELECT id, code, qty FROM parts ORDER BY id", 3), Lines{"1|P1|1"});
            EXPECT_EQ(dw->GetItemString(1, "id").str(), "1");
            EXPECT_EQ(dw->GetItemStatus(1, 0), dw::RowStatus::NotModified);
            EXPECT_EQ(dw->GetItemStatus(2, 0), dw::RowStatus::NewModified);
            type_into(*dw, 2, "qty", "2");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(stored("SELECT code, qty FROM parts ORDER BY id", 2), (Lines{"P1|1", "P2|2"}));
            EXPECT_EQ(stored("SELECT id FROM parts WHERE code = 'P2'", 1), Lines{dw->GetItemString(2, "id").str()});
        } else {
            uo_common_dw* dw = open("d_entry");
            const long rows = dw->Retrieve().get();
            ASSERT_EQ(rows, 20);
            const std::string first = dw->GetItemString(1, "p_id").str();
            const std::string second = dw->GetItemString(2, "p_id").str();
            const std::string third = dw->GetItemString(3, "p_id").str();
            const std::string count = "SELECT count(*) FROM goods";
            if (c.kind == Kind::TypedKey) {
                for (const std::string& id : {std::string("K1"), first}) {  // the second row takes a key held
                    const long row = dw->uf_addrow().get();
                    type_into(*dw, row, "p_id", id);
                    type_into(*dw, row, "p_name", "新品");
                }
            } else {
                ASSERT_EQ(dw->DeleteRow(3).get(), 1);
                type_into(*dw, 2, "p_id", first);  // its UPDATE fails
            }
            EXPECT_FALSE(dw->uf_dwsave().get());
            const Lines shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(failure_box(shown[0], "数据", duplicate_key(first))) << shown[0];
            if (c.kind == Kind::TypedKey) {
                EXPECT_EQ(stored("SELECT p_id FROM goods WHERE p_id = 'K1'", 1), Lines{"K1"});
                EXPECT_EQ(dw->GetItemStatus(rows + 1, 0), dw::RowStatus::NotModified);
                EXPECT_EQ(dw->GetItemStatus(rows + 2, 0), dw::RowStatus::NewModified);
                type_into(*dw, rows + 2, "p_id", "K2");
            } else {
                EXPECT_EQ(stored("SELECT p_id FROM goods WHERE p_id = '" + third + "'", 1), Lines{});
                EXPECT_EQ(dw->DeletedCount().get(), 0);
                EXPECT_EQ(dw->GetItemStatus(2, 0), dw::RowStatus::DataModified);
                type_into(*dw, 2, "p_id", "K3");
            }
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(boxes(), Lines{});
            if (c.kind == Kind::TypedKey) {
                EXPECT_EQ(stored("SELECT p_id FROM goods WHERE p_id IN ('K1', 'K2') ORDER BY p_id", 1),
                          (Lines{"K1", "K2"}));
                EXPECT_EQ(stored(count, 1), Lines{"22"});
            } else {
                EXPECT_EQ(stored("SELECT p_id FROM goods WHERE p_id IN ('K3', '" + second + "')", 1), Lines{"K3"});
                EXPECT_EQ(stored(count, 1), Lines{"19"});
            }
            EXPECT_FALSE(dw->uf_ischanged().get());
            // A further edit saves as ever.
            type_into(*dw, 1, "p_name", "再改");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(stored("SELECT p_name FROM goods WHERE p_id = '" + first + "'", 1), Lines{"再改"});
        }
    }
}

// updatewhere 0, 1 and 2 over a char(n) key's neighbours, a real and a
// null: another session changes the row between the retrieve and the save.
// The save finds the row as retrieved, or fails with "Row changed between
// retrieve and update", and then nothing of it is stored (the operator's
// change to row 1, sent before, neither).  With nothing changed meanwhile
// every save stores, whatever the WHERE clause compares.
TEST_F(OwnObjectsTest, UpdatewhereFindsTheRowAsItWasRetrieved) {
    ASSERT_TRUE(use(Db::Run));
    // On a server a real is single precision: no double it was read as
    // compares equal to it.
    run("CREATE TABLE stock (id integer NOT NULL PRIMARY KEY, code char(6), qty integer, price real, note "
        "varchar(20))");
    struct Case {
        char where;
        const char* meanwhile;  // what another session commits on row 2
        const char* column;     // the operator's change to row 2 ("" deletes it)
        const char* typed;
        bool saved;
    } cases[] = {
        {'0', "UPDATE stock SET qty = 50 WHERE id = 2", "code", "ZZ", true},
        {'0', "UPDATE stock SET code = 'YY' WHERE id = 2", "code", "ZZ", true},
        {'1', "", "code", "ZZ", true},
        {'1', "", "price", "4.5", true},
        {'1', "UPDATE stock SET qty = 50 WHERE id = 2", "code", "ZZ", false},
        {'1', "UPDATE stock SET note = 'n' WHERE id = 2", "qty", "21", false},
        {'1', "UPDATE stock SET qty = 50 WHERE id = 2", "", "", false},
        {'2', "", "price", "4.5", true},
        {'2', "", "note", "m", true},
        {'2', "UPDATE stock SET qty = 50 WHERE id = 2", "code", "ZZ", true},
        {'2', "UPDATE stock SET code = 'YY' WHERE id = 2", "code", "ZZ", false},
        {'2', "UPDATE stock SET price = 3.5 WHERE id = 2", "price", "4.5", false},
        {'2', "UPDATE stock SET qty = 50 WHERE id = 2", "", "", true},
    };
    const std::string select = "SELECT id, code, qty, price, note FROM stock ORDER BY id";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("updatewhere=") + c.where + ", meanwhile " + c.meanwhile + ", " + c.column + " " +
                     c.typed);
        run("DELETE FROM stock");
        run("INSERT INTO stock (id, code, qty, price, note) VALUES (1, 'AB', 10, 1.1, NULL)");
        run("INSERT INTO stock (id, code, qty, price, note) VALUES (2, 'CD', 20, 2.2, NULL)");
        uo_common_dw* dw = open((std::string("d_stock") + c.where).c_str());
        ASSERT_EQ(dw->Retrieve().get(), 2);
        if (*c.meanwhile) {
            ASSERT_EQ(other->ExecuteImmediate(rt::String(c.meanwhile)), 0) << other->SQLErrText();
            ASSERT_EQ(other->Commit(), 0);
        }
        const Lines before = stored(select, 5);
        type_into(*dw, 1, "qty", "11");
        if (*c.column) type_into(*dw, 2, c.column, c.typed);
        else ASSERT_EQ(dw->DeleteRow(2).get(), 1);
        if (!c.saved) {
            EXPECT_FALSE(dw->uf_dwsave().get());
            const Lines shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(failure_box(shown[0], "数据", "Row changed between retrieve and update")) << shown[0];
            EXPECT_EQ(stored(select, 5), before);
            EXPECT_TRUE(dw->uf_ischanged().get());
            // Read again, the rows show what is stored; the operator's
            // edits go on top and save.
            ASSERT_EQ(dw->Retrieve().get(), 2);
            type_into(*dw, 1, "qty", "11");
            if (*c.column) type_into(*dw, 2, c.column, c.typed);
            else ASSERT_EQ(dw->DeleteRow(2).get(), 1);
        }
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(boxes(), Lines{});
        const Lines now = stored(select, 5);
        ASSERT_EQ(now.size(), *c.column ? 2u : 1u);
        EXPECT_EQ(now[0].substr(0, 8), "1|AB|11|");
        if (*c.column) {
            const std::string row2 = now[1];
            const std::string col = c.column;
            const int index = col == "code" ? 1 : col == "qty" ? 2 : col == "price" ? 3 : 4;
            std::vector<std::string> items;
            for (std::size_t from = 0;;) {
                const std::size_t bar = row2.find('|', from);
                items.push_back(row2.substr(from, bar - from));
                if (bar == std::string::npos) break;
                from = bar + 1;
            }
            ASSERT_EQ(items.size(), 5u) << row2;
            EXPECT_EQ(items[static_cast<std::size_t>(index)], c.typed) << row2;
            if (std::string(c.meanwhile).find("qty = 50") != std::string::npos && col != "qty") {
                EXPECT_EQ(items[2], "50") << row2;  // the other session's change stays
            }
        }
        for (ui::Window* w : user.screen().windows()) ui::Close(w);
    }
}

// Dates and times that the database holds in the forms SQLite's own
// functions and other programs write (milliseconds, an ISO T, a date alone
// in a date-time column, a day with its midnight in a date column, HH:MM,
// HH:MM:SS.ff) and a number held as a text: updatewhere 1 and 2 find each
// row nobody else touched, whichever item changes and for a delete, and
// after a save by the form then written.  A server holds the same rows in
// its own forms and saves them alike.  (SQLite's ODBC driver hands dates
// and times on in the library's own form, not as stored.)
TEST_F(OwnObjectsTest, UpdatewhereFindsARowWhateverFormItsItemsAreStoredIn) {
    for (char where : {'1', '2'}) {
        SCOPED_TRACE(std::string("updatewhere=") + where);
        ASSERT_TRUE(use(Db::Run));
        const bool pg = server();
        run(std::string("CREATE TABLE stamps (id integer NOT NULL PRIMARY KEY, d date, dt ") +
            (pg ? "timestamp" : "datetime") + ", t time, n " + (pg ? "integer" : "varchar(10)") +
            ", note varchar(20))");
        run("INSERT INTO stamps VALUES (1, '2024-05-01', '2024-05-01 10:00:00.000', '10:30', '007', 'a')");
        run("INSERT INTO stamps VALUES (2, '2024-05-01 00:00:00', '2024-05-01T10:00:00', '10:30:15.25', '8', "
            "'b')");
        run("INSERT INTO stamps VALUES (3, '2024-05-03', '2024-05-02', '23:59:59.5', '09', 'c')");
        const std::string select = "SELECT id, note FROM stamps ORDER BY id";
        uo_common_dw* dw = open((std::string("d_stamps") + where).c_str());
        ASSERT_EQ(dw->Retrieve().get(), 3);
        EXPECT_EQ(dw->GetItemString(1, "n").str(), "7");
        // A change of an item beside them.
        for (long row : {1, 2, 3})
            type_into(*dw, row, "note", std::string(1, static_cast<char>('a' + row - 1)) + "2");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored(select, 2), (Lines{"1|a2", "2|b2", "3|c2"}));
        // A change of the items themselves.
        type_into(*dw, 1, "dt", "2024-06-01 08:00:00");
        type_into(*dw, 2, "t", "11:00:00");
        type_into(*dw, 3, "d", "2024-05-04");
        type_into(*dw, 1, "n", "17");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored("SELECT n FROM stamps WHERE id = 1", 1), Lines{"17"});
        // Saved again: the items written are found as written, the others
        // as they were read.
        for (long row : {1, 2, 3})
            type_into(*dw, row, "note", std::string(1, static_cast<char>('a' + row - 1)) + "3");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored(select, 2), (Lines{"1|a3", "2|b3", "3|c3"}));
        ASSERT_EQ(dw->DeleteRow(3).get(), 1);
        ASSERT_EQ(dw->DeleteRow(2).get(), 1);
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored(select, 2), Lines{"1|a3"});
        EXPECT_EQ(boxes(), Lines{});
        // Read again, the row is found by what is stored now.
        ASSERT_EQ(dw->Retrieve().get(), 1);
        type_into(*dw, 1, "note", "a4");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored(select, 2), Lines{"1|a4"});
    }
}

// A window saves into its transaction and commits when its saves answered
// true.  Between two saves another window's read fails on the server.
// Where the driver rolled the transaction back over it (psqlODBC's levels
// 0 and 1; on SQLite a console statement whose trigger ends it), the next
// save meets a transaction that ended before it began: it fails, says so
// and rolls it back; both controls show their rows changed, and the saves
// after it store at the first try.  Where the driver took back only the
// failed read (level 2), the saves go on as if nothing had happened.
TEST_F(OwnObjectsTest, ASaveIntoATransactionThatEndedBeforeItRollsItBack) {
    const std::vector<std::string> levels = db::testdb::on_server() ? std::vector<std::string>{"0", "1", "2"}
                                                                    : std::vector<std::string>{""};
    for (const std::string& level : levels) {
        SCOPED_TRACE("Protocol=7.4-" + level);
        ASSERT_TRUE(use(Db::Run, level));
        if (!server()) {
            run("CREATE TRIGGER goods_bad BEFORE INSERT ON goods WHEN NEW.p_name = 'bad' BEGIN SELECT "
                "RAISE(ROLLBACK, 'refused by the trigger'); END");
        }
        uo_common_dw* a = open("d_entry");
        ASSERT_EQ(a->Retrieve().get(), 20);
        uo_common_dw* list = open("d_entry");
        ASSERT_EQ(list->Retrieve().get(), 20);
        uo_common_dw* b = open("d_entry");
        ASSERT_EQ(b->Retrieve().get(), 20);
        const std::string a_id = a->GetItemString(2, "p_id").str(), b_id = b->GetItemString(3, "p_id").str();
        const std::string select = "SELECT p_name FROM goods WHERE p_id IN ('" + a_id + "', '" + b_id + "') ORDER BY p_id";
        const Lines before = stored(select, 1);

        type_into(*a, 2, "p_name", "甲改");
        ASSERT_TRUE(a->uf_dwsave(false).get());
        ASSERT_TRUE(own->InTransaction()) << a->GetItemString(2, "p_name") << a->GetText();
        if (server()) {
            EXPECT_EQ(list->uf_retrieve("p_qty = 'abc'").get(), -1);
        } else {
            EXPECT_EQ(own->ExecuteImmediate("INSERT INTO goods (p_id, p_name) VALUES ('Z1', 'bad')"), -1)
                << own->SQLErrText() << " pending " << own->InTransaction();
        }
        boxes();
        const bool ended = !server() || level != "2";
        EXPECT_EQ(own->ended_text().empty(), !ended) << own->ended_text();

        type_into(*b, 3, "p_name", "乙改");
        if (ended) {
            EXPECT_FALSE(b->uf_dwsave(false).get());
            const Lines shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].rfind(kFailed + kEndedByTheDatabase, 0), 0u) << shown[0];
            EXPECT_FALSE(own->InTransaction());
            EXPECT_EQ(own->ended_text().str(), "");
            EXPECT_EQ(stored(select, 1), before);
            EXPECT_EQ(name_of(a_id), before[a_id < b_id ? 0 : 1]);
            EXPECT_TRUE(a->uf_ischanged().get());
            EXPECT_TRUE(b->uf_ischanged().get());
            EXPECT_EQ(a->GetItemStatus(2, 0), dw::RowStatus::DataModified);
            ASSERT_TRUE(a->uf_dwsave(false).get()) << first_box();
        }
        ASSERT_TRUE(b->uf_dwsave(false).get()) << first_box();
        ASSERT_EQ(own->Commit(), 0) << own->SQLErrText();
        EXPECT_EQ(name_of(a_id), "甲改");
        EXPECT_EQ(name_of(b_id), "乙改");
        EXPECT_EQ(stored(select, 1), a_id < b_id ? (Lines{"甲改", "乙改"}) : (Lines{"乙改", "甲改"}));
        EXPECT_FALSE(a->uf_ischanged().get());
        EXPECT_FALSE(b->uf_ischanged().get());
        EXPECT_EQ(boxes(), Lines{});
    }
}

// A window has saved into its transaction; the operator then types a key
// another row holds, and that save fails.  Where the driver leaves the
// transaction of a failed statement aborted (psqlODBC's level 0), the
// failure is taken back through the save's own savepoint before anything
// else is asked, as the driver does itself at level 2: the window's
// earlier save stays pending.  Where the driver rolled the whole
// transaction back (level 1), the save rolls it back too and says so, and
// both controls show their rows changed.  Either way the mended saves
// store at the first try.
TEST_F(OwnObjectsTest, AFailingStatementOfASaveTakesBackOnlyThatSave) {
    if (!db::testdb::on_server()) GTEST_SKIP() << "psqlODBC's rollback levels";
    for (const std::string level : {"0", "1", "2"}) {
        SCOPED_TRACE("Protocol=7.4-" + level);
        ASSERT_TRUE(use(Db::Run, level));
        uo_common_dw* a = open("d_entry");
        ASSERT_EQ(a->Retrieve().get(), 20);
        uo_common_dw* b = open("d_entry");
        ASSERT_EQ(b->Retrieve().get(), 20);
        const std::string a_id = a->GetItemString(2, "p_id").str(), before = name_of(a_id);
        const std::string taken = b->GetItemString(5, "p_id").str();
        type_into(*a, 2, "p_name", "甲改");
        ASSERT_TRUE(a->uf_dwsave(false).get());
        type_into(*b, 4, "p_id", taken);
        EXPECT_FALSE(b->uf_dwsave(false).get());
        const Lines shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(failure_box(shown[0], "数据", duplicate_key(taken))) << shown[0];
        EXPECT_EQ(own->ended_text().str(), "");
        if (level == "1") {
            EXPECT_EQ(shown[0].rfind(kFailed + kEndedByTheDatabase, 0), 0u) << shown[0];
            EXPECT_FALSE(own->InTransaction());
            EXPECT_EQ(name_of(a_id), before);
            EXPECT_TRUE(a->uf_ischanged().get());
        } else {
            EXPECT_TRUE(own->InTransaction());
            EXPECT_EQ(name_of(a_id), "甲改");  // still pending
            EXPECT_EQ(own->RollbackToSavepoint("uf_dwsave"), -1);  // no mark of the save is left
        }
        type_into(*b, 4, "p_id", "K4");
        ASSERT_TRUE(a->uf_dwsave(false).get()) << first_box();
        ASSERT_TRUE(b->uf_dwsave(false).get()) << first_box();
        ASSERT_EQ(own->Commit(), 0) << own->SQLErrText();
        EXPECT_EQ(stored("SELECT p_name FROM goods WHERE p_id = '" + a_id + "'", 1), Lines{"甲改"});
        EXPECT_EQ(stored("SELECT p_id FROM goods WHERE p_id = 'K4'", 1), Lines{"K4"});
        EXPECT_FALSE(a->uf_ischanged().get());
        EXPECT_FALSE(b->uf_ischanged().get());
        EXPECT_EQ(boxes(), Lines{});
    }
}

}  // namespace
}  // namespace cdwtest
