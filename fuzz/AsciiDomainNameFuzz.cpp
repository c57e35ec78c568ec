// The conversion of a search text to its ASCII form on any bytes, read as UTF-8 (the tool's way)
// and as Shift_JIS (the window's): it never fails, and it gives either nothing, so that the text
// goes as it is, or a host name that libidn2 itself accepts unchanged, with the text's "/e" kept.

#include <idn2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "DomainNameAscii.h"
#include "FuzzCheck.h"
#include "TextInUtf8.h"

namespace {

bool IsHostNameByte(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
           byte == '.';
}

// libidn2's own view of the name it gave: valid, and already in the form it would produce.
bool Idn2AcceptsUnchanged(const std::string& name) {
    char* output = nullptr;
    const int status = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(name.c_str()),
                                      reinterpret_cast<uint8_t**>(&output),
                                      IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    const bool same = status == IDN2_OK && output != nullptr && name == output;
    idn2_free(output);
    return same;
}

void CheckConversion(const std::string& utf8) {
    const std::optional<std::string> ascii = AsciiDomainName(utf8);
    if (!ascii) return;

    FUZZ_CHECK(std::any_of(utf8.begin(), utf8.end(),
                           [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }));
    const std::string_view suffix = std::string_view(utf8).substr(WithoutEnglishSuffix(utf8).size());
    FUZZ_CHECK(ascii->ends_with(suffix));
    const std::string name(WithoutEnglishSuffix(*ascii));
    FUZZ_CHECK(name.size() + suffix.size() == ascii->size());

    FUZZ_CHECK(!name.empty() && name.size() <= 253);
    FUZZ_CHECK(std::all_of(name.begin(), name.end(), IsHostNameByte));
    FUZZ_CHECK(name.find('.') != std::string::npos);
    FUZZ_CHECK(name.front() != '.' && name.back() != '.' && name.find("..") == std::string::npos);
    FUZZ_CHECK(Idn2AcceptsUnchanged(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = AsText(data, size);
    CheckConversion(text);
    if (std::optional<std::string> decoded = TextInUtf8(text, "CP932")) CheckConversion(*decoded);
    return 0;
}
