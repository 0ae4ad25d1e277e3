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


if __name__ == '__main__':
    sys.exit(main())
