// The window program's --help and --version answer on standard output without a display: Qt is
// forced onto X11 with no DISPLAY, so creating the application object would abort the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Only a first argument asks; anything else goes to Qt and the window, as before, which here
// cannot start without a display.
TEST(WindowCommandLine, OtherArgumentsStillStartQt) {
    for (std::vector<std::string> arguments : {std::vector<std::string>{"-x", "--help"},
                                               std::vector<std::string>{"--helps"}}) {
        ToolRun run = RunTool(Window, arguments, {}, NoDisplay);
        EXPECT_NE(run.exitCode, 0) << arguments[0];
        EXPECT_EQ(run.out, "") << arguments[0];
    }
}

}  // namespace
