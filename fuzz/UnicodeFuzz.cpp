// The conversions between UTF-8 and the Japanese codes on any bytes, each direction: no crash,
// the output well-formed in the target (it reads back without a replacement), round trips
// stable, any split into pieces giving the whole-text output, and the fast paths the plain one's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "jconvert_unicode.h"
#include "src/unicode_paths.h"

namespace {

struct Result {
    std::string text;
    std::uint64_t replacements;
};

Result Convert(std::string_view text, TTextCode from, TTextCode to) {
    UnicodeStreamConverter converter(from, to);
    Result result;
    converter.Put(text, result.text);
    converter.Finish(result.text);
    result.replacements = converter.Replacements();
    return result;
}

// Pieces cut at the positions the cut bytes give.
std::string InPieces(std::string_view text, TTextCode from, TTextCode to, std::string_view cuts) {
    UnicodeStreamConverter converter(from, to);
    std::string out;
    std::size_t at = 0;
    for (const char cut : cuts) {
        const std::size_t length = static_cast<unsigned char>(cut) % 24;
        if (at + length > text.size()) break;
        converter.Put(text.substr(at, length), out);
        at += length;
    }
    converter.Put(text.substr(at), out);
    converter.Finish(out);
    return out;
}

constexpr TTextCode Legacy[] = {tcJis, tcEuc, tcShiftJis};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    std::string cuts;
    for (int i = 0; i < 8; ++i) cuts += static_cast<char>(input.TakeByte());
    const std::string text = input.TakeRest();

    const Result utf8 = Convert(text, tcUtf8, tcUtf8);
    FUZZ_CHECK(Convert(utf8.text, tcUtf8, tcUtf8).replacements == 0);
    // Again it is the same, but for a second byte order mark that has come to the start.
    std::string_view repaired = utf8.text;
    if (repaired.starts_with("\xEF\xBB\xBF")) repaired.remove_prefix(3);
    FUZZ_CHECK(Convert(utf8.text, tcUtf8, tcUtf8).text == repaired);
    for (const TTextCode code : Legacy) {
        // Out of UTF-8: the output reads back whole, and again out of UTF-8 it is the same.
        const Result out = Convert(text, tcUtf8, code);
        const Result back = Convert(out.text, code, tcUtf8);
        FUZZ_CHECK(back.replacements == 0);
        FUZZ_CHECK(Convert(back.text, tcUtf8, code).text == out.text);
        FUZZ_CHECK(InPieces(text, tcUtf8, code, cuts) == out.text);

        // Into UTF-8: well-formed UTF-8, and through the code and back it stays.
        const Result in = Convert(text, code, tcUtf8);
        FUZZ_CHECK(Convert(in.text, tcUtf8, tcUtf8).replacements == 0);
        const Result there = Convert(in.text, tcUtf8, code);
        FUZZ_CHECK(Convert(Convert(there.text, code, tcUtf8).text, tcUtf8, code).text == there.text);
        FUZZ_CHECK(InPieces(text, code, tcUtf8, cuts) == in.text);
        // Every character read from a code can be written back into it.
        if (in.replacements == 0) FUZZ_CHECK(there.replacements == 0);
    }

    // The plain path gives what the path in use gives.
    using jconvert::unicode::Path;
    std::string fast, plain;
    for (const TTextCode code : Legacy) fast += Convert(text, code, tcUtf8).text + Convert(text, tcUtf8, code).text;
    jconvert::unicode::UsePath(Path::Plain);
    for (const TTextCode code : Legacy) plain += Convert(text, code, tcUtf8).text + Convert(text, tcUtf8, code).text;
    jconvert::unicode::UsePath(jconvert::unicode::BestPath());
    FUZZ_CHECK(fast == plain);
    return 0;
}
