#pragma once

// Detection of the Japanese code of a text and conversion among JIS (ISO-2022-JP style),
// EUC-JP and Shift_JIS.
//
// A text is a counted byte string: any byte, NUL included. Every function takes any byte
// string, never fails, keeps no state between calls, never changes its input and never reads
// past the last byte. Malformed input goes through the same rules as well-formed input: bytes
// are not checked against the ranges of the source code, and the output holds whatever the
// arithmetic gives.
//
// Bytes at the edge of the data follow one rule: nothing is invented and nothing is lost.
// - A lone first byte at the end of a text (the first byte of a pair with no second byte after
//   it: a JIS double-byte first byte, an EUC-JP first byte, a Shift_JIS lead byte) is copied
//   to the output unchanged. Converters into JIS still write ESC $ B before it when they are in
//   single-byte mode, as they do before any byte from 0x80 up.
// - A lone SS2 (0x8E) at the end of an EUC-JP text is copied unchanged by every converter.
// - An SS2 followed by a byte whose low seven bits lie outside the katakana table (0x00-0x1F,
//   0x60-0x7F) gives the row byte 0x25 and, as cell byte, those low seven bits; no sound mark
//   is looked for and both bytes are consumed.
//
// Where JIS is read, the reading departs from ISO-2022-JP on purpose:
// - every escape sequence is exactly three bytes: the byte after ESC alone picks the mode
//   ("$" double-byte, "(" single-byte, anything else keeps the mode) and the third byte is not
//   looked at, so ESC $ @ and ESC $ B act alike, as do ESC ( B, ESC ( J and ESC ( I;
// - the byte right after an escape sequence is converted at once, without an ESC test, so of
//   two sequences back to back the second passes as text;
// - an escape sequence at the end of the text, whole or cut short, adds nothing;
// - SO and SI (0x0E, 0x0F) are ordinary bytes.

#include <cstddef>
#include <string>

enum TTextCode : int {
    tcAscii = 0,
    tcBinary = 1,
    tcJis = 2,
    tcJisOld = 3,
    tcEuc = 4,
    tcShiftJis = 5,
    tcEucOrShiftJis = 6,
    // Never a finding of DetectTextCode and no target of ConvertTextCode: the UTF-8 side of
    // jconvert_unicode.h.
    tcUtf8 = 7,
};

// Highest 1-based position that the binary scan of DetectTextCode examines.
inline constexpr std::size_t BinaryScanLimit = 512;

// tcBinary when a byte 0x00-0x07 or 0xFF lies in positions 1 to min(512, length - 1);
// otherwise the first decisive finding of a scan that steps over the text one character at a
// time (tcJis, tcJisOld, tcEuc, tcShiftJis, or tcBinary for such a byte at the start of a
// step), else tcEucOrShiftJis when an 8-bit pair fitted both codes, else tcAscii. The last
// byte of a text never starts a step, so texts of 0 or 1 byte are tcAscii.
TTextCode DetectTextCode(const std::string& text);

// Detects the text's code and converts it into target (tcShiftJis, tcEuc or tcJis). Any
// integer is accepted: a text that is tcAscii, tcBinary, tcEucOrShiftJis, already in the
// target code, or asked for a target with no converter comes back unchanged; so does a
// tcJisOld text asked for tcJis. The rvalue form moves an unchanged text out without a copy.
std::string ConvertTextCode(const std::string& text, int target);
std::string ConvertTextCode(std::string&& text, int target);

// Into Shift_JIS. The output is never longer than the input.

// Single-byte mode copies every byte; double-byte mode pairs every two bytes through
// JisPairToShiftJis, line ends and 8-bit bytes included. The mode starts single-byte.
std::string JisToShiftJis(const std::string& text);
// 0x00-0x80 and 0xFF are copied; SS2 is dropped and the byte after it copied; any other byte
// and the byte after it, both with the high bit cleared, go through JisPairToShiftJis
// (0x8F gets no three-byte treatment).
std::string EucToShiftJis(const std::string& text);
// The Shift_JIS lead and trail byte of a JIS X 0208 row and cell, by byte arithmetic
// (modulo 256) that takes any two bytes.
std::string JisPairToShiftJis(unsigned char first, unsigned char second);

// Into EUC-JP.

// Double-byte mode sets the high bit of each byte 0x21-0x7E by itself (no pairing) and copies
// every other byte; single-byte mode copies. The output is never longer than the input.
std::string JisToEuc(const std::string& text);
// 0x00-0x7F are copied, 0xA1-0xDF become SS2 and the byte, any other byte and the byte after
// it go through ShiftJisPairToJis with both results ORed with 0x80. The output is at most
// twice as long as the input.
std::string ShiftJisToEuc(const std::string& text);
// The JIS X 0208 row and cell (in that order) of a Shift_JIS lead and trail byte, the inverse
// of JisPairToShiftJis on valid pairs; any two bytes go through the same arithmetic.
std::string ShiftJisPairToJis(unsigned char lead, unsigned char trail);

// Into JIS. The converters write ESC $ B before a double-byte character in single-byte mode
// and ESC ( J before a byte below 0x80 in double-byte mode, nothing else of their own, and no
// ESC ( J at the end. Bytes below 0x80 are copied, ESC included. Each escape sequence can
// make the output grow: EucToJis gives at most 3 * length + 1 bytes, ShiftJisToJis at most
// (9 * length + 1) / 2.

// The JIS X 0208 cell byte for each half-width katakana index 0x20-0x5F (the low seven bits
// of the bytes 0xA0-0xDF): entry i is for index 0x20 + i. The row byte is 0x21 for the
// indices 0x21-0x25, 0x30, 0x5E and 0x5F (punctuation, the prolonged sound mark and the two
// sound marks) and 0x25 for every other index.
extern const unsigned char KanaToJisCell[64];
// The JIS X 0208 pair for the half-width katakana after the SS2 at position (0-based), with
// an SS2 DE (voiced) or SS2 DF (semi-voiced) right after it merged when the katakana takes
// that mark; position is moved to the first byte not consumed (by 4 after a merge, else 2).
// A lone SS2 at the end gives that one byte and moves position by 1; a position at or past
// the end gives an empty text and stays.
std::string EucKanaToJis(const std::string& text, std::size_t& position);
// The same for the half-width katakana byte at position itself, the mark being the single
// byte DE or DF after it; position moves by 2 after a merge, else by 1.
std::string ShiftJisKanaToJis(const std::string& text, std::size_t& position);
// Bytes 0x80-0xFF start a double-byte character: SS2 through EucKanaToJis, any other byte
// and the byte after it, whatever it is, with the high bit cleared (0x8F gets no three-byte
// treatment, a lone DE or DF is not merged).
std::string EucToJis(const std::string& text);
// Bytes 0x80-0xFF start a double-byte character: 0xA1-0xDF through ShiftJisKanaToJis, any
// other byte and the byte after it, whatever it is, through ShiftJisPairToJis.
std::string ShiftJisToJis(const std::string& text);
