#!/usr/bin/env python3
"""Makes a bash completion script for a command-line tool from its --help text.

usage: help_to_completion.py PROGRAM SCRIPT

Completes the options of the OPTIONS section, the values of an option whose argument is a
list "a|b|c" (also as --option=value), host names for a HOST argument and file names for a
FILE argument or operand (from SYNOPSIS). Only plain words from the help text reach the
script, so nothing in it can become shell code.
"""
import os
import re
import sys

import help_text

SAFE = re.compile(r"-{0,2}[A-Za-z0-9][A-Za-z0-9_.-]*")


def words(items):
    return " ".join(item for item in items if SAFE.fullmatch(item))


def completion_script(program, text):
    function = "_" + re.sub(r"[^A-Za-z0-9]", "_", program)
    options = help_text.options(text)
    cases = []
    for option in options:
        names = "|".join(name for name in option.names if SAFE.fullmatch(name))
        if not option.argument or not names:
            continue
        if option.values:
            action = f"COMPREPLY=($(compgen -W '{words(option.values)}' -- \"$cur\"))"
        elif option.argument == "HOST":
            action = '_known_hosts_real -- "$cur"'
        elif option.argument == "FILE":
            action = "_filedir"
        else:
            action = ":"
        cases.append(f"        {names})\n            {action}\n            return\n            ;;")
    all_names = words(name for option in options for name in option.names)
    synopsis = " ".join(help_text.section(text, "SYNOPSIS"))
    operands = "_filedir" if re.search(r"\bFILE\b", synopsis) else ":"
    return f"""# bash completion for {program}, made by the build from its --help text
{function}()
{{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
{chr(10).join(cases)}
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '{all_names}' -- "$cur"))
        return
    fi
    {operands}
}} &&
    complete -F {function} {program}
"""


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: help_to_completion.py PROGRAM SCRIPT")
    program = sys.argv[1]
    name = os.path.basename(program)
    if not SAFE.fullmatch(name):
        sys.exit(f"help_to_completion: unusable program name {name!r}")
    with open(sys.argv[2], "w") as out:
        out.write(completion_script(name, help_text.help_of(program)))


if __name__ == "__main__":
    main()
