"""lookup/rdap_bootstrap/data/rdap-extra-services.tsv: 'tld<TAB>base URL', each line checked and the text
compiled in as it is (RdapBootstrap::FromTable reads it).

inputs: RDAP_EXTRA_SERVICES_TSV; outputs: CPP
"""
import re

from table_text import Once, TableError, fail, generated_by, read_text, rows, text_literal

TLD = re.compile(r"[a-z0-9]([a-z0-9-]*[a-z0-9])?")
URL = re.compile(r"https://[^\s/?#]+/[^\s?#]*")


def generate(inputs, outputs):
    if len(inputs) != 1 or len(outputs) != 1:
        raise TableError("usage: rdap-services RDAP_EXTRA_SERVICES_TSV --out CPP")
    path = inputs[0]
    text = read_text(path)
    tlds = Once(path)
    for number, (tld, url) in rows(path, ("tld", "base URL"), text):
        if not TLD.fullmatch(tld):
            fail(path, number, f"'{tld}' is not a top-level domain in lower case")
        tlds.add(tld, number, f"'{tld}'")
        if not URL.fullmatch(url) or not url.endswith("/"):
            fail(path, number, f"'{url}' is not an https:// base URL ending in '/'")
    return ["\n".join([generated_by("data/rdap-extra-services.tsv"), "",
                       '#include "RdapServices.h"', "",
                       "const std::string_view CompiledInExtraServicesText =", text_literal(text) + ";", ""])]
