// The window program's --help and --version answer on standard output without a display: Qt is
// forced onto X11 with no DISPLAY, so creating the application object would end the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ToolRunner.h"

namespace {

const std::string Window = TOVREL_WHOIS_PATH;
const std::vector<std::string> NoDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};

TEST(WindowCommandLine, HelpIsAManualPageLayoutWithoutADisplay) {
    ToolRun run = RunTool(Window, {"--help"}, {}, NoDisplay);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("NAME\n    tovrel-whois - ")) << run.out;
    for (const char* section : {"\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n", "\nEXIT STATUS\n"})
        EXPECT_NE(run.out.find(section), std::string::npos) << section;
}

TEST(WindowCommandLine, VersionIsTheProjectVersionWithoutADisplay) {
    ToolRun run = RunTool(Window, {"--version"}, {}, NoDisplay);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string("tovrel-whois ") + TOVREL_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

// Only a first argument asks; any other command line goes to Qt and the window, as before.
TEST(WindowCommandLine, OtherCommandLinesStartTheWindow) {
    const std::vector<std::vector<std::string>> commandLines = {
        {"tovrel-whois"},
        {"tovrel-whois", "-platform", "offscreen", "--help"},
        {"tovrel-whois", "--helps"},
        {"tovrel-whois", "-version"},
        {"tovrel-whois", ""},
    };
    for (std::vector<std::string> line : commandLines) {
        std::vector<char*> argv;
        for (std::string& argument : line) argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(AnswerHelpOrVersion(static_cast<int>(line.size()), argv.data()), std::nullopt)
            << line.back();
    }
}

}  // namespace
