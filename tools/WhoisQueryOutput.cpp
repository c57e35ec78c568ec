#include "WhoisQueryOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ByteStreams.h"
#include "LocaleText.h"
#include "LookupCommand.h"
#include "WhoisQueryUsage.h"

std::string Printed(std::string reply, OutputForm output) {
    if (output == OutputForm::Raw) return reply;
    MemoReply memo = ReplyForMemo(std::move(reply));
    if (output == OutputForm::ShiftJis || memo.isUtf8) return std::move(memo.text);
    return ShiftJisToLocale(memo.text);
}

std::string PrintedReplies(std::vector<ServerReply> replies, OutputForm output) {
    if (replies.size() == 1) return Printed(std::move(replies.front().reply), output);
    std::string text;
    for (ServerReply& reply : replies) {
        if (!text.empty() && !text.ends_with('\n')) text += '\n';
        text += "# " + ServerLabel(reply.server) + "\n\n";
        text += Printed(std::move(reply.reply), output);
    }
    return text;
}

void PrintMessage(const std::string& message) {
    std::string text = ShiftJisToLocale(message);
    if (!text.ends_with('\n')) text += '\n';
    (void)WriteWhole(STDERR_FILENO, text);
}

bool PrintOutput(const std::string& text) {
    if (WriteWhole(STDOUT_FILENO, text)) return true;
    std::fprintf(stderr, "%s: standard output: %s\n", WhoisQueryProgram, std::strerror(errno));
    return false;
}
