#include "ReplyByBytes.h"

#include <utility>

#include "CharsetDecoding.h"
#include "ExpectedCharsets.h"
#include "ReplyCharsetChoice.h"
#include "Readings.h"
#include "jconvert.h"
#include "jconvert_unicode.h"

DisplayReply DecodeReplyByBytes(std::string reply, std::string_view host,
                                std::optional<std::string_view> charset) {
    if (charset) return DecodeReplyForDisplay(std::move(reply), host, charset);
    const ReplyCharsetChoice choice = ChooseReplyCharset(reply, ExpectedReplyCharset(reply, host));
    using Code = ReplyCharsetChoice::Code;
    switch (choice.code) {
    case Code::Jis:
        // ESC ( I or ESC ( J alone is no JIS designation to the window's rules; ISO-2022-JP-2
        // reads them, keeping any UTF-8 character beside them.
        if (reply.find("\x1b$B") == std::string::npos && reply.find("\x1b$@") == std::string::npos)
            return {DecodeToUtf8(reply, "ISO-2022-JP-2", true), true};
        return DecodeReplyForDisplay(std::move(reply), {});
    case Code::Ascii: return {std::move(reply), true};
    // No server's set: the window's reading by content.
    case Code::ByContent: return DecodeReplyForDisplay(std::move(reply), {});
    case Code::Utf8: return {RepairedUtf8(std::move(reply)), true};
    case Code::Euc: return {EucToShiftJis(reply), false};
    case Code::ShiftJis: return {std::move(reply), false};
    case Code::Charset: return {DecodeToUtf8(reply, choice.charset), true};
    }
    return {RepairedUtf8(std::move(reply)), true};
}

std::string ReplyTextUtf8(std::string reply, std::string_view host,
                          std::optional<std::string_view> charset) {
    DisplayReply display = DecodeReplyByBytes(std::move(reply), host, charset);
    if (display.isUtf8) return std::move(display.text);
    // Shift_JIS through the conversion unit's one mapping (Windows' reading of Shift_JIS), a
    // sequence of no character as one U+FFFD.
    return ConvertUnicode(display.text, tcShiftJis, tcUtf8, {.replacementCharacter = true});
}
