#include "ReplyDisplay.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "CharsetDecoding.h"
#include "Readings.h"
#include "ServerCharsets.h"
#include "jconvert.h"

namespace {

bool HasJisDesignation(std::string_view reply) {
    return reply.find("\x1b$B") != std::string_view::npos ||
           reply.find("\x1b$@") != std::string_view::npos;
}

DisplayReply AsUtf8(std::string reply) {
    return {RepairedUtf8(std::move(reply)), true};
}

// ISO-2022-JP-2 reads JIS X 0201 katakana as well; 8-bit bytes have no place in it at all.
DisplayReply AsJis(std::string reply, bool hasEightBitBytes) {
    if (hasEightBitBytes) return {DecodeToUtf8(reply, "ISO-2022-JP-2", true), true};
    return {ConvertTextCode(std::move(reply), tcShiftJis), false};
}

DisplayReply InCharset(std::string reply, std::string_view charset) {
    if (IsUtf8Name(charset)) return AsUtf8(std::move(reply));
    return {DecodeToUtf8(reply, charset), true};
}

DisplayReply InServerCharset(std::string reply, std::string_view charset) {
    if (charset == "ISO-2022-JP") {
        const bool hasEightBitBytes = CountNonAscii(reply) != 0;
        return AsJis(std::move(reply), hasEightBitBytes);
    }
    return InCharset(std::move(reply), charset);
}

enum class Code { Utf8, Euc, ShiftJis };  // in the order that wins a tie

struct Candidate {
    Code code;
    Reading reading;
};

DisplayReply ByContent(std::string reply) {
    const std::size_t nonAscii = CountNonAscii(reply);
    if (HasJisDesignation(reply)) return AsJis(std::move(reply), nonAscii != 0);
    if (nonAscii == 0) return {ConvertTextCode(std::move(reply), tcShiftJis), false};

    const std::size_t malformedLimit = std::max<std::size_t>(4, nonAscii / 8);
    const Candidate candidates[] = {
        {Code::Utf8, ReadAsUtf8(reply, malformedLimit)},
        {Code::Euc, ReadAsEuc(reply, malformedLimit)},
        {Code::ShiftJis, ReadAsShiftJis(reply, malformedLimit)},
    };
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates) {
        const Reading& reading = candidate.reading;
        if (!reading.complete || reading.wellFormed == 0) continue;
        if (best == nullptr || reading.score > best->reading.score) best = &candidate;
    }
    if (best == nullptr) return AsUtf8(std::move(reply));
    // A reading without malformed bytes needs no second walk.
    const bool whole = best->reading.malformedBytes == 0;
    switch (best->code) {
    case Code::Euc:
        return {whole ? EucToShiftJis(reply) : EucToShiftJis(RepairedEuc(std::move(reply))), false};
    case Code::ShiftJis: return {whole ? std::move(reply) : RepairedShiftJis(std::move(reply)), false};
    default: return {whole ? std::move(reply) : RepairedUtf8(std::move(reply)), true};
    }
}

}  // namespace

DisplayReply DecodeReplyForDisplay(std::string reply, std::string_view host,
                                   std::optional<std::string_view> charset) {
    if (charset) return InCharset(std::move(reply), *charset);
    if (std::optional<std::string_view> fixed = ServerCharset(host))
        return InServerCharset(std::move(reply), *fixed);
    return ByContent(std::move(reply));
}
