#pragma once

// Byte strings written readably in tests: Bytes("61 1B 24 42").

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Parses hexadecimal byte values separated by spaces.
inline std::string Bytes(std::string_view hex)
{
    std::string bytes;
    std::size_t position = 0;
    while (position < hex.size()) {
        if (hex[position] == ' ') {
            ++position;
            continue;
        }
        const std::string digits(hex.substr(position, 2));
        bytes.push_back(static_cast<char>(std::strtoul(digits.c_str(), nullptr, 16)));
        position += 2;
    }
    return bytes;
}

// The inverse of Bytes, for messages.
inline std::string Hex(const std::string& bytes)
{
    std::string hex;
    for (const char byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
        if (!hex.empty()) {
            hex += ' ';
        }
        hex += digits;
    }
    return hex;
}

inline std::string Repeated(char byte, std::size_t count)
{
    return std::string(count, byte);
}
