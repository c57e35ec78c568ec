#pragma once

// A streaming JSON writer: values go out in the order they are written, on one line, with no
// tree built. Every JSON text the tool prints is written by it.
//
// Every text comes out as valid UTF-8 whatever bytes it holds: each malformed sequence (a
// maximal subpart) becomes U+FFFD. Two ways of escaping, one for a writer:
//   Utf8:  the quote, the backslash, \n \r \t in short, other C0 controls, DEL and the C1
//          controls as \u00XX; every other character as its UTF-8 bytes.
//   Ascii: every character outside printable ASCII escaped: \b \f \n \r \t \" \\ in short, the
//          others as \uXXXX (lowercase, a surrogate pair above U+FFFF); the line is plain ASCII.
// Either way the line is safe on a terminal as it stands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    enum class Escaping { Utf8, Ascii };

    explicit JsonWriter(Escaping escaping = Escaping::Utf8, std::size_t reserve = 0);

    // Goes on with an object that a writer closed, given as its text, to add members at its end.
    static JsonWriter Reopened(std::string object, Escaping escaping);

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // A member's name of the program's own (plain ASCII, nothing to escape).
    void Key(std::string_view name);
    // A member's name that came from outside, escaped like any text.
    void OutsideKey(std::string_view name);

    void String(std::string_view value);
    void Number(std::int64_t value);
    void Bool(bool value);
    void Null();
    // A value written by a writer before, as it stands.
    void Json(std::string_view value);
    // Ends a line of JSON Lines: the next value starts a text of its own.
    void LineBreak();

    // A member always written, its name the program's own.
    void Field(std::string_view key, std::string_view value) {
        Key(key);
        String(value);
    }
    // Members left out when empty or missing.
    void Member(std::string_view key, std::string_view value);
    void Member(std::string_view key, const std::vector<std::string>& values);
    void Member(std::string_view key, const std::optional<std::uint32_t>& value);

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    void Open(char bracket);
    void Close(char bracket);
    void BeforeValue() {
        if (comma_) text_ += ',';
        comma_ = true;
    }
    void Escaped(std::string_view value);

    std::string text_;
    Escaping escaping_;
    bool comma_ = false;  // the next value or member follows another
};
