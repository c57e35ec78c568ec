#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The names of a run, one at a time, read only as they are needed so that memory does not grow
// with the list.
struct SourceLine {
    std::string name;         // blanks at both ends stripped
    std::size_t number = 0;   // the line's number in the file, from 1; the argument's for a list
    bool bad = false;         // the line holds a control (C0, DEL or C1): it is reported, not asked
};

class NameSource {
public:
    virtual ~NameSource() = default;
    // The next name, skipping blank lines and lines that start with '#'; nullopt at the end.
    virtual std::optional<SourceLine> Next() = 0;
};

// Names from a list (the command line's).
class ListSource final : public NameSource {
public:
    explicit ListSource(std::vector<std::string> names) : names_(std::move(names)) {}
    std::optional<SourceLine> Next() override;

private:
    std::vector<std::string> names_;
    std::size_t next_ = 0;
};

// Names from an open file, one a line (LF or CR LF). A line longer than the longest name a
// lookup could ask is reported as bad without being kept whole.
class FileSource final : public NameSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    std::optional<SourceLine> Next() override;

private:
    std::FILE* file_;
    std::size_t number_ = 0;
};

// What a line of a names file holds: nullopt for a line to skip (blank, or a '#' comment).
std::optional<SourceLine> ReadNameLine(std::string line, std::size_t number);

// The names a file would give, counted without keeping them; the file is read to its end.
std::size_t CountNames(std::FILE* file);
