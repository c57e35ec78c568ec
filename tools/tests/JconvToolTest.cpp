#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "jconvert.h"
#include "jconvert_unicode.h"

using namespace std::string_literals;

namespace {

const std::string Jconv = TOVREL_JCONV_PATH;

// 日本語 and あい in each code.
const std::string NihongoShiftJis = "\x93\xfa\x96\x7b\x8c\xea";
const std::string NihongoEuc = "\xc6\xfc\xcb\xdc\xb8\xec";
const std::string NihongoJis = "\x1b$BF|K\\8l\x1b(B";
const std::string AiEuc = "\xa4\xa2\xa4\xa4";        // also fits Shift_JIS: undecided
const std::string AiShiftJis = "\x82\xa0\x82\xa2";

class JconvTool : public ::testing::Test {
protected:
    JconvTool() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "jconv-test-XXXXXX").string();
        directory_ = ::mkdtemp(pattern.data());
    }
    ~JconvTool() override { std::filesystem::remove_all(directory_); }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = directory_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path directory_;
};

TEST_F(JconvTool, DetectPrintsOneWordForFileAndStandardInput) {
    struct Case {
        std::string text;
        std::string word;
    };
    const std::vector<Case> cases = {
        {"plain text\n", "ascii"},
        {"\x01" "binary\n", "binary"},
        {"Name: " + NihongoJis + "\n", "jis"},
        {"\x1b$@F|\x1b(J\n", "jis-old"},
        {"Name: " + NihongoEuc + "\n", "euc"},
        {"Name: " + NihongoShiftJis + "\n", "sjis"},
        {AiEuc + "\n", "euc-or-sjis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        ToolRun fromFile = RunTool(Jconv, {"--detect", WriteFile("text", c.text)});
        EXPECT_EQ(fromFile.exitCode, 0);
        EXPECT_EQ(fromFile.out, c.word + "\n");
        EXPECT_EQ(fromFile.err, "");
        EXPECT_EQ(RunTool(Jconv, {"--detect"}, c.text).out, c.word + "\n");
    }
}

TEST_F(JconvTool, ToWritesWhatTheFrontEndGives) {
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string expected;
    };
    const std::string binary = "\0\xff\x1b$B\x80\r\n"s;
    const std::vector<Case> cases = {
        {{"--to", "sjis"}, "A " + NihongoEuc + "\r\n", "A " + NihongoShiftJis + "\r\n"},
        {{"--to=sjis"}, NihongoJis, NihongoShiftJis},
        {{"--to", "euc"}, NihongoShiftJis, ConvertTextCode(NihongoShiftJis, tcEuc)},
        {{"--to", "jis"}, NihongoEuc, ConvertTextCode(NihongoEuc, tcJis)},
        {{"--to", "sjis"}, AiEuc, AiEuc},    // undecided: unchanged
        {{"--to", "sjis"}, binary, binary},  // binary: unchanged, every byte
        {{"--to", "euc"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.input);
        std::vector<std::string> arguments = c.options;
        arguments.push_back(WriteFile("text", c.input));
        ToolRun run = RunTool(Jconv, arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(JconvTool, FromRunsThatConverterWithoutDetection) {
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"--from", "euc", "--to", "sjis"}, AiEuc + "\n", AiShiftJis + "\n"},
        {{"--to", "sjis", "--from=euc"}, AiEuc, EucToShiftJis(AiEuc)},
        {{"--from", "sjis", "--to", "euc"}, AiEuc, ShiftJisToEuc(AiEuc)},
        {{"--from", "sjis", "--to", "jis"}, AiShiftJis, ShiftJisToJis(AiShiftJis)},
        {{"--from", "euc", "--to", "jis"}, AiEuc, EucToJis(AiEuc)},
        {{"--from", "jis", "--to", "euc"}, "\x1b$@F|\x1b(J", JisToEuc("\x1b$@F|\x1b(J")},
        {{"--from", "jis", "--to", "sjis"}, NihongoJis, NihongoShiftJis},
        {{"--from", "sjis", "--to", "sjis"}, AiEuc, AiEuc},
    };
    for (const Case& c : cases) {
        std::string command;
        for (const std::string& option : c.options) command += option + " ";
        SCOPED_TRACE(command);
        ToolRun run = RunTool(Jconv, c.options, c.input);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST_F(JconvTool, ConvertsSeveralMebibytesFromStandardInput) {
    std::string input;
    while (input.size() < 6 * 1024 * 1024) input += "Registrant: " + NihongoEuc + "\0\xff\n"s;
    ToolRun run = RunTool(Jconv, {"--from", "euc", "--to", "sjis", "-"}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out == EucToShiftJis(input)) << run.out.size() << " bytes differ";
}

// Longer than the tool's buffers, with characters and escape sequences across their ends and
// detection decided late, or never: files and standard input alike give the whole-text result.
TEST_F(JconvTool, StreamsTextsLongerThanItsBuffersAsOneText) {
    std::string undecided;
    while (undecided.size() < 700 * 1024) undecided += "x " + AiEuc;
    std::string jis = "a";
    while (jis.size() < 700 * 1024) jis += NihongoJis + "\r\n" + NihongoJis.substr(0, 5);
    struct Case {
        std::string name;
        std::vector<std::string> options;
        std::string input;
    };
    const std::vector<Case> cases = {
        {"decided past the first buffers", {"--to", "sjis"}, undecided + NihongoEuc + undecided},
        {"never decided", {"--to", "jis"}, undecided},
        {"jis", {"--to", "euc"}, jis},
        {"jis", {"--to", "sjis"}, jis},
        {"given code", {"--from", "sjis", "--to", "jis"}, undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.options.back());
        const int target = c.options.back() == "sjis" ? tcShiftJis : c.options.back() == "euc" ? tcEuc : tcJis;
        const std::string expected =
            c.options.front() == "--from" ? ShiftJisToJis(c.input) : ConvertTextCode(c.input, target);
        std::vector<std::string> arguments = c.options;
        arguments.push_back(WriteFile("text", c.input));
        ToolRun fromFile = RunTool(Jconv, arguments);
        EXPECT_EQ(fromFile.exitCode, 0);
        EXPECT_TRUE(fromFile.out == expected) << fromFile.out.size() << " bytes differ from " << expected.size();
        ToolRun fromInput = RunTool(Jconv, c.options, c.input);
        EXPECT_TRUE(fromInput.out == expected) << fromInput.out.size() << " bytes differ from " << expected.size();
    }
    EXPECT_EQ(RunTool(Jconv, {"--detect"}, undecided + NihongoEuc).out, "euc\n");
    EXPECT_EQ(RunTool(Jconv, {"--detect"}, undecided).out, "euc-or-sjis\n");
}

// A start of plain ASCII goes out before detection is decided: whatever it decides later, the
// output is the whole-text conversion's, byte for byte.
TEST_F(JconvTool, WritesAnUndecidedAsciiStartAsTheWholeTextWouldBe) {
    const std::string longStart(600 * 1024, 'a');  // past the tool's read buffers
    const std::string lines = "Domain Name: EXAMPLE.JP\r\n\tStatus: Active ~\\\n";
    const std::vector<std::string> inputs = {
        "",
        lines,
        lines + "Name: " + NihongoEuc + "\n",
        lines + "Name: " + NihongoShiftJis + "\n",
        lines + "Name: " + NihongoJis + "\n",
        lines + "\x1b$@F|\x1b(J\n",
        lines + "\x0e\x31\x32\x0f" + NihongoJis + "\n",  // SO and SI hold the rest
        lines + "\x01" + NihongoEuc,                      // binary: unchanged
        lines + "\x7f" + NihongoShiftJis,
        lines + AiEuc + "\n",                             // never decided
        lines + AiEuc + " " + NihongoEuc + "\n",
        longStart,
        longStart + NihongoEuc + "\n" + longStart,
        longStart + NihongoJis + longStart,
        longStart + AiShiftJis + longStart + NihongoShiftJis,
        "\xa4" + longStart,
    };
    const std::string file = WriteFile("text", "");
    for (const std::string& input : inputs) {
        WriteFile("text", input);
        for (const auto& [name, code] : {std::pair{"jis", tcJis}, {"euc", tcEuc}, {"sjis", tcShiftJis}}) {
            SCOPED_TRACE(std::string(name) + " from " + std::to_string(input.size()) + " bytes: " +
                         input.substr(input.size() > 700 * 1024 ? 600 * 1024 : 0, 60));
            const std::string expected = ConvertTextCode(input, code);
            ToolRun fromFile = RunTool(Jconv, {"--to", name, file});
            EXPECT_EQ(fromFile.exitCode, 0);
            EXPECT_TRUE(fromFile.out == expected) << fromFile.out.size() << " bytes for " << expected.size();
            ToolRun fromInput = RunTool(Jconv, {"--to", name}, input);
            EXPECT_TRUE(fromInput.out == expected) << fromInput.out.size() << " bytes for " << expected.size();
        }
    }
}

// こんにちは、世界 in UTF-8, the issue's own example.
const std::string HelloUtf8 = "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE3\x80\x81\xE4\xB8\x96\xE7\x95\x8C";
const std::string NihongoUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";

TEST_F(JconvTool, APipesTextGoesOnAsItComes) {
    // The next line is written only once the first has come out: a tool that waits for a full
    // piece or the end of its input never gets it. (Detection may hold a text's first bytes, up
    // to its binary scan; a named code holds no more than a step cut short.)
    ToolRunOptions options;
    options.inputStaysOpen = true;
    options.onOutputLine = [](const std::string& line) {
        ToolRunOptions::LineReply reply;
        if (line == "first") reply.input = "A " + NihongoUtf8 + "\n";
        else reply.endInput = true;
        return reply;
    };
    ToolRun run = RunToolWith(Jconv, {"--to", "euc", "--from", "utf8"}, "first\n", {}, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "first\nA " + NihongoEuc + "\n");
}

TEST_F(JconvTool, DetectKnowsUtf8BeforeTheJapaneseCodes) {
    struct Case {
        std::string text;
        std::string word;
    };
    const std::vector<Case> cases = {
        {HelloUtf8, "utf8"},
        {"caf\xC3\xA9\n", "utf8"},
        {"\xEF\xBB\xBF" "plain\n", "utf8"},
        {HelloUtf8 + "\xA4\xA2", "sjis"},  // not UTF-8 throughout: judged as before
        {NihongoShiftJis, "sjis"},
        {"plain\n", "ascii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(RunTool(Jconv, {"--detect"}, c.text).out, c.word + "\n");
    }
}

TEST_F(JconvTool, IntoAndOutOfUtf8) {
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"--to", "utf8"}, "A " + NihongoEuc + "\n", "A " + NihongoUtf8 + "\n"},
        {{"--to", "utf8"}, "A " + NihongoShiftJis + "\n", "A " + NihongoUtf8 + "\n"},
        {{"--to", "utf8"}, "A " + NihongoJis + "\n", "A " + NihongoUtf8 + "\n"},
        {{"--to", "utf8", "--from", "sjis"}, AiShiftJis, "\xE3\x81\x82\xE3\x81\x84"},
        {{"--to", "euc"}, "A " + NihongoUtf8 + "\n", "A " + NihongoEuc + "\n"},  // detected, no mojibake
        {{"--to", "sjis"}, NihongoUtf8, NihongoShiftJis},
        {{"--to", "jis"}, NihongoUtf8, NihongoJis},
        {{"--to", "sjis", "--from", "utf8"}, "\xEF\xBB\xBF" + NihongoUtf8, NihongoShiftJis},
        {{"--to", "utf8"}, "\xEF\xBB\xBF" + NihongoUtf8, NihongoUtf8},
        {{"--to", "utf8", "--bom"}, NihongoEuc, "\xEF\xBB\xBF" + NihongoUtf8},
        {{"--to", "utf8", "--bom"}, "plain", "\xEF\xBB\xBF" "plain"},
        // Never anything but UTF-8 out: an undecided text as EUC-JP, a binary one kept.
        {{"--to", "utf8"}, AiEuc + "\n", "\xE3\x81\x82\xE3\x81\x84\n"},
        {{"--to", "utf8"}, "a\0"s + NihongoUtf8, "a\0"s + NihongoUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1] + " " + c.input);
        ToolRun run = RunTool(Jconv, c.options, c.input);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(JconvTool, GetaMarksAreCountedAndStrictStops) {
    const std::string text = "ok \xF0\x9F\x98\x80 and \xF0\x9F\x98\x80\n";
    ToolRun run = RunTool(Jconv, {"--to", "sjis"}, text);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ok \x81\xAC and \x81\xAC\n");
    EXPECT_EQ(run.err, "tovrel-jconv: 2 characters written as the geta mark (U+3013), the first at byte offset 3: "
                       "no Shift_JIS for U+1F600\n");

    ToolRun strict = RunTool(Jconv, {"--to", "sjis", "--strict"}, text);
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.out, "ok ");
    EXPECT_EQ(strict.err, "tovrel-jconv: byte offset 3: no Shift_JIS for U+1F600; stopped (--strict)\n");

    ToolRun malformed = RunTool(Jconv, {"--to", "utf8", "--from", "euc"}, "a\xFF" "b");
    EXPECT_EQ(malformed.exitCode, 0);
    EXPECT_EQ(malformed.out, "a\xE3\x80\x93" "b");
    EXPECT_EQ(malformed.err, "tovrel-jconv: 1 character written as the geta mark (U+3013), the first at byte offset 1: "
                             "malformed EUC-JP\n");
}

// A long UTF-8 text converts in pieces as one text, past the window held for the decision.
TEST_F(JconvTool, StreamsLongUtf8TextsAsOneText) {
    std::string text;
    while (text.size() < (std::size_t{3} << 20)) text += "line " + HelloUtf8 + " \xEF\xBD\xB1\n";
    ToolRun run = RunTool(Jconv, {"--to", "euc", WriteFile("long", text)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, ConvertUnicode(text, tcUtf8, tcEuc));
    EXPECT_EQ(RunTool(Jconv, {"--to", "utf8"}, run.out).out, text);
    // JIS, all 7-bit, is judged on the first MiB as well and streams on.
    const std::string jis = ConvertUnicode(text, tcUtf8, tcJis);
    ToolRun fromJis = RunTool(Jconv, {"--to", "utf8", WriteFile("long.jis", jis)});
    EXPECT_EQ(fromJis.exitCode, 0);
    EXPECT_EQ(fromJis.out, text);
}

TEST_F(JconvTool, UsageErrorsExitTwoWithOneLine) {
    const std::string file = WriteFile("text", "text\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--detcet", file},
        {"-x", file},
        {"--to", "utf16", file},
        {"--to"},
        {"--to", "sjis", "--bom", file},
        {"--from", "euc", file},
        {"--detect", "--to", "sjis", file},
        {file},
        {"--detect", file, file},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        ToolRun run = RunTool(Jconv, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("tovrel-jconv: ")) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST_F(JconvTool, UnreadableFileNamesItsReason) {
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {(directory_ / "missing").string(), "No such file or directory"},
        {directory_.string(), "Is a directory"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(Jconv, {"--to", "sjis", c.path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tovrel-jconv: " + c.path + ": " + c.reason + "\n");
    }
}

TEST_F(JconvTool, HelpThatCannotBeWrittenFails) {
    ToolRun run = RunTool("/bin/sh", {"-c", "exec \"$0\" --help >/dev/full", Jconv});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tovrel-jconv: standard output: No space left on device\n");
}

TEST_F(JconvTool, HelpIsAManualPage) {
    ToolRun run = RunTool(Jconv, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* section :
         {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "OPTIONS\n", "EXIT STATUS\n"})
        EXPECT_NE(run.out.find(section), std::string::npos) << section;
    EXPECT_EQ(run.err, "");
}

TEST_F(JconvTool, VersionIsOneLine) {
    ToolRun run = RunTool(Jconv, {"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string("tovrel-jconv ") + TOVREL_VERSION + "\n");
}

}  // namespace
