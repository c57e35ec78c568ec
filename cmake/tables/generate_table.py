#!/usr/bin/env python3
"""The build's one generator of built-in tables: checks every line of a table's files and writes
the C++ that compiles the table in.

generate_table.py KIND INPUT... --out OUTPUT [--out OUTPUT]...

A line that does not fit stops it with 'file:line: reason' on standard error and exit status 1,
and no output is written (nor an older one left in place), so the build fails. Each kind's module
says what its files hold and what it writes.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import charsets  # noqa: E402
import rdap_services  # noqa: E402
import record_formats  # noqa: E402
import vocabulary  # noqa: E402
import whois_servers  # noqa: E402
from table_text import TableError  # noqa: E402

KINDS = {
    "whois-servers": whois_servers.generate,
    "record-formats": record_formats.generate,
    "vocabulary": vocabulary.generate,
    "server-charsets": charsets.generate_server_charsets,
    "expected-charsets": charsets.generate_expected_charsets,
    "rdap-services": rdap_services.generate,
}


def main(argv):
    if len(argv) < 2 or argv[1] not in KINDS:
        raise TableError(f"usage: {os.path.basename(argv[0])} {'|'.join(KINDS)} INPUT... --out OUTPUT...")
    inputs, outputs = [], []
    args = iter(argv[2:])
    for arg in args:
        if arg == "--out":
            outputs.append(next(args, ""))
        else:
            inputs.append(arg)
    for path in outputs:
        if os.path.exists(path):
            os.remove(path)
    texts = KINDS[argv[1]](inputs, outputs)
    for path, text in zip(outputs, texts):
        with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    try:
        main(sys.argv)
    except TableError as e:
        print(e, file=sys.stderr)
        sys.exit(1)
