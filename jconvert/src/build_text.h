#pragma once

// Runs a converter over a std::string into a result sized once from the converter's bound.

#include <cstddef>
#include <string>

#include "HugePages.h"

namespace jconvert::detail {

inline const unsigned char* BytesOf(const std::string& text) noexcept
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// convert(text, length, out) writes at most bound bytes to out and returns how many it wrote.
// Where the library can hand out a string's buffer without filling it first, it does: a large
// result then touches only the memory pages that it uses, not all that its bound reserves, and
// those pages are advised to be huge before the converter first writes them.
template <class Convert>
std::string BuildText(const std::string& text, std::size_t bound, Convert convert)
{
    std::string result;
#if defined(__cpp_lib_string_resize_and_overwrite)
    result.resize_and_overwrite(bound, [&](char* out, std::size_t) {
        AdviseHugePages(out, bound);
        return convert(BytesOf(text), text.size(), reinterpret_cast<unsigned char*>(out));
    });
#else
    result.reserve(bound);
    AdviseHugePages(result.data(), bound);
    result.resize(bound);
    result.resize(convert(BytesOf(text), text.size(), reinterpret_cast<unsigned char*>(result.data())));
#endif
    return result;
}

} // namespace jconvert::detail
