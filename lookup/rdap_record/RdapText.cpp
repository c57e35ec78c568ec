/*
 * Joins the record's RDAP lines into WHOIS-like text, each as "label: value", or just the value
 * for a line marked alone.
 */
#include "RdapText.h"

namespace {

// A value on one line.
void AppendOneLine(std::string& text, const std::string& value) {
    const std::size_t start = text.size();
    text += value;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] == '\n' || text[i] == '\r' || text[i] == '\t') text[i] = ' ';
}

}  // namespace

std::string RdapText(const Record& record) {
    std::string text;
    if (!record.rdap) return text;
    std::size_t size = 0;
    // The 3 covers ": " and the line break, so the reserve holds the whole text at once.
    for (const RdapLine& line : record.rdap->lines) size += line.label.size() + line.value.size() + 3;
    text.reserve(size);
    for (const RdapLine& line : record.rdap->lines) {
        if (!line.alone) text.append(line.label).append(": ");
        AppendOneLine(text, line.value);
        text += '\n';
    }
    return text;
}
