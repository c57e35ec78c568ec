#include "SearchTextQuery.h"

#include <optional>

#include "DomainNameAscii.h"
#include "TextInUtf8.h"

std::string QueryTextForSearch(const std::string& text, const char* charset) {
    if (std::optional<std::string> utf8 = TextInUtf8(text, charset))
        if (std::optional<std::string> ascii = AsciiDomainName(*utf8)) return *std::move(ascii);
    return text;
}

std::string QueryTextForCommandLine(const std::string& text, const char* localeCharset) {
    return QueryTextForSearch(text, TextInUtf8(text, "UTF-8") ? "UTF-8" : localeCharset);
}
