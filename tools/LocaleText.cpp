#include "LocaleText.h"

#include <langinfo.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "IconvHandle.h"
#include "ShiftJisBytes.h"
#include "TerminalSafeText.h"

namespace {

// Bytes of the Shift_JIS character iconv stopped at: a lead byte with a proper trail byte is one
// character (known to the code page or not), anything else a single byte.
std::size_t RejectedShiftJisLength(const char* at, std::size_t left) {
    auto first = static_cast<unsigned char>(at[0]);
    return left >= 2 && IsShiftJisLead(first) && IsShiftJisTrail(static_cast<unsigned char>(at[1])) ? 2 : 1;
}

// Bytes of the UTF-8 character iconv stopped at, by its lead byte.
std::size_t RejectedUtf8Length(const char* at, std::size_t left) {
    auto first = static_cast<unsigned char>(at[0]);
    std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    length = std::min(length, left);
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) return i;
    return length;
}

std::string Replacement(const char* codeset) {
    const IconvHandle& converter = ThreadIconv(codeset, "UTF-8");
    if (!converter.Valid()) return "?";
    ::iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);
    char replacement[] = "\xEF\xBF\xBD";  // U+FFFD
    char* in = replacement;
    std::size_t inLeft = 3;
    char buffer[16];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    constexpr auto failed = static_cast<std::size_t>(-1);
    if (::iconv(converter.Get(), &in, &inLeft, &out, &outLeft) == failed ||
        ::iconv(converter.Get(), nullptr, nullptr, &out, &outLeft) == failed)
        return "?";
    return std::string(buffer, out);
}

// text in the locale's set, from the set named from; rejectedLength tells how many bytes of the
// character at a position iconv refused belong to it.
std::string ToLocale(const std::string& text, const char* from,
                     std::size_t (*rejectedLength)(const char*, std::size_t)) {
    const char* codeset = ::nl_langinfo(CODESET);
    const std::string replacement = Replacement(codeset);
    // Without a decoder for this locale ASCII stays and everything else is replaced.
    return ConvertKeepingAscii(codeset, from, text, [&](std::string_view rest) {
        return std::optional<IconvSubstitute>(
            {replacement, rejectedLength(rest.data(), rest.size())});
    });
}

}  // namespace

std::string ShiftJisToLocale(const std::string& shiftJis) {
    return ToLocale(shiftJis, "CP932", RejectedShiftJisLength);
}

std::string Utf8ToLocale(std::string utf8, bool forTerminal) {
    if (forTerminal) utf8 = Utf8C1Shown(std::move(utf8));
    const std::string_view codeset = ::nl_langinfo(CODESET);
    if (codeset == "UTF-8") return utf8;
    return ToLocale(utf8, "UTF-8", RejectedUtf8Length);
}
