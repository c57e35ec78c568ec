#pragma once

// Conversion and detection over a text given in pieces, so that a text of any size passes
// through buffers of a fixed size. Over any split of a text into pieces, empty pieces
// included, a streaming converter writes exactly the bytes that the whole-text function of
// jconvert.h gives for the whole text, and the detector gives exactly its DetectTextCode.
// Objects are independent of each other; one object is used by one thread at a time.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "jconvert.h"

namespace jconvert::detail {
struct Run;
}

// A converter fed the pieces of one text in order. Where a piece ends inside a step of the
// conversion (a double-byte character, an escape sequence and the byte after it, an SS2 and its
// katakana, a katakana and the sound mark that may follow), it holds back that step's bytes,
// at most MaxHeldBytes, and converts them with the next piece. The JIS mode goes on from piece
// to piece. Finish converts what is held as the end of the text, as the whole-text function
// treats it, and leaves the object ready for a new text.
class TextStreamConverter {
public:
    static constexpr std::size_t MaxHeldBytes = 4;
    // The most that Finish writes.
    static constexpr std::size_t FinishBound = 16;

    // The room that Put needs in out for a piece of length bytes.
    std::size_t PutBound(std::size_t length) const noexcept;

    // Converts the next piece of the text into out, which has room for PutBound(length) bytes,
    // and returns the number of bytes written. Any bytes, NUL included; piece may be empty.
    std::size_t Put(const char* piece, std::size_t length, char* out) noexcept;

    // Writes the rest of the conversion into out, which has room for FinishBound bytes, and
    // returns the number of bytes written.
    std::size_t Finish(char* out) noexcept;

    // The same, appending to out.
    void Put(std::string_view piece, std::string& out);
    void Finish(std::string& out);

protected:
    using Loop = std::size_t (*)(jconvert::detail::Run& run, unsigned char* out) noexcept;
    using Bound = std::size_t (*)(std::size_t length) noexcept;

    // stepLimit: the most bytes one step reads, at most MaxHeldBytes + 1.
    TextStreamConverter(Loop loop, Bound bound, std::size_t stepLimit) noexcept;

private:
    std::size_t Steps(const unsigned char* text, std::size_t length, std::size_t& position, bool atEnd,
                      unsigned char* out) noexcept;
    void Hold(const unsigned char* bytes, std::size_t count) noexcept;

    Loop loop_;
    Bound bound_;
    std::size_t stepLimit_;
    unsigned char held_[MaxHeldBytes] = {};
    std::size_t heldCount_ = 0;
    bool doubleByte_ = false;
};

// The streaming forms of JisToShiftJis, EucToShiftJis, JisToEuc, ShiftJisToEuc, EucToJis and
// ShiftJisToJis; each writes what its function writes, with the same growth.
class JisToShiftJisStream : public TextStreamConverter {
public:
    JisToShiftJisStream() noexcept;
};

class EucToShiftJisStream : public TextStreamConverter {
public:
    EucToShiftJisStream() noexcept;
};

class JisToEucStream : public TextStreamConverter {
public:
    JisToEucStream() noexcept;
};

class ShiftJisToEucStream : public TextStreamConverter {
public:
    ShiftJisToEucStream() noexcept;
};

class EucToJisStream : public TextStreamConverter {
public:
    EucToJisStream() noexcept;
};

class ShiftJisToJisStream : public TextStreamConverter {
public:
    ShiftJisToJisStream() noexcept;
};

// The streaming converter that ConvertTextCode uses for a text detected as detected and asked
// for target; nullptr where it returns the text unchanged.
std::unique_ptr<TextStreamConverter> StreamConverterFor(TTextCode detected, int target);

// DetectTextCode over a text given in pieces. It reads each piece once and holds at most two
// bytes of it; once Decided, further pieces are not looked at.
class TextCodeDetector {
public:
    // Reads the next piece of the text. Any bytes; piece may be empty.
    void Put(const char* piece, std::size_t length) noexcept;
    void Put(std::string_view piece) noexcept { Put(piece.data(), piece.size()); }

    // True when DetectTextCode gives Code() for every text that starts with the bytes read so
    // far: no byte that may follow can change the result. Decided at the latest by the first
    // decisive finding after the first BinaryScanLimit bytes; a text may also stay undecided
    // to its end (pure ASCII does).
    bool Decided() const noexcept;

    // DetectTextCode of the bytes read so far, taken as the whole text.
    TTextCode Code() const noexcept;

    // The number of bytes read so far.
    std::size_t Length() const noexcept { return length_; }

private:
    std::size_t length_ = 0;
    // The first binary byte within the first BinaryScanLimit bytes, or NoBinaryByte.
    static constexpr std::size_t NoBinaryByte = static_cast<std::size_t>(-1);
    std::size_t firstBinary_ = NoBinaryByte;
    // The scan that steps over the text: its finding so far, whether it is inside the look-ahead
    // after an 8-bit pair, and whether the finding is decisive.
    TTextCode found_ = tcAscii;
    bool lookingAhead_ = false;
    bool stepsDecided_ = false;
    // The bytes of the next step, which the last piece cut short.
    unsigned char held_[2] = {};
    std::size_t heldCount_ = 0;
};
