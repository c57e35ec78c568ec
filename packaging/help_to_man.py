#!/usr/bin/env python3
"""Makes a program's section 1 manual page from its --help text (see help_text.py).

usage: help_to_man.py PROGRAM PAGE.1[.gz] --version VERSION [--see-also NAME,...]

Section text becomes filled paragraphs, SYNOPSIS and deeper-indented text keep their lines,
and the entries of OPTIONS and EXIT STATUS become tagged paragraphs. Inside an option's text,
a line that starts with one of the option's values ("raw: ...") starts a paragraph of its own.
A .gz page is compressed as gzip -9n would: no name, no time stamp.
"""
import argparse
import gzip
import os
import re

import help_text

TOKEN = re.compile(r"--?[A-Za-z0-9][A-Za-z0-9-]*|[A-Za-z0-9][A-Za-z0-9_.-]*")
EXIT_STATUS = re.compile(r"[0-9][0-9,-]*")


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def styled(text):
    """Option names and literal words in bold, placeholders (upper case) in italics."""
    out, position = [], 0
    for match in TOKEN.finditer(text):
        out.append(escape(text[position:match.start()]))
        word = match.group()
        font = "I" if word.isupper() and not word.startswith("-") else "B"
        out.append(f"\\f{font}{escape(word)}\\fR")
        position = match.end()
    out.append(escape(text[position:]))
    return "".join(out)


def name_section(lines):
    return [escape(" ".join(line.strip() for line in lines))]


def verbatim_section(lines):
    return [".nf"] + [styled(line[help_text.BODY:]) for line in lines] + [".fi"]


def body_section(title, lines):
    out, values = [], None      # values: the current option's, None outside an entry
    new_paragraph = verbatim = entry_started = False
    for line in lines:
        depth, text = help_text.indentation(line), line.strip()
        if verbatim and (not text or depth < help_text.ENTRY):
            out.append(".fi")
            verbatim = False
        if not text:
            new_paragraph = True
            continue
        tag, inline = help_text.split_entry(text)
        option = title == "OPTIONS" and text.startswith("-")
        if depth == help_text.BODY and (option or (inline and EXIT_STATUS.fullmatch(tag))):
            out += [".TP", styled(tag)] + ([escape(inline)] if inline else [])
            values = help_text.parse_tag(tag).values if option else []
            entry_started = bool(inline)
        elif depth == help_text.BODY:
            if values is not None or new_paragraph:
                out.append(".PP")
            values = None
            out.append(escape(text))
        elif values is not None:
            starts_value = any(re.match(re.escape(v) + r"( \(|:)", text) for v in values)
            if entry_started and (new_paragraph or starts_value):
                out.append(".IP")
            out.append(escape(text))
            entry_started = True
        else:
            if not verbatim:  # set off by its own indentation, kept line by line
                out += [".PP", ".nf"] if new_paragraph else [".nf"]
                verbatim = True
            out.append(escape(line[help_text.BODY:]))
        new_paragraph = False
    if verbatim:
        out.append(".fi")
    return out


def manual_page(program, text, version, see_also):
    page = [
        ".\\\" Made by the build from the output of " + program + " --help; edit that text instead.",
        f'.TH "{escape(program.upper())}" 1 "" "tovrel-whois {version}" "User Commands"',
    ]
    titles = []
    for title, lines in help_text.sections(text):
        titles.append(title)
        page.append(f'.SH "{title}"')
        if title == "NAME":
            page += name_section(lines)
        elif title == "SYNOPSIS":
            page += verbatim_section(lines)
        else:
            page += body_section(title, lines)
    if see_also and "SEE ALSO" not in titles:
        page.append('.SH "SEE ALSO"')
        page.append(",\n".join(f"\\fB{escape(name)}\\fR(1)" for name in see_also))
    return "\n".join(page) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("page")
    parser.add_argument("--version", required=True)
    parser.add_argument("--see-also", default="")
    arguments = parser.parse_args()
    name = os.path.basename(arguments.program)
    see_also = [other for other in arguments.see_also.split(",") if other and other != name]
    page = manual_page(name, help_text.help_of(arguments.program), arguments.version,
                       see_also).encode()
    if arguments.page.endswith(".gz"):
        with open(arguments.page, "wb") as raw, \
                gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as out:
            out.write(page)
    else:
        with open(arguments.page, "wb") as out:
            out.write(page)


if __name__ == "__main__":
    main()
