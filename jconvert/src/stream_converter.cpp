// The streaming converters: each piece runs through the converter's loop up to the last steps
// whose bytes it holds whole; the few bytes after them wait for the next piece.

#include "jconvert_stream.h"

#include <cstring>

#include "converters.h"
#include "vector_path.h"

namespace {

using jconvert::detail::Run;

// Enough bytes of a piece after held bytes that the steps through them end inside the piece.
constexpr std::size_t JoinBytes = 16;

template <std::size_t (*bound)(std::size_t) noexcept>
std::size_t BoundOf(std::size_t length) noexcept
{
    return bound(length);
}

// Resolves the loop at each call, so that a test forcing a vector path reaches every object.
template <jconvert::detail::LoopFunction jconvert::detail::ConverterLoops::*loop>
std::size_t ActiveLoop(Run& run, unsigned char* out) noexcept
{
    return (jconvert::detail::ActiveLoops().*loop)(run, out);
}

} // namespace

TextStreamConverter::TextStreamConverter(Loop loop, Bound bound, std::size_t stepLimit) noexcept
    : loop_(loop), bound_(bound), stepLimit_(stepLimit)
{
}

std::size_t TextStreamConverter::PutBound(std::size_t length) const noexcept
{
    // Two runs, each from either mode: room for the held bytes and two escape sequences.
    return bound_(length + 2 * MaxHeldBytes) + 2 * MaxHeldBytes;
}

// Runs the loop from position over the steps that lie whole in text (all of them atEnd).
std::size_t TextStreamConverter::Steps(const unsigned char* text, std::size_t length, std::size_t& position,
                                       bool atEnd, unsigned char* out) noexcept
{
    const std::size_t cut = stepLimit_ - 1;
    Run run{text, length, atEnd ? length : (length > cut ? length - cut : 0), position, doubleByte_};
    const std::size_t written = loop_(run, out);
    position = run.position;
    doubleByte_ = run.doubleByte;
    return written;
}

void TextStreamConverter::Hold(const unsigned char* bytes, std::size_t count) noexcept
{
    std::memmove(held_, bytes, count);
    heldCount_ = count;
}

std::size_t TextStreamConverter::Put(const char* piece, std::size_t length, char* out) noexcept
{
    if (length == 0) {
        // Nothing to add, and an empty piece may have no address at all.
        return 0;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(piece);
    auto* to = reinterpret_cast<unsigned char*>(out);
    std::size_t o = 0;
    std::size_t p = 0;
    if (heldCount_ > 0) {
        // The held bytes and the start of the piece, joined in a small buffer.
        unsigned char joined[MaxHeldBytes + JoinBytes];
        const std::size_t taken = length < JoinBytes ? length : JoinBytes;
        std::memcpy(joined, held_, heldCount_);
        std::memcpy(joined + heldCount_, text, taken);
        const std::size_t joinedLength = heldCount_ + taken;
        std::size_t position = 0;
        o = Steps(joined, joinedLength, position, false, to);
        if (taken == length) {
            Hold(joined + position, joinedLength - position);
            return o;
        }
        // The steps ran past the held bytes into the piece.
        p = position - heldCount_;
    }
    o += Steps(text, length, p, false, to + o);
    Hold(text + p, length - p);
    return o;
}

std::size_t TextStreamConverter::Finish(char* out) noexcept
{
    std::size_t position = 0;
    const std::size_t written = Steps(held_, heldCount_, position, true, reinterpret_cast<unsigned char*>(out));
    heldCount_ = 0;
    doubleByte_ = false;
    return written;
}

void TextStreamConverter::Put(std::string_view piece, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + PutBound(piece.size()));
    out.resize(start + Put(piece.data(), piece.size(), out.data() + start));
}

void TextStreamConverter::Finish(std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + FinishBound);
    out.resize(start + Finish(out.data() + start));
}

using namespace jconvert::detail;

JisToShiftJisStream::JisToShiftJisStream() noexcept
    : TextStreamConverter(ActiveLoop<&ConverterLoops::jisToShiftJis>, BoundOf<JisToShiftJisBound>,
                          JisToShiftJisStepLimit)
{
}

EucToShiftJisStream::EucToShiftJisStream() noexcept
    : TextStreamConverter(ActiveLoop<&ConverterLoops::eucToShiftJis>, BoundOf<EucToShiftJisBound>,
                          EucToShiftJisStepLimit)
{
}

JisToEucStream::JisToEucStream() noexcept
    : TextStreamConverter(ActiveLoop<&ConverterLoops::jisToEuc>, BoundOf<JisToEucBound>, JisToEucStepLimit)
{
}

ShiftJisToEucStream::ShiftJisToEucStream() noexcept
    : TextStreamConverter(ActiveLoop<&ConverterLoops::shiftJisToEuc>, BoundOf<ShiftJisToEucBound>,
                          ShiftJisToEucStepLimit)
{
}

EucToJisStream::EucToJisStream() noexcept
    : TextStreamConverter(ActiveLoop<&ConverterLoops::eucToJis>, BoundOf<EucToJisBound>, EucToJisStepLimit)
{
}

ShiftJisToJisStream::ShiftJisToJisStream() noexcept
    : TextStreamConverter(ActiveLoop<&ConverterLoops::shiftJisToJis>, BoundOf<ShiftJisToJisBound>,
                          ShiftJisToJisStepLimit)
{
}

std::unique_ptr<TextStreamConverter> StreamConverterFor(TTextCode detected, int target)
{
    const bool fromJis = detected == tcJis || detected == tcJisOld;
    switch (target) {
    case tcJis:
        if (detected == tcEuc) return std::make_unique<EucToJisStream>();
        if (detected == tcShiftJis) return std::make_unique<ShiftJisToJisStream>();
        return nullptr;
    case tcEuc:
        if (fromJis) return std::make_unique<JisToEucStream>();
        if (detected == tcShiftJis) return std::make_unique<ShiftJisToEucStream>();
        return nullptr;
    case tcShiftJis:
        if (fromJis) return std::make_unique<JisToShiftJisStream>();
        if (detected == tcEuc) return std::make_unique<EucToShiftJisStream>();
        return nullptr;
    default:
        return nullptr;
    }
}
