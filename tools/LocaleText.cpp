#include "LocaleText.h"

#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>

#include "IconvHandle.h"

namespace {

bool IsLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Bytes of the Shift_JIS character iconv stopped at: a lead byte with a proper trail byte is one
// character (known to the code page or not), anything else a single byte.
std::size_t RejectedShiftJisLength(const char* at, std::size_t left) {
    auto first = static_cast<unsigned char>(at[0]);
    return left >= 2 && IsLead(first) && IsTrail(static_cast<unsigned char>(at[1])) ? 2 : 1;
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
    IconvHandle converter(codeset, "UTF-8");
    if (!converter.Valid()) return "?";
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
    IconvHandle converter(codeset, from);

    // Japanese text grows by half from two bytes to three in UTF-8; the buffer doubles when
    // that is not enough.
    std::string result(text.size() + text.size() / 2 + 16, '\0');
    std::size_t used = 0;
    auto append = [&](const std::string& bytes) {
        if (result.size() - used < bytes.size()) result.resize(result.size() * 2 + bytes.size());
        std::copy(bytes.begin(), bytes.end(), result.begin() + static_cast<std::ptrdiff_t>(used));
        used += bytes.size();
    };

    char* in = const_cast<char*>(text.data());  // iconv only reads through it
    std::size_t inLeft = text.size();
    if (!converter.Valid()) {
        // No decoder for this locale: ASCII stays, everything else is replaced.
        while (inLeft > 0) {
            std::size_t length = 1;
            if (static_cast<unsigned char>(*in) < 0x80) {
                append(std::string(1, *in));
            } else {
                length = rejectedLength(in, inLeft);
                append(replacement);
            }
            in += length;
            inLeft -= length;
        }
        result.resize(used);
        return result;
    }

    bool flushing = false;  // all input is taken; the call with null input ends the shift state
    for (;;) {
        char* out = result.data() + used;
        std::size_t outLeft = result.size() - used;
        std::size_t status = flushing
                                 ? ::iconv(converter.Get(), nullptr, nullptr, &out, &outLeft)
                                 : ::iconv(converter.Get(), &in, &inLeft, &out, &outLeft);
        used = static_cast<std::size_t>(out - result.data());
        if (status != static_cast<std::size_t>(-1)) {
            if (flushing) break;
            flushing = true;
        } else if (errno == E2BIG) {
            result.resize(result.size() * 2);
        } else if (!flushing && (errno == EILSEQ || errno == EINVAL)) {
            std::size_t length = rejectedLength(in, inLeft);
            in += length;
            inLeft -= length;
            append(replacement);
        } else {
            break;
        }
    }
    result.resize(used);
    return result;
}

}  // namespace

std::string ShiftJisToLocale(const std::string& shiftJis) {
    return ToLocale(shiftJis, "CP932", RejectedShiftJisLength);
}

std::string Utf8ToLocale(std::string utf8) {
    const std::string_view codeset = ::nl_langinfo(CODESET);
    if (codeset == "UTF-8") return utf8;
    return ToLocale(utf8, "UTF-8", RejectedUtf8Length);
}
