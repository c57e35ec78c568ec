"""What every table kind shares: reading a table's lines, the faults named as file:line: reason,
and the C++ literals that carry the tables' text into the program."""
import re


class TableError(Exception):
    pass


def fail(path, line, reason):
    raise TableError(f"{path}:{line}: {reason}")


def read_text(path, encoding="latin-1"):
    """The file's text: by default its bytes as they are (latin-1 keeps each byte as one
    character, so that sorting compares bytes); never a NUL, which would cut a C string short."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        fail(path, 0, f"cannot be read ({e.strerror})")
    try:
        text = data.decode(encoding)
    except UnicodeDecodeError as e:
        fail(path, data[:e.start].count(b"\n") + 1, f"not {encoding.upper()}")
    if "\0" in text:
        fail(path, text[:text.index("\0")].count("\n") + 1, "a NUL byte")
    return text


def lines(path, encoding="latin-1"):
    """(number, line) of each line, its newline (and the CR of a CRLF) dropped."""
    text = read_text(path, encoding)
    for number, line in enumerate(text.split("\n"), 1):
        yield number, line[:-1] if line.endswith("\r") else line


def rows(path, columns, text=None):
    """(number, cells) of each line that is not empty or a '#' comment, checked to have the
    columns, non-empty and without blanks around them; the file's text as the program reads it,
    so a CR, which the program keeps in its last field, is refused."""
    if text is None:
        text = read_text(path)
    for number, line in enumerate(text.split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        if line.endswith("\r"):
            fail(path, number, "a CR at the end of the line")
        cells = line.split("\t")
        if len(cells) != len(columns):
            fail(path, number, f"{len(cells)} cells, not {'<TAB>'.join(columns)}")
        for name, cell in zip(columns, cells):
            if not cell or cell != cell.strip(" "):
                fail(path, number, f"empty {name} or blanks around it")
        yield number, cells


class Once:
    """Refuses a key seen on an earlier line: 'what' is how the message names it."""

    def __init__(self, path):
        self.path, self.seen = path, {}

    def add(self, key, number, what):
        if key in self.seen:
            fail(self.path, number, f"{what} is already on line {self.seen[key]}")
        self.seen[key] = number


def cpp_string(text, encoding="utf-8"):
    """A C++ string literal of the text's bytes; a hex escape ends its literal, so that the next
    character is never read as one more digit."""
    out = []
    for byte in text.encode(encoding):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7f:
            out.append(ch)
        else:
            out.append(f"\\x{byte:02x}\"\"")
    return '"' + "".join(out) + '"'


def text_literal(text):
    """The whole text as adjacent literals, one a line of the file, byte for byte."""
    pieces = re.findall(r"[^\n]*\n|[^\n]+$", text)
    return "\n".join("    " + cpp_string(piece, "latin-1") for piece in pieces) or '    ""'


def generated_by(sources):
    return f"// Written by cmake/tables/generate_table.py from {sources}; edit that, not this file."
