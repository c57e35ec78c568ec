#pragma once

// Well-formed text in each of the three codes, built from fuzz bytes, and a strict reader of JIS,
// for the properties that only hold on valid input. Written here from the standard mappings,
// apart from the conversion unit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"

// One character: a byte below 0x80 (never ESC), a half-width katakana 0xA1-0xDF, or a JIS X 0208
// character as row << 8 | cell, each of them 0x21-0x7E.
using Character = std::uint16_t;
using Characters = std::vector<Character>;

inline bool IsDoubleByte(Character character) { return character > 0xFF; }
inline unsigned char RowOf(Character character) { return character >> 8; }
inline unsigned char CellOf(Character character) { return character & 0xFF; }

inline bool IsJisByte(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E; }

// A byte below 0x80 stands for itself (ESC is dropped, so that no text holds an escape sequence
// of its own); from 0x80 to 0x9F it picks a half-width katakana with the next byte when they are
// wanted; any other byte picks a JIS X 0208 character with the next two.
inline Characters CharactersFrom(FuzzInput input, bool withHalfWidthKatakana) {
    Characters characters;
    while (!input.Empty()) {
        std::uint8_t kind = input.TakeByte();
        if (kind < 0x80) {
            if (kind != 0x1B) characters.push_back(kind);
        } else if (kind < 0xA0 && withHalfWidthKatakana) {
            characters.push_back(0xA1 + input.TakeByte() % 63);
        } else {
            unsigned row = 0x21 + input.TakeByte() % 94;
            unsigned cell = 0x21 + input.TakeByte() % 94;
            characters.push_back(static_cast<Character>(row << 8 | cell));
        }
    }
    return characters;
}

// The usual form of the mapping: two rows share a lead byte, an odd row takes the lower trail
// bytes (skipping 0x7F), an even row the upper ones.
inline std::string ShiftJisFromJis(unsigned char row, unsigned char cell) {
    unsigned lead = (row - 0x21) / 2 + 0x81;
    if (lead > 0x9F) lead += 0x40;
    unsigned trail = row % 2 == 1 ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

inline bool IsShiftJisDoubleByte(unsigned char lead, unsigned char trail) {
    bool validLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    bool validTrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
    return validLead && validTrail;
}

inline std::string ShiftJisText(const Characters& characters) {
    std::string text;
    for (Character character : characters) {
        if (IsDoubleByte(character))
            text += ShiftJisFromJis(RowOf(character), CellOf(character));
        else
            text += static_cast<char>(character);
    }
    return text;
}

inline std::string EucText(const Characters& characters) {
    std::string text;
    for (Character character : characters) {
        if (IsDoubleByte(character)) {
            text += static_cast<char>(RowOf(character) | 0x80);
            text += static_cast<char>(CellOf(character) | 0x80);
        } else {
            if (character >= 0x80) text += '\x8E';
            text += static_cast<char>(character);
        }
    }
    return text;
}

// Bits of `escapes` pick the sequences: bit 0 ESC $ @ instead of ESC $ B, bit 1 ESC ( J instead
// of ESC ( B, bit 2 a return to single-byte mode at the end. The characters hold no half-width
// katakana.
inline std::string JisText(const Characters& characters, std::uint8_t escapes) {
    const char* toDouble = escapes & 1 ? "\x1B$@" : "\x1B$B";
    const char* toSingle = escapes & 2 ? "\x1B(J" : "\x1B(B";
    std::string text;
    bool doubleByte = false;
    for (Character character : characters) {
        if (IsDoubleByte(character) != doubleByte) {
            text += IsDoubleByte(character) ? toDouble : toSingle;
            doubleByte = IsDoubleByte(character);
        }
        if (doubleByte) text += static_cast<char>(RowOf(character));
        text += static_cast<char>(CellOf(character));
    }
    if (doubleByte && (escapes & 4)) text += toSingle;
    return text;
}

// Reads JIS as the standard has it: ESC $ B and ESC $ @ open JIS X 0208, ESC ( B and ESC ( J
// seven-bit text. Anything else (another sequence, an 8-bit byte, a row or cell outside
// 0x21-0x7E, half a character) makes the text malformed.
inline std::optional<Characters> DecodeJis(const std::string& text) {
    Characters characters;
    bool doubleByte = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\x1B') {
            std::string sequence = text.substr(i + 1, 2);
            if (sequence == "$B" || sequence == "$@")
                doubleByte = true;
            else if (sequence == "(B" || sequence == "(J")
                doubleByte = false;
            else
                return std::nullopt;
            i += 3;
        } else if (doubleByte) {
            if (i + 1 >= text.size() || !IsJisByte(ByteAt(text, i)) ||
                !IsJisByte(ByteAt(text, i + 1)))
                return std::nullopt;
            characters.push_back(
                static_cast<Character>(ByteAt(text, i) << 8 | ByteAt(text, i + 1)));
            i += 2;
        } else {
            if (ByteAt(text, i) >= 0x80) return std::nullopt;
            characters.push_back(ByteAt(text, i));
            i += 1;
        }
    }
    return characters;
}
