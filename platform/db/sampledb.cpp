/*
 * Builds the sample database on a transaction: schema() supplies the CREATE statements,
 * create_schema() runs them in order, and fill() inserts the fixed rows and then the generated
 * goods. Neither of those two commits. ensure() connects to a file, asks sqlite_schema whether
 * `goods` exists, and only when it does not runs create_schema, fill and Commit, rolling back on
 * any failure. Goods come from a seeded generator, so the same row count always yields the same
 * rows.
 */
#include "platform/db/sampledb.h"

#include <cstdint>

namespace db::sample {
namespace {

// kTitles, kGeneric and kWidths are parallel: index i is the same column in all three, and
// schema() and fill() both walk all 11.
const char* const kTitles[11] = {"编号", "品名", "内码", "规格", "颜色", "数量",
                                 "单价", "金额", "备注", "产地", "供应商"};
const char* const kGeneric[11] = {"p_id",    "p_name",  "p_int",   "p_size",    "p_color",   "p_qty",
                                  "p_price", "p_total", "p_content", "p_content1", "p_content2"};
const int kWidths[11] = {300, 640, 320, 400, 250, 250, 300, 350, 600, 300, 420};

// A category row: its id, name and parent id. The top groups have parent "A", and a child's id is
// its parent's id plus two digits.
struct Category {
    const char* id;
    const char* name;
    const char* parent;
};
// Rows 0..4 are the groups and rows 5..17 the 13 kinds; fill() starts the kinds at index 5.
constexpr int kFixedCategories = 18;
const Category kCategoryRows[kFixedCategories] = {
    {"01", "五金", "A"},       {"02", "电气", "A"},       {"03", "管件", "A"},       {"04", "工具", "A"},
    {"05", "劳保", "A"},       {"0101", "螺栓", "01"},    {"0102", "螺母", "01"},    {"0103", "垫圈", "01"},
    {"0201", "开关", "02"},    {"0202", "电线", "02"},    {"0203", "灯具", "02"},    {"0301", "弯头", "03"},
    {"0302", "三通", "03"},    {"0303", "阀门", "03"},    {"0401", "手动工具", "04"}, {"0402", "电动工具", "04"},
    {"0501", "手套", "05"},    {"0502", "安全帽", "05"},
};

// fill() draws from these tables with below(8), below(6) and below(5), so those arguments must
// match the table sizes.
const char* const kMaterials[] = {"不锈钢", "碳钢", "铝合金", "黄铜", "塑料", "铸铁", "镀锌", "尼龙"};
const char* const kColors[] = {"银白", "黑色", "红色", "蓝色", "黄色", "绿色", "灰色", "本色"};
const char* const kOrigins[] = {"上海", "宁波", "温州", "苏州", "天津", "广州", "青岛", "邯郸"};
const char* const kSuppliers[] = {"华东五金公司", "永固紧固件厂", "明亮电器行", "长城管业",
                                  "金鼎工具有限公司", "安达劳保用品厂"};
const char* const kUnits[] = {"件", "个", "套", "米", "箱"};

// A fixed 64-bit linear congruential generator: the same seed, the same rows.
struct Lcg {
    std::uint64_t x;
    std::uint32_t next() {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 31 bits of the state, so every result is below 2^31.
        return static_cast<std::uint32_t>(x >> 33);
    }
    // A value in [0, n); n must be nonzero.
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// Left-pads with zeros without truncating, e.g. pad(7, 3) gives "007" and pad(1234, 3) gives
// "1234".
std::string pad(long v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

const std::vector<std::string>& schema() {
    // Built once, on the first call, and then shared by every caller.
    static const std::vector<std::string> s = [] {
        std::vector<std::string> v;
        v.push_back(
            "CREATE TABLE dwset (id INTEGER PRIMARY KEY AUTOINCREMENT, xh char(50), dwname char(50), "
            "colname char(50), coltext char(50), colx char(50), colwidth char(50), userid char(50), "
            "colvisible char(1))");
        v.push_back("CREATE TABLE t_user (u_id char(50) NOT NULL PRIMARY KEY, u_name char(50))");
        // UserUi holds 11 title columns, then 11 "<col>width" columns, then 11 "<col>show"
        // columns; the last one closes the parenthesis.
        std::string ui = "CREATE TABLE UserUi (";
        for (int i = 0; i < 11; ++i) ui += std::string(kGeneric[i]) + " char(50), ";
        for (int i = 0; i < 11; ++i) ui += std::string(kGeneric[i]) + "width smallint, ";
        for (int i = 0; i < 11; ++i) ui += std::string(kGeneric[i]) + "show char(1)" + (i < 10 ? ", " : ")");
        v.push_back(ui);
        v.push_back("CREATE TABLE handing (h_name char(50) NOT NULL, h_default char(1))");
        v.push_back(
            "CREATE TABLE t_lvst (lvid char(50) NOT NULL PRIMARY KEY, lvname char(50), lvprt char(50))");
        v.push_back(
            "CREATE TABLE goods (p_id char(20) NOT NULL PRIMARY KEY, p_name char(60), p_int char(20), "
            "p_size char(30), p_color char(20), p_qty integer, p_price decimal(12,2), p_total decimal(14,2), "
            "p_content varchar(200), p_content1 char(50), p_content2 char(50), p_unit char(10), "
            "lvid char(50), indate date, updated datetime)");
        // The indexes come after the tables they refer to.
        v.push_back("CREATE INDEX dwset_dwname_userid ON dwset (dwname, userid)");
        v.push_back("CREATE INDEX goods_lvid ON goods (lvid)");
        v.push_back("CREATE INDEX t_lvst_lvprt ON t_lvst (lvprt)");  // the tops and the children of a category
        return v;
    }();
    return s;
}

int create_schema(Transaction& t) {
    // Stops at the first failing statement and leaves its error in `t`; statements already run are
    // not undone here.
    for (const std::string& stmt : schema())
        if (t.ExecuteImmediate(rt::String(stmt)) != 0) return -1;
    return 0;
}

int fill(Transaction& t, int goods_rows) {
    // The row count must equal kUsers.
    const rt::String users[kUsers][2] = {
        {"admin", "系统管理员"}, {"zhangsan", "张三"}, {"lisi", "李四"}, {"wangwu", "王五"}, {"zhaoliu", "赵六"}};
    for (const auto& u : users)
        if (t.ExecuteSQL("INSERT INTO t_user (u_id, u_name) VALUES (?, ?)", {u[0], u[1]}) != 0) return -1;

    const char* const handlers[kHandlers] = {"张三", "李四", "王五", "赵六"};
    // Only the second handler gets h_default "1".
    for (int i = 0; i < kHandlers; ++i)
        if (t.ExecuteSQL("INSERT INTO handing (h_name, h_default) VALUES (?, ?)",
                         {rt::String(handlers[i]), rt::String(i == 1 ? "1" : "0")}) != 0)
            return -1;

    for (const Category& c : kCategoryRows)
        if (t.ExecuteSQL("INSERT INTO t_lvst (lvid, lvname, lvprt) VALUES (?, ?, ?)",
                         {rt::String(c.id), rt::String(c.name), rt::String(c.parent)}) != 0)
            return -1;
    // The third level: every kind in each material and size.
    const char* const sizes[] = {"小号", "中号", "大号"};
    // Each of the 13 kinds gets 24 children, n = 1..24, written with two digits. For example, kind
    // "0101" with m=2 and z=1 gives n=8 and the id "010108". The name is material, kind name and
    // size joined.
    for (int k = 5; k < kFixedCategories; ++k) {
        const Category& c = kCategoryRows[k];
        for (int m = 0; m < 8; ++m)
            for (int z = 0; z < 3; ++z) {
                const int n = m * 3 + z + 1;
                const std::string id = std::string(c.id) + (n < 10 ? "0" : "") + std::to_string(n);
                if (t.ExecuteSQL("INSERT INTO t_lvst (lvid, lvname, lvprt) VALUES (?, ?, ?)",
                                 {rt::String(id), rt::String(kMaterials[m]) + rt::String(c.name) + rt::String(sizes[z]),
                                  rt::String(c.id)}) != 0)
                    return -1;
            }
    }

    // UserUi: one row of titles, widths and show flags.
    {
        // The column list and `values` both follow the order titles, widths, show flags, and they
        // line up with the 33 markers.
        std::string sql = "INSERT INTO UserUi (";
        std::string marks;
        std::vector<Param> values;
        for (int i = 0; i < 11; ++i) {
            sql += std::string(kGeneric[i]) + ", ";
            values.push_back(rt::String(kTitles[i]));
        }
        for (int i = 0; i < 11; ++i) {
            sql += std::string(kGeneric[i]) + "width, ";
            values.push_back(rt::Integer(static_cast<std::int16_t>(kWidths[i])));
        }
        for (int i = 0; i < 11; ++i) {
            sql += std::string(kGeneric[i]) + "show" + (i < 10 ? ", " : ") VALUES (");
            // Only the first 9 columns are shown; p_content1 and p_content2 get "0".
            values.push_back(rt::String(i < 9 ? "1" : "0"));
        }
        for (int i = 0; i < 33; ++i) marks += i < 32 ? "?, " : "?)";
        if (t.ExecuteSQL(rt::String(sql + marks), values) != 0) return -1;
    }

    // The administrator's layout template of the goods list.
    long x = 9;
    // kTemplateRows (11) indexes the 11-entry column tables.
    for (int i = 0; i < kTemplateRows; ++i) {
        if (t.ExecuteSQL("INSERT INTO dwset (xh, dwname, colname, coltext, colx, colwidth, userid, colvisible) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                         {rt::String(std::to_string(i + 1)), rt::String("d_goods"), rt::String(kGeneric[i]),
                          rt::String(kTitles[i]), rt::String(std::to_string(x)),
                          rt::String(std::to_string(kWidths[i])), rt::String("admin"),
                          rt::String(i < 9 ? "1" : "0")}) != 0)
            return -1;
        x += kWidths[i] + 5;
    }

    // Goods.
    Lcg g{20240611};
    // indate is drawn from the 730 days starting at this date.
    const long first_day = rt::Date(2023, 1, 1).serial();
    const rt::String insert(
        "INSERT INTO goods (p_id, p_name, p_int, p_size, p_color, p_qty, p_price, p_total, p_content, "
        "p_content1, p_content2, p_unit, lvid, indate, updated) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int r = 1; r <= goods_rows; ++r) {
        // One of the 13 kinds, indexes 5..17.
        const Category& c = kCategoryRows[5 + g.below(kFixedCategories - 5)];
        const char* material = kMaterials[g.below(8)];
        rt::String name = rt::String(material) + rt::String(c.name);
        // For example, draws 3 and 2 give "M10x20".
        std::string size = "M" + std::to_string(4 + 2 * g.below(10)) + "x" + std::to_string(10 + 5 * g.below(20));
        rt::Long qty = static_cast<std::int32_t>(g.below(5000));
        rt::Decimal price = rt::Decimal::from_parts(50 + g.below(99950), 2);
        rt::Decimal total = price * rt::Decimal(qty);
        // Roughly one remark in four is null; otherwise "批次" plus r mod 97 in three digits, e.g.
        // r=100 gives "003".
        rt::String remark = g.below(4) == 0 ? rt::String::null() : rt::String("批次") + rt::String(pad(r % 97, 3));
        rt::Date in = rt::Date::from_serial(first_day + g.below(730));
        rt::DateTime updated(in, rt::Time(8 + static_cast<int>(g.below(10)), static_cast<int>(g.below(60)),
                                          static_cast<int>(g.below(60))));
        // Elements of a braced list are evaluated left to right, so the draws inside it happen in
        // a fixed order. p_id reads like "G000001", and p_int is "69" followed by 11 digits.
        if (t.ExecuteSQL(insert, {rt::String("G" + pad(r, 6)), name, rt::String("69" + pad(g.next() % 100000000, 11)),
                                  rt::String(size), rt::String(kColors[g.below(8)]), qty, price, total, remark,
                                  rt::String(kOrigins[g.below(8)]), rt::String(kSuppliers[g.below(6)]),
                                  rt::String(kUnits[g.below(5)]), rt::String(c.id), in, updated}) != 0)
            return -1;
    }
    return 0;
}

int ensure(const rt::String& path, rt::String* error) {
    Transaction t;
    t.Database = path;
    // Reads the error text before rolling back and disconnecting, and rolls back only when a
    // connection was made.
    auto fail = [&]() {
        if (error) *error = t.SQLErrText();
        if (t.IsConnected()) {
            t.Rollback();
            t.Disconnect();
        }
        return -1;
    };
    if (t.Connect() != 0) return fail();
    rt::Long tables = 0;
    // The catalog table sqlite_schema ties this check to SQLite.
    if (t.SelectInto("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'goods'", {}, {&tables}) != 0)
        return fail();
    // An existing `goods` table means the database is left as it is.
    if (tables.get() > 0) {
        t.Disconnect();
        if (error) *error = "";
        return 0;
    }
    // Short-circuits: fill runs only after the schema succeeds, and the commit only after both;
    // fill uses the default kGoodsRows.
    if (create_schema(t) != 0 || fill(t) != 0 || t.Commit() != 0) return fail();
    t.Disconnect();
    if (error) *error = "";
    return 1;
}

}  // namespace db::sample
