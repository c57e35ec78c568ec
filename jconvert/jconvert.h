#pragma once

// Detection of the Japanese code of a text and conversion among JIS (ISO-2022-JP style),
// EUC-JP and Shift_JIS.
//
// A text is a counted byte string: any byte, NUL included. Every function takes any byte
// string, never fails, keeps no state between calls, never changes its input and never reads
// past the last byte. Malformed input goes through the same rules as well-formed input.
//
// A lone lead byte at the end of a text (the first byte of a pair with no second byte after
// it: a JIS double-byte first byte, an EUC-JP first byte or SS2, a Shift_JIS lead byte) is
// copied to the output unchanged. Nothing is invented for the missing byte and nothing is lost.
// (Converters into JIS still write ESC $ B before it when they are in single-byte mode, as they
// do before any byte from 0x80 up.)

#include <cstdint>
#include <string>

enum TTextCode : int {
    tcAscii = 0,
    tcBinary = 1,
    tcJis = 2,
    tcJisOld = 3,
    tcEuc = 4,
    tcShiftJis = 5,
    tcEucOrShiftJis = 6,
};

// Highest 1-based position that the binary scan of DetectTextCode examines.
inline constexpr std::size_t BinaryScanLimit = 512;

TTextCode DetectTextCode(const std::string& text);

// target is any integer; values that name no conversion return the text unchanged.
std::string ConvertTextCode(const std::string& text, int target);

// Into Shift_JIS.
std::string JisToShiftJis(const std::string& text);
std::string EucToShiftJis(const std::string& text);
std::string JisPairToShiftJis(unsigned char first, unsigned char second);

// Into EUC-JP.
std::string JisToEuc(const std::string& text);
std::string ShiftJisToEuc(const std::string& text);
std::string ShiftJisPairToJis(unsigned char lead, unsigned char trail);

// Into JIS.
extern const unsigned char KanaToJisCell[64];
// position is 0-based; it stands on the SS2 byte (EucKanaToJis) or the katakana byte
// (ShiftJisKanaToJis) and is moved to the first byte not consumed.
std::string EucKanaToJis(const std::string& text, std::size_t& position);
std::string ShiftJisKanaToJis(const std::string& text, std::size_t& position);
std::string EucToJis(const std::string& text);
std::string ShiftJisToJis(const std::string& text);
