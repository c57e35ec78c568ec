#pragma once

// UTF-8 beside the Japanese codes: whether a text is UTF-8, and conversion between UTF-8 and JIS,
// EUC-JP and Shift_JIS through one mapping of the JIS X 0208 plane to Unicode (generated from
// glibc's charmaps; see unicode/make_unicode_tables.py).
//
// The mapping: JIS X 0208 rows 1-84 as EUC-JP reads them (U+301C for the wave dash, U+2212 for
// the minus ...), except that Shift_JIS reads the six signs Windows spells otherwise as Windows
// does (0x8160 U+FF5E, 0x8161 U+2225, 0x817C U+FF0D, 0x8191-2 U+FFE0-1, 0x81CA U+FFE2), so that
// Shift_JIS means what Microsoft's table says, as the reply decoding reads it; NEC's row 13 and
// NEC's selection of IBM kanji in rows 89-92; in Shift_JIS also
// IBM's rows (leads FA-FC) and the user area (leads F0-F9, to U+E000-U+E757); half-width
// katakana; JIS X 0212 in EUC-JP (SS3) and JIS (ESC $ ( D). Into a code, a character that two
// places hold goes to the first of: JIS X 0208, the katakana, JIS X 0212, row 13, IBM's rows,
// rows 89-92; the Windows spellings of the JIS X 0208 signs (U+FF5E, U+2225, U+FF0D, U+FFE0-2,
// U+2015) go to their cells. Bytes below 0x80 are ASCII in every code.
//
// What the target cannot hold (a character it lacks, a malformed byte sequence) is written as the
// geta mark 〓 (U+3013, JIS X 0208 row 2 cell 14) in the target and counted. Malformed UTF-8 is
// replaced one maximal subpart at a time; a malformed legacy sequence takes no ASCII byte with it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "jconvert.h"

// The one decision whether a text is UTF-8: well-formed throughout and holding a character from
// U+0080 up, or starting with the byte order mark. Shared by tovrel-jconv and the reply decoding.
bool IsUtf8Text(std::string_view text) noexcept;

// Length of the well-formed UTF-8 character (two to four bytes) at the start of left bytes, or
// 0; ASCII gives 0.
std::size_t WellFormedUtf8Length(const unsigned char* bytes, std::size_t left) noexcept;

// IsUtf8Text over a text given in pieces, reading each byte once.
class Utf8TextDetector {
public:
    void Put(std::string_view piece) noexcept;
    // True once no byte that may follow can make IsUtf8Text true (a malformed sequence seen).
    bool Refuted() const noexcept { return malformed_ && !bom_; }
    // IsUtf8Text of the bytes read so far, taken as the whole text.
    bool IsUtf8() const noexcept;
    // The same for the start of a longer text: a character cut short at the end counts for it.
    bool IsUtf8SoFar() const noexcept { return bom_ || (!malformed_ && nonAscii_); }
    bool SawNonAscii() const noexcept { return nonAscii_; }
    std::size_t Length() const noexcept { return length_; }

private:
    std::size_t length_ = 0;
    bool malformed_ = false;
    bool nonAscii_ = false;
    bool bom_ = false;
    // The continuation bytes still wanted by the character begun, and the next one's range.
    int need_ = 0;
    unsigned char low_ = 0x80, high_ = 0xBF;
    unsigned char start_[3] = {};
};

struct UnicodeOptions {
    bool strict = false;  // stop at the first character the target cannot hold
    bool bom = false;     // into UTF-8: start the output with the byte order mark
    // Into UTF-8: a malformed or unmapped sequence becomes U+FFFD, not the geta mark, where a
    // reader must tell a byte that was lost from a 〓 the text holds (the reply decoding).
    bool replacementCharacter = false;
};

// A conversion into or out of UTF-8 fed the pieces of one text in order, holding back at most
// MaxHeldBytes of a step that a piece cut short. Out of UTF-8 a byte order mark at the start is
// dropped. Finish converts what is held as the end of the text (a step cut short there is one
// replacement) and, into JIS, returns to ASCII.
class UnicodeStreamConverter {
public:
    static constexpr std::size_t MaxHeldBytes = 3;
    static constexpr std::size_t FinishBound = 32;

    UnicodeStreamConverter(TTextCode from, TTextCode to, UnicodeOptions options = {}) noexcept;

    // The room that Put needs in out for a piece of length bytes.
    std::size_t PutBound(std::size_t length) const noexcept;
    // Converts the next piece into out and returns the bytes written. Once Stopped, writes nothing.
    std::size_t Put(const char* piece, std::size_t length, char* out) noexcept;
    std::size_t Finish(char* out) noexcept;
    // Counts length bytes at the start of the text that the caller wrote out itself (ASCII that
    // every conversion copies), so that offsets count from the text's start. Before the first Put.
    void Skipped(std::uint64_t length) noexcept { received_ += length; }
    void Put(std::string_view piece, std::string& out);
    void Finish(std::string& out);

    // Replacements written so far, and the input offset (from 0) of the first.
    std::uint64_t Replacements() const noexcept { return replacements_; }
    std::uint64_t FirstReplacement() const noexcept { return first_; }
    // What the first replacement stood for: "malformed UTF-8", "no Shift_JIS for U+1F600" ...
    std::string FirstReason() const;
    // Under strict: the conversion stopped before the first replacement, which is not written.
    bool Stopped() const noexcept { return stopped_; }

private:
    struct Loop;
    friend struct Loop;
    // Counts a replacement at offset; false under strict, where the conversion stops.
    bool Replace(std::uint64_t offset, char32_t character) noexcept;

    std::size_t Run(const unsigned char* in, std::size_t length, bool atEnd, std::uint64_t offset,
                    unsigned char*& out) noexcept;

    TTextCode from_;
    TTextCode to_;
    UnicodeOptions options_;
    int mode_ = 0;  // the JIS mode of the input or the output
    bool bomWritten_ = false;
    bool stopped_ = false;
    std::uint64_t received_ = 0;
    std::uint64_t replacements_ = 0;
    std::uint64_t first_ = 0;
    char32_t firstCharacter_ = 0;  // 0: a malformed sequence
    unsigned char held_[MaxHeldBytes] = {};
    std::size_t heldCount_ = 0;
};

// The whole-text forms. from or to is tcUtf8, the other tcJis, tcEuc or tcShiftJis (or tcUtf8,
// which checks and repairs UTF-8).
std::string ConvertUnicode(std::string_view text, TTextCode from, TTextCode to,
                           UnicodeOptions options = {});
