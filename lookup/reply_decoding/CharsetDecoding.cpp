#include "CharsetDecoding.h"

#include <cstddef>

#include "AsciiCase.h"
#include "IconvHandle.h"
#include "jconvert_unicode.h"

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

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
        const std::size_t length =
            keepUtf8 ? WellFormedUtf8Length(reinterpret_cast<const unsigned char*>(rest.data()), rest.size()) : 0;
        if (length != 0) return IconvSubstitute{rest.substr(0, length), length};
        return IconvSubstitute{Replacement, 1};
    };
    return ConvertKeepingAscii("UTF-8", std::string(charset), text, substitute);
}
