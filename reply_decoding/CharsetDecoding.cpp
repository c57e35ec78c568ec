#include "CharsetDecoding.h"

#include <cerrno>
#include <cstddef>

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
    return IconvHandle("UTF-8", std::string(charset)).Valid();
}

bool IsUtf8Name(std::string_view charset) {
    std::string letters;
    for (char c : charset)
        if (c != '-' && c != '_') letters += static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    return letters == "UTF8";
}

std::string DecodeToUtf8(std::string_view text, std::string_view charset, bool keepUtf8) {
    IconvHandle decoder("UTF-8", std::string(charset));
    std::string result(text.size() + text.size() / 2 + 16, '\0');
    std::size_t used = 0;
    auto append = [&](std::string_view bytes) {
        if (result.size() - used < bytes.size()) result.resize(result.size() * 2 + bytes.size());
        result.replace(used, bytes.size(), bytes);
        used += bytes.size();
    };

    char* in = const_cast<char*>(text.data());  // iconv only reads through it
    std::size_t inLeft = text.size();
    // Skips what iconv refused at in: a kept UTF-8 character, else one byte for U+FFFD.
    auto passRefused = [&] {
        std::size_t length = keepUtf8 ? Utf8CharacterLength(in, inLeft) : 0;
        append(length != 0 ? std::string_view(in, length) : Replacement);
        if (length == 0) length = 1;
        in += length;
        inLeft -= length;
    };

    if (!decoder.Valid()) {
        while (inLeft > 0) {
            if (static_cast<unsigned char>(*in) < 0x80) {
                append(std::string_view(in, 1));
                ++in;
                --inLeft;
            } else {
                passRefused();
            }
        }
        result.resize(used);
        return result;
    }

    bool flushing = false;  // all input is taken; the call with no input ends any shift state
    for (;;) {
        char* out = result.data() + used;
        std::size_t outLeft = result.size() - used;
        const std::size_t status =
            flushing ? ::iconv(decoder.Get(), nullptr, nullptr, &out, &outLeft)
                     : ::iconv(decoder.Get(), &in, &inLeft, &out, &outLeft);
        used = static_cast<std::size_t>(out - result.data());
        if (status != static_cast<std::size_t>(-1)) {
            if (flushing) break;
            flushing = true;
        } else if (errno == E2BIG) {
            result.resize(result.size() * 2);
        } else if (!flushing && (errno == EILSEQ || errno == EINVAL)) {
            passRefused();
        } else {
            break;
        }
    }
    result.resize(used);
    return result;
}
