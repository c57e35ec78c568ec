// Whether a text is UTF-8: the decision tovrel-jconv and the reply decoding share.

#include "jconvert_unicode.h"

#include <bit>
#include <cstring>

// Pieces may split a character: need_, low_ and high_ carry the state into the next call. start_
// gathers the first three bytes for the byte order mark test, which continues after malformed
// input.
void Utf8TextDetector::Put(std::string_view piece) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t size = piece.size();
    for (std::size_t i = 0; i < size && length_ + i < 3; ++i) start_[length_ + i] = bytes[i];
    const bool starting = length_ < 3;
    length_ += size;
    // Tested only on the call that completes the first three bytes.
    if (starting && length_ >= 3 && std::memcmp(start_, "\xEF\xBB\xBF", 3) == 0) bom_ = true;
    if (malformed_) return;
    for (std::size_t i = 0; i < size;) {
        const unsigned char b = bytes[i];
        if (need_ == 0) {
            if (b < 0x80) {
                // ASCII eight bytes at a time.
                ++i;
                // After the one byte, whole eight-byte words without a top bit are skipped.
                while (i + 8 <= size) {
                    std::uint64_t word;
                    std::memcpy(&word, bytes + i, 8);
                    if ((word & 0x8080808080808080u) != 0) break;
                    i += 8;
                }
                continue;
            }
            nonAscii_ = true;
            low_ = 0x80;
            high_ = 0xBF;
            // low_ and high_ narrow the second byte: E0 needs A0-BF, ED 80-9F, F0 90-BF, F4 80-8F.
            if (b >= 0xC2 && b <= 0xDF) {
                need_ = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need_ = 2;
                if (b == 0xE0) low_ = 0xA0;
                if (b == 0xED) high_ = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                need_ = 3;
                if (b == 0xF0) low_ = 0x90;
                if (b == 0xF4) high_ = 0x8F;
            } else {
                // C0, C1, F5-FF and a continuation byte where a lead is due.
                malformed_ = true;
                return;
            }
        } else {
            if (b < low_ || b > high_) {
                malformed_ = true;
                return;
            }
            --need_;
            // Only the second byte has the narrowed range.
            low_ = 0x80;
            high_ = 0xBF;
        }
        ++i;
    }
}

bool Utf8TextDetector::IsUtf8() const noexcept {
    // A byte order mark decides alone; otherwise pure ASCII or an unfinished character gives
    // false.
    return bom_ || (!malformed_ && need_ == 0 && nonAscii_);
}

bool IsUtf8Text(std::string_view text) noexcept {
    Utf8TextDetector detector;
    detector.Put(text);
    return detector.IsUtf8();
}
