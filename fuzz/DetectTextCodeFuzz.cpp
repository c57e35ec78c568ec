// DetectTextCode on any bytes: a kind in range, the same kind every time, never a kind that the
// text holds no evidence for, and a finding that bytes added after it do not undo.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "jconvert.h"

namespace {

bool IsBinaryByte(unsigned char byte) { return byte <= 0x07 || byte == 0xFF; }

// The last byte never starts a step and lies outside the binary scan, so only the bytes before
// it can make a text binary.
bool HasBinaryByteBeforeLast(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (IsBinaryByte(ByteAt(text, i))) return true;
    return false;
}

bool HasBinaryByteInScan(const std::string& text) {
    std::size_t scanEnd = std::min(BinaryScanLimit, text.size() == 0 ? 0 : text.size() - 1);
    for (std::size_t i = 0; i < scanEnd; ++i)
        if (IsBinaryByte(ByteAt(text, i))) return true;
    return false;
}

bool IsDecisive(TTextCode code) { return code != tcAscii && code != tcEucOrShiftJis; }

// What a text says stays said: bytes added after a decisive finding do not change it (unless the
// longer binary scan now finds a binary byte), and undecided 8-bit text never becomes ASCII.
void CheckPrefixKept(const std::string& text) {
    std::string prefix = text.substr(0, text.size() / 2);
    TTextCode prefixCode = DetectTextCode(prefix);
    TTextCode code = DetectTextCode(text);
    if (IsDecisive(prefixCode))
        FUZZ_CHECK(code == (HasBinaryByteInScan(text) ? tcBinary : prefixCode));
    if (prefixCode == tcEucOrShiftJis) FUZZ_CHECK(code != tcAscii);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = AsText(data, size);

    TTextCode code = DetectTextCode(text);
    FUZZ_CHECK(code >= tcAscii && code <= tcEucOrShiftJis);
    FUZZ_CHECK(DetectTextCode(text) == code);
    FUZZ_CHECK(text == AsText(data, size));

    if (text.size() <= 1) FUZZ_CHECK(code == tcAscii);
    if (HasBinaryByteInScan(text)) FUZZ_CHECK(code == tcBinary);

    switch (code) {
        case tcBinary:
            // Found by the binary scan, or beyond it as the first byte of a step, which the
            // last byte never is.
            FUZZ_CHECK(HasBinaryByteInScan(text) ||
                       (text.size() > BinaryScanLimit &&
                        HasBinaryByteBeforeLast(text.substr(BinaryScanLimit))));
            break;
        case tcJis:
            FUZZ_CHECK(text.find("\x1B$B") != std::string::npos);
            break;
        case tcJisOld:
            FUZZ_CHECK(text.find("\x1B$@") != std::string::npos);
            break;
        case tcEuc:
            // Every rule that decides EUC-JP rests on a byte F0-FE: a first byte F0-FE, a
            // second byte F0-FE or FD-FE, or FD-FE inside the look-ahead.
            FUZZ_CHECK(CountBytesIn(text, 0xF0, 0xFE) > 0);
            break;
        case tcShiftJis:
        case tcEucOrShiftJis:
            FUZZ_CHECK(CountBytesIn(text, 0x81, 0xEF) > 0);
            break;
        case tcAscii:
            break;
    }

    // Seven-bit text without an escape and without binary bytes decides nothing.
    bool sevenBit = CountBytesIn(text, 0x80, 0xFF) == 0;
    if (sevenBit && text.find('\x1B') == std::string::npos && !HasBinaryByteBeforeLast(text))
        FUZZ_CHECK(code == tcAscii);
    if (sevenBit && !HasBinaryByteBeforeLast(text))
        FUZZ_CHECK(code == tcAscii || code == tcJis || code == tcJisOld);
    CheckPrefixKept(text);
    return 0;
}
