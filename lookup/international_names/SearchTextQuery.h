#pragma once

#include <string>

// The text of the query line for a search text in charset (an iconv name: "CP932" for the
// window's boxes, the locale's codeset on the command line): the ASCII form of an
// internationalized domain name when the text decodes exactly and converts (日本語.jp asks
// "xn--wgv71a119e.jp", a trailing "/e" kept); the text itself, byte for byte, otherwise.
std::string QueryTextForSearch(const std::string& text, const char* charset);

// The same for a NAME on the command line: read as UTF-8 when it is valid UTF-8, whatever the
// locale (a name typed in UTF-8 under LANG=C is still asked as its A-label), in localeCharset
// otherwise.
std::string QueryTextForCommandLine(const std::string& text, const char* localeCharset);
