// An application's own DataWindow objects, tables and connection settings,
// saved through the data-entry grid while the operator types: a new row
// shows the identity the database gave it, whatever other sequences its
// INSERT moved; with AutoCommit a save that fails halfway keeps what it
// stored stored and never sends it twice; updatewhere finds the row as it
// was retrieved; and a transaction that ended before a save, or under it,
// is rolled back by that save at each of psqlODBC's rollback levels.  What
// is stored is read through a second connection.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common_dw/tests/fixture.h"
#include "platform/datawindow/registry.h"
#include "platform/db/sampledb.h"
#include "platform/db/test_database.h"
#include "platform/runtime/builtins.h"
#include "platform/ui/paint.h"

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

// d_reals0, d_reals1, d_reals2: table reals keyed on code char(6), a real in
// a column of each kind (num numeric, dbl double precision, sgl real: single
// precision on a server, txt varchar(30), raw: without a declared type on
// SQLite, numeric(40,20) on a server), a decimal over dec (without a type on
// SQLite, numeric(12,2) on a server) and a note.
const char* const kReals = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=char(6) key=yes update=yes name=code dbname="reals.code" )
 column=(type=real update=yes name=num dbname="reals.num" )
 column=(type=number update=yes name=dbl dbname="reals.dbl" )
 column=(type=real update=yes name=sgl dbname="reals.sgl" )
 column=(type=real update=yes name=txt dbname="reals.txt" )
 column=(type=real update=yes name=raw dbname="reals.raw" )
 column=(type=decimal(2) update=yes name=dec dbname="reals.dec" )
 column=(type=char(10) update=yes name=note dbname="reals.note" )
 retrieve="SELECT code, num, dbl, sgl, txt, raw, dec, note FROM reals ORDER BY code" update="reals" updatewhere=@ )
text(band=header text="Code" x="9" y="8" height="60" width="150" name=code_t )
text(band=header text="Num" x="168" y="8" height="60" width="400" name=num_t )
text(band=header text="Dbl" x="577" y="8" height="60" width="400" name=dbl_t )
text(band=header text="Sgl" x="986" y="8" height="60" width="250" name=sgl_t )
text(band=header text="Txt" x="1245" y="8" height="60" width="400" name=txt_t )
text(band=header text="Raw" x="1654" y="8" height="60" width="400" name=raw_t )
text(band=header text="Dec" x="2063" y="8" height="60" width="200" name=dec_t )
text(band=header text="Note" x="2272" y="8" height="60" width="200" name=note_t )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="150" name=code )
column(band=detail id=2 tabsequence=20 x="168" y="4" height="68" width="400" name=num )
column(band=detail id=3 tabsequence=30 x="577" y="4" height="68" width="400" name=dbl )
column(band=detail id=4 tabsequence=40 x="986" y="4" height="68" width="250" name=sgl )
column(band=detail id=5 tabsequence=50 x="1245" y="4" height="68" width="400" name=txt )
column(band=detail id=6 tabsequence=60 x="1654" y="4" height="68" width="400" name=raw )
column(band=detail id=7 tabsequence=70 x="2063" y="4" height="68" width="200" name=dec )
column(band=detail id=8 tabsequence=80 x="2272" y="4" height="68" width="200" name=note )
)SYN";

// d_rkeys0, d_rkeys1, d_rkeys2: table rkeys keyed on two reals, k over a
// numeric column and d over a double precision one.
const char* const kRealKeys = R"SYN(release 9;
datawindow(style=grid units=0 )
header(height=76 )
detail(height=76 )
table(column=(type=real key=yes update=yes name=k dbname="rkeys.k" )
 column=(type=number key=yes update=yes name=d dbname="rkeys.d" )
 column=(type=char(10) update=yes name=note dbname="rkeys.note" )
 retrieve="SELECT k, d, note FROM rkeys ORDER BY note" update="rkeys" updatewhere=@ )
column(band=detail id=1 tabsequence=10 x="9" y="4" height="68" width="400" name=k )
column(band=detail id=2 tabsequence=20 x="418" y="4" height="68" width="400" name=d )
column(band=detail id=3 tabsequence=30 x="827" y="4" height="68" width="200" name=note )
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
            syntax = kReals;
            syntax.replace(syntax.find('@'), 1, 1, where);
            EXPECT_EQ(dw::registry().add(std::string("d_reals") + where, syntax), "");
            syntax = kRealKeys;
            syntax.replace(syntax.find('@'), 1, 1, where);
            EXPECT_EQ(dw::registry().add(std::string("d_rkeys") + where, syntax), "");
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
    // The number `other` reads from `select` (its first column of its first
    // row); NaN when it reads none.
    double number(const std::string& select) {
        rt::Double v;
        if (other->SelectInto(rt::String(select), {}, {&v}) != 0 || v.is_null()) {
            ADD_FAILURE() << select << ": " << other->SQLErrText();
            return std::nan("");
        }
        other->Commit();
        return v.get();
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
// after a save by the form then written, also through SQLite's ODBC driver.
// The rows are saved by another DataWindow, handed the first one's full
// state.  A server holds the same rows in its own forms and saves them
// alike.
TEST_F(OwnObjectsTest, UpdatewhereFindsARowWhateverFormItsItemsAreStoredIn) {
    const std::pair<Db, char> runs[] = {{Db::Run, '1'}, {Db::Run, '2'}, {Db::Generic, '1'}, {Db::Generic, '2'}};
    for (const auto& [which, where] : runs) {
        SCOPED_TRACE(std::string(which == Db::Generic ? "SQLite through its ODBC driver, " : "") + "updatewhere=" +
                     where);
        if (!use(which)) continue;
        const bool pg = server();
        run(std::string("CREATE TABLE stamps (id integer NOT NULL PRIMARY KEY, d date, dt ") +
            (pg ? "timestamp" : "datetime") + ", t time, n " + (pg ? "integer" : "varchar(10)") +
            ", note varchar(20))");
        run("INSERT INTO stamps VALUES (1, '2024-05-01', '2024-05-01 10:00:00.000', '10:30', '007', 'a')");
        run("INSERT INTO stamps VALUES (2, '2024-05-01 00:00:00', '2024-05-01T10:00:00', '10:30:15.25', '8', "
            "'b')");
        run("INSERT INTO stamps VALUES (3, '2024-05-03', '2024-05-02', '23:59:59.5', '09', 'c')");
        const std::string select = "SELECT id, note FROM stamps ORDER BY id";
        uo_common_dw* first = open((std::string("d_stamps") + where).c_str());
        ASSERT_EQ(first->Retrieve().get(), 3);
        rt::Blob state;
        ASSERT_GT(first->GetFullState(state).get(), 0);
        uo_common_dw* dw = open((std::string("d_stamps") + where).c_str());
        ASSERT_EQ(dw->SetFullState(state).get(), 1);
        EXPECT_EQ(dw->GetItemString(1, "n").str(), "7");
        EXPECT_EQ(dw->GetItemString(2, "d").str(), "2024-05-01");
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

// The operator types reals into columns of every kind and saves, at each
// updatewhere setting (and on a server at each of psqlODBC's rollback
// levels).  A real is stored as the shortest digits that read back as the
// value typed, without an exponent (1.15, never 1.1499999999999999 in a
// numeric column; 1e20 as 100000000000000000000 in a text column, and 1e300,
// whose 301 digits a varchar(30) cannot hold, refused by the server), every
// column reads back that very value, and each later save finds its row:
// after a change beside the reals, after a change of the reals themselves,
// after a new Retrieve, and for a delete.  Rows written by others are found
// as they are held: a real or a decimal kept as a real, a text or a whole
// number in a column without a declared type (SQLite), and a real a server
// holds in more digits than its shortest (as stored before this library
// wrote reals so).
TEST_F(OwnObjectsTest, RealsAreStoredAsTypedAndTheirRowsAreFoundAgain) {
    const std::vector<std::string> levels = db::testdb::on_server() ? std::vector<std::string>{"0", "1", "2"}
                                                                    : std::vector<std::string>{""};
    struct Typed {
        const char* code;
        const char* text;       // as the operator types it
        double value;
        const char* digits;     // as a server's numeric column holds it
        bool single;            // within a single-precision column's digits and range
        bool scaled;            // within numeric(40,20)
        bool short_digits;      // its digits, written without an exponent, within varchar(30)
    } const typed[] = {
        {"R1", "1.15", 1.15, "1.15", true, true, true},
        {"R2", "0.30000000000000004", 0.1 + 0.2, "0.30000000000000004", false, true, true},
        {"R3", "-2.675", -2.675, "-2.675", true, true, true},
        {"R4", "1e300", 1e300, nullptr, false, false, false},
        {"R5", "-1.5e-300", -1.5e-300, nullptr, false, false, false},
    };
    const char* const columns[] = {"num", "dbl", "sgl", "txt", "raw"};
    for (const std::string& level : levels)
        for (char where : {'0', '1', '2'}) {
            SCOPED_TRACE("Protocol=7.4-" + level + ", updatewhere=" + where);
            ASSERT_TRUE(use(Db::Run, level));
            const bool pg = server();
            run(std::string("CREATE TABLE reals (code char(6) NOT NULL PRIMARY KEY, num numeric, dbl double precision, "
                            "sgl real, txt varchar(30), raw ") +
                (pg ? "numeric(40,20)" : "") + ", dec " + (pg ? "numeric(12,2)" : "") + ", note varchar(10))");
            for (const Typed& t : typed) run(std::string("INSERT INTO reals (code, note) VALUES ('") + t.code + "', 'n')");
            // Written by others: a real and a decimal held as reals, as
            // texts and as whole numbers, and a real in 17 digits.
            run("INSERT INTO reals (code, raw, dec, note) VALUES ('W1', 2.5, 12.25, 'n')");
            run("INSERT INTO reals (code, raw, dec, note) VALUES ('W2', '2.5', '12.25', 'n')");
            run("INSERT INTO reals (code, raw, dec, note) VALUES ('W3', 7, 12, 'n')");
            run("INSERT INTO reals (code, num, dbl, sgl, note) VALUES ('W4', 1.1499999999999999, 2.2, 3.3, 'n')");
            uo_common_dw* dw = open((std::string("d_reals") + where).c_str());
            ASSERT_EQ(dw->Retrieve().get(), 9);
            auto typed_into = [&](const Typed& t, const char* column) {
                const std::string c = column;
                return (c != "sgl" || t.single || !pg) && (c != "raw" || t.scaled || !pg) &&
                       (c != "txt" || t.short_digits || !pg);
            };
            const bool pictures = level == levels.front() && where == '0';
            for (long row = 1; row <= 5; ++row) {
                const Typed& t = typed[row - 1];
                for (const char* c : columns) {
                    if (!typed_into(t, c)) continue;
                    if (!pictures || row != 2 || std::string(c) != "txt") {
                        type_into(*dw, row, c, t.text);
                        continue;
                    }
                    // Half typed, then the rest.
                    const std::string text = t.text;
                    type_into(*dw, row, c, text.substr(0, 9));
                    EXPECT_TRUE(ui::write_png(ui::render_window(*window),
                                              rt::String::from_utf8(::testing::TempDir() + "reals_typing.png")));
                    user.type(rt::String(text.substr(9)));
                }
            }
            user.press(9);
            EXPECT_EQ(boxes(), Lines{});
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            if (pictures) {
                EXPECT_TRUE(ui::write_png(ui::render_window(*window),
                                          rt::String::from_utf8(::testing::TempDir() + "reals_saved.png")));
            }
            for (long row = 1; row <= 5; ++row) {
                const Typed& t = typed[row - 1];
                SCOPED_TRACE(t.text);
                for (const char* c : columns) {
                    if (!typed_into(t, c)) continue;
                    SCOPED_TRACE(c);
                    EXPECT_EQ(dw->GetItemNumber(row, rt::String(c)).get(), t.value);
                    // SQLite writes its own text of a real (15 digits).
                    if (std::string(c) != "txt" || pg || t.value != 0.1 + 0.2) {
                        EXPECT_EQ(number(std::string("SELECT ") + c + " FROM reals WHERE code = '" + t.code + "'"),
                                  t.value);
                    }
                }
                if (pg && t.digits) {
                    EXPECT_EQ(stored(std::string("SELECT num, txt FROM reals WHERE code = '") + t.code + "'", 2),
                              Lines{std::string(t.digits) + "|" + t.digits});
                }
            }
            if (pg) {
                // A real a single-precision column cannot hold: the server
                // refuses it, and the mended value saves.
                type_into(*dw, 4, "sgl", "1e300");
                EXPECT_FALSE(dw->uf_dwsave().get());
                const Lines shown = boxes();
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_TRUE(failure_box(shown[0], "数据", "out of range")) << shown[0];
                type_into(*dw, 4, "sgl", "2.5");
                ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
                EXPECT_EQ(number("SELECT sgl FROM reals WHERE code = 'R4'"), 2.5);
                // Nor a text column one whose 301 digits it cannot hold.
                type_into(*dw, 4, "txt", "1e300");
                EXPECT_FALSE(dw->uf_dwsave().get());
                const Lines too_long = boxes();
                ASSERT_EQ(too_long.size(), 1u);
                EXPECT_TRUE(failure_box(too_long[0], "数据", "value too long")) << too_long[0];
                EXPECT_EQ(stored("SELECT count(*) FROM reals WHERE code = 'R4' AND txt IS NULL", 1), Lines{"1"});
                type_into(*dw, 4, "txt", "1e20");
                ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
                EXPECT_EQ(stored("SELECT txt FROM reals WHERE code = 'R4'", 1), Lines{"100000000000000000000"});
            }
            // A change beside the reals: every row is found, however its
            // items are held.
            for (long row = 1; row <= 9; ++row) type_into(*dw, row, "note", "a");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(stored("SELECT count(*) FROM reals WHERE note = 'a'", 1), Lines{"9"});
            // The reals themselves changed (updatewhere 2 compares them).
            type_into(*dw, 1, "num", "2.3");
            type_into(*dw, 2, "dbl", "0.7");
            type_into(*dw, 3, "raw", "4.35");
            type_into(*dw, 6, "raw", "1.15");
            type_into(*dw, 9, "num", "1.16");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(number("SELECT num FROM reals WHERE code = 'R1'"), 2.3);
            EXPECT_EQ(number("SELECT raw FROM reals WHERE code = 'W1'"), 1.15);
            EXPECT_EQ(number("SELECT num FROM reals WHERE code = 'W4'"), 1.16);
            for (long row = 1; row <= 9; ++row) type_into(*dw, row, "note", "b");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            // Read again, every row is found by what is stored now.
            ASSERT_EQ(dw->Retrieve().get(), 9);
            for (long row = 1; row <= 9; ++row) type_into(*dw, row, "note", "c");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(stored("SELECT count(*) FROM reals WHERE note = 'c'", 1), Lines{"9"});
            for (long row : {9, 8, 7, 6, 5, 2}) ASSERT_EQ(dw->DeleteRow(row).get(), 1);
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(stored("SELECT code FROM reals ORDER BY code", 1), (Lines{"R1", "R3", "R4"}));
            EXPECT_EQ(boxes(), Lines{});
        }
}

// Rows keyed on reals, one over a numeric column and one over a double
// precision one, added by the operator: each save finds its row by the keys
// typed, also once a key has changed and after a new Retrieve.
TEST_F(OwnObjectsTest, RowsKeyedOnTypedRealsAreFoundAgain) {
    const std::vector<std::string> levels = db::testdb::on_server() ? std::vector<std::string>{"0", "1", "2"}
                                                                    : std::vector<std::string>{""};
    for (const std::string& level : levels)
        for (char where : {'0', '1', '2'}) {
            SCOPED_TRACE("Protocol=7.4-" + level + ", updatewhere=" + where);
            ASSERT_TRUE(use(Db::Run, level));
            run("CREATE TABLE rkeys (k numeric NOT NULL, d double precision NOT NULL, note varchar(10), PRIMARY KEY "
                "(k, d))");
            uo_common_dw* dw = open((std::string("d_rkeys") + where).c_str());
            ASSERT_EQ(dw->Retrieve().get(), 0);
            const char* const rows[][3] = {{"1.15", "0.30000000000000004", "a"}, {"-2.675", "1e300", "b"},
                                           {"0.00001", "-1.5e-300", "c"}};
            for (const auto& r : rows) {
                const long row = dw->uf_addrow().get();
                type_into(*dw, row, "k", r[0]);
                type_into(*dw, row, "d", r[1]);
                type_into(*dw, row, "note", r[2]);
            }
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            if (server()) {
                EXPECT_EQ(stored("SELECT k, note FROM rkeys ORDER BY note", 2), (Lines{"1.15|a", "-2.675|b", "0.00001|c"}));
            }
            EXPECT_EQ(number("SELECT d FROM rkeys WHERE note = 'a'"), 0.1 + 0.2);
            for (long row = 1; row <= 3; ++row) type_into(*dw, row, "note", std::string(1, static_cast<char>('a' + row - 1)) + "2");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            type_into(*dw, 1, "k", "1.25");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(number("SELECT k FROM rkeys WHERE note = 'a2'"), 1.25);
            ASSERT_EQ(dw->Retrieve().get(), 3);
            for (long row = 1; row <= 3; ++row) type_into(*dw, row, "note", std::string(1, static_cast<char>('a' + row - 1)) + "3");
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            ASSERT_EQ(dw->DeleteRow(2).get(), 1);
            ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
            EXPECT_EQ(stored("SELECT note FROM rkeys ORDER BY note", 1), (Lines{"a3", "c3"}));
            EXPECT_EQ(boxes(), Lines{});
        }
}

// Through SQLite's ODBC driver a real of 16 or 17 significant digits (3 *
// 1.1 is 3.3000000000000003) is read in 15 (3.3): SQLite holds the real the
// operator computed or typed, the driver hands on its 15-digit text.  After
// a Retrieve every save finds such a row, at each updatewhere setting:
// keyed on such reals (0), with them beside the change (1), or changing
// them (2); what is stored is what the grid shows (a real nobody changed
// keeps its 17 digits).  A row another user changed in the digits the
// driver reads is still reported changed, and the grid saves once it is
// read again.
TEST_F(OwnObjectsTest, RealsThatSQLitesOdbcDriverReadsShortAreFoundAgain) {
    const double computed = 3 * 1.1;
    ASSERT_EQ(computed, 3.3000000000000003);
    for (char where : {'0', '1', '2'}) {
        SCOPED_TRACE(std::string("updatewhere=") + where);
        if (!use(Db::Generic)) return;
        run("CREATE TABLE reals (code char(6) NOT NULL PRIMARY KEY, num numeric, dbl double precision, sgl real, "
            "txt varchar(30), raw , dec , note varchar(10))");
        run("CREATE TABLE rkeys (k numeric NOT NULL, d double precision NOT NULL, note varchar(10), PRIMARY KEY "
            "(k, d))");
        // Written by others: 17 digits in a numeric, a double, a real
        // and an untyped column, and as keys.
        run("INSERT INTO reals (code, num, dbl, sgl, raw, dec, note) VALUES ('A1', 0.30000000000000004, "
            "3.3000000000000003, 1.0000000000000002, 123456.78901234567, 12.25, 'n')");
        run("INSERT INTO rkeys (k, d, note) VALUES (0.30000000000000004, 3.3000000000000003, 'a')");
        uo_common_dw* dw = open((std::string("d_reals") + where).c_str());
        ASSERT_EQ(dw->Retrieve().get(), 1);
        EXPECT_EQ(dw->GetItemNumber(1, "dbl").get(), 3.3);  // as the driver reads it
        uo_common_dw* keys = open((std::string("d_rkeys") + where).c_str());
        ASSERT_EQ(keys->Retrieve().get(), 1);
        // The operator's own: an amount computed and one typed in 17 digits.
        const long row = dw->uf_addrow().get();
        type_into(*dw, row, "code", "B1");
        ASSERT_EQ(dw->SetItem(row, "dbl", rt::Double(computed)).get(), 1);
        type_into(*dw, row, "num", "0.30000000000000004");
        type_into(*dw, row, "note", "m");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        const std::string held17 = "SELECT count(*) FROM reals WHERE num = 0.30000000000000004 AND dbl = "
                                   "3.3000000000000003";
        EXPECT_EQ(stored(held17, 1), Lines{"2"});
        // Read again: every row is found, whatever changes.
        ASSERT_EQ(dw->Retrieve().get(), 2);
        for (long r = 1; r <= 2; ++r) type_into(*dw, r, "note", "b");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored("SELECT code, note FROM reals ORDER BY code", 2), (Lines{"A1|b", "B1|b"}));
        EXPECT_EQ(stored(held17, 1), Lines{"2"});  // the reals nobody changed keep their digits
        type_into(*dw, 1, "dbl", "4.5");
        type_into(*dw, 1, "sgl", "2");
        type_into(*dw, 1, "raw", "7.25");
        type_into(*dw, 2, "num", "0.5");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored("SELECT code, num, dbl, sgl, raw FROM reals ORDER BY code", 5),
                  (Lines{"A1|0.3|4.5|2.0|7.25", "B1|0.5|3.3|<null>|<null>"}));
        EXPECT_EQ(stored("SELECT count(*) FROM reals WHERE num = 0.30000000000000004 AND code = 'A1'", 1), Lines{"1"});
        type_into(*keys, 1, "note", "a2");
        ASSERT_TRUE(keys->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored("SELECT note FROM rkeys WHERE k = 0.30000000000000004 AND d = 3.3000000000000003", 1),
                  Lines{"a2"});
        EXPECT_EQ(boxes(), Lines{});

        // Another user changes the rows in digits the driver reads: a key,
        // which every setting compares, and a real beside the change (1) or
        // the one changed (2); such a save says so and stores nothing, and
        // read again the grid saves.  Updatewhere 0 compares no such real.
        ASSERT_EQ(dw->Retrieve().get(), 2);
        ASSERT_EQ(keys->Retrieve().get(), 1);
        ASSERT_EQ(other->ExecuteImmediate("UPDATE reals SET dbl = 3.4 WHERE code = 'B1'"), 0);
        ASSERT_EQ(other->ExecuteImmediate("UPDATE rkeys SET d = 3.4"), 0);
        ASSERT_EQ(other->Commit(), 0) << other->SQLErrText();
        if (where == '2') type_into(*dw, 2, "dbl", "9.5");
        else type_into(*dw, 2, "note", "c");
        type_into(*keys, 1, "note", "a3");
        std::vector<uo_common_dw*> changed{keys};
        if (where == '0') ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        else changed.push_back(dw);
        for (uo_common_dw* c : changed) {
            EXPECT_FALSE(c->uf_dwsave().get());
            const Lines shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(failure_box(shown[0], "数据", "Row changed between retrieve and update")) << shown[0];
            ASSERT_GT(c->Retrieve().get(), 0);
        }
        EXPECT_EQ(stored("SELECT code, note, dbl FROM reals ORDER BY code", 3),
                  (Lines{"A1|b|4.5", where == '0' ? "B1|c|3.4" : "B1|b|3.4"}));
        EXPECT_EQ(stored("SELECT note FROM rkeys", 1), Lines{"a2"});
        type_into(*dw, 2, "note", "d");
        type_into(*keys, 1, "note", "a4");
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        ASSERT_TRUE(keys->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored("SELECT code, note FROM reals ORDER BY code", 2), (Lines{"A1|b", "B1|d"}));
        EXPECT_EQ(stored("SELECT note FROM rkeys WHERE d = 3.4", 1), Lines{"a4"});
        // Deleted, each row is found by its reals too.
        ASSERT_EQ(dw->DeleteRow(1).get(), 1);
        ASSERT_EQ(keys->DeleteRow(1).get(), 1);
        ASSERT_TRUE(dw->uf_dwsave().get()) << first_box();
        ASSERT_TRUE(keys->uf_dwsave().get()) << first_box();
        EXPECT_EQ(stored("SELECT code FROM reals", 1), Lines{"B1"});
        EXPECT_EQ(stored("SELECT count(*) FROM rkeys", 1), Lines{"0"});
        EXPECT_EQ(boxes(), Lines{});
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
