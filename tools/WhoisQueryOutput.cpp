#include "WhoisQueryOutput.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ByteStreams.h"
#include "LocaleText.h"
#include "RecordBrief.h"
#include "RecordJson.h"
#include "ReplyByBytes.h"
#include "ReplyDisplay.h"
#include "TerminalSafeText.h"
#include "WhoisQueryUsage.h"

PrintedReply Printed(std::string reply, OutputForm output, std::string_view host,
                     const std::optional<std::string>& charset, std::optional<DisplayReply> decoded) {
    if (output == OutputForm::Raw) return {std::move(reply), {}};
    if (output == OutputForm::Json) output = OutputForm::Locale;
    const std::optional<std::string_view> named =
        charset ? std::optional<std::string_view>(*charset) : std::nullopt;
    // The sjis form is the window's text area's bytes; the others read the reply by its bytes.
    if (output == OutputForm::ShiftJis) {
        DisplayReply display = DecodeReplyForDisplay(std::move(reply), host, named);
        return {std::move(display.text), display.isUtf8 ? "UTF-8" : "SHIFT_JIS"};
    }
    DisplayReply display = decoded ? std::move(*decoded) : DecodeReplyByBytes(std::move(reply), host, named);
    std::string text = display.isUtf8
                           ? Utf8ToLocale(std::move(display.text), StandardOutputIsTerminal())
                           : ShiftJisToLocale(display.text);
    return {std::move(text), ::nl_langinfo(CODESET)};
}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

std::string ForStandardOutput(PrintedReply printed) {
    if (printed.codeset.empty() || !StandardOutputIsTerminal()) return std::move(printed.text);
    return TerminalSafeText(std::move(printed.text), printed.codeset);
}

std::string OwnTextForStandardOutput(std::string text) {
    return ForStandardOutput({std::move(text), ::nl_langinfo(CODESET)});
}

std::string PrintedReplies(std::vector<ServerReply> replies, OutputForm output,
                           const std::optional<std::string>& charset, std::vector<Received> received) {
    // The lookup's received begin with its replies, in the same order.
    auto printed = [&](std::size_t i) {
        std::optional<DisplayReply> decoded;
        if (i < received.size() && received[i].protocol == ServerContact::Protocol::Whois)
            decoded = std::move(received[i].decoded);
        ServerReply& reply = replies[i];
        return ForStandardOutput(Printed(std::move(reply.reply), output, reply.server.host, charset, std::move(decoded)));
    };
    if (replies.size() == 1) return printed(0);
    std::string text;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (!text.empty() && !text.ends_with('\n')) text += '\n';
        text += OwnTextForStandardOutput("# " + ServerLabel(replies[i].server) + "\n\n");
        text += printed(i);
    }
    return text;
}

std::string WithLineFeeds(std::string text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') text[kept++] = text[i];
    text.resize(kept);
    return text;
}

std::string PrintedRecord(const Record& record, OutputForm output) {
    if (output == OutputForm::Brief)
        return ForStandardOutput({Utf8ToLocale(RecordBrief(record), StandardOutputIsTerminal()),
                                  ::nl_langinfo(CODESET)});
    return RecordJson(record) + "\n";
}

void PrintMessage(const std::string& message) {
    std::string text = WithLineFeeds(ShiftJisToLocale(message));
    if (!text.ends_with('\n')) text += '\n';
    (void)WriteWhole(STDERR_FILENO, text);
}

bool PrintOutput(const std::string& text) {
    if (WriteWhole(STDOUT_FILENO, text)) return true;
    // A reader that has gone (SIGPIPE ignored) wants nothing more, a message least of all.
    if (errno != EPIPE) std::fprintf(stderr, "%s: standard output: %s\n", WhoisQueryProgram, std::strerror(errno));
    return false;
}
