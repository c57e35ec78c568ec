// DetectTextCode over pieces: the binary scan follows the first BinaryScanLimit bytes as they
// come, and the stepping scan resumes where the last piece left it.

#include "jconvert_stream.h"

#include <cstring>

#include "converters.h"

namespace {

constexpr std::size_t JoinBytes = 16;

} // namespace

void TextCodeDetector::Put(const char* piece, std::size_t length) noexcept
{
    using namespace jconvert::detail;
    if (Decided() || length == 0) {
        length_ += length;
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(piece);
    if (firstBinary_ == NoBinaryByte && length_ < BinaryScanLimit) {
        const std::size_t count = BinaryScanLimit - length_ < length ? BinaryScanLimit - length_ : length;
        const std::size_t at = FirstBinaryByte(text, count);
        if (at < count) {
            firstBinary_ = length_ + at;
        }
    }
    length_ += length;
    if (stepsDecided_) {
        return;
    }
    StepScan scan{found_, lookingAhead_};
    const unsigned char* rest = text;
    std::size_t restLength = length;
    std::size_t p = 0;
    bool decided = false;
    // The held bytes and the start of the piece, joined in a small buffer.
    unsigned char joined[sizeof held_ + JoinBytes];
    if (heldCount_ > 0) {
        const std::size_t taken = length < JoinBytes ? length : JoinBytes;
        std::memcpy(joined, held_, heldCount_);
        std::memcpy(joined + heldCount_, text, taken);
        std::size_t position = 0;
        decided = ScanSteps(joined, heldCount_ + taken, false, position, scan);
        if (taken == length) {
            // The whole piece was in the joined bytes.
            rest = joined;
            restLength = heldCount_ + taken;
            p = position;
        } else if (!decided) {
            // The steps ran past the held bytes into the piece.
            p = position - heldCount_;
            decided = ScanSteps(text, length, false, p, scan);
        }
    } else {
        decided = ScanSteps(text, length, false, p, scan);
    }
    heldCount_ = 0;
    if (!decided) {
        heldCount_ = restLength - p;
        std::memmove(held_, rest + p, heldCount_);
    }
    found_ = scan.found;
    lookingAhead_ = scan.lookingAhead;
    stepsDecided_ = decided;
}

bool TextCodeDetector::Decided() const noexcept
{
    if (firstBinary_ != NoBinaryByte) {
        // The binary scan never looks at the last byte: one more byte decides.
        return length_ >= firstBinary_ + 2;
    }
    return stepsDecided_ && length_ >= BinaryScanLimit;
}

TTextCode TextCodeDetector::Code() const noexcept
{
    if (firstBinary_ != NoBinaryByte && length_ >= firstBinary_ + 2) {
        return tcBinary;
    }
    if (stepsDecided_) {
        return found_;
    }
    jconvert::detail::StepScan scan{found_, lookingAhead_};
    std::size_t p = 0;
    jconvert::detail::ScanSteps(held_, heldCount_, true, p, scan);
    return scan.found;
}
