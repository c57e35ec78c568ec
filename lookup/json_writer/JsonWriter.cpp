#include "JsonWriter.h"

#include <array>
#include <charconv>

#include "Readings.h"

namespace {

constexpr char Hex[] = "0123456789abcdef";

void AppendU(std::string& text, std::uint32_t unit) {
    const char escape[6] = {'\\', 'u', Hex[unit >> 12 & 0xF], Hex[unit >> 8 & 0xF], Hex[unit >> 4 & 0xF],
                            Hex[unit & 0xF]};
    text.append(escape, 6);
}

// The bytes that end a run copied as it stands in the UTF-8 escaping: controls, the quote, the
// backslash, DEL, and the first byte of a C1 control. Most texts hold none, and are copied whole.
constexpr std::array<bool, 256> Utf8Special = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c) special[c] = true;
    special['"'] = special['\\'] = special[0x7F] = special[0xC2] = true;
    return special;
}();

// In the ASCII escaping: every byte outside printable ASCII, the quote and the backslash.
constexpr std::array<bool, 256> AsciiSpecial = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c) special[c] = true;
    for (int c = 0x7F; c < 0x100; ++c) special[c] = true;
    special['"'] = special['\\'] = true;
    return special;
}();

void EscapedUtf8(std::string& text, std::string_view value) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (!Utf8Special[c]) continue;
        // C1 controls (U+0080-U+009F, C2 80-C2 9F in valid UTF-8) are escaped too.
        const bool c1 = c == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) < 0xA0;
        if (c == 0xC2 && !c1) continue;
        text.append(value, plain, i - plain);
        if (c1) c = static_cast<unsigned char>(value[++i]);
        plain = i + 1;
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default: AppendU(text, c);
        }
    }
    text.append(value, plain, value.size() - plain);
}

// value is valid UTF-8.
void EscapedAscii(std::string& text, std::string_view value) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (!AsciiSpecial[c]) continue;
        text.append(value, plain, i - plain);
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\b': text += "\\b"; break;
        case '\f': text += "\\f"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (c < 0xC0) {
                AppendU(text, c);
                break;
            }
            const std::size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            std::uint32_t code = c & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k)
                code = code << 6 | (static_cast<unsigned char>(value[i + k]) & 0x3F);
            i += length - 1;
            if (code <= 0xFFFF) {
                AppendU(text, code);
            } else {
                AppendU(text, 0xD7C0 + (code >> 10));
                AppendU(text, 0xDC00 + (code & 0x3FF));
            }
        }
        plain = i + 1;
    }
    text.append(value, plain, value.size() - plain);
}

}  // namespace

JsonWriter::JsonWriter(Escaping escaping, std::size_t reserve) : escaping_(escaping) {
    if (reserve != 0) text_.reserve(reserve);
}

JsonWriter JsonWriter::Reopened(std::string object, Escaping escaping) {
    JsonWriter writer(escaping);
    writer.text_ = std::move(object);
    if (writer.text_.ends_with('}')) writer.text_.pop_back();
    writer.comma_ = !writer.text_.ends_with('{');
    return writer;
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    text_ += bracket;
    comma_ = false;
}

void JsonWriter::Close(char bracket) {
    text_ += bracket;
    comma_ = true;
}

void JsonWriter::Key(std::string_view name) {
    if (comma_) text_ += ',';
    text_ += '"';
    text_ += name;
    text_ += "\":";
    comma_ = false;
}

void JsonWriter::OutsideKey(std::string_view name) {
    String(name);
    text_ += ':';
    comma_ = false;
}

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    text_ += '"';
    // Most texts are ASCII or valid UTF-8, and are escaped without a copy.
    if (CountNonAscii(value) == 0 || ReadAsUtf8(value, 0, false).complete) {
        Escaped(value);
    } else {
        Escaped(RepairedUtf8(std::string(value)));
    }
    text_ += '"';
}

void JsonWriter::Escaped(std::string_view value) {
    if (escaping_ == Escaping::Utf8) {
        EscapedUtf8(text_, value);
    } else {
        EscapedAscii(text_, value);
    }
}

void JsonWriter::Number(std::int64_t value) {
    BeforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
}

void JsonWriter::Json(std::string_view value) {
    BeforeValue();
    text_ += value;
}

void JsonWriter::LineBreak() {
    text_ += '\n';
    comma_ = false;
}

void JsonWriter::Member(std::string_view key, std::string_view value) {
    if (!value.empty()) Field(key, value);
}

void JsonWriter::Member(std::string_view key, const std::vector<std::string>& values) {
    if (values.empty()) return;
    Key(key);
    BeginArray();
    for (const std::string& value : values) String(value);
    EndArray();
}

void JsonWriter::Member(std::string_view key, const std::optional<std::uint32_t>& value) {
    if (!value) return;
    Key(key);
    Number(*value);
}
