#!/usr/bin/env python3
"""Writes the fuzz targets' dictionaries, fuzz/dict/<target>.dict.

    python3 tools/fuzz_dicts.py            # from the repository root

Tokens are written as the GBK bytes the library sees (a character below
U+0100 stands for the byte of that value).
"""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FUNCS = ["if", "describe", "integer", "int", "long", "real", "dec", "double", "number", "rgb", "getrow", "currentrow",
         "rowcount", "mod", "isrownew", "lookupdisplay", "string", "today", "now", "date", "time", "datetime", "year",
         "month", "day", "hour", "minute", "second", "page", "pagecount", "len", "upper", "lower", "trim", "lefttrim",
         "righttrim", "left", "right", "mid", "pos", "abs", "round", "truncate", "isnull", "isnumber", "isdate", "fill",
         "space", "asc", "char", "max", "min", "daynumber", "ceiling", "sqrt", "sign", "relativedate", "match", "case",
         "sum", "avg", "count", "evaluate", "f_getbarlocation"]
EXPR = FUNCS + ["(", ")", ",", "'", '"', "~", "~'", '~"', "+", "-", "*", "/", "^", "=", "<>", "<", ">", "<=", ">=",
                " and ", " or ", "not ", " like ", " in ", " between ", "true", "false", "null", " for all",
                " for group 1", " A", " D", "id", "name", "qty", "price", "rq", "seen", "at", "score", "c_total",
                "c_sum", "#1", "#3", "name_t", "1e308", "-2147483648", "4294967296", "9999999999999.995", "yyyy/mm/dd",
                "2004/05/01", "2004-05-01 08:00:00", "%", "[general]", "when", "then", "else", "苹果"]
PROPS = ["band", "bands", "color", "coltype", "column.count", "dbname", "dddw.name", "dddw.displaycolumn",
         "dddw.datacolumn", "edit.style", "expression", "filename", "firstrowonpage", "format", "height",
         "horizontalscrollposition", "id", "identity", "key", "lastrowonpage", "name", "objects", "pointer",
         "processing", "protect", "readonly", "rowcount", "selected.mouse", "syntax", "table.arguments",
         "table.filter", "table.select", "table.sort", "table.sqlselect", "table.updatetable", "tag", "text", "type",
         "update", "values", "visible", "width", "x", "x1", "x2", "y", "y1", "y2", "font.face", "font.height",
         "background.color", "background.mode", "border", "alignment", "pen.width", "pen.color", "brush.color",
         "tabsequence", "initial", "edit.limit", "editmask.mask", "checkbox.on", "checkbox.off", "ddlb.limit",
         "print.orientation", "print.margin.top", "header.height", "detail.height", "summary.height",
         "footer.height"]
DW = ["DataWindow.", "datawindow.", "create ", "destroy ", "destroy column ", "column(", "text(", "compute(",
      "bitmap(", "line(", "rectangle(", "ellipse(", "group(", "table(", "column=(", "retrieve=", "update=",
      "arguments=(", "type=char(20)", "type=long", "type=decimal(2)", "type=date", "type=datetime", "type=time",
      "type=number", "band=detail", "band=header", "band=footer", "band=summary", "band=foreground",
      "band=background", "name=", "x=", "y=", "width=", "height=", "visible=", "expression=", "\t", "'", '"', "~t",
      "~~", "~\"", "=", ".", "evaluate('", "', 1)", "release 9;", "datawindow(style=grid ",
      "datawindow(style=freeform ", "header(height=76 )", "detail(height=76 )", "units=0", "units=1",
      "processing=1", "key=yes", "identity=yes", "values=\"A\tA/B\tB/\"", "id=2", "tabsequence=10", "by=(\"name\")",
      "header.height=0", "trailer.height=0", "sort=\"name A\"", "filter=\"qty > 1\"", "Syntax", "Objects",
      "Column.Count", "Table.Filter", "Table.Sort", "Table.Select", "name_t", "qty_t", "c_total", "#2.",
      "2147483648", "-1", "1e9", "yes", "no"] + FUNCS[:20]

DICTS = {
    'expression': EXPR,
    'describe_modify': DW + PROPS + ["." + p + "=" for p in PROPS[:30]] + EXPR[:40],
    'create': DW + [p + "=" for p in PROPS] + EXPR[:30],
    'printed_page': DW + ["." + p + "=" for p in PROPS] + [
        "t_title", "l_rule", "code", "qty", "ok", "r_box", "rr_box", "e_dot", "t_bar", "t_wrap", "c_double", "c_page",
        "r_under", "t_over", "p_save", "datawindow.zoom=", "datawindow.print.preview=yes",
        "datawindow.print.preview.zoom=", "datawindow.print.paper.size=", "datawindow.print.custompage.width=",
        "datawindow.print.custompage.length=", "datawindow.print.orientation=", "datawindow.print.margin.left=",
        ".pen.style=", ".brush.hatch=", ".ellipsewidth=", ".ellipseheight=", ".originalsize=", ".checkbox.text=",
        ".font.weight=", ".font.italic=", ".font.underline=", "2147483647", "-2147483648", "-2147483647", "1000000000",
        "976", "644", "1000", "32767", "'-72'", "'0\tqty * 1000000'", "roundrectangle(", "band=background"],
    'base64_decode': ["\n", "=", "+", "/", "ABCD", "AAAA", "////", "    ", "\x00", "甲乙"],
    'radix': ["0", "1", "7", "8", "9", "A", "F", "a", "f", "G", "-", "+", " ", "2147483647", "4294967295",
              "2147483648", "0000", "1111", "FFFFFFFF", "777777777777", "."],
    'amount': ["0", "9", ".", "-", "+", " ", "e", "E", "9999999999999", "9999999999999.995", "0.005", "00000",
               "1e28", ".5", "-0", "10000", "100000001"],
    'gbk': ["\x81\x40", "\xfe\xfe", "\xa1\xa1", "\x80", "\xff", "苹果", "乗", "亊", "\\", "~", "'", "\xa3\xa0",
            "\x81", "\xc0", "\xfe\x7f", "\x7f"],
    'embedded_sql': ["SELECT ", "INSERT INTO t ", "UPDATE t SET ", "DELETE FROM t", " WHERE ", " FROM t", "VALUES (",
                     "?", ":a", ":b", ":name", "'", "''", "\"", "--", "/*", "*/", ";", ",", "(", ")", "id", "name",
                     "amount", "born", "seen", "score", "data", "'2004/05/01'", "'2004/05/01 08:00:00'",
                     "'yyyy/mm/dd'", "[x]", "`x`", "CAST(", " AS ", "integer", "real", "text", "blob", "NULL",
                     "count(*)", "max(", "substr(", "x'00ff'", "ORDER BY ", "LIMIT ", "UNION ", "WITH ",
                     "CREATE TABLE ", "DROP TABLE t", "BEGIN", "COMMIT", "ROLLBACK", "PRAGMA ", "\x00l", "\x00s",
                     "\x00d", "\x00f", "\x00D", "\x00T", "\x00b", "\x00n", "苹果", "#", "{", "}", "/*!", "/*!50000 ",
                     "/*M!100100 ", "--1", "-- ", "\r"],
    'select_splice': ["SELECT ", " FROM ", " WHERE ", " where ", " ORDER BY ", " GROUP BY ", "order\tby", "\r\nGROUP  BY",
                      " and ", " or ", " not ", "(", ")", "'", "''", "\"", "~\"", "~", "~~", "~n", "~t", "[", "]",
                      "`", "--", "/*", "*/", "\n", "\r\n", "\t", ",", " AS ", "DISTINCT ", "ALL ", "CASE ",
                      " WHEN ", " THEN ", " END", "t.a", "t.b", "t.x", "t.order", "a", "b", "x", " t", "count(*)",
                      "(SELECT a FROM t)", " UNION ", " HAVING ", " LIMIT ", "NULL", " IS ", " IN (", " LIKE ",
                      " BETWEEN ", "'螺母'", "\x00", "\x01", "\x02", "\x03", "\x81", "\x81\x22", "\x81\x7e", "=",
                      ">", "<>", ">=", "#", "{", "}", "/*!", "-- ", "--1", "\r"],
    'filter_bar': ["\x00", "\x01", "\x02", "\x03", "\x06", "\x07", "%", "_", "'", "~", "~'", "\"", "~~", "~n", "~r",
                   "~t", "\\", "[", "]", "*", "?", "(", ")", " ", "\t", "2004-05-01", "2004/05/01", "20040501",
                   "2004-02-29", "9999-12-31", "1900-01-01", "0000-00-00", "-", "+", ".", "e", "1e308", "-1e308",
                   "1.5", "2147483648", "99999999.995", "螺栓", "螺母", "垫圈", "O'NEIL", "ABC", "LookUpDisplay(",
                   " and ", " or ", " like ", "\x81", "\x81\x27", "\x81\x7e", "\xa3\xa0"],
    'common_dw': ["\x00", "\x01", "\x02", "\x03", "\x04", "\x06", "\x07", "\x08", "\x0a", "\x0e", "\x38",
                  "SELECT ", " FROM ", " WHERE ", " where ", " ORDER BY ", " GROUP BY ", " and ", " or ", "(", ")", "'", "''", "\"", "~\"", "~", "~~", "[", "]",
                  "--", "/*", "*/", "\n", "goods.", "p_id", "p_name", "p_qty", "p_price", "p_unit", "indate", "goods",
                  "G000001", "G000006", "N0001", " = ", " > ", " < ", " LIKE ", " IS NULL", " IN (", "%", "_", "1.5",
                  "-1", "2147483648", "99999999.995", "1e308", "2024-05-01", "2024/05/01", "2024-02-30", "0000-00-00",
                  "螺栓", "演示", "箱", "\x81", "\x81\x22", "\x81\x7e", "; DELETE FROM goods", "ORDER", "GROUP",
                  "WHERE"],
    'sql_console': ["\x00\x00\x00", "\x01\x00\x00", "\x02\x01\x07", "\x03\x02\x10", "SELECT ", "INSERT INTO T ",
                    "UPDATE T SET ", "DELETE FROM T", " WHERE ", " FROM T", "VALUES (", "A", "B", "C", "T", "'", "''",
                    "\"", ";", ",", "(", ")", "*", "--", "/*", "*/", "\r\n", "\n", "\t", " ", "  ", "=", "<>", "NULL",
                    "count(*)", "abs(", "'2004/05/01'", "'螺母'", "\x81", "\x81\x27", "DROP TABLE T", "CREATE TABLE ",
                    "WITH ", "SELECT * FROM T; DELETE FROM T", "1e308", "-9223372036854775808", "select ", "insert ",
                    "update ", "delete "],
    'date_fields': ["\x00", "\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\x08", "\x03\x02\x02",
                    "\x03\x00\x02", "\x03\x01\x00", "\x03\x04\x00", "2024-02-29", "2024-02-29 23:59:59", "1900",
                    "2999", "3000", "1899", "0", "12", "13", "-1", "9999", "10000", "00:00:00", "23:59:59", "24:00:00",
                    "2024/05/07", "junk", " ", ":", "-", "\x81\x40"],
}


def to_bytes(token):
    out = bytearray()
    for ch in token:
        out += bytes([ord(ch)]) if ord(ch) < 0x100 else ch.encode('gbk')
    return bytes(out)


def main():
    folder = os.path.join(ROOT, 'fuzz', 'dict')
    os.makedirs(folder, exist_ok=True)
    for name, tokens in DICTS.items():
        with open(os.path.join(folder, name + '.dict'), 'w') as f:
            f.write('# Tokens of the %s input (written by tools/fuzz_dicts.py)\n' % name)
            for i, token in enumerate(dict.fromkeys(tokens)):
                text = ''.join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else '\\x%02x' % b
                               for b in to_bytes(token))
                f.write('t%d="%s"\n' % (i, text))


if __name__ == '__main__':
    main()
