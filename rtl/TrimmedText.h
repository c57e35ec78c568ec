#pragma once

// The text without blanks at its ends, where each caller says which bytes count as blank: a
// line split at LF keeps the CR of a CR LF end, a typed name drops every control byte.

#include <string_view>

// Space and tab: the blanks inside a line.
constexpr bool IsSpaceOrTab(char c) noexcept { return c == ' ' || c == '\t'; }
// The same and CR, the end a line split at LF keeps from CR LF.
constexpr bool IsLineBlank(char c) noexcept { return IsSpaceOrTab(c) || c == '\r'; }
// The same and LF.
constexpr bool IsAsciiSpace(char c) noexcept { return IsLineBlank(c) || c == '\n'; }
// Every byte 0x20 and below: space and the control bytes.
constexpr bool IsSpaceOrControl(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

using BlankTest = bool (*)(char) noexcept;

constexpr std::string_view TrimmedFront(std::string_view text, BlankTest isBlank = IsLineBlank) noexcept {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}

constexpr std::string_view TrimmedBack(std::string_view text, BlankTest isBlank = IsLineBlank) noexcept {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::string_view Trimmed(std::string_view text, BlankTest isBlank = IsLineBlank) noexcept {
    return TrimmedFront(TrimmedBack(text, isBlank), isBlank);
}
