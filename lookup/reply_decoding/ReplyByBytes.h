#pragma once

// A reply as tovrel-whois-query reads it, for printing and for the record readers: the server's
// expected set weighed against the reply's bytes (ReplyCharsetChoice.h). The window reads its
// replies by ReplyDisplay.h alone.

#include <optional>
#include <string>
#include <string_view>

#include "ReplyDisplay.h"

// host: the server that sent the reply; charset: an iconv name given by the user, which is read
// as ReplyDisplay.h reads it, over every rule. The text is UTF-8, or Shift_JIS where a Japanese
// reading gives it in the window's converters (JIS and EUC-JP through ConvertTextCode).
DisplayReply DecodeReplyByBytes(std::string reply, std::string_view host,
                                std::optional<std::string_view> charset = std::nullopt);

// The same, always as UTF-8.
std::string ReplyTextUtf8(std::string reply, std::string_view host,
                          std::optional<std::string_view> charset = std::nullopt);
