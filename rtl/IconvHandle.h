#pragma once

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What a conversion writes in place of bytes that iconv refused (invalid, or cut short at the
// end), and how many input bytes, at least one, it stands for.
struct IconvSubstitute {
    std::string_view bytes;
    std::size_t length = 1;
};

// A glibc iconv conversion descriptor from one character set into another, closed on every way
// out. Valid() is false when iconv knows no such pair of sets.
class IconvHandle {
public:
    IconvHandle(const std::string& to, const std::string& from)
        : handle_(::iconv_open(to.c_str(), from.c_str())) {}
    ~IconvHandle() {
        if (Valid()) ::iconv_close(handle_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return handle_; }

    // The whole text converted, any shift state ended. Where iconv refuses the bytes at the start
    // of rest, substitute(rest) gives an IconvSubstitute to write instead, or nullopt to give up,
    // which makes the result nullopt. Only for a Valid() handle.
    template <class Substitute>
    std::optional<std::string> Convert(std::string_view text, Substitute substitute) const {
        // A kept converter starts each text in its initial state, whatever the last one left.
        ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // Japanese text grows by half from two bytes to three in UTF-8; the buffer doubles when
        // that is not enough.
        std::string result(text.size() + text.size() / 2 + 16, '\0');
        std::size_t used = 0;
        char* in = const_cast<char*>(text.data());  // iconv only reads through it
        std::size_t inLeft = text.size();
        bool flushing = false;  // all input is taken; the call with no input ends a shift state
        for (;;) {
            char* out = result.data() + used;
            std::size_t outLeft = result.size() - used;
            const std::size_t status = flushing
                                           ? ::iconv(handle_, nullptr, nullptr, &out, &outLeft)
                                           : ::iconv(handle_, &in, &inLeft, &out, &outLeft);
            used = static_cast<std::size_t>(out - result.data());
            if (status != static_cast<std::size_t>(-1)) {
                if (flushing) break;
                flushing = true;
            } else if (errno == E2BIG) {
                result.resize(result.size() * 2);
            } else if (!flushing && (errno == EILSEQ || errno == EINVAL)) {
                const std::optional<IconvSubstitute> instead =
                    substitute(std::string_view(in, inLeft));
                if (!instead) return std::nullopt;
                if (result.size() - used < instead->bytes.size())
                    result.resize(result.size() * 2 + instead->bytes.size());
                std::copy(instead->bytes.begin(), instead->bytes.end(), result.begin() + used);
                used += instead->bytes.size();
                in += instead->length;
                inLeft -= instead->length;
            } else {
                break;
            }
        }
        result.resize(used);
        return result;
    }

private:
    iconv_t handle_;
};

// The converter from one set into another for this thread, opened at its first use and kept
// until the thread ends: opening one costs more than converting most replies, and a descriptor
// may not be used by two threads at once. A pair iconv does not know is kept too, not Valid().
// The sets come from the program's tables, the user's options and the locale, so few are kept.
inline const IconvHandle& ThreadIconv(const std::string& to, const std::string& from) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<IconvHandle>> kept;
    std::unique_ptr<IconvHandle>& handle = kept[{to, from}];
    if (!handle) handle = std::make_unique<IconvHandle>(to, from);
    return *handle;
}

// text converted from one set into another, for a set iconv may not know: then ASCII bytes stay
// and every other byte is handled as one that iconv refused. substitute never gives up here.
template <class Substitute>
std::string ConvertKeepingAscii(const std::string& to, const std::string& from,
                                std::string_view text, Substitute substitute) {
    const IconvHandle& handle = ThreadIconv(to, from);
    if (handle.Valid()) return *handle.Convert(text, substitute);
    std::string result;
    result.reserve(text.size());
    for (std::size_t p = 0; p < text.size();) {
        if (static_cast<unsigned char>(text[p]) < 0x80) {
            result += text[p++];
            continue;
        }
        const IconvSubstitute instead = *substitute(text.substr(p));
        result += instead.bytes;
        p += instead.length;
    }
    return result;
}
