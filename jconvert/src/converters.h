#pragma once

// The converters on raw buffers, under the std::string functions of jconvert.h and the
// streaming converters of jconvert_stream.h. Each XInto reads exactly length bytes of text and
// writes at most its bound's bytes to out, returning how many it wrote. The bound is the
// worst-case growth of the conversion.
//
// Each XRun is the same converter over part of a text: it takes steps (a character, an escape
// sequence with the byte converted after it) from run.position while that lies below run.stop,
// reading no byte at or past run.length, and leaves run.position on the first step not taken
// and run.doubleByte on the JIS mode reached. A step that starts below length - (XStepLimit - 1)
// finds all its bytes inside the text, so it converts as it would in the whole text; with stop at
// length the run is the whole-text conversion of its end. From any mode, a run writes at most
// its bound for stop - position bytes plus an escape sequence.

#include "jconvert.h"

#include <cstddef>

namespace jconvert::detail {

struct Run {
    const unsigned char* text;
    std::size_t length;
    std::size_t stop;
    std::size_t position = 0;
    // The JIS mode of the input (from JIS) or of the output (into JIS); unused otherwise.
    bool doubleByte = false;
};

TTextCode DetectTextCodeOf(const unsigned char* text, std::size_t length) noexcept;

// The scan of DetectTextCode that steps over the text, after the binary scan, resumable
// between pieces: found is its finding so far, lookingAhead tells that it stopped inside the
// look-ahead after an 8-bit pair.
struct StepScan {
    TTextCode found = tcAscii;
    bool lookingAhead = false;
};
// Takes steps from position. Where atEnd, text ends at length and the scan runs to its result:
// returns true with scan.found the code. Otherwise it takes only the steps whose bytes all lie
// before length and returns true only on a decisive finding; when false, position is the next
// step and at most two bytes remain after it.
bool ScanSteps(const unsigned char* text, std::size_t length, bool atEnd, std::size_t& position,
               StepScan& scan) noexcept;
// The index of the first of the length bytes that the binary scan looks for, or length.
std::size_t FirstBinaryByte(const unsigned char* text, std::size_t length) noexcept;

constexpr std::size_t JisToShiftJisBound(std::size_t length) noexcept { return length; }
std::size_t JisToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;
inline constexpr std::size_t JisToShiftJisStepLimit = 5;
std::size_t JisToShiftJisRun(Run& run, unsigned char* out) noexcept;

constexpr std::size_t EucToShiftJisBound(std::size_t length) noexcept { return length; }
std::size_t EucToShiftJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;
inline constexpr std::size_t EucToShiftJisStepLimit = 2;
std::size_t EucToShiftJisRun(Run& run, unsigned char* out) noexcept;

constexpr std::size_t JisToEucBound(std::size_t length) noexcept { return length; }
std::size_t JisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;
inline constexpr std::size_t JisToEucStepLimit = 4;
std::size_t JisToEucRun(Run& run, unsigned char* out) noexcept;

// Every half-width katakana doubles.
constexpr std::size_t ShiftJisToEucBound(std::size_t length) noexcept { return 2 * length; }
std::size_t ShiftJisToEucInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;
inline constexpr std::size_t ShiftJisToEucStepLimit = 2;
std::size_t ShiftJisToEucRun(Run& run, unsigned char* out) noexcept;

// At worst one-byte characters alternate with two-byte ones that each need an escape
// sequence (9 bytes for 3), and a lone byte at the end needs one too.
constexpr std::size_t EucToJisBound(std::size_t length) noexcept { return 3 * length + 1; }
std::size_t EucToJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;
inline constexpr std::size_t EucToJisStepLimit = 4;
std::size_t EucToJisRun(Run& run, unsigned char* out) noexcept;

// At worst one-byte characters alternate with half-width katakana (9 bytes for 2).
constexpr std::size_t ShiftJisToJisBound(std::size_t length) noexcept { return (9 * length + 1) / 2; }
std::size_t ShiftJisToJisInto(const unsigned char* text, std::size_t length, unsigned char* out) noexcept;
inline constexpr std::size_t ShiftJisToJisStepLimit = 2;
std::size_t ShiftJisToJisRun(Run& run, unsigned char* out) noexcept;

// EucKanaToJis and ShiftJisKanaToJis writing to out: at most 2 bytes, their count returned.
std::size_t EucKanaInto(const unsigned char* text, std::size_t length, std::size_t& position,
                        unsigned char* out) noexcept;
std::size_t ShiftJisKanaInto(const unsigned char* text, std::size_t length, std::size_t& position,
                             unsigned char* out) noexcept;

} // namespace jconvert::detail
