"""lookup/records/vocabulary: the verdict phrase and status word tables, checked and turned into
constexpr arrays.

inputs: VERDICT_PHRASES_TSV STATUS_WORDS_TSV; outputs: CPP

verdict-phrases.tsv: 'kind<TAB>match<TAB>phrase<TAB>source'; status-words.tsv:
'written<TAB>word<TAB>meaning<TAB>source'. Both start with '# source:' lines.
"""
import re

from table_text import TableError, cpp_string, fail, generated_by, lines

KINDS = {"available": "Available", "reserved": "Reserved", "throttled": "Throttled"}
MATCHES = {"line": "Line", "start": "Start", "contains": "Contains"}
MEANINGS = {"registered": "Registered", "reserved": "Reserved", "available": "Available", "none": "None"}
PLACEHOLDER = "{name}"


def normalized_line(text):
    """What VerdictPhrases.cpp compares: no leading % * > # or blanks, blanks collapsed, ASCII lower case,
    no final . or ! (nor blanks before them)."""
    text = text.lstrip("%*>#\t\r ")
    text = re.sub(r"[ \t\r]+", " ", text).strip(" ")
    text = "".join(c.lower() if "A" <= c <= "Z" else c for c in text)
    return text.rstrip(".! ")


def folded(text):
    """What EppStatus.cpp compares a written status by: ASCII letters and digits in lower case, other
    bytes (non-ASCII letters) as they are; blanks and ASCII punctuation dropped."""
    out = []
    for c in text:
        if c.isascii():
            if c.isalnum():
                out.append(c.lower())
        else:
            out.append(c)
    return "".join(out)



def rows_of(path):
    has_source = False
    for lineno, line in lines(path, "utf-8"):
        if line.startswith("#"):
            has_source = has_source or bool(re.match(r"#\s*source:\s*\S", line))
            continue
        if not line.strip():
            continue
        if not has_source:
            fail(path, lineno, "no '# source:' line before the rows")
        cells = line.split("\t")
        if len(cells) != 4 or any(c != c.strip() or not c for c in cells):
            fail(path, lineno, "not four non-empty cells separated by single TABs")
        yield lineno, cells


def read_phrases(path):
    rows, seen = [], {}
    for lineno, (kind, match, phrase, source) in rows_of(path):
        if kind not in KINDS:
            fail(path, lineno, f"unknown kind '{kind}' (available, reserved or throttled)")
        if match not in MATCHES:
            fail(path, lineno, f"unknown match '{match}' (line, start or contains)")
        if match == "contains" and kind != "throttled":
            fail(path, lineno, "only a refusal may match inside a line; a not-found or reserved text there "
                               "may be a field's value")
        if re.search(r"\{(?!name\})", phrase) or phrase.count(PLACEHOLDER) > 1:
            fail(path, lineno, "the only placeholder is one {name}")
        norm = normalized_line(phrase)
        bare = norm.replace(PLACEHOLDER, "")
        if len(bare.strip()) < 4:
            fail(path, lineno, f"phrase '{phrase}' is too short to tell a verdict")
        if norm != normalized_line(norm):
            fail(path, lineno, "phrase changes when normalised twice")
        key = (norm, match)
        if key in seen:
            fail(path, lineno, f"'{phrase}' is the same phrase as line {seen[key]}")
        seen[key] = lineno
        rows.append(f"    {{PhraseKind::{KINDS[kind]}, PhraseMatch::{MATCHES[match]}, {cpp_string(norm)}, "
                    f"{cpp_string(phrase)}, {cpp_string(source)}, {lineno}}},")
    if not rows:
        fail(path, 1, "no rows")
    return rows


def read_statuses(path):
    rows, seen, word_meaning = [], {}, {}
    for lineno, (written, word, meaning, _source) in rows_of(path):
        if meaning not in MEANINGS:
            fail(path, lineno, f"unknown meaning '{meaning}' (registered, reserved, available or none)")
        key = folded(written)
        if not key:
            fail(path, lineno, f"'{written}' has no letters or digits")
        if key in seen:
            fail(path, lineno, f"'{written}' is the same status as line {seen[key]}")
        seen[key] = lineno
        earlier = word_meaning.setdefault(folded(word), (meaning, lineno))
        if earlier[0] != meaning:
            fail(path, lineno, f"'{word}' means {earlier[0]} at line {earlier[1]}")
        if word != word.strip() or "  " in word:
            fail(path, lineno, "word with stray blanks")
        rows.append(f"    {{{cpp_string(key)}, {cpp_string(word)}, StatusMeaning::{MEANINGS[meaning]}, {lineno}}},")
    if not rows:
        fail(path, 1, "no rows")
    return rows


def generate(inputs, outputs):
    if len(inputs) != 2 or len(outputs) != 1:
        raise TableError("usage: vocabulary VERDICT_PHRASES_TSV STATUS_WORDS_TSV --out CPP")
    phrases, statuses = inputs
    text = [generated_by("lookup/records/vocabulary"),
            '#include "VocabularyTables.h"', "", "namespace vocabulary {", "namespace {", "",
            "constexpr PhraseRow kPhrases[] = {", *read_phrases(phrases), "};", "",
            "constexpr StatusRow kStatuses[] = {", *read_statuses(statuses), "};", "",
            "}  // namespace", "",
            "std::span<const PhraseRow> VerdictPhraseRows() { return kPhrases; }",
            "std::span<const StatusRow> StatusWordRows() { return kStatuses; }", "",
            "}  // namespace vocabulary", ""]
    return ["\n".join(text)]
