"""Reads the programs' --help texts, which are laid out as manual pages.

The layout: section titles (NAME, SYNOPSIS, ...) at the left margin, their text indented by
four spaces; under OPTIONS and EXIT STATUS an entry's tag at four spaces ("--to jis|euc|sjis",
"0   success") and its text at eight. The manual page and the bash completion are both made
from this text, so neither can drift from what the program says of itself.
"""
import re
import subprocess
from dataclasses import dataclass, field

BODY = 4    # indentation of a section's text and of an entry's tag
ENTRY = 8   # indentation of an entry's text

WORD = re.compile(r"[A-Za-z0-9][A-Za-z0-9_.-]*")


def help_of(program):
    """The whole help text of a built program: --help-full when its --help names that option (a
    summary then), --help otherwise. The program's exit status must be 0."""
    def run(option):
        return subprocess.run([program, option], check=True, capture_output=True,
                              text=True).stdout
    text = run("--help")
    return run("--help-full") if "--help-full" in text else text


def indentation(line):
    return len(line) - len(line.lstrip(" "))


def sections(text):
    """[(title, lines)] in order; lines keep their indentation, trailing blanks dropped."""
    result = []
    for line in text.expandtabs().splitlines():
        line = line.rstrip()
        if line and not line.startswith(" "):
            result.append((line, []))
        elif result:
            result[-1][1].append(line)
    for _, lines in result:
        while lines and not lines[-1]:
            lines.pop()
    return result


def section(text, title):
    for name, lines in sections(text):
        if name == title:
            return lines
    return []


@dataclass
class Option:
    names: list                 # "-h", "--output"
    argument: str = ""          # "HOST", "locale|sjis|raw"; "" for none
    values: list = field(default_factory=list)  # the choices of an argument "a|b|c"


def split_entry(text):
    """An entry's tag and the text on its line after two or more blanks: "0   success"."""
    parts = re.split(r"\s{2,}", text, maxsplit=1)
    return parts[0], parts[1] if len(parts) > 1 else ""


def parse_tag(tag):
    """An option from its tag line: "-h HOST", "--output locale|sjis|raw", "-e, --english"."""
    option = Option(names=[])
    for alternative in tag.split(", "):
        name, _, argument = alternative.strip().replace("=", " ", 1).partition(" ")
        if re.fullmatch(r"--?[A-Za-z0-9][A-Za-z0-9-]*", name):
            option.names.append(name)
        argument = argument.strip()
        if argument and not option.argument:
            option.argument = argument
            choices = argument.strip("[]").split("|")
            if len(choices) > 1 and all(WORD.fullmatch(c) for c in choices):
                option.values = choices
    return option


def options(text):
    """The options of the OPTIONS section, in the order given."""
    return [option for option in (parse_tag(split_entry(line.strip())[0])
                                  for line in section(text, "OPTIONS")
                                  if indentation(line) == BODY and line.lstrip().startswith("-"))
            if option.names]
