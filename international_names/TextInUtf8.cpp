#include "TextInUtf8.h"

#include <cerrno>
#include <cstddef>

#include "IconvHandle.h"

namespace {

constexpr auto Failed = static_cast<std::size_t>(-1);

}  // namespace

std::optional<std::string> TextInUtf8(std::string_view text, const char* charset) {
    IconvHandle decoder("UTF-8", charset);
    if (!decoder.Valid()) return std::nullopt;

    // A Shift_JIS character of one or two bytes takes at most three in UTF-8; other charsets
    // may need more, and the buffer doubles then.
    std::string result(text.size() * 3 + 16, '\0');
    std::size_t used = 0;
    char* in = const_cast<char*>(text.data());  // iconv only reads through it
    std::size_t inLeft = text.size();
    bool flushing = false;  // all input is taken; the call with null input ends a shift state
    for (;;) {
        char* out = result.data() + used;
        std::size_t outLeft = result.size() - used;
        const std::size_t status =
            flushing ? ::iconv(decoder.Get(), nullptr, nullptr, &out, &outLeft)
                     : ::iconv(decoder.Get(), &in, &inLeft, &out, &outLeft);
        used = static_cast<std::size_t>(out - result.data());
        if (status != Failed) {
            if (flushing) break;
            flushing = true;
        } else if (errno == E2BIG) {
            result.resize(result.size() * 2);
        } else {
            return std::nullopt;
        }
    }
    result.resize(used);
    return result;
}
