#include "TextInUtf8.h"

#include "IconvHandle.h"

std::optional<std::string> TextInUtf8(std::string_view text, const char* charset) {
    const IconvHandle& decoder = ThreadIconv("UTF-8", charset);
    if (!decoder.Valid()) return std::nullopt;

    // All or nothing: a search text that does not decode is sent as it is.
    return decoder.Convert(text, [](std::string_view) { return std::optional<IconvSubstitute>(); });
}
