#include "QtText.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// glibc's iconv rather than ICU: it comes with the C library, so the window needs no other
// package, and its "CP932" is the Windows code page itself (0x5C a backslash, 0x815F a
// full-width one, the NEC and IBM rows included), where its "SHIFT_JIS" follows JIS X 0208 alone.
constexpr const char* CodePage = "CP932";
constexpr const char* Utf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Iconv {
public:
    Iconv(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no conversion between CP932 and UTF-16");
    }
    ~Iconv() { ::iconv_close(descriptor_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts until the input ends, the output is full or a sequence cannot be converted;
    // false in the last case, with in on the first byte of that sequence.
    bool Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        char* input = const_cast<char*>(in);  // iconv's interface predates const
        std::size_t result = ::iconv(descriptor_, &input, &inLeft, &out, &outLeft);
        in = input;
        return result != static_cast<std::size_t>(-1) || errno == E2BIG;
    }

private:
    iconv_t descriptor_;
};

}  // namespace

QString FromShiftJis(std::string_view bytes) {
    // Every character of the code page, one byte or two, is one UTF-16 unit, and so is each
    // replaced byte: the text never needs more units than there are bytes.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    Iconv decoder(Utf16, CodePage);
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(text.data());
    std::size_t outLeft = bytes.size() * sizeof(char16_t);
    while (inLeft > 0 && !decoder.Convert(in, inLeft, out, outLeft)) {
        const char16_t replacement = u'\uFFFD';
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        outLeft -= sizeof replacement;
        ++in;
        --inLeft;
    }
    text.truncate(text.size() - static_cast<qsizetype>(outLeft / sizeof(char16_t)));
    return text;
}

std::string ToShiftJis(QStringView text) {
    // At most two bytes for each UTF-16 unit.
    std::string bytes(static_cast<std::size_t>(text.size()) * 2, '\0');
    Iconv encoder(CodePage, Utf16);
    const char* in = reinterpret_cast<const char*>(text.data());
    std::size_t inLeft = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
    char* out = bytes.data();
    std::size_t outLeft = bytes.size();
    while (inLeft > 0 && !encoder.Convert(in, inLeft, out, outLeft)) {
        // A surrogate pair is one character and gets one "?".
        const auto* unit = reinterpret_cast<const char16_t*>(in);
        const bool pair = QChar::isHighSurrogate(unit[0]) && inLeft >= 2 * sizeof(char16_t) &&
                          QChar::isLowSurrogate(unit[1]);
        const std::size_t skipped = (pair ? 2 : 1) * sizeof(char16_t);
        *out++ = '?';
        --outLeft;
        in += skipped;
        inLeft -= skipped;
    }
    bytes.resize(bytes.size() - outLeft);
    return bytes;
}
