// The display decision on any reply, asked of any kind of server, with or without a charset, and
// tovrel-whois-query's reading by the bytes (ReplyByBytes.h) likewise: neither fails, UTF-8
// output is always valid, and every line of printable ASCII in the reply (before a first ESC,
// past which JIS may read it as kanji) is shown unchanged and in order.
// The plain UTF-8 count that checks long replies agrees with the scored reading.
//
// Input: one byte choosing the server, one choosing the charset (0: none), then the reply.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "Readings.h"
#include "ReplyByBytes.h"
#include "ReplyDisplay.h"
#include "TextOps.h"

namespace {

// A server of unknown set, then servers of each fixed set, then servers whose set is in doubt.
constexpr const char* Hosts[] = {"127.0.0.1",         "whois.jprs.jp", "whois.nic.ad.jp",
                                 "WHOIS.Registro.BR.", "whois.registro.br", "whois.kg",
                                 "whois.ripe.net",    "whois.dns.pt",  "whois.nic.tr"};
// Sets that keep ASCII as it is, so that the ASCII lines still hold.
constexpr const char* Charsets[] = {"UTF-8", "ISO-8859-1", "CP1251", "EUC-JP", "CP932", "KOI8-R"};

bool IsLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsLineEnd(text[i])) continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

bool IsPrintableAscii(std::string_view line) {
    for (char byte : line)
        if (byte < 0x20 || byte > 0x7E) return false;
    return !line.empty();
}

// Each printable ASCII line of the reply, up to a first ESC, is a line of what is shown, in order.
void CheckAsciiLinesKept(std::string_view reply, std::string_view shown) {
    const std::size_t escape = reply.find('\x1b');
    std::vector<std::string_view> replyLines = Lines(reply.substr(0, escape));
    if (escape != std::string_view::npos) replyLines.pop_back();  // the line the ESC is in
    const std::vector<std::string_view> shownLines = Lines(shown);
    std::size_t next = 0;
    for (std::string_view line : replyLines) {
        if (!IsPrintableAscii(line)) continue;
        while (next < shownLines.size() && shownLines[next] != line) ++next;
        FUZZ_CHECK(next < shownLines.size());
        ++next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const char* host = Hosts[input.TakeByte() % std::size(Hosts)];
    const std::size_t charsetChoice = input.TakeByte() % (std::size(Charsets) + 1);
    const std::string reply = input.TakeRest();
    std::optional<std::string_view> charset;
    if (charsetChoice != 0) charset = Charsets[charsetChoice - 1];

    // The plain count that checks long replies agrees with the scored reading, limit and all.
    const std::size_t limit = reply.size() % 8;
    const Reading scored = ReadAsUtf8(reply, limit), counted = ReadAsUtf8(reply, limit, false);
    FUZZ_CHECK(scored.complete == counted.complete);
    if (scored.complete)
        FUZZ_CHECK(scored.malformedBytes == counted.malformedBytes && scored.wellFormed == counted.wellFormed);

    for (const DisplayReply& shown :
         {DecodeReplyForDisplay(reply, host, charset), DecodeReplyByBytes(reply, host, charset)}) {
        if (shown.isUtf8)
            FUZZ_CHECK(IsUtf8WithNonAscii(shown.text) || CountBytesIn(shown.text, 0x80, 0xFF) == 0);
        CheckAsciiLinesKept(reply, shown.text);
        // A reply of ASCII alone, with no escape, is shown byte for byte.
        if (CountBytesIn(reply, 0x80, 0xFF) == 0 && reply.find('\x1b') == std::string::npos)
            FUZZ_CHECK(shown.text == reply);
    }
    return 0;
}
