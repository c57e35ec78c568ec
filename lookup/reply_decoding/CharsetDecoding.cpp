#include "CharsetDecoding.h"

#include <cstddef>

#include "AsciiCase.h"
#include "IconvHandle.h"
#include "Readings.h"

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 character at the start of the bytes left, or 0.
std::size_t Utf8CharacterLength(const char* at, std::size_t left) {
    const std::size_t limit = left < 4 ? left : 4;
    const std::string_view start(at, limit);
    for (std::size_t length = 2; length <= limit; ++length) {
        const std::string_view candidate = start.substr(0, length);
        const Reading reading = ReadAsUtf8(candidate, 0);
        if (reading.complete && reading.wellFormed == 1) return length;
    }
    return 0;
}

}  // namespace

bool IsKnownCharset(std::string_view charset) {
    return ThreadIconv("UTF-8", std::string(charset)).Valid();
}

bool IsUtf8Name(std::string_view charset) {
    std::string letters;
    for (char c : charset)
        if (c != '-' && c != '_') letters += AsciiUpper(c);
    return letters == "UTF8";
}

std::string DecodeToUtf8(std::string_view text, std::string_view charset, bool keepUtf8) {
    // A refused UTF-8 character is kept when asked; any other refused byte becomes U+FFFD.
    auto substitute = [keepUtf8](std::string_view rest) -> std::optional<IconvSubstitute> {
        const std::size_t length = keepUtf8 ? Utf8CharacterLength(rest.data(), rest.size()) : 0;
        if (length != 0) return IconvSubstitute{rest.substr(0, length), length};
        return IconvSubstitute{Replacement, 1};
    };
    return ConvertKeepingAscii("UTF-8", std::string(charset), text, substitute);
}
