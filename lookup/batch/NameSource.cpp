/*
 * Turns raw lines into SourceLine values: ReadNameLine strips a trailing CR and the blanks at both
 * ends, skips empty and '#' lines, and marks a line holding a control character as bad, while
 * ListSource and FileSource feed it one line at a time and CountNames drains a FileSource only to
 * count.
 */
#include "NameSource.h"

#include <algorithm>

#include "NameBytes.h"
#include "TrimmedText.h"

namespace {

// Longer than any domain name (253), address block or AS number, with room for blanks.
constexpr std::size_t LongestLine = 1024;

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }

}  // namespace

std::optional<SourceLine> ReadNameLine(std::string line, std::size_t number) {
    if (line.ends_with('\r')) line.pop_back();
    const auto first = std::find_if_not(line.begin(), line.end(), IsSpaceOrTab);
    const auto last = std::find_if_not(line.rbegin(), line.rend(), IsSpaceOrTab).base();
    // On an all-blank line first is end and last is begin, so first < last fails and the name
    // comes out empty.
    std::string name = first < last ? std::string(first, last) : std::string();
    if (name.empty() || name.starts_with('#')) return std::nullopt;
    const bool bad = std::any_of(name.begin(), name.end(), IsControl) || HasC1Control(name);
    return SourceLine{std::move(name), number, bad};
}

std::optional<SourceLine> ListSource::Next() {
    while (next_ < names_.size()) {
        // Skipped arguments still advance next_, so number stays the argument's position from 1.
        const std::size_t number = ++next_;
        if (std::optional<SourceLine> line = ReadNameLine(std::move(names_[number - 1]), number))
            return line;
    }
    return std::nullopt;
}

std::optional<SourceLine> FileSource::Next() {
    for (;;) {
        std::string line;
        bool tooLong = false;
        int c = 0;
        while ((c = std::getc(file_)) != EOF && c != '\n') {
            // Past LongestLine the characters are dropped but still read up to the newline, so the
            // next call starts on a line boundary.
            if (line.size() < LongestLine)
                line += static_cast<char>(c);
            else
                tooLong = true;
        }
        // A last line without a newline is still read; only EOF with nothing taken ends the
        // source.
        if (c == EOF && line.empty() && !tooLong) return std::nullopt;
        ++number_;
        std::optional<SourceLine> read = ReadNameLine(std::move(line), number_);
        if (read && tooLong) read->bad = true;
        if (read) return read;
    }
}

std::size_t CountNames(std::FILE* file) {
    FileSource source(file);
    std::size_t count = 0;
    while (source.Next()) ++count;
    return count;
}
