#!/usr/bin/env python3
"""Writes the Unicode tables of the Japanese codes from glibc's charmaps (Debian's locales package).

usage: make_unicode_tables.py EUC-JP.gz WINDOWS-31J.gz OUTPUT.cpp

The one mapping of the JIS X 0208 plane: rows 1-84 as EUC-JP reads them; row 13 (NEC) and rows
89-92 (NEC's selection of IBM's kanji) as WINDOWS-31J places them in Shift_JIS; JIS X 0212 and the
half-width katakana as EUC-JP reads them; Shift_JIS's IBM rows (leads FA-FC) and user area (F0-F9)
as WINDOWS-31J reads them. Every line of the CHARMAP sections is checked; a line that does not fit
stops the build with file:line: reason.
"""
import gzip
import re
import sys

LINE = re.compile(r'^(%IRREVERSIBLE%)?<U([0-9A-F]{4,6})>\s+((?:/x[0-9a-f]{2}){1,3})(\s.*)?$')


class Failure(Exception):
    pass


def read_charmap(path):
    """(code point, bytes, reversible, line number) of every mapping line."""
    entries = []
    try:
        with gzip.open(path, 'rt', encoding='ascii') as f:
            lines = f.read().split('\n')
    except (OSError, UnicodeDecodeError) as error:
        raise Failure(f'{path}:0: cannot read: {error}')
    inside = False
    seen = False
    for number, line in enumerate(lines, 1):
        if line == 'CHARMAP':
            inside = seen = True
            continue
        if line == 'END CHARMAP':
            inside = False
            continue
        if not inside or line == '' or (line.startswith('%') and not line.startswith('%IRREVERSIBLE%')):
            continue
        match = LINE.match(line)
        if not match:
            raise Failure(f'{path}:{number}: not a mapping line "<Uxxxx> /xhh... name": {line[:60]}')
        code = int(match.group(2), 16)
        if code > 0x10FFFF or 0xD800 <= code <= 0xDFFF:
            raise Failure(f'{path}:{number}: U+{code:04X} is no Unicode scalar value')
        data = bytes(int(h, 16) for h in match.group(3).split('/x')[1:])
        entries.append((code, data, match.group(1) is None, number))
    if not seen:
        raise Failure(f'{path}:0: no CHARMAP section')
    return entries


def sjis_to_plane(lead, trail):
    """Row and cell (1-based) of a Shift_JIS pair on the 120-row plane its lead bytes span."""
    row = (lead - 0x81) * 2 + 1 if lead <= 0x9F else (lead - 0xC1) * 2 + 1
    if trail >= 0x9F:
        return row + 1, trail - 0x9E
    return row, trail - 0x3F - (1 if trail >= 0x80 else 0)


def plane_to_sjis(row, cell):
    lead = (row + 1) // 2 + (0x80 if row <= 62 else 0xC0)
    if row % 2 == 0:
        trail = cell + 0x9E
    else:
        trail = cell + 0x3F + (1 if cell >= 64 else 0)
    return lead, trail


def utf8_packed(code):
    data = chr(code).encode('utf-8')
    if len(data) > 3:
        raise Failure(f'U+{code:04X} needs four UTF-8 bytes; the tables hold three')
    value = 0
    for i, b in enumerate(data):
        value |= b << (8 * i)
    return value | len(data) << 24


def build(euc_path, cp932_path):
    plane1 = {}      # (row, cell) -> code, rows 1-94
    plane2 = {}      # JIS X 0212 (row, cell) -> code
    kana = {}        # byte A1-DF -> code
    for code, data, _, number in read_charmap(euc_path):
        where = f'{euc_path}:{number}'
        if len(data) == 1:
            if data[0] < 0x80 and code != data[0]:
                raise Failure(f'{where}: byte {data[0]:02X} is not ASCII U+{data[0]:04X}')
            continue
        if len(data) == 2 and data[0] == 0x8E:
            if not 0xA1 <= data[1] <= 0xDF:
                raise Failure(f'{where}: SS2 with {data[1]:02X}, outside A1-DF')
            kana[data[1]] = code
            continue
        table, pair = (plane2, data[1:]) if len(data) == 3 else (plane1, data)
        if len(data) == 3 and data[0] != 0x8F:
            raise Failure(f'{where}: three bytes not led by SS3')
        if len(pair) != 2 or not all(0xA1 <= b <= 0xFE for b in pair):
            raise Failure(f'{where}: pair {pair.hex()} outside A1-FE')
        key = (pair[0] - 0xA0, pair[1] - 0xA0)
        if key in table:
            raise Failure(f'{where}: pair {pair.hex()} mapped twice')
        table[key] = code
    if len(plane1) < 6800 or len(plane2) < 5800 or len(kana) != 63:
        raise Failure(f'{euc_path}:0: too few characters ({len(plane1)}, {len(plane2)}, {len(kana)})')
    if 13 in {row for row, _ in plane1} or any(row >= 85 for row, _ in plane1):
        raise Failure(f'{euc_path}:0: rows 13 or 85-94 are taken; the extension rows would clash')

    alternates = {}  # code -> (row, cell): WINDOWS-31J's other reading of a JIS X 0208 cell
    sjis_extra = {}  # (lead, trail) of leads F0-FC -> code
    extension = {}   # (row, cell) of rows 13 and 89-92 -> code
    cp932_reverse = {}
    for code, data, reversible, number in read_charmap(cp932_path):
        where = f'{cp932_path}:{number}'
        if len(data) == 1:
            if data[0] < 0x80 and code != data[0]:
                raise Failure(f'{where}: byte {data[0]:02X} is not ASCII')
            if 0xA1 <= data[0] <= 0xDF and kana.get(data[0]) != code:
                raise Failure(f'{where}: katakana {data[0]:02X} differs from EUC-JP')
            continue
        lead, trail = data[0], data[1] if len(data) == 2 else -1
        if len(data) != 2 or not (0x81 <= lead <= 0x9F or 0xE0 <= lead <= 0xFC) \
                or not (0x40 <= trail <= 0xFC and trail != 0x7F):
            raise Failure(f'{where}: {data.hex()} is no Shift_JIS pair')
        if reversible:
            cp932_reverse[code] = (lead, trail)
        if lead >= 0xF0:
            sjis_extra[(lead, trail)] = code
            continue
        row, cell = sjis_to_plane(lead, trail)
        if row == 13 or 89 <= row <= 92:
            extension[(row, cell)] = code
        elif (row, cell) in plane1:
            if plane1[(row, cell)] != code:
                alternates.setdefault(code, (row, cell))
        else:
            raise Failure(f'{where}: {data.hex()} (row {row} cell {cell}) is empty in EUC-JP')
    if len(alternates) > 16:
        raise Failure(f'{cp932_path}:0: {len(alternates)} cells differ from EUC-JP; expected a handful')

    # The whole plane, in the order a character written in two places is given its place.
    plane = dict(plane1)
    plane.update(extension)

    to_sjis = {}
    to_euc = {}

    def give(table, code, value):
        if code >= 0x80 and code <= 0xFFFF:
            table.setdefault(code, value)

    for (row, cell), code in sorted(plane1.items()):
        lead, trail = plane_to_sjis(row, cell)
        give(to_sjis, code, lead << 8 | trail)
        give(to_euc, code, (row + 0xA0) << 8 | (cell + 0xA0))
    for byte, code in sorted(kana.items()):
        give(to_sjis, code, byte)
        give(to_euc, code, 0x8E00 | byte)
    for (row, cell), code in sorted(plane2.items()):
        give(to_euc, code, (row + 0xA0) << 8 | (cell + 0x20))
    for code, (row, cell) in sorted(alternates.items()):
        lead, trail = plane_to_sjis(row, cell)
        give(to_sjis, code, lead << 8 | trail)
        give(to_euc, code, (row + 0xA0) << 8 | (cell + 0xA0))
    for (row, cell), code in sorted(extension.items()):
        if row == 13:
            lead, trail = plane_to_sjis(row, cell)
            give(to_sjis, code, lead << 8 | trail)
            give(to_euc, code, (row + 0xA0) << 8 | (cell + 0xA0))
    for (lead, trail), code in sorted(sjis_extra.items()):
        if lead >= 0xFA:
            give(to_sjis, code, lead << 8 | trail)
    for (row, cell), code in sorted(extension.items()):
        if row != 13:
            lead, trail = plane_to_sjis(row, cell)
            give(to_sjis, code, lead << 8 | trail)
            give(to_euc, code, (row + 0xA0) << 8 | (cell + 0xA0))
    for (lead, trail), code in sorted(sjis_extra.items()):
        give(to_sjis, code, lead << 8 | trail)

    # Where WINDOWS-31J itself says which of two places a character takes, the order above agrees.
    for code, (lead, trail) in cp932_reverse.items():
        if code >= 0x80 and code not in alternates.keys() and to_sjis.get(code) != (lead << 8 | trail):
            mine = (lead, trail)
            if plane1.get(sjis_to_plane(*mine)) is None or plane1.get(sjis_to_plane(*mine)) == code:
                raise Failure(f'{cp932_path}:0: U+{code:04X} goes to {to_sjis.get(code, 0):04X}, '
                              f'WINDOWS-31J says {lead:02X}{trail:02X}')

    # Shift_JIS reads as Windows writes it: its spellings of the JIS X 0208 signs where the two
    # differ (0x8160 U+FF5E ...), as a .jp reply in Shift_JIS means them; EUC-JP and JIS keep
    # JIS X 0208's (U+301C ...).
    sjis_forward = {}
    for (row, cell), code in plane.items():
        sjis_forward[plane_to_sjis(row, cell)] = code
    for code, (row, cell) in alternates.items():
        sjis_forward[plane_to_sjis(row, cell)] = code
    sjis_forward.update(sjis_extra)
    return plane, plane2, kana, sjis_forward, to_sjis, to_euc


def array(name, ctype, values, per_line=12):
    lines = [f'extern const {ctype} {name}[{len(values)}];', f'alignas(64) const {ctype} {name}[{len(values)}] = {{']
    for i in range(0, len(values), per_line):
        lines.append(' ' + ''.join(f' {v:#x},' for v in values[i:i + per_line]))
    lines.append('};')
    return '\n'.join(lines)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    euc_path, cp932_path, output = sys.argv[1:]
    try:
        plane, plane2, kana, sjis_forward, to_sjis, to_euc = build(euc_path, cp932_path)
        plane_values = [utf8_packed(plane[(r, c)]) if (r, c) in plane else 0
                        for r in range(1, 95) for c in range(1, 95)]
        plane2_values = [utf8_packed(plane2[(r, c)]) if (r, c) in plane2 else 0
                         for r in range(1, 95) for c in range(1, 95)]
        # Shift_JIS by lead 81-FC and trail 40-FF, 192 a lead.
        sjis_values = [utf8_packed(sjis_forward[(lead, trail)]) if (lead, trail) in sjis_forward else 0
                       for lead in range(0x81, 0xFD) for trail in range(0x40, 0x100)]
        kana_values = [utf8_packed(kana[b]) for b in range(0xA1, 0xE0)]
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 1
    # Two entries past U+FFFF, so that a gather of 32 bits at the last index stays inside.
    sjis_reverse = [to_sjis.get(code, 0) for code in range(0x10002)]
    euc_reverse = [to_euc.get(code, 0) for code in range(0x10002)]
    text = '\n\n'.join([
        '// Generated by jconvert/unicode/make_unicode_tables.py from glibc\'s charmaps EUC-JP and\n'
        '// WINDOWS-31J (Debian package locales); do not edit.',
        '#include <cstdint>\n\nnamespace jconvert::unicode {',
        '// UTF-8 of each cell: bytes in memory order, the length in the top byte; 0 for none.',
        array('PlaneUtf8', 'std::uint32_t', plane_values),
        array('Plane2Utf8', 'std::uint32_t', plane2_values),
        array('ShiftJisUtf8', 'std::uint32_t', sjis_values),
        array('KanaUtf8', 'std::uint32_t', kana_values),
        '// Each BMP character in Shift_JIS (a byte below 0x100, else lead and trail) and in EUC-JP',
        '// (a pair; 8E and the katakana; JIS X 0212 as its first byte and its second without the high bit).',
        array('UnicodeToShiftJis', 'std::uint16_t', sjis_reverse, 16),
        array('UnicodeToEuc', 'std::uint16_t', euc_reverse, 16),
        '}  // namespace jconvert::unicode\n',
    ])
    with open(output, 'w', encoding='ascii') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
