#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus from the inputs of the unit tests.

    python3 tools/fuzz_seeds.py            # from the repository root

Reads the string literals of the tests that exercise each target (adjacent
literals joined, raw strings included), keeps those that suit the target and
writes each, as the GBK bytes the library sees at run time, to
fuzz/corpus/<target>/<first 16 hex digits of its SHA-1>.  Existing seeds
(including ones the fuzzer added and someone committed) are kept.
"""
import hashlib
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SIMPLE_ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '0': '\0', '\\': '\\', '"': '"', "'": "'", 'a': '\a',
                  'b': '\b', 'f': '\f', 'v': '\v', '?': '?'}


def literals(path):
    """The string literals of a C++ file in order; adjacent ones joined."""
    src = open(os.path.join(ROOT, path), encoding='utf-8').read()
    found, i, n = [], 0, len(src)  # (start, end, text)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            i = src.find('\n', i)
            i = n if i < 0 else i
            continue
        if src.startswith('/*', i):
            i = src.find('*/', i) + 2
            continue
        if c == "'":  # character literal
            j = i + 1
            while j < n and src[j] != "'":
                j += 2 if src[j] == '\\' else 1
            i = j + 1
            continue
        start = i
        raw = re.match(r'R"([^(\s]*)\(', src[i:i + 20]) if c == 'R' and (i == 0 or not src[i - 1].isalnum()) else None
        if raw:
            delim = ')' + raw.group(1) + '"'
            body = i + raw.end()
            end = src.find(delim, body)
            text, i = src[body:end], end + len(delim)
        elif c == '"':
            j, buf = i + 1, []
            while src[j] != '"':
                if src[j] == '\\':
                    e = src[j + 1]
                    if e == 'x':
                        m = re.match(r'[0-9a-fA-F]+', src[j + 2:])
                        buf.append(chr(int(m.group(0), 16)))
                        j += 2 + len(m.group(0))
                        continue
                    if e in '01234567':
                        m = re.match(r'[0-7]{1,3}', src[j + 1:])
                        buf.append(chr(int(m.group(0), 8)))
                        j += 1 + len(m.group(0))
                        continue
                    buf.append(SIMPLE_ESCAPES.get(e, e))
                    j += 2
                else:
                    buf.append(src[j])
                    j += 1
            text, i = ''.join(buf), j + 1
        else:
            i += 1
            continue
        found.append((start, i, text))
    out = []
    for k, (start, end, text) in enumerate(found):
        if k and re.fullmatch(r'\s*', src[found[k - 1][1]:start]):
            out[-1] += text
        else:
            out.append(text)
    return out


def literals_of(paths):
    result = []
    for p in paths:
        result += literals(p)
    return result


def to_bytes(text):
    """GBK bytes as at run time; characters below 256 that came from \\x escapes stay bytes."""
    out = bytearray()
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ord(ch))
        else:
            try:
                out += ch.encode('gbk')
            except UnicodeEncodeError:
                if ord(ch) < 0x100:
                    out.append(ord(ch))
                else:
                    out += ch.encode('gb18030')
    return bytes(out)


def write(target, seeds):
    folder = os.path.join(ROOT, 'fuzz', 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    written = 0
    for s in seeds:
        data = s if isinstance(s, bytes) else to_bytes(s)
        if not data or len(data) > 4096:
            continue
        name = hashlib.sha1(data).hexdigest()[:16]
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, 'wb') as f:
                f.write(data)
            written += 1
    print(f'{target}: {written} new seeds, {len(os.listdir(folder))} in all')


DW = 'platform/datawindow/tests/'
SQL_START = re.compile(r'\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|WITH|DROP|ALTER|PRAGMA|BEGIN|COMMIT|ROLLBACK|VALUES)\b',
                       re.I)


def main():
    dw_texts = literals_of([DW + f for f in ('describe_modify_test.cpp', 'robustness_test.cpp', 'layout_test.cpp',
                                              'data_test.cpp', 'control_test.cpp', 'print_test.cpp')])
    write('describe_modify', [t for t in dw_texts if len(t) >= 3 and ('.' in t or '=' in t or 'create' in t.lower())])
    expr_texts = literals_of([DW + 'expr_test.cpp', DW + 'robustness_test.cpp', DW + 'data_test.cpp',
                              'query/tests/sort_test.cpp' if os.path.exists(os.path.join(ROOT, 'query/tests/sort_test.cpp')) else DW + 'expr_test.cpp'])
    write('expression', [t for t in expr_texts if 1 <= len(t) <= 400 and not t.lower().startswith('release')])
    syntaxes = [t for t in literals_of([DW + f for f in os.listdir(os.path.join(ROOT, DW)) if f.endswith('.cpp')] +
                                       ['grid/dw_set.cpp', 'query/dw_sort.cpp'])
                if 'datawindow(' in t.lower() or t.lower().startswith('release')]
    write('create', syntaxes)
    b64 = literals_of(['hashing/tests/base64_test.cpp', 'hashing/tests/hex_base64_test.cpp'])
    write('base64_decode', [b'\0' + to_bytes(t) for t in b64] +
          [b'\1' + b'0123456789+/ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\nMTIz',
           b'\1' + to_bytes('甲乙丙丁ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567\n甲乙AB')])
    radix = [t for t in literals_of(['hashing/tests/radix_test.cpp']) if len(t) <= 64]
    write('radix', [bytes([a, b]) + to_bytes(t) for t in radix for a, b in ((2, 3), (3, 0), (0, 1), (1, 3))])
    amounts = [t for t in literals_of(['utils/tests/xx2dx_test.cpp', 'platform/runtime/tests/decimal_test.cpp'])
               if re.fullmatch(r'[-+ 0-9.eE]{1,60}', t)]
    write('amount', amounts)
    write('gbk', [t for t in literals_of(['platform/runtime/tests/gbk_test.cpp', 'platform/runtime/tests/strings_test.cpp'])
                  if t])
    sql = [t for t in literals_of(['platform/db/tests/' + f for f in os.listdir(os.path.join(ROOT, 'platform/db/tests'))
                                   if f.endswith('.cpp')]) if SQL_START.match(t)]
    params = [b'', b'\0l1', b'\0s\xc6\xbb\xb9\xfb\0d12.50\0D2004-05-01', b'\0T2004-05-01 08:00:00\0n\0f0.5\0b\x00']
    write('embedded_sql', [to_bytes(t) + params[i % len(params)] for i, t in enumerate(sql)])
    write('select_splice', select_splice_seeds())
    write('filter_bar', filter_bar_seeds())
    write('common_dw', common_dw_seeds())
    write('sql_console', sql_console_seeds())
    write('date_fields', date_fields_seeds())
    write('printed_page', printed_page_seeds())


def select_splice_seeds():
    """Switches (1 bound, 2 query run), a SELECT, a zero byte and a condition."""
    texts = literals_of(['query/tests/add_where_test.cpp', 'query/tests/set_query_test.cpp',
                         'query/tests/query_window_test.cpp', 'platform/db/tests/sql_scan_test.cpp'])
    selects = list(dict.fromkeys(t for t in texts if re.match(r'\s*select\b', t, re.I) and len(t) <= 1000))
    conditions = list(dict.fromkeys(t for t in texts if not re.match(r'\s*select\b', t, re.I) and 3 <= len(t) <= 200
                                    and re.search(r"[=<>]| like | in |is null", t, re.I)))
    conditions = conditions or ['x > 1']
    seeds = [bytes([i % 4]) + to_bytes(s) + b'\0' + to_bytes(conditions[i % len(conditions)])
             for i, s in enumerate(selects)]
    # Each condition on the caller's own SELECT (an empty SELECT text keeps it).
    seeds += [bytes([i % 4]) + b'\0' + to_bytes(c) for i, c in enumerate(conditions)]
    return seeds


def filter_bar_seeds():
    """Column item, operator item, switches (1 typed, 2 the value in a row), the value."""
    ops = ['包含', '=', '>', '>=', '<', '<=']
    src = open(os.path.join(ROOT, 'common_dw/tests/filter_bar_test.cpp'), encoding='utf-8').read()
    cases = re.findall(r'\{(\d), "([^"]+)", "((?:[^"\\]|\\.)*)"', src)
    # The test's items 1 name, 2 kind, 3 qty2, 4 qty, 5 rq are the target's 1, 2, 3, 3, 6.
    item_of = {1: 1, 2: 2, 3: 3, 4: 3, 5: 6}
    seeds = []
    for i, (item, op, value) in enumerate(cases):
        value = value.replace('\\"', '"').replace('\\\\', '\\')
        seeds.append(bytes([item_of.get(int(item), 1), ops.index(op), i % 4]) + to_bytes(value))
    for item, value in ((7, '2004/05/01'), (7, '2004-13-45'), (4, '1.5'), (5, '-2147483647'), (2, '螺栓'),
                        (1, "O'NEIL"), (1, '~~'), (1, '螺栓"%_'), (6, '9999-12-31'), (0, 'x')):
        seeds += [bytes([item, o, 2]) + to_bytes(value) for o in range(6)]
    return seeds


def common_dw_seeds():
    """Switches (1 commit, 2 retrieve, 4 row by Down, 8 two controls, the high four bits the second control's
    row), SELECT, condition, six typed values, zero-separated."""
    texts = literals_of(['common_dw/tests/whole_set_test.cpp', 'query/tests/add_where_test.cpp'])
    selects = list(dict.fromkeys(t for t in texts if re.match(r'\s*select\b', t, re.I) and len(t) <= 1000))
    conditions = list(dict.fromkeys(t for t in texts if not re.match(r'\s*select\b', t, re.I) and 3 <= len(t) <= 200
                                    and re.search(r"[=<>]| like | in |is null", t, re.I)))
    conditions += ["goods.p_qty > 100", "goods.p_id = 'G000003'", 'p_name = "x"', "p_unit LIKE '%箱%'", '']
    rows = [['N0001', '演示螺栓', '12', '3.5', '盒', '2024-05-01'],
            ['G000001', '重复', '1', '1', '件', '2023-01-01'],
            ['', 'no key', 'x', '9.999', '个个个个个个个个个个个', '2024-13-45'],
            ["N'2", '螺"栓~', '-2147483648', '99999999.995', '', '0000-00-00'],
            ['N0003']]
    seeds = []
    for i, sel in enumerate(selects):
        cond = conditions[i % len(conditions)]
        row = rows[i % len(rows)]
        seeds.append(bytes([i % 8]) + b'\0'.join(to_bytes(t) for t in [sel, cond] + row))
    for i, cond in enumerate(conditions):
        row = rows[i % len(rows)]
        switches = 2 | (i % 2) | (4 if i % 3 == 0 else 0)
        seeds.append(bytes([switches]) + b'\0'.join(to_bytes(t) for t in ['', cond] + row))
    # Two controls saving into the caller's transaction, each row typed.
    for i, row in enumerate(rows):
        switches = 8 | (i % 8) | (i << 4)
        seeds.append(bytes([switches]) + b'\0'.join(to_bytes(t) for t in ['', conditions[i % len(conditions)]] + row))
    return seeds


def sql_console_seeds():
    """Records: switches (1 typed, 2 a selection from the next byte on, as long as the byte after), two bytes, text."""
    texts = [t for t in literals_of(['query/tests/sql_console_test.cpp']) if SQL_START.match(t) or t.strip()[:6].upper()
             in ('SELECT', 'INSERT', 'DELETE', 'UPDATE')]
    texts += ['SELECT A, B, C FROM T', "INSERT INTO T VALUES (4, '螺母', 1.25)", "UPDATE T SET B = 'X' WHERE A = 1",
              'DELETE FROM T WHERE A = 2', 'SELECT * FROM T; DELETE FROM T', 'DROP TABLE T', 'SELECT',
              "INSERT INTO T SELECT * FROM T", 'select count(*) from t']
    texts = list(dict.fromkeys(t for t in texts if len(t) <= 300))
    seeds = []
    for i, t in enumerate(texts):
        b = to_bytes(t)
        typed = 1 if all(32 <= c < 127 for c in b) and i % 2 == 0 else 0
        first = bytes([typed, 0, 0]) + b
        # The same text again, part of it selected.
        second = bytes([2, 1 + i % 3, max(7, len(b) - i % 5)]) + b
        seeds.append(first + b'\0' + second)
    for a, b in zip(texts, texts[1:]):
        seeds.append(bytes([0, 0, 0]) + to_bytes(a) + b'\0' + bytes([0, 0, 0]) + to_bytes(b))
    return seeds


def printed_page_seeds():
    """One Modify request of the small report: zooms, paper, pens, fonts, borders, the layers, far places."""
    return ['datawindow.zoom=50', 'datawindow.zoom=150 datawindow.print.preview.rulers=yes',
            'datawindow.zoom=75 datawindow.print.preview=yes datawindow.print.preview.zoom=200',
            'datawindow.print.orientation=1 datawindow.print.paper.size=9',
            'datawindow.print.custompage.width=32767 datawindow.print.margin.left=0',
            'l_rule.pen.width=40 r_box.pen.style=1 rr_box.ellipsewidth=400',
            "code.border=6 qty.border=3 t_wrap.alignment=2 ok.checkbox.text='已检'",
            "t_over.font.height='-72' t_over.text='绝密'", "t_wrap.font.height='200' c_page.y='-40'",
            'destroy t_title', "t_bar.width='8~t2000000000' t_bar.x='20~t-1000000000'",
            'create ellipse(band=foreground x="0" y="0" height="800" width="1200" brush.hatch="7" pen.width="2" '
            'name=e_big )',
            'datawindow.horizontalscrollposition=100000 datawindow.print.preview=yes '
            'datawindow.print.preview.rulers=yes']


def date_fields_seeds():
    """Switches (1 null), the parameter, then actions: 0 year text, 1 month text, 2 time text, 3 key (key, mods),
    4 cell click (cell), 5 toggle, 6 clock, 7 OK, 8 cancel."""
    texts = literals_of(['datepicker/tests/calendar_test.cpp', 'datepicker/tests/picker_test.cpp',
                         'datepicker/tests/example_test.cpp'])
    params = list(dict.fromkeys(t for t in texts if re.fullmatch(r'[-0-9 :/]{4,19}', t) or t in ('', 'junk')))
    params += ['2024-02-29', '2024-02-29 23:59:59', '1900-01-01', '2999-12-31 00:00:00', '9999-12-31', 'x' * 11]
    fields = list(dict.fromkeys(t for t in texts if re.fullmatch(r'[0-9]{0,5}|junk', t))) or ['13', '0', '9999']
    actions = [
        b'\x03\x02\x02\x03\x00\x00\x07',                               # Ctrl+Right, Left, OK
        b'\x00' + b'1900\0' + b'\x01' + b'2\0' + b'\x04\x05\x07',          # year, month, a day, OK
        b'\x00' + b'0\0' + b'\x01' + b'13\0' + b'\x03\x01\x02\x03\x04\x00',  # refused fields, Ctrl+Up, Enter
        b'\x02' + b'235959\0' + b'\x06\x05\x05\x03\x03\x00\x07',          # time, clock, toggle twice, Down, OK
        b'\x03\x00\x02\x03\x02\x02\x03\x01\x02\x03\x03\x02\x08',          # Ctrl+Left, Right, Up, Down, cancel
        b'\x00' + b'2999\0' + b'\x03\x01\x02\x03\x01\x02\x07',             # the last year and past it
        b'\x01' + b'\x81\x40\0' + b'\x00' + b'junk\0\x05\x03\x04\x00',     # junk in the fields, grid hidden, Enter
    ]
    seeds = []
    for i, p in enumerate(params):
        seeds.append(bytes([1 if i % 9 == 8 else 0]) + to_bytes(p) + b'\0' + actions[i % len(actions)])
    for i, f in enumerate(fields):
        seeds.append(b'\x00' + to_bytes(params[i % len(params)]) + b'\0' + bytes([i % 2]) + to_bytes(f) + b'\0\x07')
    return seeds


if __name__ == '__main__':
    sys.exit(main())
