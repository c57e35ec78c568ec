#pragma once

// What every fuzz target shares: a property check that stops the run on the first violation, and
// a reader that takes values off the front of the fuzz input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Not assert(): release builds define NDEBUG, and a property must hold in every build. abort()
// is what libFuzzer records as a finding and what makes the corpus runner fail.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__, \
                         #condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

// Takes bytes from the front of the fuzz input; once it is used up every byte reads as 0.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ == size_; }
    std::size_t Left() const { return size_ - position_; }

    std::uint8_t TakeByte() { return Empty() ? 0 : data_[position_++]; }

    std::int32_t TakeInt32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | TakeByte();
        return static_cast<std::int32_t>(value);
    }

    std::string TakeRest() {
        std::string rest(reinterpret_cast<const char*>(data_) + position_, size_ - position_);
        position_ = size_;
        return rest;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

inline std::string AsText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline unsigned char ByteAt(const std::string& text, std::size_t position) {
    return static_cast<unsigned char>(text[position]);
}

inline std::size_t CountBytesIn(const std::string& text, unsigned char low, unsigned char high) {
    std::size_t count = 0;
    for (char byte : text)
        if (static_cast<unsigned char>(byte) >= low && static_cast<unsigned char>(byte) <= high)
            ++count;
    return count;
}
