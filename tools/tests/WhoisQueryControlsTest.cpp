// C1 controls from a name never reach the terminal: batch input refuses a name that holds one,
// as it refuses C0 and DEL, and the notes that quote a typed name show its controls. On a
// pseudo-terminal in the EUC-JP locale (scripts/setup makes it), where 0x9B is CSI to the
// terminal, and in UTF-8 and ASCII.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "ToolRunner.h"

namespace {

const std::string WhoisQuery = TOVREL_WHOIS_QUERY_PATH;

bool HasC1Byte(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) return true;
    return false;
}

TEST(WhoisQueryControls, BatchNamesWithC1ControlsAreSkippedOnAnEucJpTerminal) {
    LoopbackServer server({LoopbackServer::Send("Domain: EXAMPLE.JP\n")});
    const std::vector<std::string> names = {"example.jp", "\x9b" "2J.example.jp", "exa\xc2\x9bmple.jp",
                                            "a\xc2\x9d" "0;t\xc2\x9c.jp", "\xc6\xfc\xcb\xdc.jp"};
    std::vector<std::string> arguments = {"-h", "127.0.0.1", "-p", std::to_string(server.Port()), "--no-rdap",
                                          "--jobs", "1"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    ToolRunOptions terminals;
    terminals.outputOnTerminal = terminals.errorsOnTerminal = true;
    ToolRun run = RunToolWith(WhoisQuery, arguments, {}, {"LC_ALL=ja_JP.EUC-JP"}, terminals);
    EXPECT_FALSE(HasC1Byte(run.out)) << run.out;
    EXPECT_FALSE(HasC1Byte(run.err)) << run.err;
    for (int bad : {2, 3, 4})
        EXPECT_NE(run.err.find("argument " + std::to_string(bad) + ": a control character in the name; skipped"),
                  std::string::npos) << run.err;
    EXPECT_NE(run.out.find("==> example.jp <=="), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("==> \xc6\xfc\xcb\xdc.jp <=="), std::string::npos) << "EUC-JP letters stay: " << run.out;
}

TEST(WhoisQueryControls, TheNoteOnTheNameAskedShowsItsControlsInEveryLocale) {
    struct Case {
        const char* locale;
        std::string typed;
        std::string shown;  // the typed name as the note shows it
    };
    const std::vector<Case> cases = {
        {"LC_ALL=ja_JP.EUC-JP", "https://\x9b" "2Jh.example.com/", "https://M-^[2Jh.example.com/"},
        {"LC_ALL=C.UTF-8", "https://\x9b" "2Jh.example.com/", "https://M-^[2Jh.example.com/"},
        {"LC_ALL=C", "https://\x9b" "2Jh.example.com/", "https://M-^[2Jh.example.com/"},
        {"LC_ALL=C.UTF-8", "https://\xc2\x9b" "2Jh.example.com/", "https://\\u009B2Jh.example.com/"},
    };
    ToolRunOptions terminal;
    terminal.errorsOnTerminal = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ToolRun run = RunToolWith(WhoisQuery, {"--dry-run", "--no-rdap", c.typed}, {}, {c.locale}, terminal);
        EXPECT_FALSE(HasC1Byte(run.err)) << run.err;
        EXPECT_NE(run.err.find("asking example.com for " + c.shown), std::string::npos) << run.err;
    }
}

}  // namespace
