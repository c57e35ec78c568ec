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
